/*
 * Keeps one repository document in memory and moves it to and from its file through TBigIniFile. A
 * load runs the Reset hook and reads entries, properties and notes. It also holds on to the file's
 * bytes and stamp and takes the GUID hashes of the loaded entries. A save over that same,
 * unchanged file parses the held bytes instead of reading again, and erases only the sections of
 * entries deleted since the hashes were taken; any other target is written from an empty file. A
 * completed load or save records the file in the configuration's recent-files list and runs
 * Completed.
 */
#include "uRepository.h"

#include "ShellHelpers.h"
#include "uAsciiText.h"
#include "uBigIni.h"
#include "uDocumentFiles.h"
#include "uIniText.h"
#include "uSafeFile.h"
#include "uZelRecords.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <iterator>
#include <memory>
#include <system_error>
#include <unordered_set>

using namespace DocumentFiles;

const char *const RecentFilesSection = "ZELFiles";
const char *const NotARepositoryWarning =
    "This file does not look like a ZEL repository. Saving it will rewrite it.";

std::string InterruptedSaveMessage(const std::string &FileName, const std::string &Copy) {
    return "A save of \"" + FileName +
           "\" was interrupted, so the file may be incomplete. The file as it "
           "was before that save is kept in \"" +
           Copy + "\".";
}

namespace {

const char *const PropertiesSection = "Properties";
const char *const NotesSection = "Properties_Notes";

const char *const NewSummary = "An online repository of Morvans";
const char *const LoadedSummary = "An online repository of scripts";
const char *const DefaultCategory = "Scripts";
const char *const DefaultSubCategory = "Examples";

} // namespace

TRepositoryDocument::TRepositoryDocument(TDocumentEnvironment Environment) : Env(std::move(Environment)) {
    // This runs before EntriesReplaced can be set, so the empty entry list goes straight into
    // FEntries.
    ResetToNew();
}

std::string TRepositoryDocument::LoginName() const {
    // An unset hook falls back to the system, so tests can pin the login name.
    return Env.LoginName ? Env.LoginName() : ShellHelpers::LoginUserName();
}

TDateTime TRepositoryDocument::Now() const {
    return Env.Now ? Env.Now() : SystemNow();
}

void TRepositoryDocument::AddEntry(TRepositoryEntry Entry) {
    FEntries.push_back(std::move(Entry));
    FModified = true;
}

void TRepositoryDocument::ReplaceEntries(std::vector<TRepositoryEntry> Entries) {
    // With the hook set, the vector goes only to it and FEntries is not assigned here; the hook's
    // owner makes the change.
    if (EntriesReplaced)
        EntriesReplaced(std::move(Entries));
    else
        FEntries = std::move(Entries);
}

void TRepositoryDocument::SetProperties(TRepositoryProperties Properties) {
    // CreatedOnVerbatim is flattened too; the two dates are values and need nothing.
    for (std::string *Text :
         {&Properties.Title, &Properties.Owner, &Properties.Category, &Properties.SubCategory,
          &Properties.Summary, &Properties.Subject, &Properties.CreatedOnVerbatim, &Properties.Tags,
          &Properties.Website, &Properties.EMail})
        MakeOneLine(*Text);
    for (std::string &Note : Properties.Notes)
        MakeOneLine(Note);
    fProperties = std::move(Properties);
}

void TRepositoryDocument::ResetToNew() {
    FFileName.clear();
    ReplaceEntries({});
    fProperties.Title.clear();
    // Owner, Category, SubCategory and Summary start filled, while the title starts empty.
    fProperties.Owner = LoginName();
    fProperties.Category = DefaultCategory;
    fProperties.SubCategory = DefaultSubCategory;
    fProperties.Summary = NewSummary;
    // One Now() call serves both, so a new document's created and modified times are equal.
    fProperties.CreatedOn = fProperties.ModifiedOn = Now();
    fProperties.CreatedOnVerbatim.clear();
    fProperties.CreatedOnIsVerbatim = false;
    LoadFindings = {};
    FSavedGUIDs.clear();
    // With the held bytes and parse gone and FFileName empty, a later save cannot take any file
    // for an unchanged own file.
    FLoadedBytes.reset();
    FLoadedSize = 0;
    FLoadedStamp = {};
    FLoadedIni.reset();
    FModified = false;
}

void TRepositoryDocument::RecordRecentFile(const std::string &FileName) {
    // Without a configuration file no list is kept and nothing is written.
    if (Env.ConfigFile.empty()) return;
    try {
        AddRecentFile(Env.ConfigFile, RecentFilesSection, FileName, RecentFilesMax);
    } catch (const std::exception &Error) {
        // Only a std::exception is caught and turned into a warning; the load or save goes on
        // either way.
        if (Warning) Warning("The list of recent files could not be updated: " + std::string(Error.what()));
    }
}

bool TRepositoryDocument::LoadRepository(const std::string &FileName) {
    if (Reset) {
        // A refusing Reset stops the load before this method changes anything.
        if (!Reset()) return false;
    } else {
        ResetToNew();
    }
    FFileName = AsciiText::Trimmed(FileName);
    try {
        RequireRegularFile(FFileName);
        // The file enters the recent list before it is read, so it stays there even when the read
        // then fails.
        RecordRecentFile(FFileName);
        ReadFile();
        LoadFindings.InterruptedSaveCopy = InterruptedSaveCopy(FFileName);
    } catch (...) {
        // A partial document must never be saved over the file it came from.
        ResetToNew();
        // The caller sees the original error, and the document is already new and untitled, with
        // no file name to save over.
        throw;
    }
    // Taken before Completed, so the deletion record matches the entries just read.
    RememberSavedEntries();
    if (Completed) Completed();
    // Cleared after Completed, so anything the hook adds does not leave the fresh load marked
    // modified.
    FModified = false;
    return true;
}

bool TRepositoryDocument::RestoreInterruptedSave() {
    // Copied out first, because LoadRepository resets the document, and that reset can clear both
    // FFileName and LoadFindings.
    const std::string FileName = FFileName, Copy = LoadFindings.InterruptedSaveCopy;
    if (FileName.empty() || Copy.empty()) return false;
    ::RestoreInterruptedSave(FileName, Copy);
    return LoadRepository(FileName);
}

void TRepositoryDocument::RememberSavedEntries() {
    FSavedGUIDs.clear();
    FSavedGUIDs.reserve(FEntries.size());
    for (const TRepositoryEntry &Entry : FEntries)
        FSavedGUIDs.push_back(IniText::FoldHash(Entry.GUID));
}

void TRepositoryDocument::EraseDeletedSections(TBigIniFile &Ini) const {
    std::vector<std::uint64_t> Now;
    Now.reserve(FEntries.size());
    for (const TRepositoryEntry &Entry : FEntries)
        Now.push_back(IniText::FoldHash(Entry.GUID));
    // Entries only added since: nothing was deleted, which needs no sort to tell.
    if (Now.size() >= FSavedGUIDs.size() && std::equal(FSavedGUIDs.begin(), FSavedGUIDs.end(), Now.begin()))
        return;
    std::vector<std::uint64_t> Saved = FSavedGUIDs;
    std::sort(Saved.begin(), Saved.end());
    std::sort(Now.begin(), Now.end());
    std::vector<std::uint64_t> Deleted;
    // Deleted holds hashes that were saved but are no longer present: saved {5, 7, 9} and now {5,
    // 7} give {9}.
    std::set_difference(Saved.begin(), Saved.end(), Now.begin(), Now.end(), std::back_inserter(Deleted));
    if (Deleted.empty()) return;
    // The entries a load of the file makes, as ReadEntries reads them: the first section that
    // Content names for each GUID; a repeat, or a section without a GUID, was never an entry.
    std::vector<std::string> Sections;
    Ini.ReadStringList(ContentSection, Sections, "");
    std::unordered_set<std::uint64_t> Seen;
    Seen.reserve(Sections.size());
    std::vector<std::string> Doomed;
    for (const std::string &Section : Sections) {
        std::string_view GUID;
        // Sections without a GUID are skipped, so this never erases them.
        if (!Ini.FindValue(Section, "GUID", GUID) || GUID.empty()) continue;
        const std::uint64_t Hash = IniText::FoldHash(GUID);
        if (!Seen.insert(Hash).second) continue;
        if (std::binary_search(Deleted.begin(), Deleted.end(), Hash)) Doomed.push_back(Section);
    }
    for (const std::string &Section : Doomed)
        Ini.EraseSection(Section);
}

void TRepositoryDocument::ReadFile() {
    std::vector<TRepositoryEntry> Read;
    {
        // The parse lives only in this block, so unless KeepParseForSave moves it out it is freed
        // before the entries are handed on. FLoadedBytes shares its buffer, which the entries may
        // still view.
        auto Parsed = std::make_unique<TBigIniFile>(FFileName);
        TBigIniFile &Ini = *Parsed;
        LoadFindings.SectionCount = Ini.SectionCount();
        LoadFindings.RepositorySection =
            Ini.SectionExists(ContentSection) || Ini.SectionExists(PropertiesSection);
        LoadFindings.DroppedBytes = Ini.DroppedBytes();
        LoadFindings.HeldNul = Ini.HeldNul();
        ReadEntries(Ini, Read);
        FLoadedBytes = Ini.SharedBuffer();
        FLoadedSize = Ini.BufferSize();
        FLoadedStamp = Ini.ReadStamp();
        ReadProperties(Ini);
        fProperties.Notes.clear();
        Ini.ReadStringList(NotesSection, fProperties.Notes, "");
        if (Env.KeepParseForSave) FLoadedIni = std::move(Parsed);
    }
    ReplaceEntries(std::move(Read));
}

void TRepositoryDocument::ReadProperties(TBigIniFile &Ini) {
    const std::string Login = LoginName();
    TRepositoryProperties &P = fProperties;
    // The title defaults to the file name without its extension.
    P.Title = Ini.ReadString(PropertiesSection, "Title", FileNameWithoutExtension(FFileName));
    P.Owner = Ini.ReadString(PropertiesSection, "Owner", Login);
    P.Category = Ini.ReadString(PropertiesSection, "Category", DefaultCategory);
    P.SubCategory = Ini.ReadString(PropertiesSection, "SubCategory", DefaultSubCategory);
    P.Subject = Ini.ReadString(PropertiesSection, "Subject", "");
    P.Summary = Ini.ReadString(PropertiesSection, "Summary", LoadedSummary);
    P.Website = Ini.ReadString(PropertiesSection, "Website", "http://");
    // Website is read before EMail because the EMail default is the login name at Website's host.
    P.EMail = Ini.ReadString(PropertiesSection, "EMail", Login + "@" + ShellHelpers::URLHost(P.Website));
    P.Tags = Ini.ReadString(PropertiesSection, "Tags", "");
    const TDateTime LoadTime = Now();
    // A missing CreatedOn defaults to the load time as regional text, which SetCreatedOnText
    // parses back; ModifiedOn takes the same LoadTime.
    SetCreatedOnText(Ini.ReadString(PropertiesSection, "CreatedOn", DateTimeToText(LoadTime, Env.Format)));
    P.ModifiedOn = LoadTime;
}

void TRepositoryDocument::SetCreatedOnText(const std::string &Text) {
    TRepositoryProperties &P = fProperties;
    P.CreatedOnVerbatim.clear();
    P.CreatedOnIsVerbatim = false;
    // Regional text is tried first; on either success the verbatim fields stay cleared.
    if (RegionalTextToDateTime(Text, Env.Format, P.CreatedOn) || IsoTextToDateTime(Text, P.CreatedOn)) return;
    // Neither form fits (another locale, a hand edit): keep the text so the save does not lose it.
    P.CreatedOnVerbatim = Text;
    P.CreatedOnIsVerbatim = true;
}

std::string TRepositoryDocument::CreatedOnText() const {
    // The flag lets a kept text that is empty be written back empty rather than as a date.
    if (fProperties.CreatedOnIsVerbatim || !fProperties.CreatedOnVerbatim.empty())
        return fProperties.CreatedOnVerbatim;
    return DateTimeToText(fProperties.CreatedOn, Env.Format);
}

void TRepositoryDocument::SaveRepository(const std::string &FileName) {
    // Checked before anything is written.
    if (FileName.empty())
        throw std::system_error(std::make_error_code(std::errc::invalid_argument),
                                "Cannot save the repository: no file name given");
    WriteFile(FileName);
    // The file holds other bytes now; the entries keep theirs alive for as long as they view them.
    FLoadedBytes.reset();
    FLoadedSize = 0;
    FLoadedStamp = {};
    FFileName = FileName;
    // The next save erases deletions relative to what this save wrote.
    RememberSavedEntries();
    RecordRecentFile(FFileName);
    if (Completed) Completed();
    FModified = false;
}

void TRepositoryDocument::WriteFile(const std::string &FileName) {
    // The same file through any path, link or letter case: compared by device and inode (POSIX) or
    // file ID (Windows).
    std::error_code Error;
    // With the error_code overload, an error such as a target that does not exist yet gives false,
    // so that target counts as another file.
    const bool OwnFile =
        !FFileName.empty() && std::filesystem::equivalent(std::filesystem::u8path(FFileName),
                                                          std::filesystem::u8path(FileName), Error);
    // This save changes the kept parse, so no later one may take it, whether this one completes
    // or not.
    std::unique_ptr<TBigIniFile> Opened = std::move(FLoadedIni);
    // Unchanged needs the file still to hold the loaded bytes and stamp; an outside edit since the
    // load makes it false.
    const bool Unchanged = OwnFile && FLoadedBytes &&
                           TBigIniFile::FileHolds(FileName, FLoadedBytes.get(), FLoadedSize, FLoadedStamp);
    // The kept parse writes to the name it read, which must be the name asked for: another link
    // to the same file is replaced by its own name.
    if (!Unchanged || FileName != FFileName) Opened.reset();
    // Another file starts empty and so is replaced. The own unchanged file keeps the kept parse or
    // parses the held bytes without reading, and the own changed file is read again.
    if (!OwnFile)
        Opened = std::make_unique<TBigIniFile>(FileName, TBigIniFile::TStart::Empty);
    else if (Unchanged && !Opened)
        Opened = std::make_unique<TBigIniFile>(FileName, FLoadedBytes, FLoadedSize);
    else if (!Unchanged)
        Opened = std::make_unique<TBigIniFile>(FileName);
    TBigIniFile &Ini = *Opened;
    // Only the own file can hold sections of deleted entries.
    if (OwnFile) EraseDeletedSections(Ini);
    WriteEntries(Ini, FEntries);

    const TRepositoryProperties &P = fProperties;
    auto Write = [&](const char *Key, const std::string &Value) {
        Ini.WriteString(PropertiesSection, Key, Value);
    };
    Write("Title", P.Title);
    Write("Owner", P.Owner);
    Write("Category", P.Category);
    Write("SubCategory", P.SubCategory);
    Write("Subject", P.Subject);
    Write("Summary", P.Summary);
    Write("Website", P.Website);
    Write("EMail", P.EMail);
    Write("Tags", P.Tags);
    Write("CreatedOn", CreatedOnText());
    // ModifiedOn is written as the time of this save.
    Write("ModifiedOn", DateTimeToText(Now(), Env.Format));

    // The whole notes list is replaced by the current notes.
    Ini.ReplaceStringViewList(NotesSection, {P.Notes.begin(), P.Notes.end()});
    // The single write of the file.
    Ini.UpdateFile();
}

void AddRecentFile(const std::string &ConfigFile, const std::string &Section, const std::string &FileName,
                   int MaxCount) {
    // A blank name leaves the configuration file untouched.
    if (AsciiText::Trim(FileName).empty()) return;
    TBigIniFile Ini(ConfigFile);
    std::vector<std::string> Names;
    Ini.ReadStringList(Section, Names, "");

    bool Found = false;
    // Only the first match, without regard to case, moves to the top, keeping its stored spelling:
    // with [a, B, c] and "b" the list becomes [B, a, c].
    for (size_t I = 0; I < Names.size() && !Found; ++I) {
        if (AsciiText::SameText(Names[I], FileName)) {
            std::string Kept = std::move(Names[I]);
            Names.erase(Names.begin() + static_cast<std::ptrdiff_t>(I));
            Names.insert(Names.begin(), std::move(Kept));
            Found = true;
        }
    }
    if (!Found) Names.insert(Names.begin(), FileName);

    // Walks backwards so that erasing does not shift the names still to check; FileName itself
    // goes too if it does not exist.
    for (size_t I = Names.size(); I-- > 0;)
        if (!FileExists(Names[I])) Names.erase(Names.begin() + static_cast<std::ptrdiff_t>(I));
    // A negative MaxCount keeps every name.
    if (MaxCount >= 0 && Names.size() > static_cast<size_t>(MaxCount))
        Names.resize(static_cast<size_t>(MaxCount));

    Ini.WriteStringList(Section, Names);
    // The parent folder is made only when the list changed.
    if (Ini.Modified()) EnsureParentFolder(ConfigFile);
    Ini.UpdateFile();
}

std::vector<std::string> ReadRecentFiles(const std::string &ConfigFile) {
    std::vector<std::string> Names;
    // Without a configuration file the list is empty and no file is opened.
    if (ConfigFile.empty()) return Names;
    TBigIniFile Ini(ConfigFile);
    Ini.ReadStringList(RecentFilesSection, Names, "");
    return Names;
}
