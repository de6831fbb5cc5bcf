#include "uEntryOrder.h"

#include "uCores.h"

#include <QCollator>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <numeric>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace EntryOrder {

namespace {

// True when a sample of Texts repeats enough to make one key per distinct text pay.
bool RepeatsTexts(const std::vector<std::string_view> &Texts) {
    const size_t Samples = std::min<size_t>(Texts.size(), 512);
    std::unordered_set<std::string_view> Seen;
    for (size_t I = 0; I < Samples; ++I)
        Seen.insert(Texts[I * Texts.size() / Samples]);
    return Seen.size() * 4 < Samples * 3;
}

// One text in UTF-16 inside a block of them: where it starts, its length, and its index among
// the texts ranked.
struct TWideText {
    size_t Start;
    int Length;
    int Index;
};

// Texts in UTF-16 in one block, in the order of Items. A sort of a million texts then reads
// memory in order, and no text costs an allocation of its own.
struct TWideTexts {
    // Left unset where no text is: a block of a million texts is written once, not cleared first.
    std::unique_ptr<char16_t[]> Chars;
    std::vector<TWideText> Items;
    QStringView At(size_t Position) const {
        const TWideText &Item = Items[Position];
        return QStringView(Chars.get() + Item.Start, Item.Length);
    }
};

// Decodes In, when it is plain UTF-8, into Out as UTF-16 and gives the units written; -1 when
// it is anything else (a malformed sequence, a byte order mark at the start), which
// QString::fromUtf8 decodes in its own way.
std::ptrdiff_t DecodePlainUtf8(std::string_view In, char16_t *Out) {
    const auto *Byte = reinterpret_cast<const unsigned char *>(In.data());
    const size_t Size = In.size();
    if (Size >= 3 && Byte[0] == 0xEF && Byte[1] == 0xBB && Byte[2] == 0xBF) return -1;
    const auto Follows = [&](size_t At) { return At < Size && (Byte[At] & 0xC0) == 0x80; };
    char16_t *const First = Out;
    size_t I = 0;
    while (I < Size) {
        const unsigned Lead = Byte[I];
        if (Lead < 0x80) {
            *Out++ = static_cast<char16_t>(Lead);
            ++I;
        } else if (Lead >= 0xC2 && Lead <= 0xDF && Follows(I + 1)) {
            *Out++ = static_cast<char16_t>((Lead & 0x1F) << 6 | (Byte[I + 1] & 0x3F));
            I += 2;
        } else if (Lead >= 0xE0 && Lead <= 0xEF && Follows(I + 1) && Follows(I + 2)) {
            const unsigned Code = (Lead & 0x0F) << 12 | (Byte[I + 1] & 0x3F) << 6 | (Byte[I + 2] & 0x3F);
            if (Code < 0x800 || (Code >= 0xD800 && Code <= 0xDFFF)) return -1;
            *Out++ = static_cast<char16_t>(Code);
            I += 3;
        } else if (Lead >= 0xF0 && Lead <= 0xF4 && Follows(I + 1) && Follows(I + 2) && Follows(I + 3)) {
            const unsigned Code = (Lead & 0x07) << 18 | (Byte[I + 1] & 0x3F) << 12 |
                                  (Byte[I + 2] & 0x3F) << 6 | (Byte[I + 3] & 0x3F);
            if (Code < 0x10000 || Code > 0x10FFFF) return -1;
            *Out++ = static_cast<char16_t>(0xD800 + ((Code - 0x10000) >> 10));
            *Out++ = static_cast<char16_t>(0xDC00 + ((Code - 0x10000) & 0x3FF));
            I += 4;
        } else {
            return -1;
        }
    }
    return Out - First;
}

// Texts in UTF-16, each as QString::fromUtf8 decodes it, in the order in which they lie in
// memory: a list in another order than its file then reads the file's bytes in order, not a
// million places at random. Each text starts where its UTF-8 would start, as UTF-16 never takes
// more units than UTF-8 takes bytes (an invalid byte included), so the shares are decoded on
// threads of their own. Bytes is the texts' size in all.
TWideTexts Widen(const std::vector<std::string_view> &Texts, size_t Bytes) {
    const size_t Count = Texts.size();
    std::vector<std::pair<const char *, int>> ByPlace(Count);
    for (size_t I = 0; I < Count; ++I)
        ByPlace[I] = {Texts[I].data(), static_cast<int>(I)};
    if (!std::is_sorted(ByPlace.begin(), ByPlace.end(), std::less<>()))
        std::sort(ByPlace.begin(), ByPlace.end(), std::less<>());
    TWideTexts Wide;
    Wide.Items.resize(Count);
    size_t Start = 0;
    for (size_t P = 0; P < Count; ++P) {
        const int Index = ByPlace[P].second;
        Wide.Items[P] = {Start, 0, Index};
        Start += Texts[static_cast<size_t>(Index)].size();
    }
    Wide.Chars.reset(new char16_t[Bytes]);
    Cores::Run(Cores::For(Count), [&](int Part, int Parts) {
        for (size_t P = Cores::Start(Count, Part, Parts), To = Cores::Start(Count, Part + 1, Parts); P < To;
             ++P) {
            TWideText &Item = Wide.Items[P];
            const std::string_view Text = Texts[static_cast<size_t>(Item.Index)];
            char16_t *const Out = Wide.Chars.get() + Item.Start;
            std::ptrdiff_t Length = DecodePlainUtf8(Text, Out);
            if (Length < 0) {
                const QString Decoded = QString::fromUtf8(Text.data(), static_cast<qsizetype>(Text.size()));
                std::copy_n(Decoded.utf16(), Decoded.size(), Out);
                Length = Decoded.size();
            }
            Item.Length = static_cast<int>(Length);
        }
    });
    return Wide;
}

// Each text of Order (positions in Texts) against the one before it, as the list's collation
// compares them (-1, 0, 1); 0 for the first. Against tells whether a step goes against the order
// asked for (down when ascending, up when Descending); with UntilAgainst the work may stop at the
// first such step, with later steps left 0.
std::vector<signed char> Steps(const TWideTexts &Texts, const std::vector<int> &Order, bool UntilAgainst,
                               bool Descending, bool &Against) {
    const size_t Count = Order.size();
    std::vector<signed char> Step(Count, 0);
    std::atomic<bool> Turned{false};
    Cores::Run(Cores::For(Count), [&](int Part, int Parts) {
        const QCollator Collator = ListCollator();
        const size_t From = std::max<size_t>(1, Cores::Start(Count, Part, Parts)),
                     To = Cores::Start(Count, Part + 1, Parts);
        for (size_t I = From; I < To; ++I) {
            const int Compared = Collator.compare(Texts.At(static_cast<size_t>(Order[I - 1])),
                                                  Texts.At(static_cast<size_t>(Order[I])));
            Step[I] = static_cast<signed char>((Compared > 0) - (Compared < 0));
            const bool Wrong = Descending ? Compared < 0 : Compared > 0;
            if (Wrong) Turned = true;
            if (UntilAgainst && (Wrong || ((I & 1023) == 0 && Turned))) break;
        }
    });
    Against = Turned;
    return Step;
}

// Sorts Texts in collation order (equal texts in any order) by a merge sort that moves the texts
// along with their items: every pass reads and writes memory in order. The items of positions
// [From, To) always hold the texts that began there, so their characters keep their place too.
class TCollationSort {
public:
    // Texts' characters take up to Size units.
    TCollationSort(TWideTexts &Texts, size_t Size, bool Descending) : FTexts(Texts), FDescending(Descending) {
        FRegion.reserve(Texts.Items.size() + 1);
        for (const TWideText &Item : Texts.Items)
            FRegion.push_back(Item.Start);
        FRegion.push_back(Size);
        FSpare.Chars.reset(new char16_t[Size]);
        FSpare.Items.resize(Texts.Items.size());
    }

    void Sort() {
        const size_t Count = FTexts.Items.size();
        const int Parts = Cores::For(Count);
        Cores::Run(Parts, [&](int Part, int Parts) {
            SortShare(Cores::Start(Count, Part, Parts), Cores::Start(Count, Part + 1, Parts));
        });
        // The shares, merged pairwise, each level's merges on threads of their own.
        for (int Width = 1; Width < Parts; Width *= 2) {
            Cores::Run(Parts / (2 * Width), [&](int Pair, int) {
                const QCollator Collator = ListCollator();
                const int Part = Pair * 2 * Width;
                Merge(Collator, FTexts, FSpare, Cores::Start(Count, Part, Parts),
                      Cores::Start(Count, Part + Width, Parts), Cores::Start(Count, Part + 2 * Width, Parts));
            });
            std::swap(FTexts.Chars, FSpare.Chars);
            std::swap(FTexts.Items, FSpare.Items);
        }
    }

private:
    static constexpr size_t RunLength = 4096;

    // Sorts the positions [From, To) into FTexts: runs sorted where they fit in the cache, then
    // merged pairwise, back and forth between FTexts and FSpare.
    void SortShare(size_t From, size_t To) {
        const QCollator Collator = ListCollator();
        TWideTexts *Source = &FTexts, *Target = &FSpare;
        for (size_t Run = From; Run < To; Run += RunLength) {
            const size_t End = std::min(To, Run + RunLength);
            std::sort(FTexts.Items.begin() + static_cast<std::ptrdiff_t>(Run),
                      FTexts.Items.begin() + static_cast<std::ptrdiff_t>(End),
                      [&](const TWideText &A, const TWideText &B) { return Less(Collator, FTexts, A, B); });
        }
        for (size_t Width = RunLength; Width < To - From; Width *= 2) {
            for (size_t Run = From; Run < To; Run += 2 * Width)
                Merge(Collator, *Source, *Target, Run, std::min(To, Run + Width),
                      std::min(To, Run + 2 * Width));
            std::swap(Source, Target);
        }
        if (Source != &FTexts) {
            std::copy(FSpare.Items.begin() + static_cast<std::ptrdiff_t>(From),
                      FSpare.Items.begin() + static_cast<std::ptrdiff_t>(To),
                      FTexts.Items.begin() + static_cast<std::ptrdiff_t>(From));
            // A merge packs the texts at the start of their region: the rest was never written.
            const TWideText &Last = FSpare.Items[To - 1];
            std::copy(FSpare.Chars.get() + FRegion[From], FSpare.Chars.get() + Last.Start + Last.Length,
                      FTexts.Chars.get() + FRegion[From]);
        }
    }

    // Collation order, or its reverse when descending; equal texts by their indexes.
    bool Less(const QCollator &Collator, const TWideTexts &Texts, const TWideText &A,
              const TWideText &B) const {
        const int Compared = Collator.compare(QStringView(Texts.Chars.get() + A.Start, A.Length),
                                              QStringView(Texts.Chars.get() + B.Start, B.Length));
        if (Compared == 0) return A.Index < B.Index;
        return FDescending ? Compared > 0 : Compared < 0;
    }

    // Merges the sorted positions [From, Middle) and [Middle, To) of Source into Target, the
    // texts moved along; ties keep the first run's text first.
    void Merge(const QCollator &Collator, const TWideTexts &Source, TWideTexts &Target, size_t From,
               size_t Middle, size_t To) const {
        size_t Left = From, Right = Middle, Out = From;
        size_t Char = FRegion[From];
        while (Left < Middle || Right < To) {
            const bool TakeRight =
                Left == Middle ||
                (Right < To && Less(Collator, Source, Source.Items[Right], Source.Items[Left]));
            TWideText Item = Source.Items[TakeRight ? Right++ : Left++];
            std::copy_n(Source.Chars.get() + Item.Start, Item.Length, Target.Chars.get() + Char);
            Item.Start = Char;
            Char += static_cast<size_t>(Item.Length);
            Target.Items[Out++] = Item;
        }
    }

    TWideTexts &FTexts;
    const bool FDescending;
    TWideTexts FSpare;
    // FRegion[P]: where the characters of the texts at positions P and on begin.
    std::vector<size_t> FRegion;
};

// Keys in UTF-16 (see Widen); Size becomes their size in all.
TWideTexts WidenAll(const std::vector<std::string_view> &Keys, size_t &Size) {
    Size = 0;
    for (std::string_view Key : Keys)
        Size += Key.size();
    return Widen(Keys, Size);
}

// The position in Texts of each text, by its index.
std::vector<int> PositionsByIndex(const TWideTexts &Texts) {
    std::vector<int> Positions(Texts.Items.size());
    for (size_t P = 0; P < Texts.Items.size(); ++P)
        Positions[static_cast<size_t>(Texts.Items[P].Index)] = static_cast<int>(P);
    return Positions;
}

// The rank of each text by its index, from the Steps between the texts of Order (positions in
// Texts), which ascend: equal texts share a rank.
std::vector<int> RanksFromSteps(const TWideTexts &Texts, const std::vector<int> &Order,
                                const std::vector<signed char> &Step) {
    std::vector<int> RankOf(Order.size());
    int Rank = 0;
    for (size_t I = 0; I < Order.size(); ++I) {
        Rank += Step[I] != 0;
        RankOf[static_cast<size_t>(Texts.Items[static_cast<size_t>(Order[I])].Index)] = Rank;
    }
    return RankOf;
}

// Ranks the texts in the order of their indexes when they ascend in it already, as in a list
// this editor saved: equal texts share a rank. Empty when they do not. Positions is
// PositionsByIndex(Texts).
std::vector<int> RanksIfAscending(const TWideTexts &Texts, const std::vector<int> &Positions) {
    bool Descends = false;
    const std::vector<signed char> Step = Steps(Texts, Positions, true, false, Descends);
    if (Descends) return {};
    return RanksFromSteps(Texts, Positions, Step);
}

// Ranks Keys as the list's collation orders them: equal keys share a rank, ranks ascend with the
// keys.
std::vector<int> RankKeys(const std::vector<std::string_view> &Keys) {
    size_t Size = 0;
    TWideTexts Texts = WidenAll(Keys, Size);
    const std::vector<int> RankOfKey = RanksIfAscending(Texts, PositionsByIndex(Texts));
    if (!RankOfKey.empty() || Keys.empty()) return RankOfKey;
    TCollationSort(Texts, Size, false).Sort();
    std::vector<int> Order(Keys.size());
    std::iota(Order.begin(), Order.end(), 0);
    bool Descends = false;
    return RanksFromSteps(Texts, Order, Steps(Texts, Order, false, false, Descends));
}

// Ranks texts that repeat, such as those of Author or Category, through one key per distinct
// text: equal texts share a rank, ranks ascend as the list's collation orders the texts.
std::vector<int> RepeatedTextRanks(const std::vector<std::string_view> &Texts) {
    const int Count = static_cast<int>(Texts.size());
    std::vector<int> Ranks(Count);
    std::vector<std::string_view> Keys;
    std::unordered_map<std::string_view, int> Distinct;
    for (int Row = 0; Row < Count; ++Row) {
        const auto Found = Distinct.try_emplace(Texts[Row], static_cast<int>(Keys.size()));
        if (Found.second) Keys.push_back(Texts[Row]);
        Ranks[Row] = Found.first->second;
    }
    const std::vector<int> RankOfKey = RankKeys(Keys);
    for (int &R : Ranks)
        R = RankOfKey[R];
    return Ranks;
}

} // namespace

QCollator ListCollator() {
    // The C locale has no collation of its own (Qt would compare code points): the root order of
    // Unicode serves its users instead, as it does in English.
    const QLocale Locale;
    QCollator Collator(Locale.language() == QLocale::C ? QLocale(QLocale::English) : Locale);
    Collator.setCaseSensitivity(Qt::CaseInsensitive);
    Collator.setNumericMode(true);
    return Collator;
}

std::vector<int> SortedOrder(const std::vector<std::string_view> &Texts, bool Descending) {
    const int Count = static_cast<int>(Texts.size());
    std::vector<int> Order(Count);
    if (Count < 2) {
        std::iota(Order.begin(), Order.end(), 0);
        return Order;
    }
    std::vector<int> Ranks;
    if (RepeatsTexts(Texts)) {
        Ranks = RepeatedTextRanks(Texts);
    } else {
        // Texts in descending order already, asked for that order, keep every row; texts that
        // ascend already are ranked in one pass; others are sorted with their rows, equal texts
        // in row order.
        size_t Size = 0;
        TWideTexts Wide = WidenAll(Texts, Size);
        const std::vector<int> Positions = PositionsByIndex(Wide);
        bool Rises = true;
        if (Descending) Steps(Wide, Positions, true, true, Rises);
        if (!Rises) {
            std::iota(Order.begin(), Order.end(), 0);
            return Order;
        }
        Ranks = RanksIfAscending(Wide, Positions);
        if (Ranks.empty()) {
            TCollationSort(Wide, Size, Descending).Sort();
            for (int Row = 0; Row < Count; ++Row)
                Order[Row] = Wide.Items[static_cast<size_t>(Row)].Index;
            return Order;
        }
    }
    const int RankCount = *std::max_element(Ranks.begin(), Ranks.end()) + 1;
    if (Descending)
        for (int &R : Ranks)
            R = RankCount - 1 - R;
    // A counting sort by rank: linear and stable.
    std::vector<int> Start(RankCount + 1, 0);
    for (int R : Ranks)
        ++Start[R + 1];
    std::partial_sum(Start.begin(), Start.end(), Start.begin());
    for (int Row = 0; Row < Count; ++Row)
        Order[Start[Ranks[Row]]++] = Row;
    return Order;
}

bool KeepsEveryRow(const std::vector<int> &Order) {
    for (size_t I = 0; I < Order.size(); ++I)
        if (Order[I] != static_cast<int>(I)) return false;
    return true;
}

std::vector<int> NewRows(const std::vector<int> &Order) {
    std::vector<int> NewRow(Order.size());
    for (size_t I = 0; I < Order.size(); ++I)
        NewRow[Order[I]] = static_cast<int>(I);
    return NewRow;
}

} // namespace EntryOrder
