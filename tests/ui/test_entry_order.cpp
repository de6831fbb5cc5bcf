// The entry list's order on its own: the stable sort by one text per row, with texts that repeat
// (one key per distinct text) and texts that do not, the in-place reordering, and the folded texts
// find searches, which follow the rows.
#include "uEntryOrder.h"
#include "uFoldedTexts.h"

#include <QCollator>
#include <QLocale>

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <string>
#include <vector>

namespace {

std::vector<std::string_view> Views(const std::vector<std::string> &Texts) {
    return {Texts.begin(), Texts.end()};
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
    const std::vector<std::string> Words = {
        "bob", "Alice", "alice", "Äb", "", "zz", "B0B", "carl", "Carl",
        // texts that QString::fromUtf8 decodes in its own way: a byte order mark (dropped), a
        // malformed sequence, an encoded surrogate, a character beyond 16 bits, a lone lead byte
        "\xEF\xBB\xBF"
        "bob",
        "a\xC0\x80z", "b\xED\xA0\x80", "\xF0\x9F\x98\x80 smile", "caf\xC3"};
    const struct {
        int line;
        int Rows;
        size_t Distinct; // how many different texts the rows cycle through
    } cases[] = {
        {__LINE__, 2000, 3},      // repeats: one key per distinct text
        {__LINE__, 2000, 9},      // repeats with ties between spellings
        {__LINE__, 9, 9},         // no repeats: one key per row
        {__LINE__, 700, 700},     // no repeats, more rows than the sample
        {__LINE__, 30000, 30000}, // no repeats, enough rows to be ranked on several threads
        {__LINE__, 30000, 10000}, // each text thrice, far apart: ties between the threads' shares
        {__LINE__, 1, 1},         // nothing to sort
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
            // The same texts lying in memory in the reverse order of their rows, as in a list
            // sorted another way than its file.
            const std::vector<std::string> Reversed(Texts.rbegin(), Texts.rend());
            std::vector<std::string_view> Scattered(Reversed.rbegin(), Reversed.rend());
            for (bool Descending : {false, true}) {
                const std::vector<int> Expected = StableOrder(Texts, Descending);
                EXPECT_EQ(Expected, EntryOrder::SortedOrder(Views(Texts), Descending))
                    << (Descending ? "descending" : "ascending");
                EXPECT_EQ(Expected, EntryOrder::SortedOrder(Scattered, Descending))
                    << (Descending ? "descending, scattered" : "ascending, scattered");
                // Sorted again the same way, as a second click on a header asks: every row stays.
                std::vector<std::string> Sorted;
                for (int Row : Expected)
                    Sorted.push_back(Texts[static_cast<size_t>(Row)]);
                EXPECT_TRUE(EntryOrder::KeepsEveryRow(EntryOrder::SortedOrder(Views(Sorted), Descending)))
                    << (Descending ? "descending, again" : "ascending, again");
            }
        }
    }
    QLocale::setDefault(Previous);
}

TEST(EntryOrder, reorder_movesEveryEntryToItsNewRowAndNewRowsInvertsTheOrder) {
    const std::vector<int> Order = {3, 0, 2, 5, 1, 4, 6}; // cycles of several rows and rows that stay
    std::vector<TRepositoryEntry> Entries(Order.size());
    for (size_t I = 0; I < Entries.size(); ++I)
        Entries[I].Title = "e" + std::to_string(I);
    EntryOrder::Reorder(Entries, Order);
    std::vector<std::string> Titles;
    for (const TRepositoryEntry &E : Entries)
        Titles.push_back(E.Title);
    EXPECT_EQ((std::vector<std::string>{"e3", "e0", "e2", "e5", "e1", "e4", "e6"}), Titles);
    EXPECT_EQ((std::vector<int>{1, 4, 2, 0, 5, 3, 6}), EntryOrder::NewRows(Order));
    EXPECT_FALSE(EntryOrder::KeepsEveryRow(Order));
    EXPECT_TRUE(EntryOrder::KeepsEveryRow({0, 1, 2}));
    EXPECT_TRUE(EntryOrder::KeepsEveryRow({}));
}

// Random row changes of every kind, checked against a plain vector of texts; long texts make the
// block compact itself on the way.
TEST(FoldedTexts, everyRowChangeKeepsEachRowsTextAndSearchFindsExactlyTheRowsContainingIt) {
    TFoldedTexts Folded;
    std::vector<std::string> Plain;
    std::mt19937 Random(7);
    auto Text = [&]() {
        std::string T(static_cast<size_t>(Random() % 3 == 0 ? 200000 : 8), 'x');
        T += "row" + std::to_string(Random() % 50);
        return T;
    };
    auto SomeRows = [&]() {
        std::vector<int> Rows;
        for (int Row = 0; Row < static_cast<int>(Plain.size()); ++Row)
            if (Random() % 3 == 0) Rows.push_back(Row);
        return Rows;
    };
    for (int Step = 0; Step < 300; ++Step) {
        switch (Random() % 5) {
        case 0:
        case 1: {
            const std::string T = Text();
            Folded.Append(T);
            Plain.push_back(T);
            break;
        }
        case 2:
            if (!Plain.empty()) {
                const int Row = static_cast<int>(Random() % Plain.size());
                Plain[Row] = Text();
                Folded.Replace(Row, Plain[Row]);
            }
            break;
        case 3: {
            std::vector<int> Order(Plain.size());
            std::iota(Order.begin(), Order.end(), 0);
            std::shuffle(Order.begin(), Order.end(), Random);
            Folded.Reorder(Order);
            EntryOrder::Reorder(Plain, Order);
            break;
        }
        case 4: { // taken out and put back elsewhere, as a delete and its undo at another sort
            const std::vector<int> Rows = SomeRows();
            std::vector<std::string> Taken = Folded.Take(Rows);
            std::vector<std::string> Expected;
            for (int Row : Rows)
                Expected.push_back(Plain[Row]);
            ASSERT_EQ(Expected, Taken);
            EntryOrder::EraseRows(Plain, Rows);
            std::vector<int> Back = Rows;
            for (int &Row : Back)
                Row += static_cast<int>(Random() % 3);
            std::sort(Back.begin(), Back.end());
            Folded.Merge(Back, Taken);
            EntryOrder::MergeRows(Plain, Back, Taken);
            break;
        }
        }
        ASSERT_EQ(static_cast<int>(Plain.size()), Folded.RowCount());
        for (int Row = 0; Row < Folded.RowCount(); ++Row)
            ASSERT_EQ(Plain[Row], Folded.Text(Row)) << "step " << Step << ", row " << Row;
        const std::string Needle = "row" + std::to_string(Random() % 50);
        std::vector<int> Found, Containing;
        Folded.ForEachContaining(Needle, [&](int Row) { Found.push_back(Row); });
        for (int Row = 0; Row < static_cast<int>(Plain.size()); ++Row)
            if (Plain[Row].find(Needle) != std::string::npos) Containing.push_back(Row);
        std::sort(Found.begin(), Found.end());
        ASSERT_EQ(Containing, Found) << "step " << Step << ", " << Needle;
    }
}

// Enough rows for the search to run on several threads: a needle that only spans the end of one
// text and the start of the next matches neither, a row is found once however often its text
// holds the needle, and a replaced text is searched in its new form only.
TEST(FoldedTexts, searchOfManyRows_matchesWithinOneTextOnlyAndEachRowOnce) {
    TFoldedTexts Folded;
    const int Count = 20000;
    auto Text = [](int Row) { return "q" + std::to_string(Row % 10) + "zz"; };
    for (int Row = 0; Row < Count; ++Row)
        Folded.Append(Text(Row));
    for (int Row = 0; Row < Count; Row += 100)
        Folded.Replace(Row, "replaced");
    const struct {
        const char *Needle;
        int Modulo; // rows whose Row % 10 is this hold the needle; -1: every row; -2: none
    } cases[] = {{"zq", -2}, {"q3z", 3}, {"z", -1}, {"replaced", -2}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Needle);
        std::vector<int> Hits(Count, 0); // each row's count is touched by one thread only
        Folded.ForEachContaining(c.Needle, [&](int Row) { ++Hits[Row]; });
        for (int Row = 0; Row < Count; ++Row) {
            const bool Replaced = Row % 100 == 0;
            const bool Expected = std::string(c.Needle) == "replaced"
                                      ? Replaced
                                      : !Replaced && (c.Modulo == -1 || Row % 10 == c.Modulo);
            ASSERT_EQ(Expected ? 1 : 0, Hits[Row]) << "row " << Row;
        }
    }
}
