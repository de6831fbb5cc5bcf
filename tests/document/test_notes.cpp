/*
 * Tests the notes helpers: commands that wrap the selection in HTML tags, the toolbar command
 * table, the HTML preview built from note lines, splitting note text into lines and joining it
 * back, which link targets may be followed, and resolving image paths inside the program's Help
 * folder. Apply runs a command as the editor would: NotesCommandEdit computes the edit and its
 * caret for a selection, and ApplyEdit makes the new text. The image tests build a real
 * "prog/Help" tree, with symbolic links on POSIX systems, and expect every path that leaves Help
 * or names no file to resolve to an empty string.
 */
#include "TestFiles.h"
#include "uNotes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {
using Lines = std::vector<std::string>;

// Returns the edited text, and the caret the edit leaves if Caret is given.
std::string Apply(TNotesCommand Command, const std::string &Text, std::size_t SelStart, std::size_t SelEnd,
                  std::size_t *Caret = nullptr) {
    TTextEdit Edit = NotesCommandEdit(Command, Text, SelStart, SelEnd);
    if (Caret) *Caret = Edit.Caret;
    return ApplyEdit(Text, Edit);
}
} // namespace

TEST(NotesCommands, eachCommand_insertsItsTagsAroundOrInPlaceOfTheSelection) {
    struct {
        int line;
        TNotesCommand Command;
        std::string WithSelection; // "one word two" with "word" selected
        std::string AtCaret;       // "ab" with the caret between the letters
    } cases[] = {
        {__LINE__, TNotesCommand::Bold, "one <B>word</B> two", "a<B></B>b"},
        {__LINE__, TNotesCommand::Italic, "one <I>word</I> two", "a<I></I>b"},
        {__LINE__, TNotesCommand::Underline, "one <U>word</U> two", "a<U></U>b"},
        {__LINE__, TNotesCommand::AlignLeft, "one <p align=\"left\">word</P> two",
         "a<p align=\"left\"></P>b"},
        {__LINE__, TNotesCommand::AlignCenter, "one <P align=\"center\">word</P> two",
         "a<P align=\"center\"></P>b"},
        {__LINE__, TNotesCommand::AlignRight, "one <P align=\"right\">word</P> two",
         "a<P align=\"right\"></P>b"},
        {__LINE__, TNotesCommand::Heading01, "one <H1>word</H1> two", "a<H1></H1>b"},
        {__LINE__, TNotesCommand::Heading02, "one <H2>word</H2> two", "a<H2></H2>b"},
        {__LINE__, TNotesCommand::Heading03, "one <H3>word</H3> two", "a<H3></H3>b"},
        {__LINE__, TNotesCommand::Heading04, "one <H4>word</H4> two", "a<H4></H4>b"},
        {__LINE__, TNotesCommand::HorizontalRule, "one <HR> two", "a<HR>b"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        std::size_t Caret = 0;
        // Bytes 4 to 8 of "one word two" are "word".
        const std::string Selected = Apply(c.Command, "one word two", 4, 8, &Caret);
        EXPECT_EQ(c.WithSelection, Selected);
        // The untouched tail " two" is 4 bytes, so the caret lands just after the inserted text.
        EXPECT_EQ(Selected.size() - 4, Caret); // after the inserted text
        EXPECT_EQ(c.AtCaret, Apply(c.Command, "ab", 1, 1, &Caret));
        // For "a<B></B>b" (9 bytes) the caret is 8, just before the "b".
        EXPECT_EQ(c.AtCaret.size() - 1, Caret);
    }
}

TEST(NotesCommands, table_namesCaptionsShortcutsAndCategoriesInToolbarOrder) {
    const auto &Commands = NotesCommands();
    std::string Names, Shortcuts, Categories;
    for (const TNotesCommandInfo &Info : Commands) {
        Names += std::string(Info.Name) + " ";
        Shortcuts += std::string(Info.Shortcut) + " ";
        Categories += std::string(Info.Category) + " ";
    }
    EXPECT_EQ("actFormatBold actFormatItalic actFormatUnderline actAlignLeft actAlignCenter actAlignRight "
              "actHeading01 actHeading02 actHeading03 actHeading04 actOtherHR ",
              Names);
    EXPECT_EQ("Ctrl+B Ctrl+I Ctrl+U Ctrl+L Ctrl+E Ctrl+R Ctrl+1 Ctrl+2 Ctrl+3 Ctrl+4 Ctrl+H ", Shortcuts);
    EXPECT_EQ("Format Format Format Paragraph Paragraph Paragraph Heading Heading Heading Heading Other ",
              Categories);
    // Indexes follow toolbar order: 4 is the centre alignment and 10 the rule.
    EXPECT_EQ(std::string("Align - C&enter"), Commands[4].Caption);
    EXPECT_EQ(std::string("&Horizontal Rule"), Commands[10].Caption);
}

TEST(NotesCommands, selectionBackwardsOrBeyondTheText_isNormalised) {
    // The backwards selection (99, 1) is ordered and clamped to the text's end, so bytes 1 to 3
    // are wrapped.
    EXPECT_EQ("a<B>bc</B>", Apply(TNotesCommand::Bold, "abc", 99, 1));
    // Both ends lie beyond the text, so the rule is inserted at the end.
    EXPECT_EQ("abc<HR>", Apply(TNotesCommand::HorizontalRule, "abc", 7, 9));
    EXPECT_EQ("<B>é</B>x", Apply(TNotesCommand::Bold, "éx", 0, 2)); // byte positions of UTF-8 text
}

// A line is trimmed of spaces and tabs, and a blank line vanishes. Per the cases, bare "<HR>",
// "<TABLE>" and "<P>" lines are still wrapped, while the same tags with attributes and tags such
// as "<BR>", "<td>" and "</H3>" keep the line as written. "<B>", "<I>" and "<U>" do not keep a
// line unwrapped.
TEST(NotesPreview, lines_areWrappedUnlessTheyHoldAKeptTag) {
    struct {
        int line;
        std::string Note;
        std::string Body; // empty: the line vanishes
    } cases[] = {
        {__LINE__, "Plain text", "<P>Plain text</P>"},
        {__LINE__, "  \tpadded\t  ", "<P>padded</P>"},
        {__LINE__, " \t ", ""},
        {__LINE__, "", ""},
        {__LINE__, "<HR>", "<P><HR></P>"},
        {__LINE__, "<HR size=\"2\">", "<HR size=\"2\">"},
        {__LINE__, "one<BR>two", "one<BR>two"},
        {__LINE__, "<br/>", "<br/>"},
        {__LINE__, "<P>para</P>", "<P><P>para</P></P>"},
        {__LINE__, "<p>para</p>", "<P><p>para</p></P>"},
        {__LINE__, "<p align=\"left\">x</P>", "<p align=\"left\">x</P>"},
        {__LINE__, "<TABLE>", "<P><TABLE></P>"},
        {__LINE__, "<table border=1>", "<table border=1>"},
        {__LINE__, "</TABLE>", "<P></TABLE></P>"},
        {__LINE__, "</td>", "<P></td></P>"},
        {__LINE__, "<td>cell", "<td>cell"},
        {__LINE__, "</H3>", "</H3>"},
        {__LINE__, "<h2>low</h2>", "<h2>low</h2>"},
        {__LINE__, "<B>bold</B> <I>it</I> <U>u</U>", "<P><B>bold</B> <I>it</I> <U>u</U></P>"},
        {__LINE__, "<blockquote>q", "<blockquote>q"},
        {__LINE__, "<font color=red>r", "<font color=red>r"},
        {__LINE__, "text mentioning <th here", "text mentioning <th here"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        // The fixed head and body tags, then the line if any remains, then the closing tags.
        Lines Expected = {"<HTML><HEAD><TITLE>T</TITLE></HEAD>", "<BODY>"};
        if (!c.Body.empty()) Expected.push_back(c.Body);
        Expected.insert(Expected.end(), {"</BODY>", "</HTML>"});
        EXPECT_EQ(Expected, BuildNotesPreview("T", {c.Note}));
    }
}

TEST(NotesPreview, emptyNotesAndUnescapedTitle_giveTheBareDocument) {
    const Lines Document = BuildNotesPreview("A<b> & C", {});
    // The title is inserted without escaping.
    EXPECT_EQ((Lines{"<HTML><HEAD><TITLE>A<b> & C</TITLE></HEAD>", "<BODY>", "</BODY>", "</HTML>"}),
              Document);
    // Each line ends with a newline, the last one too.
    EXPECT_EQ("<HTML><HEAD><TITLE>A<b> & C</TITLE></HEAD>\n<BODY>\n</BODY>\n</HTML>\n",
              JoinPreviewLines(Document));
}

TEST(NotesPreview, severalLines_keepTheirOrder) {
    EXPECT_EQ((Lines{"<HTML><HEAD><TITLE></TITLE></HEAD>", "<BODY>", "<H1>Head</H1>", "<P>one</P>",
                     "<P>two</P>", "</BODY>", "</HTML>"}),
              BuildNotesPreview("", {"<H1>Head</H1>", "one", "", "  two", " "}));
}

TEST(NotesText, linesRoundTrip_andForeignLineBreaksSplit) {
    struct {
        int line;
        std::string Text;
        Lines Split;
    } cases[] = {
        {__LINE__, "", {}},
        {__LINE__, "a", {"a"}},
        {__LINE__, "a\nb", {"a", "b"}},
        {__LINE__, "a\n", {"a", ""}},
        {__LINE__, "\n\n", {"", "", ""}},
        {__LINE__, "a\r\nb\rc\n", {"a", "b", "c", ""}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        // "\n", "\r\n" and a lone "\r" each end a line. A trailing break yields a last empty line,
        // and empty text yields no lines.
        EXPECT_EQ(c.Split, NotesLines(c.Text));
    }
    const Lines Notes = {"<p>Welcome</p>", " x ", ""};
    // Joining and splitting again gives the same lines, including padding and a last empty line.
    EXPECT_EQ(Notes, NotesLines(NotesText(Notes)));
}

TEST(NotesLinks, onlyWebFtpAndMailLinks_areAllowed) {
    struct {
        int line;
        std::string Target;
        bool Allowed;
    } cases[] = {
        {__LINE__, "http://example.org/", true},
        {__LINE__, "HTTPS://example.org/a?b", true},
        {__LINE__, "ftp://files.example.org/x.zip", true},
        {__LINE__, "mailto:someone@example.org", true},
        {__LINE__, "MailTo:someone@example.org", true},
        {__LINE__, "file:///etc/passwd", false},
        {__LINE__, "FiLe:C:/x.txt", false},
        {__LINE__, "javascript:alert(1)", false},
        {__LINE__, "data:text/html,hi", false},
        {__LINE__, "notes.html", false},
        {__LINE__, "#anchor", false},
        {__LINE__, "", false},
        {__LINE__, "smb://server/share", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        // Per the cases, only http, https, ftp and mailto are allowed, in any letter case. Other
        // schemes, relative names, anchors and empty targets are refused.
        EXPECT_EQ(c.Allowed, NotesLinkAllowed(c.Target));
    }
}

class NotesImages : public TTempFolderTest {
protected:
    void SetUp() override {
        TTempFolderTest::SetUp();
        fs::create_directories(Path("prog/Help/pics"));
        for (const char *File : {"prog/Help/logo.png", "prog/Help/pics/a b.png", "prog/outside.png"})
            WriteText(Path(File), "x");
#ifndef _WIN32 // symbolic links need a privilege on Windows
        // One link points outside Help, one inside it, and a folder link leads from Help back up
        // to "prog".
        fs::create_symlink(Path("prog/outside.png"), Path("prog/Help/link-out.png"));
        fs::create_symlink(Path("prog/Help/logo.png"), Path("prog/Help/link-in.png"));
        fs::create_directory_symlink(Path("prog"), Path("prog/Help/up"));
#endif
        Program = Path("prog") + "/";
        // Canonical, because a resolved image comes back with links resolved, as the "link-in.png"
        // case shows by resolving to logo.png itself.
        Help = fs::canonical(Path("prog/Help"));
    }

    fs::path Help;
    std::string Program;
};

TEST_F(NotesImages, filesInsideTheHelpFolder_resolve) {
    EXPECT_EQ((Help / "logo.png").string(), ResolveNotesImage(Program, "logo.png"));
    EXPECT_EQ((Help / "pics" / "a b.png").string(), ResolveNotesImage(Program, "pics/a b.png"));
    // ".." that stays inside Help is resolved rather than refused.
    EXPECT_EQ((Help / "logo.png").string(), ResolveNotesImage(Program, "pics/../logo.png"));
#ifndef _WIN32
    EXPECT_EQ((Help / "logo.png").string(), ResolveNotesImage(Program, "link-in.png"));
#endif
    // the program folder given without its trailing separator
    EXPECT_EQ((Help / "logo.png").string(),
              ResolveNotesImage(Program.substr(0, Program.size() - 1), "logo.png"));
}

TEST_F(NotesImages, pathsLeavingTheHelpFolderOrMissing_resolveToNothing) {
    // Each case leaves Help by "..", by an absolute path, through a link or a folder link, or
    // names a missing file, a folder, nothing at all, or a URL with a scheme.
    const std::string Outside = Path("prog/outside.png");
    struct {
        int line;
        std::string URL;
    } cases[] = {
        {__LINE__, "../outside.png"},
        {__LINE__, "pics/../../outside.png"},
        {__LINE__, Outside},
        {__LINE__, "link-out.png"},
        {__LINE__, "up/outside.png"},
        {__LINE__, "missing.png"},
        {__LINE__, "pics"},
        {__LINE__, "."},
        {__LINE__, ""},
        {__LINE__, "http://example.org/logo.png"},
        {__LINE__, "file://" + Outside},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ("", ResolveNotesImage(Program, c.URL));
    }
}

TEST_F(NotesImages, missingHelpFolder_resolvesNothing) {
    fs::remove_all(Path("prog/Help"));
    // With no Help folder, even a name that resolved before gives nothing.
    EXPECT_EQ("", ResolveNotesImage(Program, "logo.png"));
}
