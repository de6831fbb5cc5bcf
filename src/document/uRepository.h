// The repository document, the ".zel" format and the recent-files record.
#pragma once

#include "uBigIni.h"
#include "uDateTime.h"
#include "uEntryFields.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct TRepositoryProperties {
    std::string Title, Owner, Category, SubCategory, Summary, Subject;
    std::vector<std::string> Notes;
    TDateTime ModifiedOn, CreatedOn;
    // A CreatedOn text that was neither regional nor ISO 8601 when loaded; written back as it
    // stands. Empty when CreatedOn holds the value.
    std::string CreatedOnVerbatim;
    std::string Tags, Website, EMail;
    // Set when CreatedOnVerbatim holds the loaded text, which may be empty.
    bool CreatedOnIsVerbatim = false;
};

// What a load found in the file beside the repository's own sections.
struct TLoadFindings {
    std::size_t SectionCount = 0;
    bool RepositorySection = false; // a Content or a Properties section
    std::size_t DroppedBytes = 0;   // lines kept in no section, as TBigIniFile::DroppedBytes
    bool HeldNul = false;
    // The copy of the file's old content that an interrupted in-place save left in the cache
    // folder (InterruptedSaveCopy); empty when there is none.
    std::string InterruptedSaveCopy;
    // The file is not empty yet has neither a Content nor a Properties section, or holds bytes the
    // load dropped or that no text holds: a save would rewrite rather than update it.
    bool NotARepository() const {
        return DroppedBytes > 0 || HeldNul || (SectionCount > 0 && !RepositorySection);
    }
};

// What the document takes from its surroundings, so that tests can pin it.
struct TDocumentEnvironment {
    std::string ConfigFile;                 // holds the recent-files list; empty: no list is kept
    TDateTimeFormat Format;                 // regional date-time text
    TClock Now = SystemNow;                 // the current date and time
    std::function<std::string()> LoginName; // unset: ShellHelpers::LoginUserName
    // Keep a load's parse of the file for the next save, which then needs no parse of its own
    // while the file is unchanged: for a caller that loads only to save (the command line). A
    // window leaves it off, as the parse would take memory for as long as the document is open.
    bool KeepParseForSave = false;
};

extern const char *const RecentFilesSection; // "ZELFiles"

// The warning a load gives when LoadFindings.NotARepository(): "This file does not look like a ZEL
// repository. Saving it will rewrite it."
extern const char *const NotARepositoryWarning;

// What a load tells when it finds the copy an interrupted save left: that the save of FileName was
// interrupted, and where the file as it was before that save is kept.
std::string InterruptedSaveMessage(const std::string &FileName, const std::string &Copy);
constexpr int RecentFilesMax = 35;

class TRepositoryDocument {
public:
    explicit TRepositoryDocument(TDocumentEnvironment Environment = {});

    TDocumentEnvironment Env;
    // Of the last completed load; cleared by ResetToNew.
    TLoadFindings LoadFindings;

    // Run first by every load. Returns false to stop the load (the save-first question's save did
    // not complete). Unset: ResetToNew.
    std::function<bool()> Reset;
    // Run at the end of every completed load and save.
    std::function<void()> Completed;
    // Given the entries a load read, last of the read, or none for a new document, to make them the
    // document's entries; unset: they are moved into the entries. Set by the owner of EntryStore().
    std::function<void(std::vector<TRepositoryEntry> Entries)> EntriesReplaced;
    // Told of a configuration write failure; the load or save goes on. Unset: ignored.
    std::function<void(const std::string &Message)> Warning;

    // The file the document was last loaded from or saved to; empty for a new document.
    const std::string &FileName() const { return FFileName; }
    // Whether the document changed since it was loaded, saved or made new. Only AddEntry changes it
    // in between; the window keeps its own record of changes in its undo stack.
    bool Modified() const { return FModified; }
    const std::vector<TRepositoryEntry> &Entries() const { return FEntries; }
    const TRepositoryProperties &Properties() const { return fProperties; }

    // Appends Entry to the entries (an import outside the window) and marks the document modified.
    void AddEntry(TRepositoryEntry Entry);
    // Takes Properties, each text made one line of the file (MakeOneLine), so that the save writes
    // them as they stand.
    void SetProperties(TRepositoryProperties Properties);

    // The entries, for the one owner that changes them from then on and tells its views as it does
    // (the window's list model), which also sets EntriesReplaced. Nothing else changes them but
    // AddEntry, a load and ResetToNew.
    std::vector<TRepositoryEntry> &EntryStore() { return FEntries; }

    // The values of a new document (no file name, no entries, property defaults).
    void ResetToNew();

    // Replaces the document by the file's content. Returns false when Reset stopped it. An I/O
    // error, or a FileName that names a folder or a device, raises std::system_error and leaves a
    // new, untitled document.
    bool LoadRepository(const std::string &FileName);

    // Writes the document into FileName with one write. An I/O error raises std::system_error and
    // leaves the document, Modified() and the file as they were. Over the document's own file (the
    // same file as FileName(), by any path) the sections of the entries deleted since the last load
    // or save go and every section it never loaded as an entry stays; any other file is replaced,
    // nothing of it merged.
    void SaveRepository(const std::string &FileName);

    // Puts back the copy LoadFindings names over FileName() with a safe save, removes the copy and
    // loads the file again. Raises std::system_error as a save does, leaving the copy.
    bool RestoreInterruptedSave();

    std::string LoginName() const;
    // The environment's clock, or the system's when none is set.
    TDateTime Now() const;
    // CreatedOn as the save writes it: the verbatim text when one was kept, else the regional text.
    std::string CreatedOnText() const;
    // Sets CreatedOn from its text as a load reads it: regional, then ISO 8601, else kept verbatim.
    void SetCreatedOnText(const std::string &Text);

private:
    // Makes Entries the document's entries, through EntriesReplaced when it is set.
    void ReplaceEntries(std::vector<TRepositoryEntry> Entries);
    void ReadFile();
    void ReadProperties(TBigIniFile &Ini);
    void WriteFile(const std::string &FileName);
    // Erases from Ini, the document's own file as it stands on disk, the sections of the entries
    // deleted since FSavedGUIDs was taken.
    void EraseDeletedSections(TBigIniFile &Ini) const;
    // Takes FSavedGUIDs from the entries.
    void RememberSavedEntries();
    // AddRecentFile on Env.ConfigFile; a failure goes to Warning and never stops the caller.
    void RecordRecentFile(const std::string &FileName);

    std::string FFileName;
    bool FModified = false;
    std::vector<TRepositoryEntry> FEntries;
    TRepositoryProperties fProperties;
    // The folded hashes of the GUIDs of the entries as last loaded or saved, in their order.
    std::vector<std::uint64_t> FSavedGUIDs;
    // The bytes of the file as the last load read them, until a save changes the file: a save over
    // it parses them again instead of reading a second copy while the entries still view these.
    std::shared_ptr<const char[]> FLoadedBytes;
    std::size_t FLoadedSize = 0;
    TBigIniFile::TFileStamp FLoadedStamp;
    // The load's parse of those bytes, unchanged, with Env.KeepParseForSave until the next save.
    std::unique_ptr<TBigIniFile> FLoadedIni;
};

// Puts FileName at the top of the numbered list Section of ConfigFile, keeping at most MaxCount
// names of existing files. Raises std::system_error when the file cannot be read or written.
void AddRecentFile(const std::string &ConfigFile, const std::string &Section, const std::string &FileName,
                   int MaxCount);

// The recent-files list as stored, most recent first.
std::vector<std::string> ReadRecentFiles(const std::string &ConfigFile);
