// The command line's options, the request they make and the help text: one definition for every
// parser of the command line (with or without Qt).
#pragma once

#include <string>
#include <vector>

extern const char *const ProgramName; // "zel-editor", the name the messages start with

// DryRun is no mode of its own: it changes what Publish does.
enum class TCommandMode { Window, Help, Version, List, Check, Add, Publish, CheckLinks, DryRun, Invalid };

struct TCommandOption {
    char Short;              // '\0' when the option has no one-letter form
    const char *Long;        // without its two dashes
    TCommandMode Mode;       // what the option asks for
    const char *Synopsis;    // the arguments after the option in the usage line
    const char *Description; // one line
};

// Every option, in the order the help lists them.
const std::vector<TCommandOption> &CommandOptions();

// What the command line asks for. Repository is the window's FILE (may be empty) or the mode's
// FILE; Scripts are --add's SCRIPT arguments; Error is the one-line reason of an Invalid request.
struct TCommandRequest {
    TCommandMode Mode = TCommandMode::Window;
    std::string Repository;
    std::vector<std::string> Scripts;
    std::string Error;
    bool DryRun = false; // --publish only shows its plan
};

// The request of the modes named on the command line (in order, repeats allowed) and the other
// arguments: --help wins over everything, then --version; two different modes, or a mode with
// the wrong number of arguments, make an Invalid request. Without a mode it is the window.
TCommandRequest MakeCommandRequest(const std::vector<TCommandMode> &Modes,
                                   std::vector<std::string> Arguments);

// An Invalid request whose error names the option as it was written and points to --help.
TCommandRequest UnknownOptionRequest(const std::string &Option);

// An Invalid request for another fault the parser found; Reason is one line.
TCommandRequest InvalidRequest(const std::string &Reason);

// The help: usage, options, the kinds --add adds, exit codes and ConfigFile, the configuration
// file the modes read.
std::string HelpText(const std::string &ConfigFile);

// "zel-editor VERSION" and a newline.
std::string VersionText();
