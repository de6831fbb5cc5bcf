#include "uZelRecords.h"

#include "uAsciiText.h"
#include "uBigIni.h"
#include "uFileKinds.h"
#include "uIniSections.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <deque>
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

std::string_view OneLine(std::string_view Text, std::string &Scratch) {
    if (!AsciiText::HasLineEnd(Text)) return Text;
    Scratch.assign(Text);
    std::replace_if(
        Scratch.begin(), Scratch.end(), [](char C) { return C == '\r' || C == '\n'; }, ' ');
    return Scratch;
}

void TStagedEntries::Read(TBigIniFile &Ini) {
    std::vector<std::string_view> Sections;
    Ini.ReadStringList(ContentSection, Sections);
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
            for (std::string_view Value : Values)
                Add(Value);
            ++Count;
        },
        TBigIniFile::TRepeats::Skip);
    if (OwnSections) return;
    Blocks.clear();
    Count = 0;
    ReadComparingGUIDs(Ini, Sections);
}

void TStagedEntries::ReadComparingGUIDs(TBigIniFile &Ini, const std::vector<std::string_view> &Sections) {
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
        for (std::string_view Value : Values)
            Add(Value);
        ++Count;
    });
}

void TStagedEntries::MoveInto(std::vector<TRepositoryEntry> &Entries) {
    Entries.reserve(Entries.size() + Count);
    std::size_t Index = 0, Pos = 0;
    auto Take = [&] {
        while (Pos >= Blocks[Index].Size) {
            Blocks[Index++].Data.reset();
            Pos = 0;
        }
        const char *Start = Blocks[Index].Data.get() + Pos;
        std::uint32_t Size;
        std::memcpy(&Size, Start, sizeof Size);
        Pos += sizeof Size + Size;
        return std::string(Start + sizeof Size, Size);
    };
    for (std::size_t I = 0; I < Count; ++I) {
        TRepositoryEntry &Entry = Entries.emplace_back();
        for (const TEntryField &F : EntryFields)
            Entry.*F.Member = Take();
        Entry.EntryIcon = EntryIcon(Entry.LocalFile);
    }
    Blocks.clear();
    Count = 0;
}

void TStagedEntries::Add(std::string_view Text) {
    // A value is one line of a file held in memory, so its length fits.
    const std::uint32_t Size = static_cast<std::uint32_t>(Text.size());
    const std::size_t Need = sizeof Size + Text.size();
    if (Blocks.empty() || Blocks.back().Capacity - Blocks.back().Size < Need) {
        const std::size_t Capacity = std::max(BlockSize, Need);
        Blocks.push_back({std::unique_ptr<char[]>(new char[Capacity]), 0, Capacity});
    }
    TBlock &B = Blocks.back();
    std::memcpy(B.Data.get() + B.Size, &Size, sizeof Size);
    std::memcpy(B.Data.get() + B.Size + sizeof Size, Text.data(), Text.size());
    B.Size += Need;
}

void WriteEntries(TBigIniFile &Ini, const std::vector<TRepositoryEntry> &Entries) {
    std::vector<std::string_view> Content;
    Content.reserve(Entries.size());
    std::deque<std::string> MendedGUIDs;
    for (const TRepositoryEntry &Entry : Entries) {
        std::string Scratch;
        Content.push_back(OneLine(Entry.GUID, Scratch));
        if (!Scratch.empty()) Content.back() = MendedGUIDs.emplace_back(std::move(Scratch));
    }
    std::string Scratch[std::size(EntryFields)];
    Ini.WriteRecords(Content, EntryLayout(), [&](std::size_t I, TRecordValues &Values) {
        for (std::size_t K = 0; K < EntryFieldCount; ++K)
            Values[K] = K == GUIDField ? Content[I] : OneLine(Entries[I].*EntryFields[K].Member, Scratch[K]);
    });
    Ini.ReplaceStringViewList(ContentSection, Content);
}
