// uIniSections: the sections of one INI document, in order, with hash indexes on folded names.
#pragma once

#include "uIniText.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

class TSectionList;

namespace IniText {

// Open-addressing hash set of entries found by a name without regard to case. An entry is a
// small value (a pointer or a position + 1); T{} marks a free slot. The caller supplies the
// function that gives an entry's name, so the index stores no text of its own. A slot keeps the
// hash as THash: a 32-bit one halves a slot of 32-bit values, at the cost of more name comparisons
// once the index holds billions.
template <class T, class THash = std::uint64_t> class TFoldIndex {
public:
    template <class KeyOfFn> T Find(std::string_view Name, std::uint64_t Hash, KeyOfFn KeyOf) const {
        if (Slots.empty()) return T{};
        const THash Short = static_cast<THash>(Hash);
        for (std::size_t I = Hash & Mask();; I = (I + 1) & Mask()) {
            const TSlot &S = Slots[I];
            if (S.Value == T{}) return T{};
            if (S.Hash == Short && AsciiText::SameText(KeyOf(S.Value), Name)) return S.Value;
        }
    }
    // Brings the slot where a lookup of Hash starts into the cache.
    void Prefetch(std::uint64_t Hash) const {
        if (!Slots.empty()) __builtin_prefetch(&Slots[Hash & Mask()]);
    }
    // The first entry stored with Hash, whatever its name; T{} when there is none.
    T FirstWithHash(std::uint64_t Hash) const {
        if (Slots.empty()) return T{};
        const THash Short = static_cast<THash>(Hash);
        for (std::size_t I = Hash & Mask();; I = (I + 1) & Mask()) {
            const TSlot &S = Slots[I];
            if (S.Value == T{} || S.Hash == Short) return S.Value;
        }
    }
    // Value's name must not be in the index yet.
    void Insert(T Value, std::uint64_t Hash) {
        if ((Used + 1) * 2 > Slots.size()) Grow();
        std::size_t I = Hash & Mask();
        while (Slots[I].Value != T{})
            I = (I + 1) & Mask();
        Slots[I] = {static_cast<THash>(Hash), Value};
        ++Used;
    }
    void Erase(T Value, std::uint64_t Hash);
    void Reserve(std::size_t Count) {
        while (Count * 2 > Slots.size())
            Grow();
    }

private:
    struct TSlot {
        THash Hash = 0;
        T Value{};
    };
    // The stored hash holds all the bits a mask can take while there are fewer than 2^32 slots.
    std::size_t Mask() const { return Slots.size() - 1; }
    void Grow();
    std::vector<TSlot> Slots;
    std::size_t Used = 0;
};

// A line as a parse read it: where it begins, counted from the '[' of its section's header, and
// its size. Half a TText, since a large file holds millions of them.
struct TReadLine {
    std::uint32_t At, Size;
};

// A section's lines, by value: TTexts the section holds, or lines as read, which lie in the
// list's shared store and in the bytes from Base on.
class TLines {
public:
    TLines() = default;
    TLines(const TText *Own, std::size_t Size) : FOwn(Own), N(Size) {}
    TLines(const char *Base, const TReadLine *Read, std::size_t Size) : FBase(Base), FRead(Read), N(Size) {}

    std::size_t size() const { return N; }
    bool empty() const { return N == 0; }
    TText operator[](std::size_t I) const { return *const_iterator(*this, I); }
    TText front() const { return (*this)[0]; }
    TText back() const { return (*this)[N - 1]; }

    class const_iterator {
    public:
        TText operator*() const { return Own ? Own[I] : TText::View(Base + Read[I].At, Read[I].Size); }
        const_iterator &operator++() {
            ++I;
            return *this;
        }
        bool operator!=(const const_iterator &Other) const { return I != Other.I; }

    private:
        friend class TLines;
        const_iterator(const TLines &Lines, std::size_t At)
            : Own(Lines.FOwn), Base(Lines.FBase), Read(Lines.FRead), I(At) {}
        const TText *Own;
        const char *Base;
        const TReadLine *Read;
        std::size_t I;
    };
    const_iterator begin() const { return {*this, 0}; }
    const_iterator end() const { return {*this, N}; }

    // The records the lines are kept in, for a prefetch.
    const void *Records() const { return FOwn ? static_cast<const void *>(FOwn) : FRead; }
    std::size_t RecordBytes() const { return N * (FOwn ? sizeof(TText) : sizeof(TReadLine)); }

private:
    const TText *FOwn = nullptr;
    const char *FBase = nullptr;
    const TReadLine *FRead = nullptr;
    std::size_t N = 0;
};

// One section: its name as spelt in its header and its lines as stored, without line ends. The
// lines a parse read lie in the list's shared store; the first change gives the section a vector
// of its own.
class TSection {
public:
    explicit TSection(TText Name) : FName(Name) {}

    std::string_view Name() const { return FName.Str(); }
    TLines Lines() const {
        if (FMore && FMore->Owns) return {FMore->Own.data(), FMore->Own.size()};
        // A section made since the parse may have an empty name that points nowhere.
        return FCount ? TLines(ReadBase(), FRead, FCount) : TLines();
    }
    // Whether the section is unchanged since the parse and its text there, from the '[' of its
    // header to the end of the blank line after it, is what writing it gives: then AsReadText()
    // is those bytes.
    bool AsRead() const { return FAsRead; }
    std::string_view AsReadText() const {
        const TReadLine &Last = FRead[FCount - 1];
        return {ReadBase(), static_cast<std::size_t>(Last.At) + Last.Size + 4};
    }

    // Position of the first line whose key equals Key without regard to case, or -1.
    std::ptrdiff_t FindKey(std::string_view Key);
    void AppendLine(TText Line);
    // The new line must have the same key as the one it replaces.
    void ReplaceLine(std::size_t Position, TText Line) { Own()[Position] = Line; }
    void EraseLine(std::size_t Position);
    void SetLines(std::vector<TText> Lines);
    // Marks the section as met in the pass numbered Pass (never 0); false when it already was.
    bool MarkMet(std::uint64_t Pass) { return std::exchange(FMetIn, Pass) != Pass; }
    // 1 + the position of a record write its owner defers, which is still to be applied over
    // Lines(); 0 when none is.
    std::uint32_t Record() const { return FRecord; }
    void SetRecord(std::uint32_t Record) {
        FRecord = Record;
        FAsRead = false;
    }

private:
    // Below this many lines a scan is as quick as a hash lookup, and no index is kept.
    static constexpr std::size_t IndexFrom = 12;
    friend class ::TSectionList;
    // What few sections need: lines of their own once changed, and a key index once long.
    struct TMore {
        bool Owns = false;
        std::vector<TText> Own;
        std::unique_ptr<TFoldIndex<std::uint32_t>> Keys;
    };
    TMore &More() {
        if (!FMore) FMore = std::make_unique<TMore>();
        return *FMore;
    }
    // The section's own lines, copied from the shared store on the first change.
    std::vector<TText> &Own();
    void BuildIndex();
    std::string_view KeyAt(std::uint32_t Ref) const {
        std::string_view Line = Lines()[Ref - 1].Str();
        return Line.substr(0, Line.find('='));
    }
    // The '[' of the header, where a read section's text begins in the bytes read.
    const char *ReadBase() const { return FName.Str().data() - 1; }
    TText FName;
    const TReadLine *FRead = nullptr; // the lines as parsed, FCount of them
    std::unique_ptr<TMore> FMore;
    std::uint64_t FMetIn = 0;
    std::uint32_t FCount = 0;
    std::uint32_t FRecord = 0;
    bool FAsRead = false;
    bool FErased = false;
};

} // namespace IniText

// The document's sections in order; names are unique without regard to case. Lookups go
// through a hash index, and repeated work on one section costs a single name comparison. An
// erased section stays in place, marked, so that the others never move.
class TSectionList {
public:
    using TSection = IniText::TSection;

    TSection *Find(std::string_view Name);
    // Hash is FoldHash(Name).
    TSection *Find(std::string_view Name, std::uint64_t Hash);
    // Appends a section; no section of that name may exist.
    TSection &Add(IniText::TText Name) {
        std::uint64_t Hash = IniText::FoldHash(Name.Str());
        return Add(Name, Hash);
    }
    TSection &Add(IniText::TText Name, std::uint64_t Hash);
    // Gives Section, which has no lines yet, the lines of a parse: copies of Lines kept in the
    // list's shared store. AsRead tells that its text as read is what writing it gives.
    void SetRead(TSection &Section, const std::vector<IniText::TText> &Lines, bool AsRead);
    void Erase(TSection *Section);
    // Calls Found(I, Find(Names[I])) for every I in order. The lookups run some names ahead of
    // the calls, so that memory for many of them is fetched at once when the names are in no
    // particular order.
    template <class TFound> void FindEach(const std::vector<std::string_view> &Names, TFound Found);
    void Reserve(std::size_t Count) { FIndex.Reserve(Count); }

    std::size_t Count() const { return FLive; }

    // Walks the sections that are not erased, in order.
    class const_iterator {
    public:
        const TSection &operator*() const { return *At; }
        const TSection *operator->() const { return &*At; }
        const_iterator &operator++() {
            ++At;
            Skip();
            return *this;
        }
        bool operator!=(const const_iterator &Other) const { return At != Other.At; }
        bool operator==(const const_iterator &Other) const { return At == Other.At; }

    private:
        friend class TSectionList;
        using TBase = std::deque<TSection>::const_iterator;
        const_iterator(TBase From, TBase To) : At(From), End(To) { Skip(); }
        void Skip() {
            while (At != End && At->FErased)
                ++At;
        }
        TBase At, End;
    };
    const_iterator begin() const { return {FList.begin(), FList.end()}; }
    const_iterator end() const { return {FList.end(), FList.end()}; }

private:
    // Positions in the index and in FLastHit are 1 + the position in FList; 0 is none.
    using TRef = std::uint32_t;
    TSection *Lookup(std::string_view Name, std::uint64_t Hash);
    TSection *At(TRef Ref) { return Ref ? &FList[Ref - 1] : nullptr; }
    // The section after the last hit, when it is named Name.
    TSection *NextHit(std::string_view Name);
    TRef RefOf(std::string_view Name, std::uint64_t Hash) const {
        return FIndex.Find(Name, Hash, [this](TRef R) { return FList[R - 1].Name(); });
    }
    static void PrefetchSection(const TSection *Section) {
        if (!Section) return;
        __builtin_prefetch(Section->FName.Str().data());
        const IniText::TLines Lines = Section->Lines();
        if (Lines.empty()) return;
        const char *Records = static_cast<const char *>(Lines.Records());
        PrefetchSpan(Records, Records + Lines.RecordBytes());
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
    std::deque<TSection> FList;
    std::size_t FLive = 0;
    IniText::TFoldIndex<TRef, std::uint32_t> FIndex;
    TRef FLastHit = 0;
    // The lines of every section as parsed, in blocks that never move; a section's lines lie
    // together in one block.
    std::vector<std::unique_ptr<IniText::TReadLine[]>> FReadBlocks;
    IniText::TReadLine *FReadNext = nullptr;
    std::size_t FReadLeft = 0;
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
            Guess[J] = At(FIndex.FirstWithHash(Hashes[J]));
            if (Guess[J]) PrefetchSpan(Guess[J], Guess[J] + 1);
        }
        if (I >= 2 * Step && I - 2 * Step < Count) PrefetchSection(Guess[(I - 2 * Step) % Ring]);
        if (I >= 3 * Step) {
            const std::size_t K = I - 3 * Step, AtK = K % Ring;
            TSection *Section = Guess[AtK];
            if (!Section || !AsciiText::SameText(Section->Name(), Names[K]))
                Section = Find(Names[K], Hashes[AtK]);
            Found(K, Section);
        }
    }
}
