/*
 * Holds the table of command-line options and turns the modes named on a command line, with the
 * remaining arguments, into one TCommandRequest. MakeCommandRequest settles --help and --version
 * first, takes --dry-run out and checks that it goes with --publish, then hands the rest to
 * MakeModeRequest, which refuses two different modes and checks the number of arguments. Every
 * refusal is an Invalid request that carries its text; nothing here prints or exits. HelpText
 * builds its usage lines from the same table, so an option in CommandOptions also appears in the
 * help.
 */
#include "uCommandOptions.h"

#include "uProgramPlatform.h"

#include <algorithm>
#include <utility>

#ifndef ZEL_VERSION
// A build that does not define ZEL_VERSION reports 0.0.0 for --version.
#define ZEL_VERSION "0.0.0"
#endif

const char *const ProgramName = "zel-editor";

namespace {

std::string OptionText(const TCommandOption &Option) {
    return "--" + std::string(Option.Long);
}

// A linear search of the table; nullptr when no option has that mode, as for Window or Invalid.
const TCommandOption *OptionOf(TCommandMode Mode) {
    for (const TCommandOption &Option : CommandOptions())
        if (Option.Mode == Mode) return &Option;
    return nullptr;
}

bool Named(const std::vector<TCommandMode> &Modes, TCommandMode Mode) {
    return std::find(Modes.begin(), Modes.end(), Mode) != Modes.end();
}

// The usage line's left column: the program, the option and its arguments.
std::string UsageCall(const TCommandOption &Option) {
    std::string Call = ProgramName;
    Call += ' ';
    // Options without a short form hold '\0', which tests false; help gives "zel-editor -h,
    // --help".
    if (Option.Short) Call += std::string("-") + Option.Short + ", ";
    Call += OptionText(Option);
    // An empty Synopsis starts with '\0', so options without arguments get no trailing space.
    if (*Option.Synopsis) Call += std::string(" ") + Option.Synopsis;
    return Call;
}

void AddUsageLine(std::string &Text, const std::string &Call, const char *Description) {
    // Descriptions line up 34 characters after the indent; a 20-character call is padded by 14
    // spaces, and a call of 34 or more still gets one space.
    const size_t Column = 34;
    Text += "  " + Call;
    Text += std::string(Call.size() < Column ? Column - Call.size() : 1, ' ');
    Text += Description;
    Text += '\n';
}

} // namespace

const std::vector<TCommandOption> &CommandOptions() {
    // A function-local static, built on the first call, so it needs no order of initialization
    // with other files' statics; the publish options are present only when ZEL_WITH_PUBLISH is
    // defined.
    static const std::vector<TCommandOption> Options{
        {'\0', "list", TCommandMode::List, "FILE", "list the entries of FILE, tab-separated"},
        {'\0', "check", TCommandMode::Check, "FILE", "list the entries whose local file is missing"},
        {'\0', "add", TCommandMode::Add, "FILE SCRIPT...", "import the scripts into FILE and save it"},
#ifdef ZEL_WITH_PUBLISH
        {'\0', "publish", TCommandMode::Publish, "FILE", "upload FILE and its scripts to the server"},
        {'\0', "dry-run", TCommandMode::DryRun, "", "with --publish: show the plan, change nothing"},
        {'\0', "check-links", TCommandMode::CheckLinks, "FILE",
         "list the entries whose download URL is broken"},
#endif
        {'h', "help", TCommandMode::Help, "", "show this help"},
        {'v', "version", TCommandMode::Version, "", "show the version"},
    };
    return Options;
}

TCommandRequest InvalidRequest(const std::string &Reason) {
    TCommandRequest Request;
    Request.Mode = TCommandMode::Invalid;
    // Every refusal points to --help; UnknownOptionRequest("-x") gives "unknown option -x (see
    // --help)".
    Request.Error = Reason + " (see --help)";
    return Request;
}

TCommandRequest UnknownOptionRequest(const std::string &Option) {
    return InvalidRequest("unknown option " + Option);
}

namespace {
// The request of the modes (DryRun left out) and their arguments.
TCommandRequest MakeModeRequest(const std::vector<TCommandMode> &Modes, std::vector<std::string> Arguments,
                                bool DryRun) {
    TCommandRequest Request;
    Request.DryRun = DryRun;
    // Any mode unlike the first is refused, while the same mode named twice, as in --list --list,
    // passes.
    for (TCommandMode Mode : Modes)
        if (Mode != Modes.front())
            return InvalidRequest(OptionText(*OptionOf(Modes.front())) + " cannot be combined with " +
                                  OptionText(*OptionOf(Mode)));
    // Naming no mode at all means the window.
    Request.Mode = Modes.empty() ? TCommandMode::Window : Modes.front();
    if (Request.Mode == TCommandMode::Window) {
        // The window loads its first argument and ignores the others.
        if (!Arguments.empty()) Request.Repository = std::move(Arguments.front());
        return Request;
    }
    // --add needs FILE and at least one script, and every other mode needs exactly FILE; --list a
    // b gives "wrong arguments for --list (see --help)".
    const bool Fits = Request.Mode == TCommandMode::Add ? Arguments.size() >= 2 : Arguments.size() == 1;
    if (!Fits) return InvalidRequest("wrong arguments for " + OptionText(*OptionOf(Request.Mode)));
    Request.Repository = std::move(Arguments.front());
    // Everything after FILE becomes Scripts, which stays empty for the modes that take one
    // argument.
    Request.Scripts.assign(std::make_move_iterator(Arguments.begin() + 1),
                           std::make_move_iterator(Arguments.end()));
    return Request;
}
} // namespace

TCommandRequest MakeCommandRequest(const std::vector<TCommandMode> &Modes,
                                   std::vector<std::string> Arguments) {
    TCommandRequest Request;
    // --help and --version win over any other mode and over wrong arguments, and --help wins when
    // both are named.
    if (Named(Modes, TCommandMode::Help) || Named(Modes, TCommandMode::Version)) {
        Request.Mode = Named(Modes, TCommandMode::Help) ? TCommandMode::Help : TCommandMode::Version;
        return Request;
    }
    const bool DryRun = Named(Modes, TCommandMode::DryRun);
    std::vector<TCommandMode> Kept;
    for (TCommandMode Mode : Modes)
        if (Mode != TCommandMode::DryRun) Kept.push_back(Mode);
    // Refused when --dry-run stands alone or the first other mode is not --publish, as in --check
    // --dry-run; a further mode after --publish is refused by MakeModeRequest.
    if (DryRun && (Kept.empty() || Kept.front() != TCommandMode::Publish))
        return InvalidRequest("--dry-run goes only with --publish");
    return MakeModeRequest(Kept, std::move(Arguments), DryRun);
}

std::string HelpText(const std::string &ConfigFile) {
    std::string Text = "Usage:\n";
    // The window's line comes first, since the window has no option of its own in the table.
    AddUsageLine(Text, std::string(ProgramName) + " [FILE]", "open the editor window, loading FILE");
    for (const TCommandOption &Option : CommandOptions())
        // --dry-run modifies the line above it.
        AddUsageLine(Text,
                     Option.Mode == TCommandMode::DryRun ? "    " + OptionText(Option) : UsageCall(Option),
                     Option.Description);
    // The rest is one concatenation: the publish paragraphs and their exit-status line are spliced
    // in only when ZEL_WITH_PUBLISH is defined, and ConfigFile and UserConfigFolder are inserted
    // as given.
    Text += "\nOptions end at \"--\": zel-editor --list -- -x.zel lists the file named \"-x.zel\".\n"
            "\n"
            "--add adds Morvan scripts (*.morvan; their texts are read from the script's\n"
            "[Properties]) and VEXA projects (*.vexa; placeholder texts), copying each into the\n"
            "local repository folder first when the settings say so. Quillet scripts (*.quillet)\n"
            "and zip archives (*.zip) are added through the entry dialog, other files not at all;\n"
            "each file not added is named on standard error with the reason.\n"
#ifdef ZEL_WITH_PUBLISH
            "\n"
            "--publish uploads every script whose URL lies under URLRoot to the same path under the\n"
            "scripts upload URL, then FILE to the repository upload URL, each under a temporary name\n"
            "that is renamed into place; files the server holds as last published are skipped, and\n"
            "nothing is deleted but the temporary files of an upload that broke off. Upload URLs are\n"
            "sftp://, ftp://, ftps:// (AUTH TLS; TLS from the start on port 990), or https://\n"
            "(WebDAV), set in the [Publish] section (RepositoryURL, ScriptsURL, User, KeyFile; the\n"
            "user name may also stand in the URL, sftp://ann@host/...) or by the environment:\n"
            "  ZEL_PUBLISH_REPOSITORY_URL, ZEL_PUBLISH_SCRIPTS_URL  the two upload URLs\n"
            "  ZEL_PUBLISH_PASSWORD                                 the password (never stored)\n"
            "  ZEL_PUBLISH_CA_FILE                                  certificates to trust for TLS\n"
            "SFTP logs in with KeyFile, the SSH agent, ~/.ssh/id_ed25519, id_ecdsa or id_rsa, or the\n"
            "password; the server's host key must be in ~/.ssh/known_hosts.\n"
            "--check-links asks for each distinct download URL (HEAD); a status of 400 or more, a\n"
            "timeout or a connection error is a broken link.\n"
#endif
            "\n"
            "Exit status:\n"
            "  0  success\n"
            "  1  --check: some entries' local files are missing\n"
#ifdef ZEL_WITH_PUBLISH
            "     --publish: some files failed; --check-links: some links are broken\n"
#endif
            "  2  an error: wrong arguments, a FILE that cannot be read or written, an output that\n"
            "     cannot be written; for --add also a FILE that does not look like a repository or\n"
            "     whose last save was interrupted (nothing is then written)\n"
            "\n"
            "Configuration file (read by the modes, never changed by them):\n"
            "  " +
            ConfigFile +
            "\n"
            "  (Morvan.cfg beside the program when one is there, otherwise in the Morvan folder of\n"
            "  the user's configuration folder: " +
            UserConfigFolder + ")\n";
    return Text;
}

std::string VersionText() {
    // One line, such as "zel-editor 0.0.0" and a newline in a build without ZEL_VERSION.
    return std::string(ProgramName) + ' ' + ZEL_VERSION + '\n';
}
