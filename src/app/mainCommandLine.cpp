// zel-editor without the window: the command-line modes only, no Qt.
#include "uCommandLine.h"
#include "uPlainCommandParser.h"
#include "uProgramPlatform.h"

#include <clocale>

int main(int argc, char **argv) {
    PrepareStandardStreams();
    std::setlocale(LC_ALL, "C");
    // A request for the window gets RunCommand's answer that this build has none.
    return RunCommand(ParsePlainArguments(ProgramArguments(argc, argv)));
}
