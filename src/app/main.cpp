#include "uCommandLine.h"
#include "uWindowApp.h"

int main(int argc, char **argv) {
    if (IsCommandLineMode(argc, argv)) return RunCommandLine(argc, argv);
    return RunWindow(argc, argv);
}
