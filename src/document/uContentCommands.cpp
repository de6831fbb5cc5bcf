#include "uContentCommands.h"

#include "ShellHelpers.h"
#include "uScriptImport.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

TEntryFields FieldsOfEntry(const RepositoryEntry &Entry) {
    return {Entry.LocalFile, Entry.Title,    Entry.Author,      Entry.Subject,
            Entry.Summary,   Entry.Category, Entry.SubCategory, Entry.URL};
}

std::string EntryLocalFile(const TOptions &Options, const std::string &FileName) {
    return ShellHelpers::AddBackslash(Options.LocalRepository) + FileNamePart(FileName);
}

bool LiesInLocalRepository(const std::string &Path, const std::string &LocalRepository) {
    if (Path.empty()) return false;
    fs::path Folder = fs::u8path(Path).parent_path();
    if (Folder.empty()) Folder = ".";
    fs::path Repository = LocalRepository.empty() ? fs::path(".") : fs::u8path(LocalRepository);
    std::error_code Error;
    return fs::equivalent(Folder, Repository, Error);
}

static void CopyTexts(RepositoryEntry &Entry, const TEntryFields &Fields) {
    Entry.Title = Fields.Title;
    Entry.Author = Fields.Author;
    Entry.Subject = Fields.Subject;
    Entry.Summary = Fields.Summary;
    Entry.Category = Fields.Category;
    Entry.SubCategory = Fields.SubCategory;
    Entry.URL = Fields.URL;
}

RepositoryEntry AddEntryFromFields(const TEntryFields &Fields, const TOptions &Options) {
    RepositoryEntry Entry;
    Entry.GUID = ShellHelpers::NewGUIDText();
    CopyTexts(Entry, Fields);
    // A file that already lies in the local repository was put there by the dialog's Browse and
    // Read; copying it again would leave a second, twice-cleaned copy beside it.
    if (Options.CopyToRepository && !Fields.FileName.empty() &&
        !LiesInLocalRepository(Fields.FileName, Options.LocalRepository)) {
        std::string Target;
        CopyToLocalRepository(Fields.FileName, Options.LocalRepository, Target);
    }
    Entry.LocalFile = EntryLocalFile(Options, Fields.FileName);
    Entry.EntryIcon = EntryIcon(Fields.FileName);
    return Entry;
}

void ApplyEditFields(RepositoryEntry &Entry, const TEntryFields &Fields, const TOptions &Options) {
    CopyTexts(Entry, Fields);
    Entry.LocalFile = EntryLocalFile(Options, Fields.FileName);
    int Icon = EntryIcon(Fields.FileName);
    if (Icon != NoEntryIcon) Entry.EntryIcon = Icon;
}

std::string DeleteQuestion(size_t Count) {
    return "Are you sure, this will delete [" + ShellHelpers::GroupThousands(static_cast<int32_t>(Count)) +
           "] items?";
}

void DeleteEntries(std::vector<RepositoryEntry> &Entries, const std::vector<int> &Rows) {
    std::vector<char> Doomed(Entries.size(), 0);
    for (int Row : Rows)
        if (Row >= 0 && static_cast<size_t>(Row) < Entries.size()) Doomed[Row] = 1;
    size_t Kept = 0;
    for (size_t I = 0; I < Entries.size(); ++I) {
        if (Doomed[I]) continue;
        if (Kept != I) Entries[Kept] = std::move(Entries[I]);
        ++Kept;
    }
    Entries.resize(Kept);
}

bool IsExistingFile(const std::string &Path) {
    if (Path.empty()) return false;
    std::error_code Error;
    return fs::is_regular_file(fs::u8path(Path), Error);
}

std::vector<std::pair<int, int>> MissingFileRanges(const std::vector<RepositoryEntry> &Entries) {
    std::vector<std::pair<int, int>> Ranges;
    for (size_t I = 0; I < Entries.size(); ++I) {
        if (IsExistingFile(Entries[I].LocalFile)) continue;
        int Row = static_cast<int>(I);
        if (!Ranges.empty() && Ranges.back().second == Row - 1)
            Ranges.back().second = Row;
        else
            Ranges.emplace_back(Row, Row);
    }
    return Ranges;
}
