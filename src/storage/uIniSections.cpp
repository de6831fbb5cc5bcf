#include "uIniSections.h"

#include <algorithm>
#include <iterator>

namespace IniText {

template <class T> void TFoldIndex<T>::Grow() {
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

template <class T> void TFoldIndex<T>::Erase(T Value, std::uint64_t Hash) {
    if (Slots.empty()) return;
    std::size_t I = Hash & Mask();
    while (Slots[I].Value != Value) {
        if (Slots[I].Value == T{}) return;
        I = (I + 1) & Mask();
    }
    // Backward shift: move later entries of the probe run into the hole when their home allows.
    for (std::size_t J = (I + 1) & Mask(); Slots[J].Value != T{}; J = (J + 1) & Mask()) {
        std::size_t Home = Slots[J].Hash & Mask();
        bool Stays = I <= J ? (I < Home && Home <= J) : (I < Home || Home <= J);
        if (Stays) continue;
        Slots[I] = Slots[J];
        I = J;
    }
    Slots[I] = TSlot{};
    --Used;
}

template class TFoldIndex<std::uint32_t>;
template class TFoldIndex<TSection *>;

std::ptrdiff_t TSection::FindKey(std::string_view Key) {
    bool KeyHasEq = Key.find('=') != std::string_view::npos;
    if (KeyHasEq) return -1;
    if (!FKeys) {
        // A short section, or a key near the top of a long one ("Count"), needs no index.
        std::size_t Scan = std::min(FLines.size(), IndexFrom);
        for (std::size_t I = 0; I < Scan; ++I)
            if (LineHasKey(FLines[I].Str(), Key, false)) return static_cast<std::ptrdiff_t>(I);
        if (FLines.size() <= IndexFrom) return -1;
        BuildIndex();
    }
    std::uint32_t Ref = FKeys->Find(Key, FoldHash(Key), [this](std::uint32_t R) { return KeyAt(R); });
    return static_cast<std::ptrdiff_t>(Ref) - 1;
}

void TSection::BuildIndex() {
    FKeys = std::make_unique<TFoldIndex<std::uint32_t>>();
    FKeys->Reserve(FLines.size());
    for (std::size_t I = 0; I < FLines.size(); ++I) {
        std::string_view Key;
        if (!KeyOf(FLines[I].Str(), Key)) continue;
        std::uint64_t Hash = FoldHash(Key);
        if (FKeys->Find(Key, Hash, [this](std::uint32_t R) { return KeyAt(R); }) == 0)
            FKeys->Insert(static_cast<std::uint32_t>(I + 1), Hash);
    }
}

void TSection::AppendLine(TText Line) {
    FLines.push_back(std::move(Line));
    if (!FKeys) return;
    if (FLines.size() >= 0xFFFFFFFFu) return FKeys.reset();
    std::string_view Key;
    if (!KeyOf(FLines.back().Str(), Key)) return;
    std::uint64_t Hash = FoldHash(Key);
    if (FKeys->Find(Key, Hash, [this](std::uint32_t R) { return KeyAt(R); }) == 0)
        FKeys->Insert(static_cast<std::uint32_t>(FLines.size()), Hash);
}

void TSection::EraseLine(std::size_t Position) {
    FLines.erase(FLines.begin() + static_cast<std::ptrdiff_t>(Position));
    FKeys.reset();
}

void TSection::SetLines(std::vector<TText> Lines) {
    FLines = std::move(Lines);
    FKeys.reset();
}

} // namespace IniText

namespace {
std::string_view SectionName(IniText::TSection *Section) {
    return Section->Name();
}
} // namespace

TSectionList::TSection *TSectionList::Find(std::string_view Name) {
    if (FLastHit) {
        if (AsciiText::SameText(FLastHit->Name(), Name)) return FLastHit;
        // Sections are mostly visited in the order of the file: try the next one before hashing.
        auto Next = std::next(FLastHit->FSelf);
        if (Next != FList.end() && AsciiText::SameText(Next->Name(), Name)) return FLastHit = &*Next;
    }
    return Lookup(Name, IniText::FoldHash(Name));
}

TSectionList::TSection *TSectionList::Find(std::string_view Name, std::uint64_t Hash) {
    if (FLastHit) {
        if (FLastHit->Hash() == Hash && AsciiText::SameText(FLastHit->Name(), Name)) return FLastHit;
        auto Next = std::next(FLastHit->FSelf);
        if (Next != FList.end() && Next->Hash() == Hash && AsciiText::SameText(Next->Name(), Name))
            return FLastHit = &*Next;
    }
    return Lookup(Name, Hash);
}

TSectionList::TSection *TSectionList::Lookup(std::string_view Name, std::uint64_t Hash) {
    TSection *Found = FIndex.Find(Name, Hash, SectionName);
    if (Found) FLastHit = Found;
    return Found;
}

TSectionList::TSection &TSectionList::Add(IniText::TText Name, std::uint64_t Hash) {
    FList.emplace_back(std::move(Name), Hash);
    TSection *Added = &FList.back();
    Added->FSelf = std::prev(FList.end());
    FIndex.Insert(Added, Hash);
    FLastHit = Added;
    return *Added;
}

void TSectionList::Erase(TSection *Section) {
    FIndex.Erase(Section, Section->Hash());
    if (FLastHit == Section) FLastHit = nullptr;
    FList.erase(Section->FSelf);
}
