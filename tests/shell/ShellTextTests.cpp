/*
 * Checks the text helpers against tables of inputs: copying and trimming a range, replacing text
 * without regard to case, turning a name into a file name, and grouping digits. Each row records
 * its own __LINE__, which SCOPED_TRACE reports on failure. CleanFileName is also checked on every
 * byte value against a separate list of forbidden ranges.
 */
#include "ShellHelpers.h"

#include <climits>
#include <gtest/gtest.h>
#include <string>

using namespace ShellHelpers;

// From and to are 1-based inclusive positions. For example, (1, 6) over " ab c " takes all six
// bytes, (2, 2) takes one byte, and from after to gives empty text. Trimming drops bytes at or
// below space from both ends but keeps 0x7F and anything above it. Positions outside the text are
// clamped to it.
TEST(CopyRangeTrimmed, caseTable_copiesRangeAndTrims) {
    const struct {
        int line;
        std::string text;
        int32_t from, to;
        std::string expected;
    } cases[] = {
        {__LINE__, " ab c ", 1, 6, "ab c"},
        {__LINE__, "Title = My Script", 9, 17, "My Script"},
        {__LINE__, "abc", 2, 2, "b"},
        {__LINE__, "abc", 3, 2, ""},
        {__LINE__, "   ", 1, 3, ""},
        {__LINE__, std::string("\0\x1F x \x20", 6), 1, 6, "x"},
        {__LINE__,
         "\x7F"
         "a\xA0",
         1, 3,
         "\x7F"
         "a\xA0"},
        // Outside the documented range only the bytes inside the text are taken.
        {__LINE__, "abc", 0, 5, "abc"},
        {__LINE__, "abc", INT32_MIN, INT32_MAX, "abc"},
        {__LINE__, "abc", -5, -1, ""},
        {__LINE__, "abc", 4, 9, ""},
        {__LINE__, "", 1, 0, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "line " << c.line);
        EXPECT_EQ(c.expected, CopyRangeTrimmed(c.text, c.from, c.to));
    }
}

// Matches are taken left to right without overlap: "aAaA" holds two matches of "aa" and becomes
// "bb". An empty old pattern leaves the text unchanged instead of matching everywhere, and a
// pattern longer than the text matches nothing.
TEST(ReplaceAllText, caseTable_replacesEveryOccurrenceIgnoringCase) {
    const struct {
        int line;
        const char *text, *oldPattern, *newPattern, *expected;
    } cases[] = {
        {__LINE__, "Hello World", "world", "There", "Hello There"},
        {__LINE__, "aAaA", "aa", "b", "bb"},
        {__LINE__, "Mississippi", "SS", "s", "Misisippi"},
        {__LINE__, "abcabc", "abc", "", ""},
        {__LINE__, "My Demo Script", " ", "-", "My-Demo-Script"},
        {__LINE__, "  ", " ", "-", "--"},
        // The inserted text is never searched again.
        {__LINE__, "aaa", "a", "aa", "aaaaaa"},
        {__LINE__, "xAx", "a", "AaA", "xAaAx"},
        {__LINE__, "abc", "", "x", "abc"},
        {__LINE__, "", "a", "b", ""},
        {__LINE__, "abc", "abcd", "x", "abc"},
        {__LINE__, "[]^_`@{", "[]^_`@{", "ok", "ok"},
        // Only A to Z change case: other bytes match only themselves.
        {__LINE__, "caf\xC3\xA9 CAF\xC3\x89", "\xC3\xA9", "e", "cafe CAF\xC3\x89"},
        {__LINE__, "\xE9\xC9", "\xC9", "E",
         "\xE9"
         "E"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "line " << c.line);
        EXPECT_EQ(c.expected, ReplaceAllText(c.text, c.oldPattern, c.newPattern));
    }
}

namespace {

// The forbidden set as listed, one range per entry.
bool IsForbidden(int b) {
    // Each entry is an inclusive range, and a byte is forbidden when any range holds it. Gaps
    // between entries are bytes that CleanFileName must keep.
    const struct {
        int from, to;
    } ranges[] = {{0x1F, 0x1F}, {0x21, 0x2D}, {0x2F, 0x2F}, {0x3A, 0x3A}, {0x3C, 0x3C},
                  {0x3E, 0x3E}, {0x3F, 0x3F}, {0x7B, 0x7F}, {0x80, 0x80}, {0x82, 0x8C},
                  {0x8E, 0x8E}, {0x91, 0x9C}, {0x9E, 0xFF}};
    for (const auto &r : ranges)
        if (b >= r.from && b <= r.to) return true;
    return false;
}

} // namespace

// Each of the 256 byte values sits between x and y, so trimming or edge handling cannot hide what
// happens to it. A forbidden byte must vanish, a space must become a hyphen, A to Z must turn
// lower case, and any other byte must stay.
TEST(CleanFileName, everyByte_deletedExactlyWhenForbidden) {
    for (int b = 0; b < 256; ++b) {
        SCOPED_TRACE(testing::Message() << "byte 0x" << std::hex << b);
        const std::string in(1, static_cast<char>(b));
        std::string expected = in;
        if (IsForbidden(b))
            expected = "";
        else if (b == ' ')
            expected = "-";
        else if (b >= 'A' && b <= 'Z')
            expected = std::string(1, static_cast<char>(b - 'A' + 'a'));
        // substr compares only the middle part. The size check that follows makes sure x and y
        // survive and nothing else was added or dropped, which is the whole check when the
        // expected middle is empty.
        EXPECT_EQ(expected, CleanFileName("x" + in + "y").substr(1, expected.size()));
        EXPECT_EQ(expected.size() + 2, CleanFileName("x" + in + "y").size());
    }
}

// The hyphen is itself forbidden, so hyphens already in a name vanish while spaces turn into new
// ones: "a - b" gives "a--b". Backslash is kept, and the bytes of the multi-byte sequences here
// fall in forbidden ranges and are dropped.
TEST(CleanFileName, caseTable_givesLowerCaseNameWithSpacesAsHyphens) {
    const struct {
        int line;
        std::string name, expected;
    } cases[] = {
        {__LINE__, "My Demo.morvan", "my-demo.morvan"},
        {__LINE__, "a - b", "a--b"},
        {__LINE__, "my-demo.morvan", "mydemo.morvan"},
        {__LINE__, "Tom's (Best)!+,.quillet", "toms-best.quillet"},
        {__LINE__, "Dir\\Sub File.ZIP", "dir\\sub-file.zip"},
        {__LINE__, "a/b:c*d?e\"f<g>h|i", "abcdefghi"},
        {__LINE__, "x=;@[]^_`0", "x=;@[]^_`0"},
        {__LINE__,
         "Caf\xC3\xA9 M\xC3\xBC"
         "de.vexa",
         "caf-mde.vexa"},
        {__LINE__, "\x81\x8D\x8F\x90\x9D", "\x81\x8D\x8F\x90\x9D"},
        {__LINE__, std::string("\0\t\x1E\x1F", 4), std::string("\0\t\x1E", 3)},
        {__LINE__, "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "line " << c.line);
        EXPECT_EQ(c.expected, CleanFileName(c.name));
    }
}

// Commas go between groups of three digits counted from the right, with the sign in front.
// INT32_MIN must print its full magnitude, 2,147,483,648, which does not fit in int32_t.
TEST(GroupThousands, caseTable_separatesGroupsOfThree) {
    const struct {
        int line;
        int32_t value;
        const char *expected;
    } cases[] = {
        {__LINE__, 0, "0"},
        {__LINE__, 7, "7"},
        {__LINE__, 999, "999"},
        {__LINE__, 1000, "1,000"},
        {__LINE__, 12345, "12,345"},
        {__LINE__, 123456, "123,456"},
        {__LINE__, 1000000, "1,000,000"},
        {__LINE__, INT32_MAX, "2,147,483,647"},
        // Never passed by callers; the sign goes in front of the grouped digits.
        {__LINE__, -999, "-999"},
        {__LINE__, -1000, "-1,000"},
        {__LINE__, INT32_MIN, "-2,147,483,648"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "line " << c.line);
        EXPECT_EQ(c.expected, GroupThousands(c.value));
    }
}
