// zel-inih-parse FILE: the C library inih's bare parse of FILE, a yardstick for the editor's load.
// The handler only counts the name=value pairs, which it prints.
#include <ini.h>

#include <cstdio>

namespace {

int CountPair(void *User, const char *, const char *, const char *) {
    ++*static_cast<unsigned long *>(User);
    return 1;
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: zel-inih-parse FILE\n");
        return 2;
    }
    unsigned long Pairs = 0;
    // A positive result is the first line inih could not parse; the parse goes on past it.
    if (ini_parse(argv[1], CountPair, &Pairs) < 0) {
        std::fprintf(stderr, "zel-inih-parse: cannot read %s\n", argv[1]);
        return 1;
    }
    std::printf("%lu\n", Pairs);
    return 0;
}
