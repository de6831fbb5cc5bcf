/*
 * Platform layer for Windows. The arguments are read again from the wide command line and turned
 * into UTF-8, since argv holds no exact names. A window program may take its parent's console, and
 * a display is always assumed.
 */
#include "uProgramPlatform.h"

#include <cstdio>
#include <filesystem>

#include <fcntl.h>
#include <io.h>

#include <windows.h>

#include <shellapi.h>

std::vector<std::string> ProgramArguments(int, char **) {
    std::vector<std::string> Arguments;
    int Count = 0;
    // A failed split gives null, which yields no arguments; element 0 is the program and is
    // skipped.
    wchar_t **Wide = CommandLineToArgvW(GetCommandLineW(), &Count);
    for (int I = 1; Wide != nullptr && I < Count; ++I)
        Arguments.push_back(std::filesystem::path(Wide[I]).u8string());
    LocalFree(Wide);
    return Arguments;
}

bool ArgvHoldsWrittenNames() {
    return false;
}

void PrepareStandardStreams() {
    // Output sent to a pipe or a file is kept; only a program with no output at all attaches.
    if (GetFileType(GetStdHandle(STD_OUTPUT_HANDLE)) == FILE_TYPE_UNKNOWN &&
        AttachConsole(ATTACH_PARENT_PROCESS)) {
        std::freopen("CONOUT$", "w", stdout);
        std::freopen("CONOUT$", "w", stderr);
    }
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
}

bool HasDisplay() {
    return true;
}

const char *const UserConfigFolder = "the roaming application-data folder";
