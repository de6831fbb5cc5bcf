/*
 * Platform layer for POSIX systems. argv already carries the arguments as written, the streams
 * need no setup, and only Linux checks for a display.
 */
#include "uProgramPlatform.h"

#include <cstdlib>

std::vector<std::string> ProgramArguments(int argc, char **argv) {
    std::vector<std::string> Arguments;
    for (int I = 1; I < argc; ++I)
        Arguments.emplace_back(argv[I]);
    return Arguments;
}

bool ArgvHoldsWrittenNames() {
    return true;
}

void PrepareStandardStreams() {}

bool HasDisplay() {
#if defined(__linux__)
    auto Set = [](const char *Name) {
        const char *Value = std::getenv(Name);
        // A variable set to an empty text counts as unset.
        return Value && *Value;
    };
    return Set("DISPLAY") || Set("WAYLAND_DISPLAY") || Set("QT_QPA_PLATFORM");
#else
    return true;
#endif
}

const char *const UserConfigFolder = "$XDG_CONFIG_HOME, by default ~/.config";
