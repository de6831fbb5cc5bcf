// Reading and changing values, numbers, lists and sections in memory.
#include "uBigIni.h"

#include <gtest/gtest.h>

#include <climits>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

// An engine that lives in memory only, filled through its own writes.
struct MemoryIni : TBigIniFile {
    // The empty file name keeps the engine off disk; UpdateFile here serves only to clear the
    // modified flag between steps.
    MemoryIni() : TBigIniFile("") {}
};

// Every write names section "s", yet the header keeps the spelling "S" it was created with. A key
// write that only changes the key's spelling still rewrites the line and counts as a change, while
// writing an identical line does not.
TEST(IniOperations, writeString_setsModifiedOnlyWhenALineChanges) {
    MemoryIni Ini;
    Ini.WriteString("S", "title", "x");
    EXPECT_TRUE(Ini.Modified());
    Ini.UpdateFile();
    EXPECT_FALSE(Ini.Modified());

    struct {
        int line;
        std::string key, value, text;
        bool modified;
    } cases[] = {
        {__LINE__, "title", "x", "[S]\r\ntitle=x\r\n\r\n", false},
        {__LINE__, "Title", "x", "[S]\r\nTitle=x\r\n\r\n", true},
        {__LINE__, "TITLE", "X", "[S]\r\nTITLE=X\r\n\r\n", true},
        {__LINE__, "other", "", "[S]\r\nTITLE=X\r\nother=\r\n\r\n", true},
        {__LINE__, "other", "", "[S]\r\nTITLE=X\r\nother=\r\n\r\n", false},
    };
    // Each row starts from the text the previous row left. Its UpdateFile clears the flag, so the
    // next row's expected Modified reflects only its own write.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        Ini.WriteString("s", c.key, c.value);
        EXPECT_EQ(c.text, Ini.Text());
        EXPECT_EQ(c.modified, Ini.Modified());
        Ini.UpdateFile();
    }
}

TEST(IniOperations, duplicateKeys_firstAnswersAndChanges) {
    MemoryIni Ini;
    Ini.WriteString("S", "K", "1");
    // A key holding "=" makes a second line whose key is "K".
    Ini.WriteString("S", "K=2", "");
    // The second line splits at its first "=", giving key "K" and value "2=", so two lines now
    // share the key.
    EXPECT_EQ("[S]\r\nK=1\r\nK=2=\r\n\r\n", Ini.Text());
    Ini.WriteString("S", "k", "3");
    EXPECT_EQ("[S]\r\nk=3\r\nK=2=\r\n\r\n", Ini.Text());
    Ini.DeleteKey("S", "K");
    // DeleteKey removes only the first "K" line, which uncovers the second; its value "2=" now
    // answers instead of the default.
    EXPECT_EQ("2=", Ini.ReadString("S", "K", "-"));
}

TEST(IniOperations, removing_changesOnlyWhatExists) {
    MemoryIni Ini;
    Ini.WriteString("A", "k", "1");
    Ini.WriteString("B", "k", "2");
    Ini.UpdateFile();

    // None of these names exists, so nothing changes and the flag stays clear.
    Ini.DeleteKey("Missing", "k");
    Ini.DeleteKey("A", "missing");
    Ini.EraseSection("Missing");
    EXPECT_FALSE(Ini.Modified());
    Strings Names;
    Ini.ReadSections(Names);
    EXPECT_EQ((Strings{"A", "B"}), Names);

    // Removing A's only line keeps A in the section list, but Text() writes no section without
    // lines.
    Ini.DeleteKey("a", "K");
    EXPECT_TRUE(Ini.Modified());
    Ini.ReadSections(Names);
    EXPECT_EQ((Strings{"A", "B"}), Names); // A stays, without lines
    EXPECT_EQ("[B]\r\nk=2\r\n\r\n", Ini.Text());

    Ini.UpdateFile();
    // EraseSection, unlike DeleteKey, also removes the name from the list; a later write adds B
    // back at the end.
    Ini.EraseSection("b");
    EXPECT_TRUE(Ini.Modified());
    Ini.ReadSections(Names);
    EXPECT_EQ(Strings{"A"}, Names);
    Ini.WriteString("B", "k", "again");
    Ini.ReadSections(Names);
    EXPECT_EQ((Strings{"A", "B"}), Names);
}

TEST(IniOperations, manySections_stayFoundAfterErasingEveryThird) {
    MemoryIni Ini;
    const int Count = 3000;
    for (int I = 0; I < Count; ++I)
        Ini.WriteString("Sec" + std::to_string(I), "k", std::to_string(I));
    // The 1000 indexes divisible by 3 are erased through upper-case names, leaving 2000. Sec0 goes
    // with them, so the list starts at Sec1, and 2999 % 3 == 2 keeps Sec2999 last.
    for (int I = 0; I < Count; I += 3)
        Ini.EraseSection("SEC" + std::to_string(I));
    Strings Names;
    Ini.ReadSections(Names);
    ASSERT_EQ(static_cast<std::size_t>(Count - Count / 3), Names.size());
    for (int I = 0; I < Count; ++I) {
        SCOPED_TRACE(I);
        EXPECT_EQ(I % 3 == 0 ? "-" : std::to_string(I), Ini.ReadString("sec" + std::to_string(I), "K", "-"));
    }
    EXPECT_EQ("Sec1", Names.front());
    EXPECT_EQ("Sec2999", Names.back());
}

TEST(IniOperations, writeStringWithEmptyKey_erasesOrUpdates) {
    MemoryIni Ini;
    Ini.WriteString("A", "k", "1");
    Ini.WriteString("", "k", "2");
    Ini.WriteString("", "", ""); // UpdateFile: nothing pending afterwards
    EXPECT_FALSE(Ini.Modified());
    // An empty key with a named section erases that section, so A and its line k=1 vanish and
    // Modified turns on.
    Ini.WriteString("A", "", "");
    EXPECT_TRUE(Ini.Modified());
    EXPECT_EQ("[]\r\nk=2\r\n\r\n", Ini.Text());
    Ini.WriteString("", "", "value"); // erases the section with the empty name
    EXPECT_EQ("", Ini.Text());
}

TEST(IniOperations, readInteger_acceptsExactlyTheNumberSyntax) {
    // D comes back for every text that fails to parse, and it differs from all valid results. The
    // accepted form is optional leading spaces or tabs, one sign, then either "0x", "0X", "x", "X"
    // or "$" for base 16, "%" for base 2, "&" for base 8, or plain decimal digits, with nothing
    // after. For example, "&17" is 1*8+7 = 15. Results must fit int32: "-$80000000" gives
    // INT32_MIN, but "$FFFFFFFF" fails rather than wrapping.
    const int32_t D = -999;
    struct {
        int line;
        std::string text;
        int32_t expected;
    } cases[] = {
        {__LINE__, "0x1F", 31},
        {__LINE__, "0X1f", 31},
        {__LINE__, "$1F", 31},
        {__LINE__, "x1F", 31},
        {__LINE__, "X1f", 31},
        {__LINE__, " 12", 12},
        {__LINE__, "\t \t12", 12},
        {__LINE__, "08", 8},
        {__LINE__, "-7", -7},
        {__LINE__, "+7", 7},
        {__LINE__, "%101", 5},
        {__LINE__, "&17", 15},
        {__LINE__, " -0x10", -16},
        {__LINE__, "+$ff", 255},
        {__LINE__, "-%11", -3},
        {__LINE__, "0", 0},
        {__LINE__, "-0", 0},
        {__LINE__, "000000000000000000042", 42},
        {__LINE__, "12 ", D},
        {__LINE__, "", D},
        {__LINE__, "0x", D},
        {__LINE__, "1F", D},
        {__LINE__, "abc", D},
        {__LINE__, "-", D},
        {__LINE__, "$", D},
        {__LINE__, "- 5", D},
        {__LINE__, "$-5", D},
        {__LINE__, "0x-5", D},
        {__LINE__, "0x0x5", D},
        {__LINE__, "%102", D},
        {__LINE__, "&8", D},
        {__LINE__, "1.5", D},
        {__LINE__, "--1", D},
        {__LINE__, " 0x", D},
        {__LINE__, "\n5", D},
        {__LINE__, "5\t", D},
        {__LINE__, "2147483647", INT32_MAX},
        {__LINE__, "-2147483648", INT32_MIN},
        {__LINE__, "-$80000000", INT32_MIN},
        {__LINE__, "$7FFFFFFF", INT32_MAX},
        {__LINE__, "2147483648", D},
        {__LINE__, "-2147483649", D},
        {__LINE__, "$FFFFFFFF", D},
        {__LINE__, "99999999999999999999999", D},
        // The length limit: 256 characters fail; a leading "0x" counts as one character.
        {__LINE__, std::string(255, '0'), 0},
        {__LINE__, std::string(256, '0'), D},
        {__LINE__, std::string(254, ' ') + "7", 7},
        {__LINE__, std::string(255, ' ') + "7", D},
        {__LINE__, "0x" + std::string(254, '0'), 0},
        {__LINE__, "0x" + std::string(255, '0'), D},
        {__LINE__, "0x" + std::string(300, '0'), D},
        {__LINE__, "$" + std::string(255, '0'), D},
    };
    // Each write replaces the single line v, so every read sees only its own row's text. Reading
    // through "n" and "V" also checks case-insensitive lookup.
    MemoryIni Ini;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        Ini.WriteString("N", "v", c.text);
        EXPECT_EQ(c.expected, Ini.ReadInteger("n", "V", D));
    }
    EXPECT_EQ(D, Ini.ReadInteger("N", "missing", D));
    EXPECT_EQ(D, Ini.ReadInteger("Missing", "v", D));
}

TEST(IniOperations, numbersAndBooleans_roundTrip) {
    MemoryIni Ini;
    // The last loop value leaves v=-2147483648, which the text check below expects; WriteBool
    // writes "1" and "0".
    for (int32_t Value : {0, 1, -1, 42, INT32_MAX, INT32_MIN}) {
        SCOPED_TRACE(Value);
        Ini.WriteInteger("N", "v", Value);
        EXPECT_EQ(std::to_string(Value), Ini.ReadString("N", "v", ""));
        EXPECT_EQ(Value, Ini.ReadInteger("N", "v", 7));
    }
    Ini.WriteBool("B", "t", true);
    Ini.WriteBool("B", "f", false);
    EXPECT_EQ("[N]\r\nv=-2147483648\r\n\r\n[B]\r\nt=1\r\nf=0\r\n\r\n", Ini.Text());

    struct {
        int line;
        std::string text;
        bool fromFalse, fromTrue;
    } cases[] = {
        {__LINE__, "1", true, true},   {__LINE__, "-1", true, true},   {__LINE__, "2", true, true},
        {__LINE__, "0", false, false}, {__LINE__, "$0", false, false}, {__LINE__, "true", false, true},
        {__LINE__, "", false, true},   {__LINE__, "yes", false, true},
    };
    // ReadBool parses the text as an integer: nonzero is true and zero (including "$0") is false.
    // Text that does not parse, such as "true", "yes" or "", yields the default, so these are the
    // only rows where the two columns differ.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        Ini.WriteString("B", "v", c.text);
        EXPECT_EQ(c.fromFalse, Ini.ReadBool("B", "v", false));
        EXPECT_EQ(c.fromTrue, Ini.ReadBool("B", "v", true));
    }
}

TEST(IniOperations, readStringList_fillsGapsAndCapsCount) {
    struct {
        int line;
        Strings lines;
        Strings expected;
    } cases[] = {
        {__LINE__, {"Count=3", "1=a", "3=c"}, {"a", "-", "c"}},
        {__LINE__, {"Count=x", "1=a"}, {}},
        {__LINE__, {"Count=0", "1=a"}, {}},
        {__LINE__, {"Count=-4", "1=a"}, {}},
        {__LINE__, {"Count=2", "1=a", "2=b", "3=c"}, {"a", "b"}},
        {__LINE__, {"count=$2", "2=b", "1=a"}, {"a", "b"}},
        {__LINE__, {"Count=2147483647", "1=a", "3=c"}, {"a", "-", "c"}},
        {__LINE__, {"Count=5", "01=a", "+2=b", "2 =c", " 3=d"}, {}},
        {__LINE__, {"Count=5", "1=a", "x=2"}, {"a"}},
        {__LINE__, {"Count=9", "4=d", "99999999999=e"}, {"-", "-", "-", "d"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        MemoryIni Ini;
        for (const std::string &Line : c.lines) {
            std::size_t Eq = Line.find('=');
            Ini.WriteString("L", Line.substr(0, Eq), Line.substr(Eq + 1));
        }
        Strings Items{"kept"};
        // ReadStringList appends to Items and fills keys 1 up to Count, putting "-" in gaps, but
        // it stops at the highest exact numbered key present. Count=2147483647 with keys 1 and 3
        // gives three items, and "01", "+2", "2 " or " 3" are not numbered keys. Count parses like
        // ReadInteger, so "$2" works, and a Count that is unparsable or not positive gives
        // nothing.
        Ini.ReadStringList("l", Items, "-");
        Strings Expected{"kept"};
        Expected.insert(Expected.end(), c.expected.begin(), c.expected.end());
        EXPECT_EQ(Expected, Items);
    }
}

TEST(IniOperations, readStringList_gapsBoundedByTheSectionsLines) {
    struct {
        int line;
        std::string count, key;
    } cases[] = {
        {__LINE__, "2147483647", "2147483647"},
        {__LINE__, "16777216", "16777216"},
        {__LINE__, "5000", "5000"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        MemoryIni Ini;
        Ini.WriteString("L", "Count", c.count);
        Ini.WriteString("L", "1", "a");
        Ini.WriteString("L", c.key, "x");
        Strings Items;
        Ini.ReadStringList("L", Items, "");
        // Count and the highest key lie far past the section's three lines, so the list is cut at
        // the line count plus 1024: 3 + 1024 = 1027 items.
        ASSERT_EQ(3u + 1024u, Items.size());
        EXPECT_EQ("a", Items[0]);
        std::vector<std::string_view> Views;
        Ini.ReadStringList("L", Views);
        EXPECT_EQ(Items.size(), Views.size());
    }
    // A real list with a few gaps is never cut.
    MemoryIni Ini;
    Ini.WriteString("L", "Count", "1025");
    Ini.WriteString("L", "1025", "last");
    Strings Items;
    Ini.ReadStringList("L", Items, "-");
    // Two lines plus 1024 is 1026, which is above Count=1025, so nothing is cut.
    ASSERT_EQ(1025u, Items.size());
    EXPECT_EQ("last", Items.back());
}

TEST(IniOperations, writeStringList_keepsCountPlaceAndRestoresModified) {
    MemoryIni Ini;
    Ini.WriteString("L", "before", "x");
    // Count and the numbered keys are appended after "before", and "after" then lands behind them.
    Ini.WriteStringList("L", {"a", "b", "c"});
    Ini.WriteString("L", "after", "y");
    EXPECT_EQ("[L]\r\nbefore=x\r\nCount=3\r\n1=a\r\n2=b\r\n3=c\r\nafter=y\r\n\r\n", Ini.Text());
    Ini.UpdateFile();

    // The same list again moves the numbered keys behind "after": a change.
    Ini.WriteStringList("L", {"a", "b", "c"});
    EXPECT_TRUE(Ini.Modified());
    EXPECT_EQ("[L]\r\nbefore=x\r\nCount=3\r\nafter=y\r\n1=a\r\n2=b\r\n3=c\r\n\r\n", Ini.Text());
    Ini.UpdateFile();

    Ini.WriteStringList("l", {"a", "b", "c"});
    // The numbered lines already sit last with the same text, so rewriting them, even through "l",
    // changes nothing.
    EXPECT_FALSE(Ini.Modified());
    Strings Items;
    Ini.ReadStringList("L", Items, "");
    Ini.WriteStringList("L", Items);
    EXPECT_FALSE(Ini.Modified());

    Ini.WriteStringList("L", {"a", "B"});
    EXPECT_TRUE(Ini.Modified());
    EXPECT_EQ("[L]\r\nbefore=x\r\nCount=2\r\nafter=y\r\n1=a\r\n2=B\r\n\r\n", Ini.Text());

    // An empty list keeps Count=0 and removes every numbered line.
    Ini.WriteStringList("L", {});
    EXPECT_EQ("[L]\r\nbefore=x\r\nCount=0\r\nafter=y\r\n\r\n", Ini.Text());
    Ini.WriteStringList("New", {});
    EXPECT_EQ("[L]\r\nbefore=x\r\nCount=0\r\nafter=y\r\n\r\n[New]\r\nCount=0\r\n\r\n", Ini.Text());
}

TEST(IniOperations, writeStringList_deletesOnlyFirstKeysUpToOldCount) {
    // Count=2 with keys 1, 2, 3 and a second 1: the surplus 3 and the second 1 stay and are reused.
    MemoryIni Ini;
    for (const char *Key : {"Count", "1", "2", "3"})
        Ini.WriteString("L", Key, Key[0] == 'C' ? "2" : "old");
    Ini.WriteString("L", "1=", "dup"); // a line "1==dup", whose key is "1"
    Ini.WriteStringList("L", {"a", "b", "c", "d"});
    // Only the first "1" and the first "2" go, since the old Count is 2. Then 1=a replaces
    // "1==dup" in place, 2=b is appended, 3=c replaces 3=old in place and 4=d is appended.
    EXPECT_EQ("[L]\r\nCount=4\r\n3=c\r\n1=a\r\n2=b\r\n4=d\r\n\r\n", Ini.Text());

    // A Count too large to loop over still deletes just the keys that exist.
    Ini.WriteString("L", "Count", "2147483647");
    Ini.WriteStringList("L", {"z"});
    EXPECT_EQ("[L]\r\nCount=1\r\n1=z\r\n\r\n", Ini.Text());
}

TEST(IniOperations, writeStringList_unchangedLongListStaysUnmodified) {
    MemoryIni Ini;
    Strings Items;
    for (int I = 0; I < 5000; ++I)
        Items.push_back("item " + std::to_string(I));
    Ini.WriteStringList("L", Items);
    Ini.UpdateFile();
    Ini.WriteStringList("L", Items);
    EXPECT_FALSE(Ini.Modified());
    Items[2500] = "changed";
    Ini.WriteStringList("L", Items);
    EXPECT_TRUE(Ini.Modified());
    // Index 2500 is stored under key "2501" because numbered keys start at 1.
    EXPECT_EQ("changed", Ini.ReadString("L", "2501", ""));
    Strings Back;
    Ini.ReadStringList("L", Back, "");
    EXPECT_EQ(Items, Back);
}

} // namespace

TEST(IniOperations, replaceStringViewList_dropsEveryOldKeyLineSoARewriteChangesNothing) {
    MemoryIni Ini;
    for (const char *Line : {"Count=2", "1=a", "1=hidden", "keep=1", "2=b", "3=beyond"}) {
        const std::string Text(Line);
        Ini.WriteString("L", Text.substr(0, Text.find('=')), Text.substr(Text.find('=') + 1));
    }
    // Plain WriteStringList leaves the repeat, which the first item's line then replaces in place.
    Ini.ReplaceStringViewList("L", {"a", "b"});
    // Every line with key 1 or 2, up to the old Count, is deleted, including the repeat
    // "1=hidden". The new items are then appended, while "3=beyond" and "keep" stay where they
    // were.
    EXPECT_EQ("[L]\r\nCount=2\r\nkeep=1\r\n3=beyond\r\n1=a\r\n2=b\r\n\r\n", Ini.Text());
    Ini.UpdateFile();
    Ini.ReplaceStringViewList("L", {"a", "b"});
    // The numbered lines now sit last with the same text, so the repeated call changes nothing.
    EXPECT_FALSE(Ini.Modified());
}
