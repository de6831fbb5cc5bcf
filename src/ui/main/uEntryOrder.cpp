#include "uEntryOrder.h"

#include "uUiCommon.h"

#include <QCollator>
#include <QCollatorSortKey>

#include <algorithm>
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

// Ranks Texts by their keys: equal keys share a rank, ranks ascend with the keys. RankKeys ranks
// keys in any order as Compare orders them.
template <typename TKey, typename TMakeKey, typename TCompare, typename TRankKeys>
std::vector<int> RankTexts(const std::vector<std::string_view> &Texts, TMakeKey MakeKey, TCompare Compare,
                           TRankKeys RankKeys) {
    const int Count = static_cast<int>(Texts.size());
    std::vector<int> Ranks(Count);
    std::vector<TKey> Keys;
    if (RepeatsTexts(Texts)) { // columns such as Author or Category: one key per distinct text
        std::unordered_map<std::string_view, int> Distinct;
        for (int Row = 0; Row < Count; ++Row) {
            const auto Found = Distinct.try_emplace(Texts[Row], static_cast<int>(Keys.size()));
            if (Found.second) Keys.push_back(MakeKey(Texts[Row]));
            Ranks[Row] = Found.first->second;
        }
    } else {
        Keys.reserve(Count);
        for (int Row = 0; Row < Count; ++Row) {
            Keys.push_back(MakeKey(Texts[Row]));
            Ranks[Row] = Row;
        }
    }
    std::vector<int> RankOfKey(Keys.size(), 0);
    if (!RankInOrder(Keys, Compare, RankOfKey)) RankOfKey = RankKeys(Keys);
    for (int &R : Ranks)
        R = RankOfKey[R];
    return Ranks;
}

std::vector<int> TextRanks(const std::vector<std::string_view> &Texts) {
    QCollator Collator = ListCollator();
    const auto Compare = [&Collator](const QString &A, const QString &B) { return Collator.compare(A, B); };
    return RankTexts<QString>(
        Texts, [](std::string_view Text) { return Q(Text); }, Compare,
        [&Compare](const std::vector<QString> &Keys) { return RankBySort(Keys, Compare); });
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

std::vector<int> NewRows(const std::vector<int> &Order) {
    std::vector<int> NewRow(Order.size());
    for (size_t I = 0; I < Order.size(); ++I)
        NewRow[Order[I]] = static_cast<int>(I);
    return NewRow;
}

} // namespace EntryOrder
