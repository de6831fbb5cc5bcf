#include "uPlainCommandParser.h"

#include <utility>

#ifdef _WIN32
#include <cstdio>
#include <filesystem>

#include <fcntl.h>
#include <io.h>

#include <windows.h>

#include <shellapi.h>
#endif

namespace {

// The option Written names ("--list", "-h"), or nullptr.
const TCommandOption *FindOption(const std::string &Written) {
    for (const TCommandOption &Option : CommandOptions()) {
        if (Written == std::string("--") + Option.Long) return &Option;
        if (Option.Short && Written == std::string("-") + Option.Short) return &Option;
    }
    return nullptr;
}

} // namespace

TCommandRequest ParsePlainArguments(const std::vector<std::string> &Arguments) {
    std::vector<TCommandMode> Modes;
    std::vector<std::string> Files;
    bool OptionsEnded = false;
    for (const std::string &Argument : Arguments) {
        if (OptionsEnded || Argument.size() < 2 || Argument[0] != '-') {
            Files.push_back(Argument);
            continue;
        }
        if (Argument == "--") {
            OptionsEnded = true;
            continue;
        }
        const std::string Written = Argument.substr(0, Argument.find('='));
        const TCommandOption *Option = FindOption(Written);
        if (Option == nullptr) return UnknownOptionRequest(Written);
        // The options take no values; the wording is the Qt parser's.
        if (Written.size() != Argument.size())
            return InvalidRequest("Unexpected value after '" + Written + "'");
        Modes.push_back(Option->Mode);
    }
    return MakeCommandRequest(Modes, std::move(Files));
}

std::vector<std::string> ProgramArguments(int argc, char **argv) {
    std::vector<std::string> Arguments;
#ifdef _WIN32
    (void)argc, (void)argv;
    int Count = 0;
    wchar_t **Wide = CommandLineToArgvW(GetCommandLineW(), &Count);
    for (int I = 1; Wide != nullptr && I < Count; ++I)
        Arguments.push_back(std::filesystem::path(Wide[I]).u8string());
    LocalFree(Wide);
#else
    for (int I = 1; I < argc; ++I)
        Arguments.emplace_back(argv[I]);
#endif
    return Arguments;
}

void PrepareStandardStreams() {
#ifdef _WIN32
    // Output sent to a pipe or a file is kept; only a program with no output at all attaches.
    if (GetFileType(GetStdHandle(STD_OUTPUT_HANDLE)) == FILE_TYPE_UNKNOWN &&
        AttachConsole(ATTACH_PARENT_PROCESS)) {
        std::freopen("CONOUT$", "w", stdout);
        std::freopen("CONOUT$", "w", stderr);
    }
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
#endif
}
