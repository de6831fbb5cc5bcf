/*
 * Checks URL splitting and the lookups built on it. SplitURL is run against a table of URLs with
 * their six expected parts, URLHost must give the host of that split, URLScheme the trimmed text
 * up to the first colon, and NthPos the position of the n-th match counted from either end.
 * Separate tests show that bytes above 127 pass through the splitter and the search unchanged.
 */
#include "ShellHelpers.h"

#include <climits>
#include <gtest/gtest.h>

using namespace ShellHelpers;

namespace {

// One table row: the input and its six expected parts, each compared with the same-named TURLParts
// field.
struct URLCase {
    int line;
    const char *url;
    const char *protocol, *user, *password, *host, *port, *path;
};

// With a lower-case scheme, the last '@' before the host ends the user part and the first ':' in
// it splits user from password, so "pa:ss" stays whole. A ':' after the host starts the port, and
// only '/' ends host and port, so a '?' stays in the host. Text with no scheme, such as
// "user:pw@host:8080/p", is split the same way with an empty protocol.
const URLCase URLCases[] = {
    {__LINE__, "", "", "", "", "", "", ""},
    {__LINE__, "http://", "http", "", "", "", "", ""},
    {__LINE__, "https://www.example.com/scripts/list.zel", "https", "", "", "www.example.com", "",
     "/scripts/list.zel"},
    {__LINE__, "ftp://user:pa:ss@host.org:21/pub", "ftp", "user", "pa:ss", "host.org", "21", "/pub"},
    {__LINE__, "http://host.org:8080", "http", "", "", "host.org", "8080", ""},
    {__LINE__, "http://host.org:", "http", "", "", "host.org", "", ""},
    {__LINE__, "http://[::1]:80/", "http", "", "", "[::1]", "80", "/"},
    {__LINE__, "http://user@host.org/x", "http", "user", "", "host.org", "", "/x"},
    {__LINE__, "http://a:b@c@d/x", "http", "a", "b@c", "d", "", "/x"},
    {__LINE__, "http://a@b:1@c:2", "http", "a@b", "1", "c", "2", ""},
    {__LINE__, "https://example.com?q=a/b", "https", "", "", "example.com?q=a", "", "/b"},
    {__LINE__, "svn+ssh://h.org", "svn+ssh", "", "", "h.org", "", ""},
    {__LINE__, "a.b-9://h", "a.b-9", "", "", "h", "", ""},
    {__LINE__, "://host/p", "", "", "", "host", "", "/p"},
    // A scheme with an upper-case letter does not count; "http:" in any case then yields an empty host.
    {__LINE__, "HTTP://Host.org/x", "http", "", "", "", "", "/Host.org/x"},
    {__LINE__, "Http://", "http", "", "", "", "", "/"},
    {__LINE__, "Ftp://host/x", "http", "", "", "Ftp", "", "//host/x"},
    {__LINE__, "a b://host", "http", "", "", "a b", "", "//host"},
    {__LINE__, "x/y://host", "http", "", "", "x", "", "/y://host"},
    // Leading slashes.
    {__LINE__, "//host.org/path", "http", "", "", "", "", "/host.org/path"},
    {__LINE__, "//", "http", "", "", "", "", "/"},
    {__LINE__, "/", "http", "", "", "", "", ""},
    {__LINE__, "/dir/u@h:1", "http", "", "", "", "", "/dir/u@h:1"},
    // "http:" without "://".
    {__LINE__, "http:", "http", "", "", "", "", ""},
    {__LINE__, "http:x", "http", "", "", "", "", ""},
    {__LINE__, "HTTP:/x", "http", "", "", "", "", "/x"},
    {__LINE__, "http:host.org", "http", "", "", "", "", "host.org"},
    {__LINE__, "http:/", "http", "", "", "", "", ""},
    {__LINE__, "http://u:p@h", "http", "u", "p", "h", "", ""},
    {__LINE__, "http:a//h:1", "http", "", "", "", "", "//h:1"},
    {__LINE__, "http:/a/h:1", "http", "", "", "", "", "/a/h:1"},
    {__LINE__, "http:///x", "http", "", "", "", "", "/x"},
    // mailto in any case.
    {__LINE__, "mailto:joe@example.com", "mailto", "joe", "", "example.com", "", ""},
    {__LINE__, "MailTo:joe@example.com", "mailto", "joe", "", "example.com", "", ""},
    {__LINE__, "mailto:a:b@c:d@e.org", "mailto", "a", "b@c:d", "e.org", "", ""},
    {__LINE__, "mailto:", "mailto", "", "", "", "", ""},
    {__LINE__, "mailto:joe", "mailto", "", "", "joe", "", ""},
    // No scheme at all.
    {__LINE__, "www.example.com/dir/x", "", "", "", "www.example.com", "", "/dir/x"},
    {__LINE__, "user:pw@host:8080/p", "", "user", "pw", "host", "8080", "/p"},
    {__LINE__, "host:99", "", "", "", "host", "99", ""},
    {__LINE__, "me@", "", "me", "", "", "", ""},
    {__LINE__, "@:", "", "", "", "", "", ""},
    {__LINE__, ":@", "", "", "", "", "", ""},
    {__LINE__, "mail:joe@x", "", "mail", "joe", "x", "", ""},
};

} // namespace

// All six fields are compared, so a row fails if any part differs. The trace names the row and its
// URL.
TEST(SplitURL, caseTable_splitsIntoSixParts) {
    for (const URLCase &c : URLCases) {
        SCOPED_TRACE(testing::Message() << "line " << c.line << ": \"" << c.url << "\"");
        const TURLParts parts = SplitURL(c.url);
        EXPECT_EQ(c.protocol, parts.Protocol);
        EXPECT_EQ(c.user, parts.User);
        EXPECT_EQ(c.password, parts.Password);
        EXPECT_EQ(c.host, parts.Host);
        EXPECT_EQ(c.port, parts.Port);
        EXPECT_EQ(c.path, parts.Path);
    }
}

// These bytes are not treated as separators: the multi-byte host, a port made of the single byte
// 0xFF and the path all come back as given.
TEST(SplitURL, bytesAboveAscii_areKeptAsTheyAre) {
    const TURLParts parts = SplitURL("http://b\xC3\xBC"
                                     "cher.de:\xFF/\x80");
    EXPECT_EQ("b\xC3\xBC"
              "cher.de",
              parts.Host);
    EXPECT_EQ("\xFF", parts.Port);
    EXPECT_EQ("/\x80", parts.Path);
}

// A URL with nothing after the scheme and empty text both give an empty host.
TEST(URLHost, website_givesHostOfSplit) {
    EXPECT_EQ("www.example.com", URLHost("https://www.example.com/repo"));
    EXPECT_EQ("", URLHost("http://"));
    EXPECT_EQ("", URLHost(""));
}

// Leading bytes at or below space are trimmed, while 0x7F and higher bytes count as text. A space
// before the colon stays, and text with no colon gives empty text rather than the whole link.
TEST(URLScheme, caseTable_givesTrimmedTextUpToFirstColon) {
    const struct {
        int line;
        const char *link, *expected;
    } cases[] = {
        {__LINE__, "http://a.org/b:c", "http:"},
        {__LINE__, "  mailto:joe@x", "mailto:"},
        {__LINE__, " \tjavascript :alert(1)", "javascript :"},
        {__LINE__, "file:", "file:"},
        {__LINE__, ":x", ":"},
        {__LINE__, "no colon here", ""},
        {__LINE__, "", ""},
        {__LINE__,
         "\x01\x7F"
         "a:",
         "\x7F"
         "a:"},
        {__LINE__, "\xA0x:", "\xA0x:"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "line " << c.line);
        EXPECT_EQ(c.expected, URLScheme(c.link));
    }
}

// Positions are 1-based. A positive n counts matches from the left, a negative n counts from the
// right, and matches may overlap, so "aa" in "aaaa" is found at 1, 2 and 3. From the left, each
// missing match adds one past the length: "a" has three hits in "banana", so n = 4 gives 6 + 1 = 7
// and n = 6 gives 6 + 3 = 9, and the sum stops at INT32_MAX.
TEST(NthPos, caseTable_countsOverlappingHitsFromEitherSide) {
    const struct {
        int line;
        const char *pattern, *text;
        int32_t n, expected;
    } cases[] = {
        {__LINE__, "a", "banana", 1, 2},
        {__LINE__, "a", "banana", 3, 6},
        {__LINE__, "ana", "banana", 2, 4},
        {__LINE__, "aa", "aaaa", 3, 3},
        {__LINE__, "a", "banana", -1, 6},
        {__LINE__, "ana", "banana", -1, 4},
        {__LINE__, "ana", "banana", -2, 2},
        {__LINE__, "aa", "aaaa", -3, 1},
        {__LINE__, "a", "a", -1, 1},
        // Fewer hits than asked for: the length plus one for every search that found nothing.
        {__LINE__, "a", "banana", 4, 7},
        {__LINE__, "a", "banana", 6, 9},
        {__LINE__, "ana", "banana", 3, 7},
        {__LINE__, "x", "abc", 1, 4},
        {__LINE__, "x", "", 1, 1},
        {__LINE__, "abcd", "abc", 2, 5},
        {__LINE__, "", "abc", 2, 5},
        {__LINE__, "a", "", INT32_MAX, INT32_MAX},
        {__LINE__, "a", "abc", INT32_MAX, INT32_MAX},
        // From the right, a missing occurrence is 0.
        {__LINE__, "ana", "banana", -3, 0},
        {__LINE__, "aa", "aaaa", -4, 0},
        {__LINE__, "x", "abc", -1, 0},
        {__LINE__, "x", "", -1, 0},
        {__LINE__, "", "abc", -1, 0},
        {__LINE__, "abcd", "abc", -1, 0},
        {__LINE__, "a", "aaa", INT32_MIN, 0},
        {__LINE__, "a", "banana", 0, 0},
        {__LINE__, "", "", 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "line " << c.line);
        EXPECT_EQ(c.expected, NthPos(c.pattern, c.text, c.n));
    }
}

// The hits are at 3 and 5. A search for 0xC9 finds nothing in text holding 0xE9 even though the
// two differ only in bit 0x20, so these bytes are not case-folded.
TEST(NthPos, bytesWithTheHighBitSet_compareAsBytes) {
    EXPECT_EQ(3, NthPos("\xE9",
                        "ab\xE9"
                        "c\xE9",
                        1));
    EXPECT_EQ(5, NthPos("\xE9",
                        "ab\xE9"
                        "c\xE9",
                        -1));
    EXPECT_EQ(0, NthPos("\xC9", "ab\xE9", -1));
}
