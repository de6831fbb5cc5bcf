// The batch and view members against the one-value members they stand for.
#include "TestFiles.h"
#include "uAsciiText.h"
#include "uBigIni.h"

#include <random>
#include <set>
#include <string_view>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

// A layout of Keys in order; the defaults play no part in a write.
TRecordLayout LayoutOf(const Strings &Keys) {
    // Keys keep the given order and may repeat, differ only in case, hold '=' or be empty, just as
    // the tests pass them.
    std::vector<TRecordLayout::TKey> Layout;
    for (const std::string &Key : Keys)
        Layout.push_back({Key, ""});
    return TRecordLayout(std::move(Layout));
}

// Builds random small INI texts from fixed pools. Each test compares a batch or view member
// against the plain member it replaces, using two objects opened from the same file.
class IniBatch : public TTempFolderTest {
protected:
    // Thousands of small files: a memory file system keeps that quick where there is one.
    std::filesystem::path BaseFolder() const override {
        return std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : TTempFolderTest::BaseFolder();
    }

    // A fixed seed replays the same rounds on each run with the same standard library;
    // SCOPED_TRACE names the round that fails.
    std::mt19937 Random{7};

    // Picks one entry uniformly. N comes from the array type, so N - 1 is the last index.
    template <std::size_t N> const char *Pick(const char *const (&Pool)[N]) {
        return Pool[std::uniform_int_distribution<std::size_t>(0, N - 1)(Random)];
    }
    // A uniform integer from 0 to N - 1, which needs N of at least 1.
    int Below(int N) { return std::uniform_int_distribution<int>(0, N - 1)(Random); }

    // A small file whose sections mix keys that differ in case, repeat, or hold '='.
    std::string File() {
        // Below(12) gives zero to eleven lines, so an empty file occurs too. About one line in
        // three is a header and the rest come from the line pool, each ended by CRLF.
        static const char *const Headers[] = {"[S]", "[s]", "[T]"};
        static const char *const Lines[] = {"a=1",   "A=1", "b=2", "a=2",     "c=",      "x",
                                            "b=2=3", "1=p", "2=q", "Count=2", "count=9", "3=r"};
        std::string Text;
        for (int I = Below(12); I > 0; --I)
            Text += std::string(Below(3) == 0 ? Pick(Headers) : Pick(Lines)) + "\r\n";
        return Text;
    }
};

// Each round rewrites the file so both objects start from the same text. One calls WriteString for
// each key, Batch calls WriteRecord once, and afterwards their text and modified flag must match.
TEST_F(IniBatch, writeRecord_matchesOneWriteStringPerKey) {
    static const char *const Keys[] = {"a", "A", "b", "c", "b=2", "", "Count"};
    static const char *const Values[] = {"1", "2", "", "2=3", "9"};
    static const char *const Sections[] = {"S", "s", "T", "U"};
    const std::string FileName = Path("batch.ini");
    for (int Round = 0; Round < 2000; ++Round) {
        SCOPED_TRACE("round " + std::to_string(Round));
        WriteText(FileName, File());
        TBigIniFile One(FileName), Batch(FileName);
        const std::string Section = Pick(Sections);
        // Mostly the keys and values the section already holds, in its order, so the quick path runs.
        Strings K, V;
        for (int I = Below(5); I > 0; --I) {
            // Half the time the key is the one at the same index in the section, so K can follow
            // the section's own order. If that line has no '=' or the section is too short, a
            // random pick is used instead.
            if (Below(2) == 0) {
                Strings Lines;
                One.ReadSectionValues(Section, Lines);
                std::size_t At = K.size();
                // The split is at the first '=', so the file line "b=2=3" gives key b and value
                // 2=3.
                if (At < Lines.size() && Lines[At].find('=') != std::string::npos) {
                    K.push_back(Lines[At].substr(0, Lines[At].find('=')));
                    V.push_back(Lines[At].substr(Lines[At].find('=') + 1));
                    continue;
                }
            }
            // The comma keeps each key and its value at the same index.
            K.push_back(Pick(Keys)), V.push_back(Pick(Values));
        }
        for (std::size_t I = 0; I < K.size(); ++I)
            One.WriteString(Section, K[I], V[I]);
        Batch.WriteRecord(Section, LayoutOf(K), TRecordValues(V.begin(), V.end()));
        ASSERT_EQ(One.Text(), Batch.Text());
        ASSERT_EQ(One.Modified(), Batch.Modified());
    }
}

// Sixty sections Sec0 to Sec59 hold a, b and c, and about a quarter of them also get random lines.
// The 150 record names use four spellings and numbers below 70, so they reach existing sections in
// another case, repeat, and create new ones.
TEST_F(IniBatch, writeRecords_matchesWriteRecordInTurn) {
    static const char *const KeyPool[] = {"a", "b", "c", "A", "b=2", ""};
    static const char *const ValuePool[] = {"1", "2", "", "2=3"};
    static const char *const Forms[] = {"Sec", "SEC", "New", "new"};
    const std::string FileName = Path("each.ini");
    for (int Round = 0; Round < 40; ++Round) {
        SCOPED_TRACE("round " + std::to_string(Round));
        std::string Text;
        for (int I = 0; I < 60; ++I)
            Text += "[Sec" + std::to_string(I) + "]\r\na=1\r\nb=2\r\nc=\r\n" + (Below(4) == 0 ? File() : "");
        WriteText(FileName, Text);
        TBigIniFile InTurn(FileName), Each(FileName);
        // Usually the keys the sections hold; now and then ones that differ in case, hold '=' or
        // are empty (which erases the section).
        Strings Keys = {"a", "b", "c"};
        // One round in three swaps one of the three keys for a pool key.
        if (Below(3) == 0) Keys[static_cast<std::size_t>(Below(3))] = Pick(KeyPool);
        const TRecordLayout Layout = LayoutOf(Keys);
        Strings Names;
        std::vector<Strings> Values;
        for (int I = 0; I < 150; ++I) {
            Names.push_back(Pick(Forms) + std::to_string(Below(70)));
            Values.push_back(Below(2) == 0 ? Strings{"1", "2", ""}
                                           : Strings{Pick(ValuePool), "2", Pick(ValuePool)});
        }
        // Copies record I's values into Into by index. WriteRecords and WriteRecordsLater call it
        // with each name's index, and the loop below uses it to fill Record.
        auto ValuesOf = [&](std::size_t I, TRecordValues &Into) {
            for (std::size_t K = 0; K < Keys.size(); ++K)
                Into[K] = Values[I][K];
        };
        // Must already hold Keys.size() entries, because ValuesOf assigns by index.
        TRecordValues Record(Keys.size());
        for (std::size_t I = 0; I < Names.size(); ++I) {
            ValuesOf(I, Record);
            InTurn.WriteRecord(Names[I], Layout, Record);
        }
        // The views point into Names, which outlives the call.
        Each.WriteRecords(std::vector<std::string_view>(Names.begin(), Names.end()), Layout, ValuesOf);
        ASSERT_EQ(InTurn.Text(), Each.Text());
        ASSERT_EQ(InTurn.Modified(), Each.Modified());
        // Deferred, the same records give the same text, and a section read or changed again
        // after them holds them.
        TBigIniFile Later(FileName);
        Later.WriteRecordsLater(std::vector<std::string_view>(Names.begin(), Names.end()), Layout, ValuesOf);
        ASSERT_EQ(InTurn.Text(), Later.Text());
        ASSERT_EQ(InTurn.Modified(), Later.Modified());
        // Every seventh name is read back from both objects. Then the next name's section is
        // changed, so each deferred record must be in place before a later read or write of its
        // section; I + 1 stays below 150.
        for (std::size_t I = 0; I < Names.size(); I += 7) {
            Strings Want, Got;
            InTurn.ReadSectionValues(Names[I], Want);
            Later.ReadSectionValues(Names[I], Got);
            ASSERT_EQ(Want, Got);
            InTurn.WriteString(Names[I + 1], "b", "changed");
            Later.WriteString(Names[I + 1], "b", "changed");
        }
        ASSERT_EQ(InTurn.Text(), Later.Text());
    }
}

TEST_F(IniBatch, readRecords_matchesReadString) {
    // Enough sections that the lookups run ahead of the calls; names in every letter case, missing
    // ones, repeats.
    std::string Text;
    // File() may add its own [S], [s] or [T] headers after each numbered section.
    for (int I = 0; I < 200; ++I)
        Text += "[Sec" + std::to_string(I) + "]\r\n" + File();
    const std::string FileName = Path("each.ini");
    WriteText(FileName, Text);
    TBigIniFile Ini(FileName);
    // Most keys get distinct defaults, so a missing key shows up as its default. "c" has an empty
    // default and "b=2" holds '='.
    const TRecordLayout Layout(
        {{"a", "da"}, {"b", "db"}, {"c", ""}, {"x", "dx"}, {"Count", "dc"}, {"b=2", "d="}});
    std::vector<std::string> Names;
    for (int I = 0; I < 500; ++I) {
        static const char *const Forms[] = {"Sec", "SEC", "sec", "Se", "S", "T"};
        // One name in three has no number, so "S" or "T" can match a header from File(). Numbers
        // up to 229 go past Sec199, so some names find no section.
        Names.push_back(Pick(Forms) + (Below(3) == 0 ? std::string() : std::to_string(Below(230))));
    }
    std::vector<std::string_view> Views(Names.begin(), Names.end());
    std::size_t Calls = 0;
    // The callback must come once for each name, in order, with one value for each layout key.
    // Each value must equal what ReadString gives for that key with the key's default.
    Ini.ReadRecords(Views, Layout, [&](std::size_t I, const TRecordValues &Values) {
        SCOPED_TRACE(Names[I]);
        EXPECT_EQ(Calls++, I);
        ASSERT_EQ(Layout.Size(), Values.size());
        for (std::size_t K = 0; K < Layout.Size(); ++K)
            EXPECT_EQ(Ini.ReadString(Names[I], Layout[K].Name, Layout[K].Default), Values[K]);
    });
    EXPECT_EQ(Names.size(), Calls);

    // Skipping repeats passes over every name whose section an earlier name found, in any letter
    // case, and each call starts afresh.
    for (int Pass = 0; Pass < 2; ++Pass) {
        std::set<std::string> Met;
        std::vector<std::size_t> Expected, Visited;
        // A name whose section does not exist always gets a call. An existing section gets a call
        // only from the first name that reaches it, compared in lower case.
        for (std::size_t I = 0; I < Names.size(); ++I)
            if (!Ini.SectionExists(Names[I]) || Met.insert(AsciiText::Lower(Names[I])).second)
                Expected.push_back(I);
        Ini.ReadRecords(
            Views, Layout, [&](std::size_t I, const TRecordValues &) { Visited.push_back(I); },
            TBigIniFile::TRepeats::Skip);
        EXPECT_EQ(Expected, Visited);
    }
}

TEST_F(IniBatch, viewLists_matchTheStringLists) {
    static const char *const Sections[] = {"S", "s", "T", "U"};
    static const char *const Items[] = {"p", "", "q=1", "r"};
    const std::string FileName = Path("lists.ini");
    for (int Round = 0; Round < 1000; ++Round) {
        SCOPED_TRACE("round " + std::to_string(Round));
        WriteText(FileName, File());
        TBigIniFile Strs(FileName), Views(FileName);
        const std::string Section = Pick(Sections);

        // Both lists start with the same stale entry, so whatever the two reads do with existing
        // contents must agree.
        Strings Read{"before"};
        std::vector<std::string_view> ReadViews{"before"};
        Strs.ReadStringList(Section, Read, "");
        Views.ReadStringList(Section, ReadViews);
        ASSERT_EQ(Read, Strings(ReadViews.begin(), ReadViews.end()));

        Strings Written;
        // Zero to four items. About a third are copied from the read list when it is long enough,
        // so writes sometimes repeat what is already there.
        for (int I = Below(5); I > 0; --I)
            Written.push_back(Below(3) == 0 && I <= static_cast<int>(Read.size()) ? Read[I - 1]
                                                                                  : Pick(Items));
        Strs.WriteStringList(Section, Written);
        // The views point into Written, which outlives the call.
        Views.WriteStringViewList(Section, std::vector<std::string_view>(Written.begin(), Written.end()));
        ASSERT_EQ(Strs.Text(), Views.Text());
        ASSERT_EQ(Strs.Modified(), Views.Modified());
    }
}

} // namespace
