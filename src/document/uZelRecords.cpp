#include "uZelRecords.h"

#include "uAsciiText.h"
#include "uBigIni.h"
#include "uFileKinds.h"
#include "uIniSections.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>

const char *const ContentSection = "Content";

namespace {

constexpr std::size_t GUIDField = EntryFieldIndex(&TRepositoryEntry::GUID);

const TRecordLayout &EntryLayout() {
    static const TRecordLayout Layout = [] {
        std::vector<TRecordLayout::TKey> Keys;
        for (const TEntryField &F : EntryFields)
            Keys.push_back({F.Key, F.Default});
        return TRecordLayout(std::move(Keys));
    }();
    return Layout;
}

} // namespace

namespace {

// Makes the entries from the values ReadRecords gives: views of the file's bytes or of the
// defaults, which last as long as the program; any other value is copied.
class TEntryMaker {
public:
    TEntryMaker(TBigIniFile &Ini, std::vector<TRepositoryEntry> &Entries)
        : FIni(Ini), FEntries(Entries), FKeep(Ini.SharedBuffer()), FFirst(Entries.size()) {}
    void Make(const TRecordValues &Values) {
        TRepositoryEntry &Entry = FEntries.emplace_back();
        for (std::size_t K = 0; K < EntryFieldCount; ++K) {
            const std::string_view Value = Values[K];
            TEntryText &Text = Entry.*EntryFields[K].Member;
            if (FIni.InBuffer(Value))
                Text.SetView(Value);
            else if (Value.data() == EntryLayout()[K].Default.data())
                Text.SetView(EntryFields[K].Default);
            else
                Text = Value;
        }
        Entry.EntryIcon = EntryIcon(Entry.LocalFile);
        Entry.Keep = FKeep;
    }
    // Forgets the entries made so far.
    void Drop() { FEntries.resize(FFirst); }

private:
    TBigIniFile &FIni;
    std::vector<TRepositoryEntry> &FEntries;
    std::shared_ptr<const void> FKeep;
    std::size_t FFirst;
};

// ReadEntries for a file in which some GUID is not the name of the section that holds it: repeats
// are found by comparing the GUIDs themselves.
void ReadComparingGUIDs(TBigIniFile &Ini, const std::vector<std::string_view> &Sections, TEntryMaker &Maker) {
    std::vector<std::string_view> GUIDs;
    GUIDs.reserve(Sections.size());
    IniText::TFoldIndex<std::uint32_t> Seen; // 1 + position in GUIDs
    Seen.Reserve(Sections.size());
    auto GUIDAt = [&GUIDs](std::uint32_t Ref) { return GUIDs[Ref - 1]; };
    Ini.ReadRecords(Sections, EntryLayout(), [&](std::size_t, const TRecordValues &Values) {
        const std::string_view GUID = Values[GUIDField];
        if (GUID.empty()) return;
        const std::uint64_t Hash = IniText::FoldHash(GUID);
        if (Seen.Find(GUID, Hash, GUIDAt)) return;
        GUIDs.push_back(GUID);
        Seen.Insert(static_cast<std::uint32_t>(GUIDs.size()), Hash);
        Maker.Make(Values);
    });
}

} // namespace

void ReadEntries(TBigIniFile &Ini, std::vector<TRepositoryEntry> &Entries) {
    std::vector<std::string_view> Sections;
    Ini.ReadStringList(ContentSection, Sections);
    Entries.reserve(Entries.size() + Sections.size());
    TEntryMaker Maker(Ini, Entries);
    // Section names ignore case, so two GUIDs that differ only in case would share one section.
    // Where every entry's GUID names its own section (as every save writes it), skipping the
    // sections met before is the same as skipping repeated GUIDs, and needs no set of them.
    bool OwnSections = true;
    Ini.ReadRecords(
        Sections, EntryLayout(),
        [&](std::size_t I, const TRecordValues &Values) {
            const std::string_view GUID = Values[GUIDField];
            if (GUID.empty() || !OwnSections) return;
            if (!AsciiText::SameText(GUID, Sections[I])) {
                OwnSections = false;
                return;
            }
            Maker.Make(Values);
        },
        TBigIniFile::TRepeats::Skip);
    if (OwnSections) return;
    Maker.Drop();
    ReadComparingGUIDs(Ini, Sections, Maker);
}

void WriteEntries(TBigIniFile &Ini, const std::vector<TRepositoryEntry> &Entries) {
    std::vector<std::string_view> Content;
    Content.reserve(Entries.size());
    for (const TRepositoryEntry &Entry : Entries)
        Content.push_back(Entry.GUID);
    // The entries outlive the engine's use, so it needs no copy of their texts.
    Ini.WriteRecordsLater(Content, EntryLayout(), [All = &Entries](std::size_t I, TRecordValues &Values) {
        for (std::size_t K = 0; K < EntryFieldCount; ++K)
            Values[K] = (*All)[I].*EntryFields[K].Member;
    });
    Ini.ReplaceStringViewList(ContentSection, Content);
}
