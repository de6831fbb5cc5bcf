// zel-editor without the window: the command-line modes only, no Qt.
#include "uCommandLine.h"
#include "uPlainCommandParser.h"

#include <clocale>

#ifdef _WIN32
#include <cstdio>
#include <fcntl.h>
#include <io.h>
#endif

int main(int argc, char **argv) {
#ifdef _WIN32
    // The lists are data: the same bytes on every platform, "\n" not turned into "\r\n".
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
#endif
    std::setlocale(LC_ALL, "C");
    // A request for the window gets RunCommand's answer that this build has none.
    return RunCommand(ParsePlainArguments(ProgramArguments(argc, argv)));
}
