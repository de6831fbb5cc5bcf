#include "uCommandLine.h"
#include "uCommandParser.h"
#include "uProgramPlatform.h"
#include "uWindowApp.h"

#include <clocale>

int main(int argc, char **argv) {
    const TCommandRequest Request = ParseCommandLine(argc, argv);
    if (Request.Mode == TCommandMode::Window) return RunWindow(argc, argv, Request.Repository);
    PrepareStandardStreams();
    // The modes run in the locale a C program starts in, whatever Qt's parser set up.
    std::setlocale(LC_ALL, "C");
    return RunCommand(Request);
}
