// zel-bench-file: the generated data files and the floor, for the whole-process comparison
// (bench/whole.py), by the same rules as zel-bench.
//
//   zel-bench-file ENTRIES [inorder|shuffled|tiny]   prints the data file's path, making it once
//   zel-bench-file --floor FILE                      the floor on FILE; prints its number of lines
#include "BenchCommon.h"

#include <cstdio>
#include <exception>
#include <string>

namespace {

int Usage() {
    std::fprintf(stderr, "usage: zel-bench-file ENTRIES [inorder|shuffled|tiny]\n"
                         "       zel-bench-file --floor FILE\n");
    return 2;
}

bool KindNamed(const std::string &Name, bench::TDataKind &Kind) {
    for (bench::TDataKind Each :
         {bench::TDataKind::InOrder, bench::TDataKind::Shuffled, bench::TDataKind::Tiny})
        if (Name == bench::KindName(Each)) {
            Kind = Each;
            return true;
        }
    return false;
}

} // namespace

int main(int argc, char **argv) {
    const std::string First = argc > 1 ? argv[1] : "";
    try {
        if (First == "--floor" && argc == 3) {
            std::printf("%zu\n", bench::ReadFloor(argv[2]));
            return 0;
        }
        bench::TDataKind Kind = bench::TDataKind::InOrder;
        if (argc < 2 || argc > 3 || First.find_first_not_of("0123456789") != std::string::npos ||
            First.empty() || (argc == 3 && !KindNamed(argv[2], Kind)))
            return Usage();
        std::printf("%s\n", bench::DataFile(std::stoi(First), Kind).c_str());
        return 0;
    } catch (const std::exception &Error) {
        std::fprintf(stderr, "zel-bench-file: %s\n", Error.what());
        return 1;
    }
}
