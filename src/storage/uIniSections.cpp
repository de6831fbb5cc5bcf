/*
 * Keeps an INI document's sections and their lines, with case-blind hash indexes over section
 * names and, in long sections, over keys. A TFoldIndex holds positions + 1 with linear probing; a
 * section serves its lines from the list's shared read store until its first change copies them
 * into its own vector, and the list remembers its last hit so that work in file order skips the
 * hash.
 */
#include "uIniSections.h"

#include <algorithm>
#include <iterator>
#include <stdexcept>

namespace IniText {

// Doubles the table, starting at 16 slots, so its size stays a power of two for Mask(); each entry
// is reinserted by probing from its stored hash.
template <class T, class THash> void TFoldIndex<T, THash>::Grow() {
    std::vector<TSlot> Old;
    Old.swap(Slots);
    Slots.resize(Old.empty() ? 16 : Old.size() * 2);
    for (const TSlot &S : Old) {
        if (S.Value == T{}) continue;
        std::size_t I = S.Hash & Mask();
        while (Slots[I].Value != T{})
            I = (I + 1) & Mask();
        Slots[I] = S;
    }
}

template <class T, class THash> void TFoldIndex<T, THash>::Erase(T Value, std::uint64_t Hash) {
    if (Slots.empty()) return;
    std::size_t I = Hash & Mask();
    while (Slots[I].Value != Value) {
        // Reaching a free slot means Value is not in the index.
        if (Slots[I].Value == T{}) return;
        I = (I + 1) & Mask();
    }
    // Backward shift: move later entries of the probe run into the hole when their home allows.
    for (std::size_t J = (I + 1) & Mask(); Slots[J].Value != T{}; J = (J + 1) & Mask()) {
        std::size_t Home = Slots[J].Hash & Mask();
        // An entry whose home lies cyclically in (I, J] must stay, or a lookup from its home would
        // stop at the hole: with I = 3 and J = 5, home 4 stays and home 2 moves into slot 3;
        // wrapped, with I = 14 and J = 1, homes 15, 0 and 1 stay.
        bool Stays = I <= J ? (I < Home && Home <= J) : (I < Home || Home <= J);
        if (Stays) continue;
        Slots[I] = Slots[J];
        I = J;
    }
    Slots[I] = TSlot{};
    --Used;
}

template class TFoldIndex<std::uint32_t>;
template class TFoldIndex<std::uint32_t, std::uint32_t>;

std::vector<TText> &TSection::Own() {
    TMore &M = More();
    if (!M.Owns) {
        const TLines Read = Lines();
        M.Own.reserve(Read.size());
        for (const TText Line : Read)
            M.Own.push_back(Line);
        M.Owns = true;
        FRead = nullptr, FCount = 0;
    }
    // Cleared on every call, as each caller goes on to change the lines.
    FAsRead = false;
    return M.Own;
}

std::ptrdiff_t TSection::FindKey(std::string_view Key) {
    bool KeyHasEq = Key.find('=') != std::string_view::npos;
    // KeyAt cuts a key at the first '=', so a Key holding '=' can match no line.
    if (KeyHasEq) return -1;
    const TLines All = Lines();
    if (!FMore || !FMore->Keys) {
        // A short section, or a key near the top of a long one ("Count"), needs no index.
        std::size_t Scan = std::min(All.size(), IndexFrom);
        for (std::size_t I = 0; I < Scan; ++I)
            if (LineHasKey(All[I].Str(), Key, false)) return static_cast<std::ptrdiff_t>(I);
        // With 12 lines or fewer the scan was complete; a longer section builds its index, which
        // the lookup then searches over all lines.
        if (All.size() <= IndexFrom) return -1;
        BuildIndex();
    }
    std::uint32_t Ref = FMore->Keys->Find(Key, FoldHash(Key), [this](std::uint32_t R) { return KeyAt(R); });
    // Entries are position + 1, so a miss (0) gives -1.
    return static_cast<std::ptrdiff_t>(Ref) - 1;
}

void TSection::BuildIndex() {
    const TLines All = Lines();
    auto &Keys = More().Keys;
    Keys = std::make_unique<TFoldIndex<std::uint32_t>>();
    Keys->Reserve(All.size());
    for (std::size_t I = 0; I < All.size(); ++I) {
        std::string_view Key;
        if (!KeyOf(All[I].Str(), Key)) continue;
        std::uint64_t Hash = FoldHash(Key);
        // Only the first line of each key is entered, so FindKey gives the first of duplicates.
        if (Keys->Find(Key, Hash, [this](std::uint32_t R) { return KeyAt(R); }) == 0)
            Keys->Insert(static_cast<std::uint32_t>(I + 1), Hash);
    }
}

void TSection::AppendLine(TText Line) {
    std::vector<TText> &Lines = Own();
    Lines.push_back(Line);
    auto &Keys = FMore->Keys;
    if (!Keys) return;
    // At this many lines the index is dropped rather than given positions at the 32-bit limit.
    if (Lines.size() >= 0xFFFFFFFFu) return Keys.reset();
    std::string_view Key;
    if (!KeyOf(Lines.back().Str(), Key)) return;
    std::uint64_t Hash = FoldHash(Key);
    if (Keys->Find(Key, Hash, [this](std::uint32_t R) { return KeyAt(R); }) == 0)
        Keys->Insert(static_cast<std::uint32_t>(Lines.size()), Hash);
}

void TSection::EraseLine(std::size_t Position) {
    std::vector<TText> &Lines = Own();
    Lines.erase(Lines.begin() + static_cast<std::ptrdiff_t>(Position));
    // Erasing shifts later positions, so the index goes; a long section rebuilds it on its next
    // FindKey.
    FMore->Keys.reset();
}

void TSection::SetLines(std::vector<TText> Lines) {
    TMore &M = More();
    M.Own = std::move(Lines);
    M.Owns = true;
    M.Keys.reset();
    FRead = nullptr, FCount = 0;
    FAsRead = false;
}

} // namespace IniText

TSectionList::TSection *TSectionList::NextHit(std::string_view Name) {
    // Sections are mostly visited in the order of the file: the next one is tried before hashing.
    if (FLastHit == 0 || FLastHit >= FList.size()) return nullptr;
    TSection &Next = FList[FLastHit];
    if (Next.FErased || !AsciiText::SameText(Next.Name(), Name)) return nullptr;
    ++FLastHit;
    return &Next;
}

TSectionList::TSection *TSectionList::Find(std::string_view Name) {
    if (FLastHit) {
        TSection &Last = FList[FLastHit - 1];
        if (AsciiText::SameText(Last.Name(), Name)) return &Last;
        if (TSection *Next = NextHit(Name)) return Next;
    }
    return Lookup(Name, IniText::FoldHash(Name));
}

TSectionList::TSection *TSectionList::Find(std::string_view Name, std::uint64_t Hash) {
    if (FLastHit) {
        TSection &Last = FList[FLastHit - 1];
        if (AsciiText::SameText(Last.Name(), Name)) return &Last;
        if (TSection *Next = NextHit(Name)) return Next;
    }
    return Lookup(Name, Hash);
}

TSectionList::TSection *TSectionList::Lookup(std::string_view Name, std::uint64_t Hash) {
    const TRef Found = RefOf(Name, Hash);
    if (Found) FLastHit = Found;
    return At(Found);
}

TSectionList::TSection &TSectionList::Add(IniText::TText Name, std::uint64_t Hash) {
    // Refs are 32-bit positions + 1, with 0 meaning none, which bounds the count.
    if (FList.size() >= 0xFFFFFFFEu) throw std::length_error("Too many sections");
    FList.emplace_back(Name);
    const TRef Added = static_cast<TRef>(FList.size());
    FIndex.Insert(Added, Hash);
    ++FLive;
    FLastHit = Added;
    return FList.back();
}

void TSectionList::SetRead(TSection &Section, const std::vector<IniText::TText> &Lines, bool AsRead) {
    const std::size_t Size = Lines.size();
    if (Size == 0) return;
    // Lines as read are counted from the header in 32 bits: a section larger than that keeps its
    // lines as TTexts of its own.
    const char *Base = Section.ReadBase();
    const std::string_view Last = Lines.back().Str();
    // The +4 matches the end that AsReadText gives: a last line at offset 100 of size 20 needs 124
    // to fit in 32 bits.
    if (Size >= 0xFFFFFFFFu || static_cast<std::size_t>(Last.data() + Last.size() + 4 - Base) > 0xFFFFFFFFu)
        return Section.SetLines(Lines);
    constexpr std::size_t BlockLines = 64 * 1024;
    IniText::TReadLine *To;
    if (Size > BlockLines / 4) {
        // A long section gets a block of its own, so the current block is not cut short.
        FReadBlocks.emplace_back(new IniText::TReadLine[Size]);
        To = FReadBlocks.back().get();
    } else {
        // What is left of a block too short for Size lines stays unused, and a new 65536-line
        // block is begun.
        if (Size > FReadLeft) {
            FReadBlocks.emplace_back(new IniText::TReadLine[BlockLines]);
            FReadNext = FReadBlocks.back().get(), FReadLeft = BlockLines;
        }
        To = FReadNext;
        FReadNext += Size, FReadLeft -= Size;
    }
    for (std::size_t I = 0; I < Size; ++I) {
        const std::string_view Line = Lines[I].Str();
        // Offsets count from the header's '[', so every line must lie after it in the same bytes.
        To[I] = {static_cast<std::uint32_t>(Line.data() - Base), static_cast<std::uint32_t>(Line.size())};
    }
    Section.FRead = To;
    Section.FCount = static_cast<std::uint32_t>(Size);
    Section.FAsRead = AsRead;
}

void TSectionList::Erase(TSection *Section) {
    const std::uint64_t Hash = IniText::FoldHash(Section->Name());
    const TRef Ref = RefOf(Section->Name(), Hash);
    FIndex.Erase(Ref, Hash);
    if (FLastHit == Ref) FLastHit = 0;
    Section->FErased = true;
    Section->FAsRead = false;
    Section->FRead = nullptr, Section->FCount = 0;
    Section->FRecord = 0;
    // The section stays in FList, marked, so other refs keep their positions; its lines and key
    // index are released.
    Section->FMore.reset();
    --FLive;
}
