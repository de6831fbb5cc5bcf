// The INI engine on any bytes: everything it reads is consistent, what it writes reads back, and
// a file it wrote is written again byte for byte.
#include "FuzzSupport.h"

#include "uAsciiText.h"
#include "uBigIni.h"
#include "uSafeFile.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

const TFuzzWorkFolder Folder;

// An engine that reads one file and writes another.
class TRedirectedIni : public TBigIniFile {
public:
    TRedirectedIni(const std::string &From, std::string To) : TBigIniFile(From), FTo(std::move(To)) {}
    ~TRedirectedIni() override { UpdateFile(); }
    // Makes the engine write even when nothing changed, through a section it adds and erases.
    void ForceWrite() {
        Strings Names;
        ReadSections(Names);
        std::string Marker = "\x01zel-fuzz";
        while (std::any_of(Names.begin(), Names.end(),
                           [&](const std::string &Name) { return AsciiText::SameText(Name, Marker); }))
            Marker += '+';
        WriteString(Marker, "k", "v");
        EraseSection(Marker);
        FUZZ_CHECK(Modified());
    }

protected:
    std::unique_ptr<TSafeFile> NewSafeFile() override {
        return std::make_unique<TSafeFile>(FTo, TFallback::None);
    }

private:
    std::string FTo;
};

// A text that is one line of the file and never an empty key.
std::string Oneline(std::string Text) {
    std::replace_if(
        Text.begin(), Text.end(), [](char C) { return C == '\r' || C == '\n'; }, '_');
    return Text;
}
std::string KeyFrom(std::string Text) {
    Text = Oneline(std::move(Text));
    std::replace(Text.begin(), Text.end(), '=', '_');
    // A line "[k=v]" would read back as a section.
    if (Text.empty() || Text[0] == '[') Text.insert(0, "k");
    return Text;
}

std::size_t LinesWithKey(TBigIniFile &Ini, const std::string &Section, const std::string &Key) {
    Strings Keys;
    Ini.ReadSection(Section, Keys);
    return static_cast<std::size_t>(std::count_if(
        Keys.begin(), Keys.end(), [&](const std::string &K) { return AsciiText::SameText(K, Key); }));
}

// Every read of every section agrees with the section's lines.
void ReadEverything(TBigIniFile &Ini) {
    Strings Names;
    Ini.ReadSections(Names);
    for (const std::string &Name : Names) {
        Strings Keys, Lines;
        Ini.ReadSection(Name, Keys);
        Ini.ReadSectionValues(Name, Lines);
        FUZZ_CHECK(Keys.size() == Lines.size());
        for (std::size_t I = 0; I < Keys.size(); ++I) {
            if (Keys[I].empty()) continue;
            std::size_t First = 0;
            while (!AsciiText::SameText(Keys[First], Keys[I]))
                ++First;
            FUZZ_CHECK(Ini.ReadString(Name, Keys[I], "\x01") == Lines[First].substr(Keys[I].size() + 1));
            (void)Ini.ReadInteger(Name, Keys[I], 0);
            (void)Ini.ReadBool(Name, Keys[I], false);
        }
        Strings Items;
        std::vector<std::string_view> Views;
        Ini.ReadStringList(Name, Items, "");
        Ini.ReadStringList(Name, Views);
        FUZZ_CHECK(Items.size() == Views.size());
        FUZZ_CHECK(Items.size() <= Lines.size() + 1024);
    }
}

// Changes the document in ways drawn from the input, checking each at once.
void ChangeSome(TBigIniFile &Ini, const uint8_t *Data, std::size_t Size) {
    std::uint64_t Seed = 1469598103934665603ULL;
    for (std::size_t I = 0; I < Size; ++I)
        Seed = (Seed ^ Data[I]) * 1099511628211ULL;
    std::mt19937_64 Random(Seed);
    auto Below = [&](std::size_t N) { return N == 0 ? 0 : static_cast<std::size_t>(Random() % N); };
    auto Piece = [&] {
        const std::size_t From = Below(Size + 1), Length = Below(std::min<std::size_t>(Size - From, 40) + 1);
        return std::string(reinterpret_cast<const char *>(Data) + From, Length);
    };
    Strings Names;
    Ini.ReadSections(Names);
    for (std::size_t Op = Below(16) + 1; Op > 0; --Op) {
        std::string Section = Names.empty() || Below(4) == 0 ? Oneline(Piece()) : Names[Below(Names.size())];
        if (Below(4) == 0) Section = AsciiText::Upper(Section);
        Strings Keys;
        Ini.ReadSection(Section, Keys);
        std::string Key = KeyFrom(Keys.empty() || Below(3) == 0 ? Piece() : Keys[Below(Keys.size())]);
        switch (Below(4)) {
        case 0: {
            const std::string Value = Oneline(Piece());
            Ini.WriteString(Section, Key, Value);
            FUZZ_CHECK(Ini.ReadString(Section, Key, "\x01") == Value);
            break;
        }
        case 1: {
            Ini.EraseSection(Section);
            Strings Lines;
            Ini.ReadSectionValues(Section, Lines);
            FUZZ_CHECK(Lines.empty());
            break;
        }
        case 2: {
            const std::size_t Before = LinesWithKey(Ini, Section, Key);
            Ini.DeleteKey(Section, Key);
            FUZZ_CHECK(LinesWithKey(Ini, Section, Key) == (Before > 0 ? Before - 1 : 0));
            break;
        }
        default: {
            Strings Items(Below(6)), Read;
            for (std::string &Item : Items)
                Item = Oneline(Piece());
            Ini.WriteStringList(Section, Items);
            Ini.ReadStringList(Section, Read, "\x01");
            FUZZ_CHECK(Read == Items);
        }
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, std::size_t Size) {
    const std::string In = Folder.Path("in.ini"), Out = Folder.Path("out.ini"),
                      Again = Folder.Path("again.ini");
    TFuzzWorkFolder::Write(In, reinterpret_cast<const char *>(Data), Size);
    std::string Written;
    {
        TRedirectedIni Ini(In, Out);
        ReadEverything(Ini);
        ChangeSome(Ini, Data, Size);
        ReadEverything(Ini);
        Written = Ini.Text();
        Ini.ForceWrite();
        Ini.UpdateFile();
        FUZZ_CHECK(!Ini.Modified());
    }
    FUZZ_CHECK(TFuzzWorkFolder::Read(Out) == Written);
    {
        TRedirectedIni Reloaded(Out, Again);
        FUZZ_CHECK(Reloaded.Text() == Written);
        ReadEverything(Reloaded);
        Reloaded.ForceWrite();
        Reloaded.UpdateFile();
    }
    FUZZ_CHECK(TFuzzWorkFolder::Read(Again) == Written);
    return 0;
}
