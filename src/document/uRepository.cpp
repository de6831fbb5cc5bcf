#include "uRepository.h"

#include "ShellHelpers.h"
#include "uAsciiText.h"
#include "uBigIni.h"
#include "uDocumentFiles.h"
#include "uScriptImport.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <exception>
#include <iterator>
#include <memory>
#include <string_view>
#include <system_error>

using namespace DocumentFiles;

const char *const RecentFilesSection = "ZELFiles";

namespace {

const char *const ContentSection = "Content";
const char *const PropertiesSection = "Properties";
const char *const NotesSection = "Properties_Notes";

const char *const NewSummary = "An online repository of Morvans";
const char *const LoadedSummary = "An online repository of scripts";
const char *const DefaultCategory = "Scripts";
const char *const DefaultSubCategory = "Examples";

// The keys of an entry section in the order they are read and written, with their load defaults.
struct TEntryKey {
    std::string Key, Default; // made once, not per call
    std::string RepositoryEntry::*Field;
};
const TEntryKey EntryKeys[] = {
    {"Title", "Untitled", &RepositoryEntry::Title},
    {"Author", "Unknown", &RepositoryEntry::Author},
    {"Subject", "Script", &RepositoryEntry::Subject},
    {"Summary", "", &RepositoryEntry::Summary},
    {"Category", "", &RepositoryEntry::Category},
    {"SubCategory", "", &RepositoryEntry::SubCategory},
    {"URL", "", &RepositoryEntry::URL},
    {"LocalFile", "", &RepositoryEntry::LocalFile},
};
const std::string GUIDKey = "GUID";
constexpr size_t EntryKeyCount = std::size(EntryKeys) + 1;

// The entries' texts gathered while the engine is open, each after its length. The entries' own
// strings are made only after the engine is released, so a load never holds the parsed file and
// all the entries at once. The texts live in heap blocks that are freed as the entries are made,
// so the entries reuse their memory.
class TStagedEntries {
public:
    // Values are an entry section's GUID, then its values of EntryKeys in order.
    void Read(const std::string_view *Values) {
        for (size_t K = 0; K < std::size(EntryKeys); ++K)
            Add(Values[K + 1]);
        Add(Values[0]);
        ++Count;
    }

    void MoveInto(std::vector<RepositoryEntry> &Entries) {
        Entries.reserve(Entries.size() + Count);
        size_t Index = 0, Pos = 0;
        auto Take = [&] {
            while (Pos >= Blocks[Index].Size) {
                Blocks[Index++].Data.reset();
                Pos = 0;
            }
            const char *Start = Blocks[Index].Data.get() + Pos;
            uint32_t Size;
            std::memcpy(&Size, Start, sizeof Size);
            Pos += sizeof Size + Size;
            return std::string(Start + sizeof Size, Size);
        };
        for (size_t I = 0; I < Count; ++I) {
            RepositoryEntry &Entry = Entries.emplace_back();
            for (const TEntryKey &K : EntryKeys)
                Entry.*K.Field = Take();
            Entry.GUID = Take();
            Entry.EntryIcon = EntryIcon(Entry.LocalFile);
        }
        Blocks.clear();
        Count = 0;
    }

private:
    // Below the C library's usual threshold for mapping an allocation on its own.
    static constexpr size_t BlockSize = 64 * 1024 - 64;

    struct TBlock {
        std::unique_ptr<char[]> Data;
        size_t Size, Capacity;
    };

    void Add(std::string_view Text) {
        // A value is one line of a file held in memory, so its length fits.
        const uint32_t Size = static_cast<uint32_t>(Text.size());
        const size_t Need = sizeof Size + Text.size();
        if (Blocks.empty() || Blocks.back().Capacity - Blocks.back().Size < Need) {
            const size_t Capacity = std::max(BlockSize, Need);
            Blocks.push_back({std::unique_ptr<char[]>(new char[Capacity]), 0, Capacity});
        }
        TBlock &B = Blocks.back();
        std::memcpy(B.Data.get() + B.Size, &Size, sizeof Size);
        std::memcpy(B.Data.get() + B.Size + sizeof Size, Text.data(), Text.size());
        B.Size += Need;
    }

    std::vector<TBlock> Blocks;
    size_t Count = 0;
};

// The keys of an entry section as written, GUID last.
const std::array<const std::string *, EntryKeyCount> &EntryKeyNames() {
    static const std::array<const std::string *, EntryKeyCount> Names = [] {
        std::array<const std::string *, EntryKeyCount> Keys{};
        for (size_t I = 0; I < std::size(EntryKeys); ++I)
            Keys[I] = &EntryKeys[I].Key;
        Keys.back() = &GUIDKey;
        return Keys;
    }();
    return Names;
}

// Writes every entry's values into the section named by its GUID, GUID last.
void WriteEntries(TBigIniFile &Ini, const std::vector<RepositoryEntry> &Entries,
                  const std::vector<std::string_view> &GUIDs) {
    Ini.WriteStringsOfEach(GUIDs, EntryKeyNames().data(), EntryKeyCount,
                           [&Entries](size_t I, const std::string **Values) {
                               const RepositoryEntry &Entry = Entries[I];
                               for (size_t K = 0; K < std::size(EntryKeys); ++K)
                                   Values[K] = &(Entry.*EntryKeys[K].Field);
                               Values[EntryKeyCount - 1] = &Entry.GUID;
                           });
}

} // namespace

TRepositoryDocument::TRepositoryDocument(TDocumentEnvironment Environment) : Env(std::move(Environment)) {
    ResetToNew();
}

std::string TRepositoryDocument::LoginName() const {
    return Env.LoginName ? Env.LoginName() : ShellHelpers::LoginUserName();
}

TDateTime TRepositoryDocument::Now() const {
    return Env.Now ? Env.Now() : SystemNow();
}

void TRepositoryDocument::ResetToNew() {
    FFileName.clear();
    Entries.clear();
    fProperties.Title.clear();
    fProperties.Owner = LoginName();
    fProperties.Category = DefaultCategory;
    fProperties.SubCategory = DefaultSubCategory;
    fProperties.Summary = NewSummary;
    fProperties.CreatedOn = fProperties.ModifiedOn = Now();
    fProperties.CreatedOnVerbatim.clear();
    fProperties.CreatedOnIsVerbatim = false;
    FModified = false;
}

void TRepositoryDocument::RecordRecentFile(const std::string &FileName) {
    if (Env.ConfigFile.empty()) return;
    try {
        AddRecentFile(Env.ConfigFile, RecentFilesSection, FileName, RecentFilesMax);
    } catch (const std::exception &Error) {
        if (Warning) Warning("The list of recent files could not be updated: " + std::string(Error.what()));
    }
}

bool TRepositoryDocument::LoadRepository(const std::string &FileName) {
    if (Reset) {
        if (!Reset()) return false;
    } else {
        ResetToNew();
    }
    FFileName = AsciiText::Trimmed(FileName);
    try {
        RecordRecentFile(FFileName);
        ReadFile();
    } catch (...) {
        // A partial document must never be saved over the file it came from.
        ResetToNew();
        throw;
    }
    if (Completed) Completed();
    FModified = false;
    return true;
}

void TRepositoryDocument::ReadFile() {
    TStagedEntries Staged;
    {
        TBigIniFile Ini(FFileName);
        std::vector<std::string_view> Sections;
        Ini.ReadStringList(ContentSection, Sections);
        std::string_view Keys[EntryKeyCount], Defaults[EntryKeyCount];
        Keys[0] = GUIDKey;
        for (size_t K = 0; K < std::size(EntryKeys); ++K)
            Keys[K + 1] = EntryKeys[K].Key, Defaults[K + 1] = EntryKeys[K].Default;
        // A section without a GUID is no entry.
        Ini.ReadValuesOfEach(Sections, Keys, Defaults, EntryKeyCount,
                             [&Staged](size_t, const std::string_view *Values) {
                                 if (!Values[0].empty()) Staged.Read(Values);
                             });
        ReadProperties(Ini);
        fProperties.Notes.clear();
        Ini.ReadStringList(NotesSection, fProperties.Notes, "");
    }
    Staged.MoveInto(Entries);
}

void TRepositoryDocument::ReadProperties(TBigIniFile &Ini) {
    const std::string Login = LoginName();
    TRepositoryProperties &P = fProperties;
    P.Title = Ini.ReadString(PropertiesSection, "Title", FileNameWithoutExtension(FFileName));
    P.Owner = Ini.ReadString(PropertiesSection, "Owner", Login);
    P.Category = Ini.ReadString(PropertiesSection, "Category", DefaultCategory);
    P.SubCategory = Ini.ReadString(PropertiesSection, "SubCategory", DefaultSubCategory);
    P.Subject = Ini.ReadString(PropertiesSection, "Subject", "");
    P.Summary = Ini.ReadString(PropertiesSection, "Summary", LoadedSummary);
    P.Website = Ini.ReadString(PropertiesSection, "Website", "http://");
    P.EMail = Ini.ReadString(PropertiesSection, "EMail", Login + "@" + ShellHelpers::URLHost(P.Website));
    P.Tags = Ini.ReadString(PropertiesSection, "Tags", "");
    const TDateTime LoadTime = Now();
    SetCreatedOnText(Ini.ReadString(PropertiesSection, "CreatedOn", DateTimeToText(LoadTime, Env.Format)));
    P.ModifiedOn = LoadTime;
}

void TRepositoryDocument::SetCreatedOnText(const std::string &Text) {
    TRepositoryProperties &P = fProperties;
    P.CreatedOnVerbatim.clear();
    P.CreatedOnIsVerbatim = false;
    if (RegionalTextToDateTime(Text, Env.Format, P.CreatedOn) || IsoTextToDateTime(Text, P.CreatedOn)) return;
    // Neither form fits (another locale, a hand edit): keep the text so the save does not lose it.
    P.CreatedOnVerbatim = Text;
    P.CreatedOnIsVerbatim = true;
}

std::string TRepositoryDocument::CreatedOnText() const {
    if (fProperties.CreatedOnIsVerbatim || !fProperties.CreatedOnVerbatim.empty())
        return fProperties.CreatedOnVerbatim;
    return DateTimeToText(fProperties.CreatedOn, Env.Format);
}

void TRepositoryDocument::SaveRepository(const std::string &FileName) {
    if (FileName.empty())
        throw std::system_error(std::make_error_code(std::errc::invalid_argument),
                                "Cannot save the repository: no file name given");
    WriteFile(FileName);
    FFileName = FileName;
    RecordRecentFile(FFileName);
    if (Completed) Completed();
    FModified = false;
}

void TRepositoryDocument::WriteFile(const std::string &FileName) const {
    TBigIniFile Ini(FileName);
    std::vector<std::string_view> Content;
    Content.reserve(Entries.size());
    for (const RepositoryEntry &Entry : Entries)
        Content.push_back(Entry.GUID);
    WriteEntries(Ini, Entries, Content);
    Ini.WriteStringViewList(ContentSection, Content);

    const TRepositoryProperties &P = fProperties;
    Ini.WriteString(PropertiesSection, "Title", P.Title);
    Ini.WriteString(PropertiesSection, "Owner", P.Owner);
    Ini.WriteString(PropertiesSection, "Category", P.Category);
    Ini.WriteString(PropertiesSection, "SubCategory", P.SubCategory);
    Ini.WriteString(PropertiesSection, "Subject", P.Subject);
    Ini.WriteString(PropertiesSection, "Summary", P.Summary);
    Ini.WriteString(PropertiesSection, "Website", P.Website);
    Ini.WriteString(PropertiesSection, "EMail", P.EMail);
    Ini.WriteString(PropertiesSection, "Tags", P.Tags);
    Ini.WriteString(PropertiesSection, "CreatedOn", CreatedOnText());
    Ini.WriteString(PropertiesSection, "ModifiedOn", DateTimeToText(Now(), Env.Format));

    Ini.WriteStringList(NotesSection, P.Notes);
    Ini.UpdateFile();
}

void AddRecentFile(const std::string &ConfigFile, const std::string &Section, const std::string &FileName,
                   int MaxCount) {
    if (AsciiText::Trim(FileName).empty()) return;
    TBigIniFile Ini(ConfigFile);
    std::vector<std::string> Names;
    Ini.ReadStringList(Section, Names, "");

    bool Found = false;
    for (size_t I = 0; I < Names.size() && !Found; ++I) {
        if (AsciiText::SameText(Names[I], FileName)) {
            std::string Kept = std::move(Names[I]);
            Names.erase(Names.begin() + static_cast<std::ptrdiff_t>(I));
            Names.insert(Names.begin(), std::move(Kept));
            Found = true;
        }
    }
    if (!Found) Names.insert(Names.begin(), FileName);

    for (size_t I = Names.size(); I-- > 0;)
        if (!FileExists(Names[I])) Names.erase(Names.begin() + static_cast<std::ptrdiff_t>(I));
    if (MaxCount >= 0 && Names.size() > static_cast<size_t>(MaxCount))
        Names.resize(static_cast<size_t>(MaxCount));

    Ini.WriteStringList(Section, Names);
    if (Ini.Modified()) EnsureParentFolder(ConfigFile);
    Ini.UpdateFile();
}

std::vector<std::string> ReadRecentFiles(const std::string &ConfigFile) {
    std::vector<std::string> Names;
    if (ConfigFile.empty()) return Names;
    TBigIniFile Ini(ConfigFile);
    Ini.ReadStringList(RecentFilesSection, Names, "");
    return Names;
}
