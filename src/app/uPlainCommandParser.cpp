/*
 * Turns the argument list into a request. Each argument that starts with a dash is matched against
 * the shared option table, and the matching modes are collected in order. Every other argument is
 * collected as a file. Both lists go to MakeCommandRequest, which settles conflicts and argument
 * counts. The first unknown option, or an option given a value, ends the scan at once with an
 * Invalid request.
 */
#include "uPlainCommandParser.h"

#include <utility>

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
        // A lone "-" is shorter than 2, so it is kept as a file, as is anything after "--".
        if (OptionsEnded || Argument.size() < 2 || Argument[0] != '-') {
            Files.push_back(Argument);
            continue;
        }
        if (Argument == "--") {
            OptionsEnded = true;
            continue;
        }
        // Cutting at '=' names "--foo=1" as "--foo" in the unknown-option error; for a known
        // option it marks the value as an error.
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
