#include "uContentCommands.h"

#include "ShellHelpers.h"
#include "uAsciiText.h"
#include "uDocumentFiles.h"
#include "uFileKinds.h"
#include "uIniSections.h"
#include "uScriptImport.h"

#include <algorithm>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <unordered_map>

namespace fs = std::filesystem;
using DocumentFiles::FileExists;
using DocumentFiles::FileNamePart;

std::string EntryLocalFile(const TOptions &Options, const std::string &FileName) {
    return ShellHelpers::AddBackslash(Options.LocalRepository) + FileNamePart(FileName);
}

bool LiesInLocalRepository(const std::string &Path, const std::string &LocalRepository) {
    if (Path.empty()) return false;
    fs::path Folder = fs::u8path(Path).parent_path();
    if (Folder.empty()) Folder = ".";
    fs::path Repository = LocalRepository.empty() ? fs::path(".") : fs::u8path(LocalRepository);
    // Windows finds no folder by a name with a trailing separator.
    if (!Repository.has_filename() && Repository.has_relative_path()) Repository = Repository.parent_path();
    std::error_code Error;
    return fs::equivalent(Folder, Repository, Error);
}

TRepositoryEntry AddEntryFromFields(const TRepositoryEntry &Fields, const TOptions &Options) {
    TRepositoryEntry Entry;
    Entry.GUID = ShellHelpers::NewGUIDText();
    SetDialogTexts(Entry, Fields);
    const std::string FileName = Fields.LocalFile.Str();
    // A file that already lies in the local repository was put there by the dialog's Browse and
    // Read; copying it again would leave a second, twice-cleaned copy beside it.
    if (Options.CopyToRepository && !FileName.empty() &&
        !LiesInLocalRepository(FileName, Options.LocalRepository)) {
        std::string Target;
        CopyToLocalRepository(FileName, Options.LocalRepository, Target);
    }
    Entry.LocalFile = EntryLocalFile(Options, FileName);
    Entry.EntryIcon = EntryIcon(FileName);
    return Entry;
}

void ApplyEditFields(TRepositoryEntry &Entry, const TRepositoryEntry &Fields, const TOptions &Options) {
    SetDialogTexts(Entry, Fields);
    Entry.LocalFile = EntryLocalFile(Options, Fields.LocalFile.Str());
    const TEntryIcon Icon = EntryIcon(Fields.LocalFile);
    if (Icon != TEntryIcon::None) Entry.EntryIcon = Icon;
}

std::string DeleteQuestion(size_t Count) {
    return "Are you sure, this will delete [" + ShellHelpers::GroupThousands(static_cast<int32_t>(Count)) +
           "] items?";
}

void DeleteEntries(std::vector<TRepositoryEntry> &Entries, const std::vector<int> &Rows) {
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

namespace {
// Tells whether many files exist. A folder that many of them lie in is listed once, which costs
// far less than asking the file system for each file; the others are asked one by one.
class TFileCensus {
public:
    // Reads every path once: its folder is counted and its name kept in one block, so that the
    // answers need not visit the entries' scattered texts again.
    explicit TFileCensus(const std::vector<TRepositoryEntry> &Entries) {
        FFiles.reserve(Entries.size());
        for (size_t I = 0; I < Entries.size(); ++I) {
            // The texts lie scattered over the heap and the entries are large: asking for later ones
            // early, the entry a step before its text, overlaps the waits.
            if (I + 2 * PrefetchDistance < Entries.size())
                Prefetch(&Entries[I + 2 * PrefetchDistance].LocalFile);
            if (I + PrefetchDistance < Entries.size())
                Prefetch(Entries[I + PrefetchDistance].LocalFile.data());
            const TRepositoryEntry &E = Entries[I];
            TFile File{nullptr, FNames.size(), 0};
            if (!E.LocalFile.empty()) {
                // Split by hand: parsing every path with std::filesystem is most of the cost here.
                const size_t Start = DocumentFiles::FileNameStart(E.LocalFile);
                File.Folder = &FolderOf(std::string_view(E.LocalFile).substr(0, Start));
                ++File.Folder->Uses;
                File.Length = E.LocalFile.size() - Start;
                FNames.append(E.LocalFile, Start, File.Length);
            }
            FFiles.push_back(File);
        }
    }

    // Whether the LocalFile of the Index-th entry given to the constructor (Path) exists.
    bool Exists(size_t Index, std::string_view Path) {
        const TFile &File = FFiles[Index];
        if (!File.Folder) return false;
        TFolder &Folder = *File.Folder;
        if (File.Length == 0 || Folder.Uses < ListingThreshold) return FileExists(std::string(Path));
        if (!Folder.Tried) List(std::string(Path.substr(0, DocumentFiles::FileNameStart(Path))), Folder);
        switch (Folder.State) {
        case TFolderState::Missing:
            return false;
        case TFolderState::Unlisted:
            return FileExists(std::string(Path));
        case TFolderState::Listed:
            break;
        }
        const std::string_view Name(FNames.data() + File.Name, File.Length);
        const std::uint32_t First = Folder.ByFolded.Find(Name, IniText::FoldHash(Name), TNameOf{&Folder});
        if (First == 0) return false;
        // The names that fold alike: this spelling, or others.
        for (std::uint32_t At = First - 1; At != NoName; At = Folder.Names[At].NextAlike) {
            const TName &Listed = Folder.Names[At];
            if (std::string_view(Folder.Text.data() + Listed.Name, Listed.Length) == Name)
                return Listed.Regular;
        }
        // A file system that ignores letter case may still find it under this spelling.
        return FileExists(std::string(Path));
    }

private:
    static constexpr int ListingThreshold = 32;
    static constexpr size_t PrefetchDistance = 8;

    static void Prefetch(const void *Address) {
#if defined(__GNUC__)
        __builtin_prefetch(Address);
#else
        (void)Address;
#endif
    }
    enum class TFolderState { Unlisted, Listed, Missing };
    static constexpr std::uint32_t NoName = UINT32_MAX;
    // A name as listed, in a folder's Text.
    struct TName {
        size_t Name;
        std::uint32_t Length;
        std::uint32_t NextAlike; // the next name that folds alike, or NoName
        bool Regular;            // a regular file, links followed
    };
    struct TFolder {
        int Uses = 0;
        bool Tried = false;
        TFolderState State = TFolderState::Unlisted;
        std::string Text;
        std::vector<TName> Names;
        // For each name without regard to A to Z's case, the first of Names spelt so (position + 1).
        IniText::TFoldIndex<std::uint32_t, std::uint32_t> ByFolded;
    };
    // The name of a folder's Names at a position + 1, as its index asks.
    struct TNameOf {
        const TFolder *Folder;
        std::string_view operator()(std::uint32_t Position) const {
            const TName &Listed = Folder->Names[Position - 1];
            return std::string_view(Folder->Text.data() + Listed.Name, Listed.Length);
        }
    };

    struct TFile {
        TFolder *Folder;     // null for an empty path
        size_t Name, Length; // the name's place in FNames
    };

    // The record of a folder (a path's text up to the name, separator included); neighbours in
    // the list mostly share a folder, so the last one is kept at hand.
    TFolder &FolderOf(std::string_view Folder) {
        if (FLast && FLastName == Folder) return *FLast;
        FLastName.assign(Folder);
        FLast = &FFolders[FLastName];
        return *FLast;
    }

    static void List(const std::string &Folder, TFolder &Record) {
        Record.Tried = true;
        const std::error_code Error =
            ShellHelpers::ListFolder(Folder, [&Record](std::string_view Name, bool Regular) {
                const size_t At = Record.Text.size();
                Record.Text.append(Name);
                Record.Names.push_back({At, static_cast<std::uint32_t>(Name.size()), NoName, Regular});
            });
        if (Error || Record.Names.size() >= NoName - 1) { // a listing cut short proves nothing
            const bool Gone =
                Error == std::errc::no_such_file_or_directory || Error == std::errc::not_a_directory;
            Record.State = Gone ? TFolderState::Missing : TFolderState::Unlisted;
            Record.Text.clear();
            Record.Names.clear();
            return;
        }
        Record.ByFolded.Reserve(Record.Names.size());
        const TNameOf NameOf{&Record};
        for (std::uint32_t I = 0; I < Record.Names.size(); ++I) {
            const std::string_view Name = NameOf(I + 1);
            const std::uint64_t Hash = IniText::FoldHash(Name);
            const std::uint32_t Found = Record.ByFolded.Find(Name, Hash, NameOf);
            if (Found == 0) {
                Record.ByFolded.Insert(I + 1, Hash);
                continue;
            }
            TName &First = Record.Names[Found - 1]; // I goes right after it
            Record.Names[I].NextAlike = First.NextAlike;
            First.NextAlike = I;
        }
        Record.State = TFolderState::Listed;
    }

    std::unordered_map<std::string, TFolder> FFolders; // by folder text, separator included
    std::string FLastName;
    TFolder *FLast = nullptr;
    std::vector<TFile> FFiles; // by entry
    std::string FNames;        // every entry's file name, one after another
};
} // namespace

void AddRowToRanges(std::vector<std::pair<int, int>> &Ranges, int Row) {
    if (!Ranges.empty() && Ranges.back().second == Row - 1)
        Ranges.back().second = Row;
    else
        Ranges.emplace_back(Row, Row);
}

std::vector<std::pair<int, int>> MissingFileRanges(const std::vector<TRepositoryEntry> &Entries) {
    TFileCensus Census(Entries);
    std::vector<std::pair<int, int>> Ranges;
    for (size_t I = 0; I < Entries.size(); ++I) {
        if (Census.Exists(I, Entries[I].LocalFile)) continue;
        AddRowToRanges(Ranges, static_cast<int>(I));
    }
    return Ranges;
}
