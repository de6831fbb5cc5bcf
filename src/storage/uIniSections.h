// uIniSections: the sections of one INI document, in order, with hash indexes on folded names.
#pragma once

#include "uIniText.h"

#include <algorithm>
#include <cstdint>
#include <list>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

class TSectionList;

namespace IniText {

// Open-addressing hash set of entries found by a name without regard to case. An entry is a
// small value (a pointer or a position + 1); T{} marks a free slot. The caller supplies the
// function that gives an entry's name, so the index stores no text of its own.
template <class T> class TFoldIndex {
public:
    template <class KeyOfFn> T Find(std::string_view Name, std::uint64_t Hash, KeyOfFn KeyOf) const {
        if (Slots.empty()) return T{};
        for (std::size_t I = Hash & Mask();; I = (I + 1) & Mask()) {
            const TSlot &S = Slots[I];
            if (S.Value == T{}) return T{};
            if (S.Hash == Hash && AsciiText::SameText(KeyOf(S.Value), Name)) return S.Value;
        }
    }
    // Brings the slot where a lookup of Hash starts into the cache.
    void Prefetch(std::uint64_t Hash) const {
        if (!Slots.empty()) __builtin_prefetch(&Slots[Hash & Mask()]);
    }
    // The first entry stored with Hash, whatever its name; T{} when there is none.
    T FirstWithHash(std::uint64_t Hash) const {
        if (Slots.empty()) return T{};
        for (std::size_t I = Hash & Mask();; I = (I + 1) & Mask()) {
            const TSlot &S = Slots[I];
            if (S.Value == T{} || S.Hash == Hash) return S.Value;
        }
    }
    // Value's name must not be in the index yet.
    void Insert(T Value, std::uint64_t Hash) {
        if ((Used + 1) * 2 > Slots.size()) Grow();
        std::size_t I = Hash & Mask();
        while (Slots[I].Value != T{})
            I = (I + 1) & Mask();
        Slots[I] = {Hash, Value};
        ++Used;
    }
    void Erase(T Value, std::uint64_t Hash);
    void Reserve(std::size_t Count) {
        while (Count * 2 > Slots.size())
            Grow();
    }

private:
    struct TSlot {
        std::uint64_t Hash = 0;
        T Value{};
    };
    std::size_t Mask() const { return Slots.size() - 1; }
    void Grow();
    std::vector<TSlot> Slots;
    std::size_t Used = 0;
};

// One section: its name as spelt in its header and its lines as stored, without line ends.
class TSection {
public:
    TSection(TText Name, std::uint64_t Hash) : FName(std::move(Name)), FHash(Hash) {}

    std::string_view Name() const { return FName.Str(); }
    std::uint64_t Hash() const { return FHash; }
    const std::vector<TText> &Lines() const { return FLines; }

    // Position of the first line whose key equals Key without regard to case, or -1.
    std::ptrdiff_t FindKey(std::string_view Key);
    void AppendLine(TText Line);
    // The new line must have the same key as the one it replaces.
    void ReplaceLine(std::size_t Position, TText Line) { FLines[Position] = std::move(Line); }
    void EraseLine(std::size_t Position);
    void SetLines(std::vector<TText> Lines);
    // Marks the section as met in the pass numbered Pass (never 0); false when it already was.
    bool MarkMet(std::uint64_t Pass) { return std::exchange(FMetIn, Pass) != Pass; }

private:
    // Below this many lines a scan is as quick as a hash lookup, and no index is kept.
    static constexpr std::size_t IndexFrom = 12;
    friend class ::TSectionList;
    void BuildIndex();
    std::string_view KeyAt(std::uint32_t Ref) const {
        std::string_view Line = FLines[Ref - 1].Str();
        return Line.substr(0, Line.find('='));
    }
    TText FName;
    std::uint64_t FHash;
    std::vector<TText> FLines;
    // First line of each key, built on the first lookup in a long section; dropped when lines move.
    std::unique_ptr<TFoldIndex<std::uint32_t>> FKeys;
    std::list<TSection>::iterator FSelf;
    std::uint64_t FMetIn = 0;
};

} // namespace IniText

// The document's sections in order; names are unique without regard to case. Lookups go
// through a hash index, and repeated work on one section costs a single name comparison.
class TSectionList {
public:
    using TSection = IniText::TSection;

    TSection *Find(std::string_view Name);
    // Hash is FoldHash(Name).
    TSection *Find(std::string_view Name, std::uint64_t Hash);
    // Appends a section; no section of that name may exist.
    TSection &Add(IniText::TText Name) {
        std::uint64_t Hash = IniText::FoldHash(Name.Str());
        return Add(std::move(Name), Hash);
    }
    TSection &Add(IniText::TText Name, std::uint64_t Hash);
    void Erase(TSection *Section);
    // Calls Found(I, Find(Names[I])) for every I in order. The lookups run some names ahead of
    // the calls, so that memory for many of them is fetched at once when the names are in no
    // particular order.
    template <class TFound> void FindEach(const std::vector<std::string_view> &Names, TFound Found);
    void Reserve(std::size_t Count) { FIndex.Reserve(Count); }

    std::size_t Count() const { return FList.size(); }
    std::list<TSection>::const_iterator begin() const { return FList.begin(); }
    std::list<TSection>::const_iterator end() const { return FList.end(); }

private:
    TSection *Lookup(std::string_view Name, std::uint64_t Hash);
    static void PrefetchSection(const TSection *Section) {
        if (!Section) return;
        __builtin_prefetch(Section->FName.Str().data());
        const std::vector<IniText::TText> &Lines = Section->FLines;
        if (Lines.empty()) return;
        PrefetchSpan(Lines.data(), Lines.data() + Lines.size());
        // Lines as read lie one after another; one held elsewhere costs only the capped span.
        const std::string_view First = Lines.front().Str(), Last = Lines.back().Str();
        PrefetchSpan(First.data(), Last.data() + Last.size());
    }
    // A prefetch never faults, so any range will do; at most a kilobyte of it is fetched.
    static void PrefetchSpan(const void *From, const void *To) {
        const auto Start = reinterpret_cast<std::uintptr_t>(From);
        const auto End = std::min(reinterpret_cast<std::uintptr_t>(To), Start + 1024);
        for (std::uintptr_t P = Start; P < End; P += 64)
            __builtin_prefetch(reinterpret_cast<const void *>(P));
    }
    std::list<TSection> FList;
    IniText::TFoldIndex<TSection *> FIndex;
    TSection *FLastHit = nullptr;
};

template <class TFound>
void TSectionList::FindEach(const std::vector<std::string_view> &Names, TFound Found) {
    // Three stages, Step names apart: the index slot, then the section, then its name and lines.
    constexpr std::size_t Step = 8, Ring = 4 * Step;
    std::uint64_t Hashes[Ring];
    TSection *Guess[Ring];
    const std::size_t Count = Names.size();
    for (std::size_t I = 0; I < Count + 3 * Step; ++I) {
        if (I < Count) {
            Hashes[I % Ring] = IniText::FoldHash(Names[I]);
            FIndex.Prefetch(Hashes[I % Ring]);
        }
        if (I >= Step && I - Step < Count) {
            const std::size_t J = (I - Step) % Ring;
            Guess[J] = FIndex.FirstWithHash(Hashes[J]);
            if (Guess[J]) PrefetchSpan(Guess[J], Guess[J] + 1);
        }
        if (I >= 2 * Step && I - 2 * Step < Count) PrefetchSection(Guess[(I - 2 * Step) % Ring]);
        if (I >= 3 * Step) {
            const std::size_t K = I - 3 * Step, At = K % Ring;
            TSection *Section = Guess[At];
            if (!Section || !AsciiText::SameText(Section->Name(), Names[K]))
                Section = Find(Names[K], Hashes[At]);
            Found(K, Section);
        }
    }
}
