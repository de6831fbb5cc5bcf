// Hostile bytes in a repository's texts and lists: nothing a value holds may cut the file short,
// break a line or make the load run away.
#include "DocumentTestSupport.h"

#include "uRepository.h"

#include <string>
#include <vector>

namespace {

class RepositoryTextsTest : public TDocumentTest {
protected:
    // Loads File, saves it over itself and loads it again; the document holds the reload.
    void SaveAndReload(TRepositoryDocument &Doc, const std::string &File) {
        // Only the reload is asserted. A failing ASSERT_TRUE here returns from this helper, not
        // from the calling test, which then goes on with whatever the document holds.
        Doc.SaveRepository(File);
        ASSERT_TRUE(Doc.LoadRepository(File));
    }

    // Lists the titles in the document's entry order, so comparing with a vector checks both which
    // entries were kept and their order.
    static std::vector<std::string> Titles(const TRepositoryDocument &Doc) {
        std::vector<std::string> Out;
        for (const TRepositoryEntry &E : Doc.Entries())
            Out.push_back(E.Title);
        return Out;
    }
};

// Two entries are listed by GUID under [Content], and the first Summary holds a Ctrl-Z byte
// between "before" and "after". The literal is split right after \x1A because a hex escape takes
// every following hex digit, so "\x1Aafter" would swallow the "af".
const char *const TwoEntries = "[{A}]\r\nTitle=one\r\nSummary=before\x1A"
                               "after\r\nGUID={A}\r\n\r\n[{B}]\r\nTitle=two\r\nGUID={B}\r\n\r\n"
                               "[Content]\r\nCount=2\r\n1={A}\r\n2={B}\r\n\r\n";

} // namespace

// Each case loads the text and checks that a Ctrl-Z inside a value neither ends the file nor drops
// the second entry. It then saves and reloads to show the written file loads the same way.
TEST_F(RepositoryTextsTest, ctrlZInsideAValue_isAnOrdinaryByte) {
    struct {
        int line;
        std::string tail;
    } cases[] = {
        {__LINE__, ""}, {__LINE__, "\x1A\x1A\x1A"}, // DOS padding at the very end still ends the text
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        WriteText(Path("r.zel"), TwoEntries + c.tail);
        TRepositoryDocument Doc(PinnedEnvironment());
        ASSERT_TRUE(Doc.LoadRepository(Path("r.zel")));
        ASSERT_EQ((std::vector<std::string>{"one", "two"}), Titles(Doc));
        EXPECT_EQ("before\x1A"
                  "after",
                  Doc.Entries()[0].Summary);
        SaveAndReload(Doc, Path("r.zel"));
        EXPECT_EQ((std::vector<std::string>{"one", "two"}), Titles(Doc));
    }
}

// Each CR and each LF becomes one space, so no text can start a new line in the saved file.
// "\r\n[Content]\r\nCount=0" comes back as "  [Content]  Count=0", with two spaces per CRLF, and
// the embedded Count=0 never becomes a key, which is why one entry still loads.
TEST_F(RepositoryTextsTest, lineEndsInTexts_areSavedAsSpaces) {
    TRepositoryDocument Doc(PinnedEnvironment());
    TRepositoryEntry E;
    E.Title = "\r\n[Content]\r\nCount=0";
    E.Summary = "a\nb\rc";
    E.Author = "12345678abc\r";
    E.LocalFile = "/x/a.morvan";
    E.GUID = "{A}\n";
    Doc.EntryStore() = {E};
    ChangeProperties(Doc, [&](TRepositoryProperties &P) { P.Title = "Repo\r\n[Content]\r\nCount=0"; });
    ChangeProperties(Doc, [&](TRepositoryProperties &P) { P.Notes = {"<p>one\r\ntwo</p>", "\n"}; });
    SaveAndReload(Doc, Path("r.zel"));

    ASSERT_EQ(1u, Doc.Entries().size());
    EXPECT_EQ("  [Content]  Count=0", Doc.Entries()[0].Title);
    EXPECT_EQ("a b c", Doc.Entries()[0].Summary);
    EXPECT_EQ("12345678abc ", Doc.Entries()[0].Author);
    // The GUID's trailing LF becomes a space, and the entry is still listed and found on reload.
    EXPECT_EQ("{A} ", Doc.Entries()[0].GUID);
    EXPECT_EQ("Repo  [Content]  Count=0", Doc.Properties().Title);
    EXPECT_EQ((std::vector<std::string>{"<p>one  two</p>", " "}), Doc.Properties().Notes);
}

TEST_F(RepositoryTextsTest, guidsDifferingOnlyInCase_keepTheFirstEntryAndReachAFixpoint) {
    // Both GUIDs name the one section [{abc}]: a save would give the second entry's texts to both.
    WriteText(Path("r.zel"), "[{abc}]\r\nTitle=first\r\nGUID={abc}\r\n\r\n"
                             "[Other]\r\nTitle=second\r\nGUID={ABC}\r\n\r\n"
                             "[{d}]\r\nTitle=third\r\nGUID={d}\r\n\r\n"
                             "[Content]\r\nCount=3\r\n1={abc}\r\n2=Other\r\n3={d}\r\n\r\n");
    TRepositoryDocument Doc(PinnedEnvironment());
    ASSERT_TRUE(Doc.LoadRepository(Path("r.zel")));
    // {ABC} equals {abc} when case is ignored, so the second entry, met later, is dropped and only
    // "first" and "third" remain.
    EXPECT_EQ((std::vector<std::string>{"first", "third"}), Titles(Doc));

    SaveAndReload(Doc, Path("r.zel"));
    const std::string Saved = ReadText(Path("r.zel"));
    EXPECT_EQ((std::vector<std::string>{"first", "third"}), Titles(Doc));
    // The dropped [Other] section is still written back as it was read.
    EXPECT_NE(std::string::npos, Saved.find("[Other]\r\nTitle=second\r\nGUID={ABC}\r\n")) << Saved;
    SaveAndReload(Doc, Path("r.zel"));
    // A second save writes the same bytes as the first, so save and reload reach a fixpoint.
    EXPECT_EQ(Saved, ReadText(Path("r.zel")));
}

// Sections are found by the names in [Content], but repeats are found by comparing GUID values
// without regard to case. In the third case [Other] comes first and holds {ABC}, so [{abc}] listed
// next is the repeat and is dropped, giving "other", "d". In the second case, {d} listed twice
// keeps only its first place.
TEST_F(RepositoryTextsTest, repeatedGuids_keepTheFirstEntryWhereverTheyAreFound) {
    const std::string Sections = "[{abc}]\r\nTitle=own\r\nGUID={abc}\r\n\r\n"
                                 "[Other]\r\nTitle=other\r\nGUID={ABC}\r\n\r\n"
                                 "[{d}]\r\nTitle=d\r\nGUID={d}\r\n\r\n";
    struct {
        int line;
        std::string content;
        std::vector<std::string> titles;
    } cases[] = {
        // Every GUID names its own section: repeats are the same section met again.
        {__LINE__, "Count=3\r\n1={abc}\r\n2={ABC}\r\n3={d}", {"own", "d"}},
        {__LINE__, "Count=3\r\n1={d}\r\n2={abc}\r\n3={d}", {"d", "own"}},
        // A GUID held by a section of another name: the GUIDs themselves are compared.
        {__LINE__, "Count=3\r\n1=Other\r\n2={abc}\r\n3={d}", {"other", "d"}},
        {__LINE__, "Count=3\r\n1={abc}\r\n2={d}\r\n3=Other", {"own", "d"}},
        {__LINE__, "Count=2\r\n1=Other\r\n2={d}", {"other", "d"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        WriteText(Path("r.zel"), Sections + "[Content]\r\n" + c.content + "\r\n\r\n");
        TRepositoryDocument Doc(PinnedEnvironment());
        ASSERT_TRUE(Doc.LoadRepository(Path("r.zel")));
        EXPECT_EQ(c.titles, Titles(Doc));
    }
}

// Both stored counts give the same list length, so the number of notes does not follow Count and
// the load still succeeds. The file holds only one value line, keyed by the count itself.
TEST_F(RepositoryTextsTest, hostileNotesCount_isBoundedByTheFileAndNeverRefused) {
    struct {
        int line;
        std::string count;
    } cases[] = {
        {__LINE__, "16777216"},
        {__LINE__, "2147483647"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        WriteText(Path("r.zel"), "[Properties_Notes]\r\nCount=" + c.count + "\r\n" + c.count + "=x\r\n");
        TRepositoryDocument Doc(PinnedEnvironment());
        ASSERT_TRUE(Doc.LoadRepository(Path("r.zel")));
        EXPECT_EQ(2u + 1024u, Doc.Properties().Notes.size());
    }
}

// Content and Properties_Notes each give key 1 twice, plus a key "mine" outside the numbering.
// After the first save no "stale" value is left in the file, and a second save writes the same
// bytes.
TEST_F(RepositoryTextsTest, repeatedListKeys_secondSaveWritesTheSameBytes) {
    WriteText(Path("r.zel"),
              "[{x}]\r\nGUID={x}\r\n\r\n[Content]\r\nCount=1\r\n1={x}\r\n1={stale}\r\nmine=1\r\n\r\n"
              "[Properties_Notes]\r\nCount=1\r\n1=n\r\n1=stale\r\nmine=2\r\n\r\n");
    TRepositoryDocument Doc(PinnedEnvironment());
    ASSERT_TRUE(Doc.LoadRepository(Path("r.zel")));
    SaveAndReload(Doc, Path("r.zel"));
    const std::string First = ReadText(Path("r.zel"));
    EXPECT_EQ(std::string::npos, First.find("stale")) << First;
    SaveAndReload(Doc, Path("r.zel"));
    EXPECT_EQ(First, ReadText(Path("r.zel")));
}
