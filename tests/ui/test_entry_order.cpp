// The entry list's order on its own: the stable sort by one text per row, with texts that repeat
// (one key per distinct text) and texts that do not, and the in-place reordering.
#include "uEntryOrder.h"

#include <QCollator>
#include <QLocale>

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

namespace {

std::vector<const std::string *> Pointers(const std::vector<std::string> &Texts) {
    std::vector<const std::string *> Result;
    for (const std::string &Text : Texts)
        Result.push_back(&Text);
    return Result;
}

// The order a plain stable sort gives under the default locale, for comparison.
std::vector<int> StableOrder(const std::vector<std::string> &Texts, bool Descending) {
    const QCollator Collator = EntryOrder::ListCollator();
    auto Compare = [&](int A, int B) {
        return Collator.compare(QString::fromStdString(Texts[A]), QString::fromStdString(Texts[B]));
    };
    std::vector<int> Order(Texts.size());
    std::iota(Order.begin(), Order.end(), 0);
    std::stable_sort(Order.begin(), Order.end(),
                     [&](int A, int B) { return Descending ? Compare(B, A) < 0 : Compare(A, B) < 0; });
    return Order;
}

} // namespace

TEST(EntryOrder, repeatedAndDistinctTexts_sortStablyAsAPlainStableSort) {
    const std::vector<std::string> Words = {"bob", "Alice", "alice", "Äb", "", "zz", "B0B", "carl", "Carl"};
    const struct {
        int line;
        int Rows;
        size_t Distinct; // how many different texts the rows cycle through
    } cases[] = {
        {__LINE__, 2000, 3},  // repeats: one key per distinct text
        {__LINE__, 2000, 9},  // repeats with ties between spellings
        {__LINE__, 9, 9},     // no repeats: one key per row
        {__LINE__, 700, 700}, // no repeats, more rows than the sample
        {__LINE__, 1, 1},     // nothing to sort
    };
    const QLocale Previous;
    for (const char *Locale : {"C", "en_US"}) {
        QLocale::setDefault(QLocale(QLatin1String(Locale)));
        for (const auto &c : cases) {
            SCOPED_TRACE(testing::Message() << "line " << c.line << ", locale " << Locale);
            std::vector<std::string> Texts;
            for (int Row = 0; Row < c.Rows; ++Row) {
                const size_t Pick = (Row * 7919u) % c.Distinct;
                Texts.push_back(Pick < Words.size()
                                    ? Words[Pick]
                                    : "t" + std::to_string(Pick % 97) + "-" + std::to_string(Pick));
            }
            for (bool Descending : {false, true})
                EXPECT_EQ(StableOrder(Texts, Descending),
                          EntryOrder::SortedOrder(Pointers(Texts), Descending))
                    << (Descending ? "descending" : "ascending");
        }
    }
    QLocale::setDefault(Previous);
}

TEST(EntryOrder, reorder_movesEveryEntryToItsNewRowAndNewRowsInvertsTheOrder) {
    const std::vector<int> Order = {3, 0, 2, 5, 1, 4, 6}; // cycles of several rows and rows that stay
    std::vector<RepositoryEntry> Entries(Order.size());
    for (size_t I = 0; I < Entries.size(); ++I)
        Entries[I].Title = "e" + std::to_string(I);
    EntryOrder::Reorder(Entries, Order);
    std::vector<std::string> Titles;
    for (const RepositoryEntry &E : Entries)
        Titles.push_back(E.Title);
    EXPECT_EQ((std::vector<std::string>{"e3", "e0", "e2", "e5", "e1", "e4", "e6"}), Titles);
    EXPECT_EQ((std::vector<int>{1, 4, 2, 0, 5, 3, 6}), EntryOrder::NewRows(Order));
    EXPECT_FALSE(EntryOrder::KeepsEveryRow(Order));
    EXPECT_TRUE(EntryOrder::KeepsEveryRow({0, 1, 2}));
    EXPECT_TRUE(EntryOrder::KeepsEveryRow({}));
}
