// A process that saves a repository of 100,000 entries, for the crash tests to kill.
//
//   zel_crash_saver make FILE TAG            writes the repository whose texts carry TAG
//   zel_crash_saver atomic|inplace FILE TAG  loads FILE, gives every entry texts carrying TAG,
//                                            prints "saving" and saves, atomically or in place,
//                                            printing "writing" before the first byte it writes
#include "FaultyFiles.h"
#include "uBigIni.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr std::size_t EntryCount = 100000;

const TRecordLayout &Layout() {
    static const TRecordLayout L(
        {{"Title", ""}, {"Author", ""}, {"Summary", ""}, {"LocalFile", ""}, {"GUID", ""}});
    return L;
}

// Fills Ini with the repository whose texts carry Tag.
void Fill(TBigIniFile &Ini, const std::string &Tag) {
    std::vector<std::string> Names(EntryCount);
    std::vector<std::string_view> Sections;
    Sections.reserve(EntryCount);
    for (std::size_t I = 0; I < EntryCount; ++I) {
        char Name[48];
        std::snprintf(Name, sizeof Name, "{%08zX-0000-4000-8000-%012zX}", I, I * 7919);
        Names[I] = Name;
        Sections.push_back(Names[I]);
    }
    std::string Title, Summary, LocalFile;
    Ini.WriteRecords(Sections, Layout(), [&](std::size_t I, TRecordValues &Values) {
        Title = "Script " + std::to_string(I) + " " + Tag;
        Summary = "What script " + std::to_string(I) + " does, told at some length for the " + Tag + " save";
        LocalFile = "/home/author/repository/script-" + std::to_string(I) + ".morvan";
        Values = {Title, Tag, Summary, LocalFile, Sections[I]};
    });
    Ini.WriteStringViewList("Content", Sections);
}

} // namespace

int main(int Argc, char **Argv) {
    if (Argc != 4) {
        std::fprintf(stderr, "usage: zel_crash_saver make|atomic|inplace FILE TAG\n");
        return 2;
    }
    const std::string Mode = Argv[1], File = Argv[2], Tag = Argv[3];
    std::signal(SIGPIPE, SIG_IGN); // the test may stop listening after "saving"
    try {
        FaultyIni Ini(Mode == "make" ? std::string() : File);
        Ini.NoTempFile = Mode == "inplace";
        Fill(Ini, Tag);
        if (Mode == "make") {
            const std::string Text = Ini.Text();
            std::FILE *F = std::fopen(File.c_str(), "wb");
            if (!F || std::fwrite(Text.data(), 1, Text.size(), F) != Text.size() || std::fclose(F) != 0)
                return 1;
            return 0;
        }
        Ini.OnFirstWrite = [] {
            std::printf("writing\n");
            std::fflush(stdout);
        };
        std::printf("saving\n");
        std::fflush(stdout);
        Ini.UpdateFile();
    } catch (const std::exception &Error) {
        std::fprintf(stderr, "%s\n", Error.what());
        return 1;
    }
    return 0;
}
