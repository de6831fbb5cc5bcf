/*
 * Runs the command-line modes. Run picks the mode of a parsed request, and each mode that names a
 * FILE loads it through LoadDocument, prints to standard output and returns 0 or 1. Every refusal
 * goes through Fail, which throws a TCommandError. RunCommand catches that error, and any other
 * std::exception, prints one line on standard error and returns 2; it also turns a failed write of
 * standard output into status 2. --add checks that FILE can be written and its scripts read before
 * importing, then saves and prints the new entries. --publish and --check-links exist only when
 * ZEL_WITH_PUBLISH is defined.
 */
#include "uCommandLine.h"

#include "ShellHelpers.h"
#include "uCommandOptions.h"
#include "uContentCommands.h"
#include "uDocumentFiles.h"
#include "uEntryFields.h"
#include "uRepository.h"
#include "uSafeFile.h"
#include "uScriptImport.h"
#include "uSettings.h"
#ifdef ZEL_WITH_PUBLISH
#include "uLinkCheck.h"
#include "uPublisher.h"
#endif

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <system_error>
#include <unordered_map>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// An error that ends the run with status 2; its text is one line naming the file and the reason.
struct TCommandError {
    std::string Text;
};

// Throws instead of returning, so a check deep inside a mode ends the whole run; Fail("", "x")
// gives the text "x", Fail("a.zel", "x") gives "a.zel: x".
[[noreturn]] void Fail(const std::string &File, const std::string &Reason) {
    throw TCommandError{File.empty() ? Reason : File + ": " + Reason};
}

// The reason for a caught error: a system_error gives only the message of its code, because Fail
// already puts the file name in front; a TBackupError keeps its full what().
std::string ReasonOf(const std::exception &Error) {
    // A refused copy names the cache folder, which is not the file the run names.
    if (dynamic_cast<const TBackupError *>(&Error)) return Error.what();
    if (const auto *System = dynamic_cast<const std::system_error *>(&Error)) return System->code().message();
    return Error.what();
}

// A failed read of the settings is reported against the configuration file that DefaultSettings
// names for the program's folder.
TOptions LoadOptions() {
    try {
        return ReadSettings(ShellHelpers::ProgramFolder());
    } catch (const std::exception &Error) {
        Fail(DefaultSettings(ShellHelpers::ProgramFolder()).ConfigFile, ReasonOf(Error));
    }
}

// Only LC_TIME is taken from the environment, so that dates follow the user's format while
// everything else stays in the C locale that main set.
TRepositoryDocument NewDocument() {
    std::setlocale(LC_TIME, "");
    TDocumentEnvironment Env;
    Env.Format = TDateTimeFormat::FromLocale(); // ConfigFile stays empty: no recent-files update
    return TRepositoryDocument(Env);
}

// Refuses a FILE that exists but is no regular file, or cannot be opened for reading.
void CheckReadable(const std::string &File) {
    std::error_code Error;
    const fs::path Path = fs::u8path(File);
    // A path that does not exist passes here; whether it must exist is decided by LoadDocument's
    // MustExist.
    if (!fs::exists(Path, Error)) return;
    // The error_code overloads never throw: a path whose status cannot be read counts as absent or
    // as not a regular file.
    if (!fs::is_regular_file(Path, Error)) Fail(File, "not a regular file");
    std::ifstream In(Path, std::ios::binary);
    if (!In) Fail(File, std::strerror(errno));
}

// Refuses a FILE that the save could not write: an existing file must open for writing (opening
// changes nothing), a new one needs a folder in which a file can be created.
void CheckWritable(const std::string &File) {
    std::error_code Error;
    const fs::path Path = fs::u8path(File);
    if (fs::exists(Path, Error)) {
        // Opening with in|out keeps an existing file's contents, where a plain output stream would
        // truncate it.
        std::ofstream Out(Path, std::ios::binary | std::ios::in | std::ios::out);
        if (!Out) Fail(File, std::strerror(errno));
        return;
    }
    fs::path Folder = Path.parent_path();
    // A bare name such as "a.zel" has an empty parent path, which stands for the working folder.
    if (Folder.empty()) Folder = ".";
    if (!fs::is_directory(Folder, Error)) Fail(File, "the folder does not exist");
    // The probe name carries the process id, so two runs in one folder neither create nor remove
    // each other's probe.
    const fs::path Probe = Folder / (".zel-editor-probe-" + std::to_string(::getpid()));
    {
        std::ofstream Out(Probe, std::ios::binary);
        if (!Out) Fail(File, std::strerror(errno));
    }
    // Removed with an error_code, so a probe that cannot be removed does not fail the run.
    fs::remove(Probe, Error);
}

// Why File, which DocumentFiles::FileExists refused, is no file to read.
const char *MissingReason(const std::string &File) {
    std::error_code Error;
    // exists tells a folder or other non-regular entry apart from a path with nothing at it.
    return fs::exists(fs::u8path(File), Error) ? "not a regular file" : "no such file";
}

// ForSave: the document is loaded to be saved, so its parse is kept for the save.
TRepositoryDocument LoadDocument(const std::string &File, bool MustExist, bool ForSave = false) {
    // --add passes MustExist false, so a FILE that does not exist yet is started empty and created
    // by the save.
    if (MustExist && !DocumentFiles::FileExists(File)) Fail(File, MissingReason(File));
    CheckReadable(File);
    TRepositoryDocument Document = NewDocument();
    // Set before LoadRepository, the call that reads it.
    Document.Env.KeepParseForSave = ForSave;
    try {
        Document.LoadRepository(File);
    } catch (const std::exception &Error) {
        Fail(File, ReasonOf(Error));
    }
    return Document;
}

// Warns on standard error of the copy an interrupted save left beside a loaded file.
void WarnOfInterruptedSave(const TRepositoryDocument &Document) {
    const std::string &Copy = Document.LoadFindings.InterruptedSaveCopy;
    if (!Copy.empty())
        std::cerr << ProgramName << ": warning: " << InterruptedSaveMessage(Document.FileName(), Copy)
                  << '\n';
}

// The entry's texts in the order of the file's keys, tab-separated.
// One write a line: a million entries would otherwise cost ten stream insertions each.
void PrintEntry(const TRepositoryEntry &E) {
    // Static, so the buffer keeps its capacity from one entry to the next instead of being
    // allocated for each line.
    static std::string Line;
    Line.clear();
    for (std::size_t I = 0; I < EntryFieldCount; ++I) {
        if (I) Line += '\t';
        // EntryFields holds pointers to members; each field's View is appended in the table's
        // order.
        Line += (E.*EntryFields[I].Member).View();
    }
    Line += '\n';
    std::cout.write(Line.data(), static_cast<std::streamsize>(Line.size()));
}

int RunList(const std::string &File) {
    const TRepositoryDocument Document = LoadDocument(File, true);
    WarnOfInterruptedSave(Document);
    for (const TRepositoryEntry &Entry : Document.Entries())
        PrintEntry(Entry);
    return 0;
}

int RunCheck(const std::string &File) {
    const TRepositoryDocument Document = LoadDocument(File, true);
    WarnOfInterruptedSave(Document);
    // Each pair is an inclusive range of rows in Entries, from First to Last; each row in it is
    // printed.
    const std::vector<std::pair<int, int>> Missing = MissingFileRanges(Document.Entries());
    for (const auto &[First, Last] : Missing)
        for (int Row = First; Row <= Last; ++Row) {
            const TRepositoryEntry &Entry = Document.Entries()[static_cast<size_t>(Row)];
            std::cout << Entry.Title << '\t' << Entry.LocalFile << '\n';
        }
    // Status 1 when any local file is missing, so a caller can test the result without reading the
    // list.
    return Missing.empty() ? 0 : 1;
}

// A script that would be read must be readable, so that a read error cannot stop the import
// after some copies were already made.
void CheckScriptsReadable(const std::vector<std::string> &Scripts) {
    // Only Morvan scripts that exist are opened here; a missing one is reported later as skipped
    // (TDropSkip::Missing).
    for (const std::string &Script : Scripts)
        if (ScriptFileKind(Script) == TScriptFileKind::MorvanScript && DocumentFiles::FileExists(Script))
            CheckReadable(Script);
}

// The reason printed for a skipped script; KindNotRead falls out of the switch and is told apart
// by the script's file kind.
const char *SkipReason(const std::string &Script, TDropSkip Why) {
    switch (Why) {
    case TDropSkip::Missing:
        return MissingReason(Script);
    case TDropSkip::Listed:
        return "the repository lists it already";
    case TDropSkip::KindNotRead:
        break;
    }
    if (ScriptFileKind(Script) == TScriptFileKind::OtherFile)
        return "not a script file (--add adds *.morvan and *.vexa files)";
    return "this kind is added through the entry dialog";
}

int RunAdd(const std::string &File, const std::vector<std::string> &Scripts) {
    const TOptions Options = LoadOptions();
    // The settings, FILE's writability and the scripts' readability are all checked before the
    // load, so these refusals come before any import.
    CheckWritable(File);
    CheckScriptsReadable(Scripts);
    // MustExist false lets --add start a new repository; ForSave true keeps the parse for the save
    // below.
    TRepositoryDocument Document = LoadDocument(File, false, true);
    // A save would rewrite what the load could not keep, or bury the copy of a file an interrupted
    // save may have cut.
    const TLoadFindings &Found = Document.LoadFindings;
    if (!Found.InterruptedSaveCopy.empty())
        Fail(
            File,
            "not saved: " + InterruptedSaveMessage(File, Found.InterruptedSaveCopy) +
                " Restore it by opening the file in the window and answering Yes, or copy that file over \"" +
                File + "\".");
    // The reasons are tried in order: NUL bytes, then dropped bytes, then missing sections; a file
    // without NUL and with 12 dropped bytes reports "12 bytes lie outside any section or in a
    // repeated one".
    if (Found.NotARepository()) {
        const std::string Why =
            Found.HeldNul ? "it holds NUL bytes"
            : Found.DroppedBytes > 0
                ? std::to_string(Found.DroppedBytes) + " bytes lie outside any section or in a repeated one"
                : "it has neither a Content nor a Properties section";
        Fail(File, std::string(NotARepositoryWarning) + " Not saved: " + Why + ".");
    }
    // Marks where the new entries start, so only those are printed after the save.
    const size_t Before = Document.Entries().size();
    for (const std::string &Script : Scripts) {
        // A drop hands over full paths; a relative argument must not become a LocalFile that
        // only means something in this shell's working folder.
        const std::string Full = fs::absolute(fs::u8path(Script)).lexically_normal().u8string();
        const TWarningSink Warn = [&Script](const std::string &Message) {
            std::cerr << ProgramName << ": " << Script << ": " << Message << '\n';
        };
        // Ignores the path it is handed and names the argument as typed, through Warn.
        const TSkipSink Skipped = [&Warn, &Script](const std::string &, TDropSkip Why) {
            Warn(std::string("not added: ") + SkipReason(Script, Why));
        };
        try {
            const TEntrySink Add = [&Document](TRepositoryEntry Entry) {
                Document.AddEntry(std::move(Entry));
            };
            // Each script goes through its own call with {Full} as the only dropped file, so an
            // exception can be reported against that script.
            ImportDroppedFiles(Document.Entries(), Document.LoginName(), Options, {Full}, Warn, Add, Skipped);
        } catch (const std::exception &Error) {
            Fail(Script, ReasonOf(Error));
        }
    }
    try {
        // Saved once, after all imports; a script that throws ends the run through Fail before
        // this line, so FILE is then not written.
        Document.SaveRepository(File);
    } catch (const std::exception &Error) {
        Fail(File, ReasonOf(Error));
    }
    // Printed only after a successful save, so each printed entry is one FILE now holds.
    for (size_t I = Before; I < Document.Entries().size(); ++I)
        PrintEntry(Document.Entries()[I]);
    return 0;
}

#ifdef ZEL_WITH_PUBLISH
// The targets, or a usage error naming what is missing.
TPublishTargets RequirePublishTargets(const TOptions &Options) {
    TPublishTargets Targets;
    try {
        Targets = EffectivePublishTargets(Options.ConfigFile);
    } catch (const std::exception &Error) {
        Fail(Options.ConfigFile, ReasonOf(Error));
    }
    // Both URLs get the same checks; the pointer comparison picks the key and variable names for
    // the messages.
    for (const std::string *URL : {&Targets.ScriptsURL, &Targets.RepositoryURL}) {
        const char *Key = URL == &Targets.ScriptsURL ? "ScriptsURL" : "RepositoryURL";
        const char *Variable = URL == &Targets.ScriptsURL ? ScriptsURLVariable : RepositoryURLVariable;
        if (URL->empty())
            Fail(Options.ConfigFile,
                 std::string("no ") + Key + " in the [Publish] section, and " + Variable + " is not set");
        if (PublishProtocol(*URL) == TPublishProtocol::Unsupported)
            Fail("", ShownURL(*URL) + ": not an sftp://, ftp://, ftps://, https:// or http:// URL");
    }
    return Targets;
}

int RunPublish(const std::string &File, bool DryRun) {
    const TOptions Options = LoadOptions();
    const TRepositoryDocument Document = LoadDocument(File, true);
    WarnOfInterruptedSave(Document);
    const TPublishTargets Targets = RequirePublishTargets(Options);
    TRemoteSession Session(ConnectionFromEnvironment(Targets));
    TPublishRecord Record(DefaultPublishRecordFile());
    TPublishPlan Plan;
    try {
        // The plan lists server folders through the session, so a connection failure can show up
        // here; it ends with status 1 rather than 2.
        Plan = MakePublishPlan(Document.Entries(), File, Options.URLRoot, Targets, Record,
                               [&Session](const std::string &Folder) { return Session.List(Folder); });
    } catch (const std::exception &Error) {
        std::cerr << ProgramName << ": " << ReasonOf(Error) << '\n';
        return 1;
    }
    // With --dry-run only the plan and its counts are printed; nothing is uploaded and the record
    // is left alone.
    if (DryRun) {
        for (const std::string &Leftover : Plan.Leftovers)
            std::cout << "remove temporary file\t" << Leftover << '\n';
        for (const TPlanItem &Item : Plan.Items)
            std::cout << PlanStateText(Item.State) << '\t' << Item.URL << '\t' << Item.LocalFile << '\n';
        std::cout << Plan.Count(TPlanState::Upload) << " to upload, " << Plan.Count(TPlanState::Unchanged)
                  << " unchanged, " << Plan.Count(TPlanState::NotUnderRoot) << " not under URLRoot, "
                  << Plan.Count(TPlanState::LocalMissing) << " with the local copy missing\n";
        return 0;
    }
    TPublishEvents Events;
    // Called once for each item the upload finished; an empty Error means success.
    Events.Finished = [](const TPlanItem &Item, const std::string &Error) {
        if (Error.empty())
            std::cout << "uploaded\t" << Item.URL << '\t' << Item.LocalFile << '\n';
        else
            std::cout << "failed\t" << Item.URL << '\t' << Error << '\n';
    };
    const TPublishOutcome Outcome = RunPublish(Plan, Session, Record, Events);
    if (Outcome.RepositoryWithheld)
        std::cout << "not uploaded\t" << Plan.Items.back().URL << "\tsome scripts it lists failed\n";
    if (!Outcome.RecordError.empty())
        std::cerr << ProgramName
                  << ": warning: the record of the upload was not written: " << Outcome.RecordError << '\n';
    std::cout << Outcome.Uploaded << " uploaded, " << Plan.Count(TPlanState::Unchanged) << " unchanged, "
              << Outcome.Failed << " failed\n";
    // Status 1 when any file failed or the repository was held back, even if others were uploaded.
    return Outcome.Failed > 0 || Outcome.RepositoryWithheld ? 1 : 0;
}

int RunCheckLinks(const std::string &File) {
    const TRepositoryDocument Document = LoadDocument(File, true);
    WarnOfInterruptedSave(Document);
    std::vector<std::string> URLs;
    for (const TRepositoryEntry &Entry : Document.Entries())
        if (!Entry.URL.empty()) URLs.push_back(Entry.URL);
    TLinkCheckSettings Settings;
    Settings.CAFile = EnvironmentText(CAFileVariable);
    const std::vector<TLinkResult> Results = CheckLinks(URLs, Settings);
    // Keyed by URL, so each entry with a broken URL gets its own line, while Broken.size() counts
    // distinct URLs.
    std::unordered_map<std::string, const TLinkResult *> Broken;
    for (const TLinkResult &Result : Results)
        if (Result.Broken) Broken[Result.URL] = &Result;
    for (const TRepositoryEntry &Entry : Document.Entries())
        if (const auto It = Broken.find(Entry.URL); It != Broken.end())
            std::cout << Entry.Title << '\t' << ShownURL(Entry.URL) << '\t' << It->second->Reason << '\n';
    std::cout << Broken.size() << " of " << Results.size() << " links broken\n";
    return Broken.empty() ? 0 : 1;
}
#endif

// The cases that break out of the switch (Window, DryRun, Invalid, and Publish and CheckLinks
// without ZEL_WITH_PUBLISH) end in Fail, with the request's error or, when it has none, the note
// that this build has no window.
int Run(const TCommandRequest &Request) {
    switch (Request.Mode) {
    case TCommandMode::Help:
        std::cout << HelpText(DefaultSettings(ShellHelpers::ProgramFolder()).ConfigFile);
        return 0;
    case TCommandMode::Version:
        std::cout << VersionText();
        return 0;
    case TCommandMode::List:
        return RunList(Request.Repository);
    case TCommandMode::Check:
        return RunCheck(Request.Repository);
    case TCommandMode::Add:
        return RunAdd(Request.Repository, Request.Scripts);
#ifdef ZEL_WITH_PUBLISH
    case TCommandMode::Publish:
        return RunPublish(Request.Repository, Request.DryRun);
    case TCommandMode::CheckLinks:
        return RunCheckLinks(Request.Repository);
#else
    case TCommandMode::Publish:
    case TCommandMode::CheckLinks:
#endif
    case TCommandMode::DryRun:
    case TCommandMode::Window:
    case TCommandMode::Invalid:
        break;
    }
    Fail("", Request.Error.empty() ? "this build has no window (see --help for the command-line modes)"
                                   : Request.Error);
}

} // namespace

// Whether everything written to standard output reached it.
bool OutputWritten() {
    // Both layers are checked: the C++ stream's state after its flush, then the C stdio buffer
    // beneath it.
    std::cout.flush();
    return std::cout.good() && std::fflush(stdout) == 0 && !std::ferror(stdout);
}

int RunCommand(const TCommandRequest &Request) {
    try {
        const int Status = Run(Request);
        // A lost output is no success: the caller would take an empty list for the truth.
        if (!OutputWritten()) {
            // errno is read at once, before writing to cerr can change it; 0 becomes EIO, as for a
            // stream left bad with no system error.
            const int Error = errno;
            std::cerr << ProgramName << ": cannot write the output: " << std::strerror(Error ? Error : EIO)
                      << '\n';
            return 2;
        }
        return Status;
    } catch (const TCommandError &Error) {
        // Whatever the mode printed is flushed first, so it comes before the error line when both
        // streams go to one terminal.
        std::cout.flush();
        std::cerr << ProgramName << ": " << Error.Text << '\n';
        return 2;
    } catch (const std::exception &Error) {
        std::cerr << ProgramName << ": " << Error.what() << '\n';
        return 2;
    }
}
