#include "uEntryOrder.h"

#include "uAsciiText.h"
#include "uUiCommon.h"

#include <QCollator>
#include <QCollatorSortKey>

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace EntryOrder {

namespace {

// True when a sample of Texts repeats enough to make one key per distinct text pay.
bool RepeatsTexts(const std::vector<const std::string *> &Texts) {
    const size_t Samples = std::min<size_t>(Texts.size(), 512);
    std::unordered_set<std::string_view> Seen;
    for (size_t I = 0; I < Samples; ++I)
        Seen.insert(*Texts[I * Texts.size() / Samples]);
    return Seen.size() * 4 < Samples * 3;
}

// Ranks Keys into RankOfKey in one pass when they ascend already, as a list this editor saved
// does; false, with RankOfKey unusable, when they do not.
template <typename TKey, typename TCompare>
bool RankInOrder(const std::vector<TKey> &Keys, TCompare Compare, std::vector<int> &RankOfKey) {
    int Rank = 0;
    for (size_t I = 1; I < Keys.size(); ++I) {
        const int Order = Compare(Keys[I - 1], Keys[I]);
        if (Order > 0) return false;
        if (Order != 0) ++Rank;
        RankOfKey[I] = Rank;
    }
    return true;
}

// Ranks Keys in any order by sorting them with Compare: equal keys share a rank.
template <typename TKey, typename TCompare>
std::vector<int> RankBySort(const std::vector<TKey> &Keys, TCompare Compare) {
    std::vector<int> ByKey(Keys.size());
    std::iota(ByKey.begin(), ByKey.end(), 0);
    std::sort(ByKey.begin(), ByKey.end(), [&](int A, int B) { return Compare(Keys[A], Keys[B]) < 0; });
    std::vector<int> RankOfKey(Keys.size(), 0);
    int Rank = -1;
    for (size_t I = 0; I < ByKey.size(); ++I) {
        if (I == 0 || Compare(Keys[ByKey[I - 1]], Keys[ByKey[I]]) != 0) ++Rank;
        RankOfKey[ByKey[I]] = Rank;
    }
    return RankOfKey;
}

struct FoldedSlot {
    std::uint64_t Chunk;
    int Key;
};

// Eight bytes of Text from Offset with A to Z folded, as a number that orders as the bytes do;
// bytes past the end count as zero.
std::uint64_t FoldedChunk(std::string_view Text, size_t Offset) {
    if (Offset >= Text.size()) return 0;
    const std::uint64_t Word =
        AsciiText::FoldWord(AsciiText::LoadWord(Text.data() + Offset, Text.size() - Offset));
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    return Word;
#else
    return __builtin_bswap64(Word);
#endif
}

// Ranks the keys in [First, Last), which agree in their first Offset folded bytes. CompareFolded
// orders as the folded bytes padded with zeros would and then by length, so eight bytes at a time
// are sorted as integers and only runs that agree go on to the next eight.
void RankFoldedRun(const std::vector<std::string_view> &Keys, FoldedSlot *First, FoldedSlot *Last,
                   size_t Offset, int &NextRank, std::vector<int> &RankOfKey) {
    for (FoldedSlot *S = First; S != Last; ++S)
        S->Chunk = FoldedChunk(Keys[S->Key], Offset);
    std::sort(First, Last, [](const FoldedSlot &A, const FoldedSlot &B) { return A.Chunk < B.Chunk; });
    while (First != Last) {
        FoldedSlot *End = First + 1;
        bool Longer = Keys[First->Key].size() > Offset + 8;
        for (; End != Last && End->Chunk == First->Chunk; ++End)
            Longer = Longer || Keys[End->Key].size() > Offset + 8;
        if (End - First > 1 && Longer) {
            RankFoldedRun(Keys, First, End, Offset + 8, NextRank, RankOfKey);
        } else { // the padded bytes agree throughout: only the length tells the keys apart
            std::sort(First, End, [&](const FoldedSlot &A, const FoldedSlot &B) {
                return Keys[A.Key].size() < Keys[B.Key].size();
            });
            for (FoldedSlot *S = First; S != End; ++S) {
                if (S != First && Keys[S->Key].size() != Keys[S[-1].Key].size()) ++NextRank;
                RankOfKey[S->Key] = NextRank;
            }
            ++NextRank;
        }
        First = End;
    }
}

// The ranks RankBySort gives with AsciiText::CompareFolded, from integer sorts of folded prefixes.
std::vector<int> RankFolded(const std::vector<std::string_view> &Keys) {
    std::vector<FoldedSlot> Slots(Keys.size());
    for (size_t I = 0; I < Keys.size(); ++I)
        Slots[I].Key = static_cast<int>(I);
    std::vector<int> RankOfKey(Keys.size(), 0);
    int NextRank = 0;
    RankFoldedRun(Keys, Slots.data(), Slots.data() + Slots.size(), 0, NextRank, RankOfKey);
    return RankOfKey;
}

// Ranks Texts by their keys: equal keys share a rank, ranks ascend with the keys. RankKeys ranks
// keys in any order as Compare orders them.
template <typename TKey, typename TMakeKey, typename TCompare, typename TRankKeys>
std::vector<int> RankTexts(const std::vector<const std::string *> &Texts, TMakeKey MakeKey, TCompare Compare,
                           TRankKeys RankKeys) {
    const int Count = static_cast<int>(Texts.size());
    std::vector<int> Ranks(Count);
    std::vector<TKey> Keys;
    if (RepeatsTexts(Texts)) { // columns such as Author or Category: one key per distinct text
        std::unordered_map<std::string_view, int> Distinct;
        for (int Row = 0; Row < Count; ++Row) {
            const auto Found = Distinct.try_emplace(*Texts[Row], static_cast<int>(Keys.size()));
            if (Found.second) Keys.push_back(MakeKey(*Texts[Row]));
            Ranks[Row] = Found.first->second;
        }
    } else {
        Keys.reserve(Count);
        for (int Row = 0; Row < Count; ++Row) {
            Keys.push_back(MakeKey(*Texts[Row]));
            Ranks[Row] = Row;
        }
    }
    std::vector<int> RankOfKey(Keys.size(), 0);
    if (!RankInOrder(Keys, Compare, RankOfKey)) RankOfKey = RankKeys(Keys);
    for (int &R : Ranks)
        R = RankOfKey[R];
    return Ranks;
}

// Case-insensitive and locale-aware: the user's collation; under the C locale, which has no
// collation of its own, byte order with A to Z folded, which needs no key.
std::vector<int> TextRanks(const std::vector<const std::string *> &Texts) {
    QCollator Collator;
    Collator.setCaseSensitivity(Qt::CaseInsensitive);
    if (Collator.locale().language() == QLocale::C)
        return RankTexts<std::string_view>(
            Texts, [](const std::string &Text) { return std::string_view(Text); }, AsciiText::CompareFolded,
            RankFolded);
    const auto Compare = [](const QCollatorSortKey &A, const QCollatorSortKey &B) { return A.compare(B); };
    return RankTexts<QCollatorSortKey>(
        Texts, [&Collator](const std::string &Text) { return Collator.sortKey(Q(Text)); }, Compare,
        [&Compare](const std::vector<QCollatorSortKey> &Keys) { return RankBySort(Keys, Compare); });
}

} // namespace

std::vector<int> SortedOrder(const std::vector<const std::string *> &Texts, bool Descending) {
    const int Count = static_cast<int>(Texts.size());
    std::vector<int> Order(Count);
    if (Count < 2) {
        std::iota(Order.begin(), Order.end(), 0);
        return Order;
    }
    std::vector<int> Ranks = TextRanks(Texts);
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

// Cycle by cycle, so that a large document is never held twice.
void Reorder(std::vector<RepositoryEntry> &Entries, const std::vector<int> &Order) {
    const int Count = static_cast<int>(Order.size());
    std::vector<char> Placed(Count, 0);
    for (int First = 0; First < Count; ++First) {
        if (Placed[First]) continue;
        RepositoryEntry Held = std::move(Entries[First]);
        int Slot = First;
        while (Order[Slot] != First) {
            Entries[Slot] = std::move(Entries[Order[Slot]]);
            Placed[Slot] = 1;
            Slot = Order[Slot];
        }
        Entries[Slot] = std::move(Held);
        Placed[Slot] = 1;
    }
}

std::vector<int> NewRows(const std::vector<int> &Order) {
    std::vector<int> NewRow(Order.size());
    for (size_t I = 0; I < Order.size(); ++I)
        NewRow[Order[I]] = static_cast<int>(I);
    return NewRow;
}

} // namespace EntryOrder
