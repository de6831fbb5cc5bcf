// Reading INI text and the layout it is written back in.
#include "TestFiles.h"
#include "uAsciiText.h"
#include "uBigIni.h"

#include <random>
#include <vector>

using namespace std::string_literals;

namespace {

using Strings = std::vector<std::string>;

// Each Load overwrites the one in.ini in the fixture's temporary folder and opens a fresh engine
// on it, so every case reads only its own bytes.
class IniText : public TTempFolderTest {
protected:
    // Loads Bytes from a file and returns the engine on it.
    std::unique_ptr<TBigIniFile> Load(const std::string &Bytes) {
        WriteText(Path("in.ini"), Bytes);
        return std::make_unique<TBigIniFile>(Path("in.ini"));
    }
};

// The rows fix the read rules and the written layout. Lines before the first header, empty lines
// and sections without lines are dropped, and "\r", "\n", "\r\n" and "\n\r" each end a line. A
// section name repeated in any case is dropped along with its lines. Each section is written as
// its header, then its lines ending in "\r\n", then one empty line. A header must begin with "["
// and end with "]" exactly, so " [B]" and "[C] " are plain lines, and "[]" names the empty
// section.
TEST_F(IniText, readThenWrite_givesCanonicalLayout) {
    struct {
        int line;
        std::string in, out;
    } cases[] = {
        {__LINE__, "", ""},
        {__LINE__, "a=1\r\nb=2\r\n", ""},
        {__LINE__, "\r\n\r\n\n\r", ""},
        {__LINE__, "[A]\r\nk=v\r\n", "[A]\r\nk=v\r\n\r\n"},
        {__LINE__, "[A]\nk=v\nx\n[B]\rq=1\rz", "[A]\r\nk=v\r\nx\r\n\r\n[B]\r\nq=1\r\nz\r\n\r\n"},
        {__LINE__, "[A]\r\n\r\n\r\nk=v\n\n[B]\r\n", "[A]\r\nk=v\r\n\r\n"},
        {__LINE__, "[A]\r\r\nk=v", "[A]\r\nk=v\r\n\r\n"},
        {__LINE__, "[A]\n\rk=v", "[A]\r\nk=v\r\n\r\n"},
        {__LINE__, "[A]\r\nk=v\x1Arest\r\n[B]\r\nq=1\r\n", "[A]\r\nk=v\x1Arest\r\n\r\n[B]\r\nq=1\r\n\r\n"},
        {__LINE__, "[A]\r\nk=v\x1A\r\n\x1A\x1A", "[A]\r\nk=v\x1A\r\n\r\n"},
        {__LINE__, "[A]\r\nk=v\x1A\x1A", "[A]\r\nk=v\r\n\r\n"},
        {__LINE__, "\x1A[A]\r\nk=v\r\n", ""},
        {__LINE__, "\x1A\r\n[A]\r\nk=v\r\n", "[A]\r\nk=v\r\n\r\n"},
        {__LINE__, "\xEF\xBB\xBF[A]\r\nk=v\r\n", "[A]\r\nk=v\r\n\r\n"},
        {__LINE__, "[A]\r\n\xEF\xBB\xBFk=v\r\n", "[A]\r\n\xEF\xBB\xBFk=v\r\n\r\n"},
        {__LINE__, "[]\r\n=x\r\n", "[]\r\n=x\r\n\r\n"},
        {__LINE__, "[a]b]\r\nk\r\n", "[a]b]\r\nk\r\n\r\n"},
        {__LINE__, "[A]\r\n [B]\r\n[C] \r\n[\r\n]\r\n", "[A]\r\n [B]\r\n[C] \r\n[\r\n]\r\n\r\n"},
        {__LINE__, " [B]\r\n[C] \r\nk=v\r\n", ""},
        {__LINE__, "[A]\r\n   \r\n\t\r\n", "[A]\r\n   \r\n\t\r\n\r\n"},
        {__LINE__, "[A]\r\n1=a\r\n[a]\r\n2=b\r\n[B]\r\n3=c\r\n[A]\r\n4=d\r\n",
         "[A]\r\n1=a\r\n\r\n[B]\r\n3=c\r\n\r\n"},
        {__LINE__, "[A]\r\n[a]\r\nk=v\r\n", ""},
        {__LINE__, "[S]\r\nk=\0v\r\n\0\r\n"s, "[S]\r\nk=\0v\r\n\0\r\n\r\n"s},
        // Text already in the written layout, whole or in parts, and what breaks that layout.
        {__LINE__, "[A]\r\nk=v\r\n\r\n[B]\r\nq=1\r\n\r\n", "[A]\r\nk=v\r\n\r\n[B]\r\nq=1\r\n\r\n"},
        {__LINE__, "[A]\r\nk=v\r\n\r\n[B]\r\nq=1", "[A]\r\nk=v\r\n\r\n[B]\r\nq=1\r\n\r\n"},
        {__LINE__, "[A]\r\nk=v\r\n\r\n[B]\r\nq=1\r\n", "[A]\r\nk=v\r\n\r\n[B]\r\nq=1\r\n\r\n"},
        {__LINE__, "[A]\r\nk=v\r\n\r\n[B]\r\nq=1\r\n\r", "[A]\r\nk=v\r\n\r\n[B]\r\nq=1\r\n\r\n"},
        {__LINE__, "[A]\r\nk=v\r\n\n[B]\r\nq=1\r\n\r\n", "[A]\r\nk=v\r\n\r\n[B]\r\nq=1\r\n\r\n"},
        {__LINE__, "[A]\r\nk=v\n\r\n[B]\nq=1\r\n\r\n", "[A]\r\nk=v\r\n\r\n[B]\r\nq=1\r\n\r\n"},
        {__LINE__, "[A]\r\nk=v\r\r\n\r\n[B]\r\nq=1\r\n\r\n", "[A]\r\nk=v\r\n\r\n[B]\r\nq=1\r\n\r\n"},
        {__LINE__, "[A]\r\nk=v\r\n\r\n\r\n[B]\r\nq=1\r\n\r\n\n", "[A]\r\nk=v\r\n\r\n[B]\r\nq=1\r\n\r\n"},
        {__LINE__, "[A]\r\nk=v\r\n\r\nx=1\r\n\r\n", "[A]\r\nk=v\r\nx=1\r\n\r\n"},
        {__LINE__, "[A]\r\n\r\nk=v\r\n\r\n", "[A]\r\nk=v\r\n\r\n"},
        {__LINE__, "[A]\r\nk=v\r\n\r\n[E]\r\n\r\n[B]\r\nq=1\r\n\r\n", "[A]\r\nk=v\r\n\r\n[B]\r\nq=1\r\n\r\n"},
        {__LINE__, "[A]\r\nk=v\r\n\r\n[a]\r\nz=9\r\n\r\n[B]\r\nq=1\r\n\r\n",
         "[A]\r\nk=v\r\n\r\n[B]\r\nq=1\r\n\r\n"},
        {__LINE__, "x=0\r\n[A]\r\nk=v\r\n\r\n\x1A\x1A", "[A]\r\nk=v\r\n\r\n"},
        {__LINE__, "[A]\r\nk=v\r\n\r\x1A\n", "[A]\r\nk=v\r\n\x1A\r\n\r\n"},
        {__LINE__, "\xEF\xBB\xBF[A]\r\nk=\0\r\n\r\n"s, "[A]\r\nk=\0\r\n\r\n"s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        // Bytes 0x1A at the very end of the input are cut, while one followed by more text stays
        // in its line. One before the first header turns that header into a plain line. The bytes
        // EF BB BF are skipped only at the start of the input, and NUL bytes stay inside lines.
        EXPECT_EQ(c.out, Load(c.in)->Text());
    }
}

TEST_F(IniText, saveAfterChangesAmidManySections_writesTheWrittenLayout) {
    // Mostly the written layout, broken now and then by other line ends and blank lines, and a last
    // line without a line end; the changes fall inside long runs of untouched sections.
    auto Section = [](int I, const char *End, const char *Blank) {
        const std::string Name = "S" + std::to_string(I);
        return "[" + Name + "]" + End + "k=" + std::to_string(I * 7) + End + "n=" + Name + End + Blank;
    };
    std::string In, Out;
    // Rows with I % 97 equal to 13, 29 or 41 break the layout with "\n" ends, an extra empty line,
    // or no empty line. Out always receives the written layout, because the save must rewrite them
    // all alike.
    for (int I = 0; I < 3000; ++I) {
        if (I % 97 == 13)
            In += Section(I, "\n", "\n");
        else if (I % 97 == 29)
            In += Section(I, "\r\n", "\r\n\r\n");
        else if (I % 97 == 41)
            In += Section(I, "\r\n", "");
        else
            In += Section(I, "\r\n", "\r\n");
        // Sections 0 and 1700 are erased below, so they have no place in Out.
        if (I == 0 || I == 1700) continue;
        std::string Written = Section(I, "\r\n", "\r\n");
        if (I == 1500) Written = "[S1500]\r\nk=new\r\nn=S1500\r\n\r\n";
        if (I == 1600) Written = "[S1600]\r\nk=11200\r\n\r\n";
        Out += Written;
    }
    In += "[Last]\r\nk=1";
    // The last section gains its line end and empty line, and Added is written after every
    // existing section.
    Out += "[Last]\r\nk=1\r\n\r\n[Added]\r\nx=1\r\n\r\n";
    auto Ini = Load(In);
    Ini->WriteString("S1500", "k", "new");
    Ini->DeleteKey("S1600", "n");
    Ini->EraseSection("S1700");
    Ini->EraseSection("S0");
    // 1800 * 7 is 12600, the value already stored, so S1800 is written as it was.
    Ini->WriteString("S1800", "k", "12600");
    Ini->WriteString("Added", "x", "1");
    Ini->UpdateFile();
    EXPECT_EQ(Out, ReadText(Path("in.ini")));

    // Saved again from what it wrote: one run as read, then the changed section.
    Ini = std::make_unique<TBigIniFile>(Path("in.ini"));
    Ini->WriteString("S2", "k", "changed");
    Ini->UpdateFile();
    const std::size_t At = Out.find("[S2]\r\nk=14\r\n");
    ASSERT_NE(std::string::npos, At);
    Out.replace(At, std::string("[S2]\r\nk=14").size(), "[S2]\r\nk=changed");
    EXPECT_EQ(Out, ReadText(Path("in.ini")));
}

TEST_F(IniText, sectionsWithoutLines_areListedButNotWritten) {
    auto Ini = Load("[Main]\r\n[Empty]\r\n[MAIN]\r\nx=1\r\n[Other]\r\ny=2\r\n");
    Strings Names{"stale"};
    Ini->ReadSections(Names);
    // Main and Empty are listed even though they hold no lines. [MAIN] repeats Main in another
    // case, so it and its line x=1 are dropped. ReadSections replaces "stale" rather than
    // appending, and loading alone does not set Modified.
    EXPECT_EQ((Strings{"Main", "Empty", "Other"}), Names);
    EXPECT_EQ("[Other]\r\ny=2\r\n\r\n", Ini->Text());
    EXPECT_FALSE(Ini->Modified());
}

TEST_F(IniText, repeatedSection_fileKeepsBothUntilAChangeIsWritten) {
    const std::string Original = "[A]\r\nk=1\r\n[A]\r\nk=2\r\n";
    {
        auto Ini = Load(Original);
        EXPECT_EQ("1", Ini->ReadString("a", "K", "-"));
    }
    // Reading alone leaves the file byte for byte as it was, the repeated section included.
    EXPECT_EQ(Original, ReadText(Path("in.ini")));
    {
        auto Ini = Load(Original);
        Ini->WriteString("B", "q", "x");
        Ini->UpdateFile();
    }
    // The save rewrites the whole file in the written layout, so the second [A] and its k=2 are
    // gone.
    EXPECT_EQ("[A]\r\nk=1\r\n\r\n[B]\r\nq=x\r\n\r\n", ReadText(Path("in.ini")));
}

TEST_F(IniText, keysAndValues_followTheLineRules) {
    auto Ini = Load("[S]\r\ntitle=x\r\nKey = v\r\nEmpty=\r\nK=1\r\nK=2\r\na=b=c\r\n;c=d\r\nplain\r\n=e\r\n"
                    "\xC3\x84=upper\r\n");
    struct {
        int line;
        std::string section, key, expected;
    } cases[] = {
        {__LINE__, "S", "Title", "x"},    {__LINE__, "s", "TITLE", "x"},
        {__LINE__, "S", "Key", "-"},      {__LINE__, "S", "Key ", " v"},
        {__LINE__, "S", "Empty", ""},     {__LINE__, "S", "k", "1"},
        {__LINE__, "S", "a", "b=c"},      {__LINE__, "S", "a=b", "-"},
        {__LINE__, "S", ";c", "d"},       {__LINE__, "S", "plain", "-"},
        {__LINE__, "S", "", "e"},         {__LINE__, "T", "title", "-"},
        {__LINE__, "S", "\xC3\xA4", "-"}, {__LINE__, "S", "\xC3\x84", "upper"},
    };
    // The key is the text before the first "=", spaces included, so "Key = v" answers only to "Key
    // ", with value " v". "a=b=c" gives value "b=c", ";c=d" is an ordinary key, and "plain"
    // answers to no key. For bytes outside ASCII, only an exact match finds the line.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(c.expected, Ini->ReadString(c.section, c.key, "-"));
    }
    Strings Keys{"kept"};
    // ReadSection appends one key per line, in file order: duplicates repeat, and both "plain" and
    // "=e" give an empty key.
    Ini->ReadSection("s", Keys);
    EXPECT_EQ((Strings{"kept", "title", "Key ", "Empty", "K", "K", "a", ";c", "", "", "\xC3\x84"}), Keys);
    Strings Lines{"kept"};
    Ini->ReadSectionValues("S", Lines);
    // ReadSectionValues appends whole lines, so "kept" plus ten lines makes 11, and index 2 holds
    // "Key = v" unchanged.
    EXPECT_EQ(11u, Lines.size());
    EXPECT_EQ("Key = v", Lines[2]);
    Strings Untouched{"kept"};
    Ini->ReadSection("missing", Untouched);
    Ini->ReadSectionValues("missing", Untouched);
    EXPECT_EQ(Strings{"kept"}, Untouched);
    EXPECT_FALSE(Ini->Modified());
}

TEST_F(IniText, longSections_findTheFirstOfDuplicateKeys) {
    // Long enough for the per-section key index; duplicates and deletions must still answer first.
    std::string Text = "[S]\r\n";
    // Keys k0 to k9 repeat four times with value I, so k3 sits on the lines holding 3, 13, 23 and
    // 33.
    for (int I = 0; I < 40; ++I)
        Text += "k" + std::to_string(I % 10) + "=" + std::to_string(I) + "\r\n";
    auto Ini = Load(Text);
    EXPECT_EQ("3", Ini->ReadString("S", "K3", "-"));
    // Only the first k3 line is deleted, so the one holding 13 answers next.
    Ini->DeleteKey("S", "k3");
    EXPECT_EQ("13", Ini->ReadString("S", "K3", "-"));
    // This write replaces the line holding 13 in place. The next DeleteKey removes that line,
    // which leaves 23 to answer.
    Ini->WriteString("S", "K3", "new");
    Ini->WriteString("S", "fresh", "f");
    EXPECT_EQ("new", Ini->ReadString("S", "k3", "-"));
    EXPECT_EQ("f", Ini->ReadString("S", "FRESH", "-"));
    Ini->DeleteKey("S", "k3");
    EXPECT_EQ("23", Ini->ReadString("S", "k3", "-"));
}

TEST_F(IniText, binaryAndHugeInput_loadsWithoutHarm) {
    std::string Binary;
    for (int I = 0; I < 200000; ++I)
        Binary += static_cast<char>((I * 7919) % 256);
    // Loading arbitrary bytes must neither raise nor set Modified, and ReadSections must still
    // run.
    auto Garbage = Load(Binary);
    Strings Names;
    Garbage->ReadSections(Names);
    EXPECT_FALSE(Garbage->Modified());

    std::string Huge(16 << 20, 'v');
    // 16 << 20 is 16,777,216 bytes. The first "\r" ends the k line, and the 100,000 that follow
    // are empty lines that T must still be found behind.
    auto Long = Load("[S]\r\nk=" + Huge + "\r" + std::string(100000, '\r') + "[T]\r\nx=1");
    EXPECT_EQ(Huge, Long->ReadString("S", "k", ""));
    EXPECT_EQ("1", Long->ReadString("T", "x", ""));
}

TEST_F(IniText, readOfStrayLinesAndNulBytes_isReported) {
    const std::string Long(40, 'v');
    struct {
        int line;
        std::string in;
        std::size_t Dropped;
        bool Nul;
    } cases[] = {
        {__LINE__, "", 0, false},
        {__LINE__, "\xEF\xBB\xBF\r\n\r\n[A]\r\nk=" + Long + "\r\n", 0, false},
        {__LINE__, "junk\r\n[A]\r\nk=v", 4, false},
        {__LINE__, ";c\r\n\r\nab\n[A]", 4, false},
        {__LINE__, "[A]\r\nk=1\r\n[a]\r\nk=22\r\n[B]\r\n", 7, false}, // a repeated section
        {__LINE__, "[A]\r\nk=" + Long + "\0"s + Long + "\r\n", 0, true},
        {__LINE__, "[A]\r\nk=v\0"s, 0, true},
        {__LINE__, "[A]\r\nx=1\r\ny=2\0"s + Long, 0, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        auto Ini = Load(c.in);
        // DroppedBytes counts the bytes of ignored lines, without their line ends. "junk" is 4,
        // ";c" and "ab" are 2 + 2, and the repeated section costs "[a]" plus "k=22", 3 + 4 = 7.
        // Leading EF BB BF and empty lines count nothing. HeldNul reports a NUL byte anywhere in
        // the input.
        EXPECT_EQ(c.Dropped, Ini->DroppedBytes());
        EXPECT_EQ(c.Nul, Ini->HeldNul());
    }
    auto Ini = Load("[A]\r\nk=v\r\n[B]\r\n");
    // B has no lines yet still counts as a section, and names match in any case.
    EXPECT_EQ(2u, Ini->SectionCount());
    EXPECT_TRUE(Ini->SectionExists("a"));
    EXPECT_FALSE(Ini->SectionExists("C"));
}

TEST_F(IniText, missingFileOrFolder_givesEmptyDocument) {
    std::filesystem::create_directory(Path("folder"));
    WriteText(Path("plain"), "x");
    // A missing file, a folder and a path beneath a regular file all load as an empty document
    // without raising. FileName still reports the name given.
    for (const std::string &Name : {Path("missing.ini"), Path("folder"), Path("plain/below.ini")}) {
        SCOPED_TRACE(Name);
        TBigIniFile Ini(Name);
        Strings Names{"stale"};
        Ini.ReadSections(Names);
        EXPECT_EQ(Strings{}, Names);
        EXPECT_EQ(Name, Ini.FileName());
    }
}

TEST_F(IniText, unreadableFile_raisesNamingTheFile) {
    const std::string Unreadable = Path("locked.ini");
    const TUnreadableFile Locked(Unreadable);
    try {
        // A file that exists but cannot be read makes the constructor raise a std::system_error
        // whose message quotes the path in double quotes and whose code is nonzero.
        TBigIniFile Ini(Unreadable);
        FAIL() << "no error";
    } catch (const std::system_error &Error) {
        EXPECT_NE(std::string(Error.what()).find("\"" + Unreadable + "\""), std::string::npos)
            << Error.what();
        EXPECT_NE(Error.code().value(), 0);
    }
}

} // namespace

TEST(LineEnds, everyPlaceInTextsOfEveryLength_isFound) {
    // Lengths around the sixteen bytes looked at in one step, a line end at each place.
    for (std::size_t Size = 0; Size <= 40; ++Size) {
        const std::string Plain(Size, 'x');
        // A text with no "\r" or "\n" must report none, and a single one at any position of any
        // size must be found.
        EXPECT_FALSE(AsciiText::HasLineEnd(Plain)) << Size;
        for (std::size_t At = 0; At < Size; ++At)
            for (char End : {'\r', '\n'}) {
                std::string Text = Plain;
                Text[At] = End;
                EXPECT_TRUE(AsciiText::HasLineEnd(Text)) << Size << " " << At;
            }
    }
}

TEST(AsciiTextFind, agreesWithStringFind) {
    // Texts of a common letter around the sixteen places tried at once, needles that start and
    // end with it, that hold it only at one end, and that match only in part.
    std::mt19937 Random(11);
    const std::string Letters = "aab\n";
    // The fixed seed 11 gives the same texts on every run. Starts at Size and Size + 1 check the
    // edges: string_view::find returns Size for the empty needle at Size and npos past the end,
    // and Find must agree.
    for (std::size_t Size = 0; Size <= 70; ++Size)
        for (int Round = 0; Round < 20; ++Round) {
            std::string Text;
            for (std::size_t I = 0; I < Size; ++I)
                Text += Letters[Random() % Letters.size()];
            for (const char *Needle : {"a", "ab", "ba", "aab", "a\na", "abab", "baaab", "", "zz"})
                for (std::size_t From : {std::size_t{0}, std::size_t{1}, Size / 2, Size, Size + 1})
                    ASSERT_EQ(std::string_view(Text).find(Needle, From), AsciiText::Find(Text, Needle, From))
                        << "text \"" << Text << "\", needle \"" << Needle << "\", from " << From;
        }
}
