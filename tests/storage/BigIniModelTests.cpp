// The indexed engine against a plain reference: linear scans, lists changed key by key.
#include "TestFiles.h"
#include "uBigIni.h"

#include <climits>
#include <random>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

// ASCII-only case-insensitive equality: only A to Z are folded (adding 32), so "Sec tion" matches
// "SEC TION", while bytes above ASCII must match exactly.
bool SameName(const std::string &A, const std::string &B) {
    if (A.size() != B.size()) return false;
    for (std::size_t I = 0; I < A.size(); ++I) {
        auto Fold = [](char C) { return C >= 'A' && C <= 'Z' ? static_cast<char>(C + 32) : C; };
        if (Fold(A[I]) != Fold(B[I])) return false;
    }
    return true;
}

// The reference: every rule spelt out the slow, obvious way.
class ReferenceIni {
public:
    struct Section {
        std::string Name;
        Strings Lines;
    };
    // In file order, and no two sections share a name under SameName.
    std::vector<Section> Sections;
    // Set when a change is made and cleared by UpdateFile; the test compares it with the engine's
    // Modified().
    bool Modified = false;

    void Load(std::string Text) {
        // Strips a three-byte prefix and any run of trailing \x1A before splitting into lines.
        if (Text.compare(0, 3, "\xEF\xBB\xBF") == 0) Text.erase(0, 3);
        while (!Text.empty() && Text.back() == '\x1A')
            Text.pop_back();
        // Starts with one empty line, so text without any break still gives one line.
        Strings Lines(1);
        for (std::size_t I = 0; I < Text.size(); ++I) {
            // CR LF counts as one break, and a lone CR or LF is a break too; e.g. "a\r\r\nb" gives
            // "a", "", "b".
            if (Text[I] == '\r' && I + 1 < Text.size() && Text[I + 1] == '\n') ++I;
            if (Text[I] == '\r' || Text[I] == '\n')
                Lines.emplace_back();
            else
                Lines.back() += Text[I];
        }
        // Empty lines are dropped; only a line that starts with [ and ends with ] is a header, so
        // " [C]" is plain text and "[c]]" names "c]"; lines before the first header are lost.
        for (const std::string &Line : Lines) {
            if (Line.empty()) continue;
            if (Line.size() >= 2 && Line.front() == '[' && Line.back() == ']')
                Sections.push_back({Line.substr(1, Line.size() - 2), {}});
            else if (!Sections.empty())
                Sections.back().Lines.push_back(Line);
        }
        // A later section whose name matches an earlier one is dropped with all its lines;
        // counting J downwards keeps the indices valid while erasing.
        for (std::size_t I = 0; I < Sections.size(); ++I)
            for (std::size_t J = Sections.size() - 1; J > I; --J)
                if (SameName(Sections[I].Name, Sections[J].Name)) Sections.erase(Sections.begin() + J);
    }
    int FindSection(const std::string &Name) const {
        for (std::size_t I = 0; I < Sections.size(); ++I)
            if (SameName(Sections[I].Name, Name)) return static_cast<int>(I);
        return -1;
    }
    static std::string KeyOf(const std::string &Line) { return Line.substr(0, Line.find('=')); }
    // The first line that has an '=' and whose text before it matches Key; lines without '=' are
    // never keys, and a repeated key is hidden by its first line; " k" and "k " do not match "k".
    int FindKey(int S, const std::string &Key) const {
        if (S < 0) return -1;
        const Strings &Lines = Sections[S].Lines;
        for (std::size_t I = 0; I < Lines.size(); ++I)
            if (Lines[I].find('=') != std::string::npos && SameName(KeyOf(Lines[I]), Key))
                return static_cast<int>(I);
        return -1;
    }
    std::string ReadString(const std::string &S, const std::string &K, const std::string &D) const {
        int Si = FindSection(S), Ki = FindKey(Si, K);
        return Ki < 0 ? D : Sections[Si].Lines[Ki].substr(Sections[Si].Lines[Ki].find('=') + 1);
    }
    void WriteString(const std::string &S, const std::string &K, const std::string &V) {
        // An empty key never adds a line: with an empty section and value as well it flushes,
        // otherwise it erases section S.
        if (K.empty()) return S.empty() && V.empty() ? UpdateFile() : EraseSection(S);
        int Si = FindSection(S);
        // A new section is added without marking Modified; Text shows it only once it holds a
        // line.
        if (Si < 0) Sections.push_back({S, {}}), Si = static_cast<int>(Sections.size()) - 1;
        int Ki = FindKey(Si, K);
        // Modified is set only when the line's text changes: "k=v" written again does nothing, but
        // writing key k over "K=v" replaces the line with "k=v".
        if (Ki < 0)
            Sections[Si].Lines.push_back(K + "=" + V), Modified = true;
        else if (Sections[Si].Lines[Ki] != K + "=" + V)
            Sections[Si].Lines[Ki] = K + "=" + V, Modified = true;
    }
    int32_t ReadInteger(const std::string &S, const std::string &K, int32_t D) const {
        std::string T = ReadString(S, K, "");
        // "0x1F" becomes "$1F", which the hex branch below reads as 31.
        if (T.size() >= 2 && T[0] == '0' && (T[1] == 'x' || T[1] == 'X')) T = "$" + T.substr(2, 255);
        // 256 characters or more give the default.
        if (T.size() >= 256) return D;
        // Leading spaces and tabs are skipped, so " 12" reads as 12; a trailing space is a bad
        // digit and gives the default.
        std::size_t I = T.find_first_not_of(" \t");
        if (I == std::string::npos) return D;
        bool Negative = T[I] == '-';
        if (T[I] == '-' || T[I] == '+') ++I;
        int Base = 10;
        // Prefixes 0x, $, x give hex, % binary and & octal, after an optional sign; e.g. "-$5" is
        // -5.
        if (T.compare(I, 2, "0x") == 0 || T.compare(I, 2, "0X") == 0)
            Base = 16, I += 2;
        else if (I < T.size() && (T[I] == '$' || T[I] == 'x' || T[I] == 'X'))
            Base = 16, ++I;
        else if (I < T.size() && T[I] == '%')
            Base = 2, ++I;
        else if (I < T.size() && T[I] == '&')
            Base = 8, ++I;
        // A sign or prefix with no digits after it gives the default.
        if (I >= T.size()) return D;
        // long double takes long digit runs without wrapping, so the range check below sees the
        // true value.
        long double Value = 0;
        for (; I < T.size(); ++I) {
            const std::string Digits = "0123456789abcdef";
            char C = T[I] >= 'A' && T[I] <= 'F' ? static_cast<char>(T[I] + 32) : T[I];
            std::size_t Digit = Digits.find(C);
            // A digit must be below Base: "%12" fails at the 2 and gives the default.
            if (Digit == std::string::npos || static_cast<int>(Digit) >= Base) return D;
            Value = Value * Base + Digit;
        }
        if (Negative) Value = -Value;
        // The range is checked after the sign, so -2147483648 is read but 2147483648 is not.
        return Value < INT32_MIN || Value > INT32_MAX ? D : static_cast<int32_t>(Value);
    }
    // Appends one key per line, "" for a line without '=', duplicates included; Keys is not
    // cleared.
    void ReadSection(const std::string &S, Strings &Keys) const {
        int Si = FindSection(S);
        if (Si >= 0)
            for (const std::string &L : Sections[Si].Lines)
                Keys.push_back(L.find('=') == std::string::npos ? "" : KeyOf(L));
    }
    void ReadSectionValues(const std::string &S, Strings &Lines) const {
        int Si = FindSection(S);
        if (Si >= 0) Lines.insert(Lines.end(), Sections[Si].Lines.begin(), Sections[Si].Lines.end());
    }
    Strings SectionNames() const {
        Strings Names;
        for (const Section &S : Sections)
            Names.push_back(S.Name);
        return Names;
    }
    // Modified is set whenever the section exists, even one with no lines whose removal leaves
    // Text unchanged.
    void EraseSection(const std::string &S) {
        int Si = FindSection(S);
        if (Si >= 0) Sections.erase(Sections.begin() + Si), Modified = true;
    }
    void DeleteKey(const std::string &S, const std::string &K) {
        int Si = FindSection(S), Ki = FindKey(Si, K);
        if (Ki >= 0) Sections[Si].Lines.erase(Sections[Si].Lines.begin() + Ki), Modified = true;
    }
    // Writes nothing; the test itself tracks what the file should hold.
    void UpdateFile() { Modified = false; }
    // Sections without lines are skipped; each kept section is written as its header, its lines
    // and a blank line, all ending in CRLF.
    std::string Text() const {
        std::string Out;
        for (const Section &S : Sections) {
            if (S.Lines.empty()) continue;
            Out += "[" + S.Name + "]\r\n";
            for (const std::string &L : S.Lines)
                Out += L + "\r\n";
            Out += "\r\n";
        }
        return Out;
    }
    void ReadStringList(const std::string &S, Strings &Items, const std::string &D) const {
        // Count goes through ReadInteger, so "$5" or " 12" count as 5 or 12, and a bad value as 0.
        int32_t N = ReadInteger(S, "Count", 0);
        // The highest key that some ReadString(S, i) would find.
        int32_t Highest = 0;
        // Keys are looked up as decimal text, so "01" is never item 1.
        for (int32_t I = 1; I <= 1000; ++I)
            if (FindKey(FindSection(S), std::to_string(I)) >= 0) Highest = I;
        // Reads min(Count, Highest) items: Count=3 with keys 1 and 3 gives three items, the second
        // being D; Count=5 with only key 2 gives two.
        for (int32_t I = 1; I <= std::min(N, Highest); ++I)
            Items.push_back(ReadString(S, std::to_string(I), D));
    }
    void WriteStringList(const std::string &S, const Strings &Items) {
        Strings Copy;
        // A snapshot of the section's lines, taken before any change.
        ReadSectionValues(S, Copy);
        int32_t Old = ReadInteger(S, "Count", 0);
        WriteString(S, "Count", std::to_string(Items.size()));
        // True if something was pending already or Count itself changed.
        bool Remembered = Modified;
        // One DeleteKey per number up to the old Count, so only the first line of a repeated key
        // goes, and numbers with no line are skipped.
        for (int32_t I = 1; I <= Old; ++I)
            DeleteKey(S, std::to_string(I));
        for (std::size_t I = 0; I < Items.size(); ++I)
            WriteString(S, std::to_string(I + 1), Items[I]);
        // Otherwise Modified ends true only if the lines differ from the snapshot, so writing the
        // same list again in the same order leaves it clear.
        if (!Remembered) Modified = Sections[FindSection(S)].Lines != Copy;
    }
};

// Random names, keys and values from small pools, so that they collide often.
struct Generator {
    std::mt19937 Random;
    explicit Generator(unsigned Seed) : Random(Seed) {}
    template <std::size_t N> std::string Pick(const char *const (&Pool)[N]) {
        return Pool[std::uniform_int_distribution<std::size_t>(0, N - 1)(Random)];
    }
    // A value from 0 to N-1.
    int Below(int N) { return std::uniform_int_distribution<int>(0, N - 1)(Random); }
    std::string Section() {
        // Names that differ only in case, an empty name, a non-ASCII name and one holding ']'.
        static const char *const Pool[] = {"A", "a", "B", "b", "Sec tion", "SEC TION", "", "\xC3\x84", "c]"};
        return Pick(Pool);
    }
    // One of a few hundred names, so that the section index holds long probe runs, some of which
    // wrap past the end of its slots.
    std::string ManySections() { return (Below(2) == 0 ? "Sec" : "SEC") + std::to_string(Below(400)); }
    std::string Key() {
        // Case variants, list-like keys with "01" and "12", a leading space, an '=' inside, and an
        // empty key.
        static const char *const Pool[] = {"k", "K",  "Count", "count", "1",   "2",
                                           "3", "12", "01",    " k",    "x=y", ""};
        return Pick(Pool);
    }
    std::string Value() {
        static const char *const Pool[] = {"",   "v",  "V", "0x1F", " 12", "3", "-1",
                                           "$5", "40", "x", "1",    "15",  "=e"};
        return Pick(Pool);
    }
    std::string File() {
        static const char *const Lines[] = {"[A]",   "[a]", "[B]", "[]",    " [C]",    "[c]]",
                                            "k=v",   "K=V", "1=x", "2=y",   "Count=3", "count=2",
                                            "plain", "",    "=e",  "k = v", "3=z",     "Count=x"};
        // "\r\n" is listed twice so that it is the most likely end.
        static const char *const Ends[] = {"\r\n", "\n", "\r", "\r\n"};
        std::string Text = Below(8) == 0 ? "\xEF\xBB\xBF" : "";
        // From zero up to 39 lines.
        for (int I = Below(40); I > 0; --I)
            Text += Pick(Lines) + Pick(Ends);
        // One time in ten a \x1A falls anywhere inside the text, and one time in ten two are added
        // at the end.
        if (Below(10) == 0)
            Text.insert(static_cast<std::size_t>(Below(static_cast<int>(Text.size()) + 1)), "\x1A");
        if (Below(10) == 0) Text += "\x1A\x1A";
        return Text;
    }
    Strings Items() {
        // Usually up to four items; one time in four up to 29, so list keys reach the "12" in the
        // key pool.
        Strings Items(static_cast<std::size_t>(Below(4) == 0 ? Below(30) : Below(5)));
        for (std::string &Item : Items)
            Item = Value();
        return Items;
    }
};

// Thousands of saves, each flushed to disk: a memory file system keeps that quick where there is one.
class IniModel : public TTempFolderTest {
    // /dev/shm where it is a folder, otherwise the fixture's usual base.
    std::filesystem::path BaseFolder() const override {
        return std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : TTempFolderTest::BaseFolder();
    }
};

TEST_F(IniModel, randomOperations_matchTheReference) {
    const std::string FileName = Path("model.ini");
    for (unsigned Seed = 1; Seed <= 300; ++Seed) {
        SCOPED_TRACE("seed " + std::to_string(Seed));
        Generator Gen(Seed);
        // OnDisk is the text the file should hold at each step.
        std::string OnDisk = Gen.File();
        WriteText(FileName, OnDisk);
        ReferenceIni Ref;
        Ref.Load(OnDisk);
        // Held by a pointer so that case 12 can destroy it and make a new one.
        auto Ini = std::make_unique<TBigIniFile>(FileName);
        for (int Step = 0; Step < 150; ++Step) {
            std::string S = Gen.Section(), K = Gen.Key(), V = Gen.Value();
            int Op = Gen.Below(14);
            // Used after the switch to spot a flush made by WriteString.
            const bool WasPending = Ref.Modified;
            SCOPED_TRACE("step " + std::to_string(Step) + " op " + std::to_string(Op) + " [" + S + "] " + K);
            switch (Op) {
            case 0:
                EXPECT_EQ(Ref.ReadString(S, K, "def"), Ini->ReadString(S, K, "def"));
                break;
            case 1:
            case 2:
                Ref.WriteString(S, K, V), Ini->WriteString(S, K, V);
                break;
            case 3:
                EXPECT_EQ(Ref.ReadInteger(S, K, -5), Ini->ReadInteger(S, K, -5));
                break;
            case 4:
                Ref.DeleteKey(S, K), Ini->DeleteKey(S, K);
                break;
            case 5:
                Ref.EraseSection(S), Ini->EraseSection(S);
                break;
            case 6: {
                // Both lists start with "x" to check that the reads append to them.
                Strings A{"x"}, B{"x"};
                Ref.ReadSection(S, A), Ini->ReadSection(S, B);
                Ref.ReadSectionValues(S, A), Ini->ReadSectionValues(S, B);
                EXPECT_EQ(A, B);
                // B still holds the earlier output, so ReadSections must replace its contents, not
                // append.
                Ini->ReadSections(B);
                EXPECT_EQ(Ref.SectionNames(), B);
                break;
            }
            case 7: {
                Strings A{"x"}, B{"x"};
                Ref.ReadStringList(S, A, "d"), Ini->ReadStringList(S, B, "d");
                EXPECT_EQ(A, B);
                break;
            }
            case 8:
            case 9: {
                Strings Items = Gen.Items();
                Ref.WriteStringList(S, Items), Ini->WriteStringList(S, Items);
                break;
            }
            case 10:
                Ref.WriteString(S, "Count", V), Ini->WriteString(S, "Count", V);
                break;
            case 11:
                // The file changes only if something is pending; otherwise it still holds the last
                // saved text.
                if (Ref.Modified) OnDisk = Ref.Text();
                Ref.UpdateFile(), Ini->UpdateFile();
                EXPECT_EQ(OnDisk, ReadText(FileName));
                break;
            case 12:
                if (Gen.Below(4) == 0) {
                    // Start over from what is on disk now; the destructor writes what is pending.
                    if (Ref.Modified) OnDisk = Ref.Text();
                    Ini.reset();
                    Ref.UpdateFile();
                    EXPECT_EQ(OnDisk, ReadText(FileName));
                    // Reloaded from the file, so both sides lose the lines before the first header
                    // and the duplicate sections alike.
                    Ref = ReferenceIni();
                    Ref.Load(OnDisk);
                    Ini = std::make_unique<TBigIniFile>(FileName);
                }
                break;
            default:
                // ReadBool must be true exactly when the integer read with default 0 is nonzero.
                EXPECT_EQ(Ref.ReadInteger(S, K, 0) != 0, Ini->ReadBool(S, K, false));
                break;
            }
            // ASSERT stops the whole test at the first divergence, since later steps would only
            // repeat it.
            ASSERT_EQ(Ref.Modified, Ini->Modified());
            ASSERT_EQ(Ref.Text(), Ini->Text());
            // A pending change that cleared without case 11 or 12 can only be a flush through an
            // empty write, so the file now holds the current text.
            if (WasPending && !Ref.Modified && Op < 11) OnDisk = Ref.Text(); // WriteString("", "", "")
        }
    }
}

TEST(IniModelIndex, manySectionsErasedOften_matchTheReference) {
    for (unsigned Seed = 1; Seed <= 20; ++Seed) {
        SCOPED_TRACE("seed " + std::to_string(Seed));
        Generator Gen(Seed);
        ReferenceIni Ref;
        // No file at all: the 4000 steps stay in memory.
        TBigIniFile Ini("");
        for (int Step = 0; Step < 4000; ++Step) {
            const std::string S = Gen.ManySections(), V = Gen.Value();
            // 3 in 8 writes, 3 in 8 erases and 2 in 8 reads.
            const int Op = Gen.Below(8);
            SCOPED_TRACE("step " + std::to_string(Step) + " op " + std::to_string(Op) + " [" + S + "]");
            if (Op < 3)
                Ref.WriteString(S, "k", V), Ini.WriteString(S, "k", V);
            else if (Op < 6)
                Ref.EraseSection(S), Ini.EraseSection(S);
            else
                ASSERT_EQ(Ref.ReadString(S, "k", "-"), Ini.ReadString(S, "k", "-"));
        }
        ASSERT_EQ(Ref.Text(), Ini.Text());
    }
}

// Rewriting a list whose old Count exceeds its section's lines deletes only the first line of
// each numbered key up to that Count, as deleting the keys one by one would.
TEST_F(IniModel, rewrittenListWithCountAboveItsLines_deletesOnlyFirstOfRepeatedKeys) {
    const struct {
        int line;
        const char *File;
        Strings Items;
        const char *Expected;
    } cases[] = {
        {__LINE__, "[L]\r\nCount=20\r\n15=a\r\n15=b\r\n", {"x"}, "[L]\r\nCount=1\r\n15=b\r\n1=x\r\n\r\n"},
        {__LINE__,
         "[L]\r\nCount=20\r\n15=a\r\n15=b\r\n15=c\r\n2=d\r\n2=e\r\n",
         {"x", "y"},
         "[L]\r\nCount=2\r\n15=b\r\n15=c\r\n2=y\r\n1=x\r\n\r\n"},
        {__LINE__, "[L]\r\nCount=20\r\n15=a\r\n15=b\r\n", Strings(16, "i"),
         "[L]\r\nCount=16\r\n15=i\r\n1=i\r\n2=i\r\n3=i\r\n4=i\r\n5=i\r\n6=i\r\n7=i\r\n8=i\r\n"
         "9=i\r\n10=i\r\n11=i\r\n12=i\r\n13=i\r\n14=i\r\n16=i\r\n\r\n"},
    };
    const std::string FileName = Path("list.ini");
    // Case 1: Count=1 is written, keys 1 to 20 are deleted once each, which removes only "15=a",
    // and "1=x" is appended after "15=b". In the third case key 15 then finds "15=b" and rewrites
    // it in place, so "15=i" stays before "1=i".
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        WriteText(FileName, c.File);
        ReferenceIni Ref;
        Ref.Load(c.File);
        TBigIniFile Ini(FileName);
        Ref.WriteStringList("L", c.Items), Ini.WriteStringList("L", c.Items);
        EXPECT_EQ(c.Expected, Ini.Text());
        EXPECT_EQ(Ref.Text(), Ini.Text());
        // Count changed in every case, so each one is pending.
        EXPECT_TRUE(Ini.Modified());
    }
}

} // namespace
