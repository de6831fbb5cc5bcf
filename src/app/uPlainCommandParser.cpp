#include "uPlainCommandParser.h"

#include <utility>

#ifdef _WIN32
#include <filesystem>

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
