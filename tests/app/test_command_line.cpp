// Runs the editor's command-line modes as a separate process, with the configuration home in a
// temporary folder.
#include "TestFiles.h"
#include "uSafeFile.h"
#include "uSafeFilePaths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#ifdef _WIN32
#include "ShellHelpers.h"

#include <windows.h>
#else
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

// The result of one child run. Status stays -1 when the child did not start, did not exit
// normally, or its exit code could not be read.
struct TRun {
    int Status = -1;
    std::string Out, Err;
};

// Splits on '\n'. A trailing newline adds no empty line: "a\nb" and "a\nb\n" both give {"a","b"},
// and "" gives no lines.
std::vector<std::string> Lines(const std::string &Text) {
    std::vector<std::string> Result;
    size_t Start = 0;
    for (size_t End; (End = Text.find('\n', Start)) != std::string::npos; Start = End + 1)
        Result.push_back(Text.substr(Start, End - Start));
    if (Start < Text.size()) Result.push_back(Text.substr(Start));
    return Result;
}

#ifdef _WIN32
// Converts UTF-8 to a wide string through u8path.
std::wstring Wide(const std::string &Text) {
    return fs::u8path(Text).wstring();
}

// Argument quoted as the C runtime splits a command line: backslashes count only before a quote.
std::wstring Quoted(const std::wstring &Argument) {
    std::wstring Out = L"\"";
    size_t Backslashes = 0;
    for (wchar_t C : Argument) {
        if (C == L'\\') {
            ++Backslashes;
            continue;
        }
        // Before a quote, each pending backslash is doubled and one more escapes the quote.
        // Elsewhere, pending backslashes are kept as they are.
        Out.append(C == L'"' ? Backslashes * 2 + 1 : Backslashes, L'\\');
        Backslashes = 0;
        Out += C;
    }
    // Trailing backslashes precede the closing quote, so they are doubled.
    Out.append(Backslashes * 2, L'\\');
    return Out + L"\"";
}

// A file the child writes its output into.
HANDLE InheritedOutput(const std::string &File) {
    // The handle is made inheritable so that CreateProcessW, called with inheritance on, hands it
    // to the child as its output.
    SECURITY_ATTRIBUTES Inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    return CreateFileW(Wide(File).c_str(), GENERIC_WRITE, FILE_SHARE_READ, &Inherit, CREATE_ALWAYS,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}
#endif

} // namespace

class CommandLineTest : public TTempFolderTest {
protected:
    // config/Morvan holds Config(), repo serves as the local repository, and in holds the input
    // scripts.
    void SetUp() override {
        TTempFolderTest::SetUp();
        fs::create_directories(Path("config/Morvan"));
        fs::create_directories(Path("repo"));
        fs::create_directories(Path("in"));
    }
    std::string Config() const { return Path("config/Morvan/Morvan.cfg"); }
    // On POSIX, when set, the child's output goes to this existing path, opened without creating
    // or truncating it.
    std::string StdoutTo; // where the child's standard output goes instead of a file (POSIX)
    // Counts runs so that each Windows run gets output files of its own.
    int Runs = 0;

    void UseSettings(bool Copy) {
        WriteText(Config(), "[ZEL]\r\nLocalRepository=" + Path("repo") +
                                "\r\nURLRoot=http://h/s/\r\n"
                                "CopyToRepository=" +
                                (Copy ? "1" : "0") + "\r\n\r\n");
    }

#ifdef _WIN32
    TRun Run(const std::vector<std::string> &Args) {
        TRun Result;
        // Files of their own for each run: under Wine the last child's handles may still be open
        // for a moment after it has ended, and a file it holds cannot be made afresh.
        const std::string Number = std::to_string(++Runs);
        const std::string OutFile = Path("stdout" + Number), ErrFile = Path("stderr" + Number);
        // The editor is found next to the test program, at ZEL_EDITOR_RELATIVE.
        const std::wstring Editor = Wide(ShellHelpers::ProgramFolder() + ZEL_EDITOR_RELATIVE);
        std::wstring CommandLine = Quoted(Editor);
        for (const std::string &A : Args)
            CommandLine += L" " + Quoted(Wide(A));
        SetEnvironment(ConfigHomeVariable, Path("config")); // inherited by the child
        STARTUPINFOW Start{};
        Start.cb = sizeof Start;
        // Without this flag, the hStd handles below would be ignored.
        Start.dwFlags = STARTF_USESTDHANDLES;
        Start.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
        Start.hStdOutput = InheritedOutput(OutFile);
        Start.hStdError = InheritedOutput(ErrFile);
        EXPECT_NE(INVALID_HANDLE_VALUE, Start.hStdOutput);
        EXPECT_NE(INVALID_HANDLE_VALUE, Start.hStdError);
        PROCESS_INFORMATION Child{};
        // CreateProcessW may write into the command line, hence data() on a mutable string. The
        // child runs in Root, so relative paths resolve inside the temporary folder.
        if (CreateProcessW(Editor.c_str(), CommandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                           Wide(Root).c_str(), &Start, &Child)) {
            WaitForSingleObject(Child.hProcess, INFINITE);
            DWORD Code = 0;
            if (GetExitCodeProcess(Child.hProcess, &Code)) Result.Status = static_cast<int>(Code);
            CloseHandle(Child.hThread);
            CloseHandle(Child.hProcess);
        }
        // The parent's copies are closed before the files are read. If the process did not start,
        // the files are read as they are.
        CloseHandle(Start.hStdOutput);
        CloseHandle(Start.hStdError);
        Result.Out = ReadText(OutFile);
        Result.Err = ReadText(ErrFile);
        return Result;
    }
#else
    TRun Run(const std::vector<std::string> &Args) {
        TRun Result;
        const std::string OutFile = Path("stdout"), ErrFile = Path("stderr");
        // The child redirects its output, sets its environment and directory, then replaces itself
        // with the editor.
        const pid_t Child = fork();
        if (Child == 0) {
            const int Out = StdoutTo.empty() ? open(OutFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600)
                                             : open(StdoutTo.c_str(), O_WRONLY);
            const int Err = open(ErrFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            dup2(Out, 1);
            dup2(Err, 2);
            // The configuration home points into the temporary folder. LC_ALL=C keeps system
            // messages such as "Not a directory" in their C-locale wording.
            setenv("XDG_CONFIG_HOME", Path("config").c_str(), 1);
            setenv("LC_ALL", "C", 1);
            // The exit codes 126 and 127 mark a failed chdir or execv, apart from the 0, 1 and 2
            // the tests expect from the editor.
            if (chdir(Root.c_str()) != 0) _exit(126);
            // argv[0] is the editor's path. execv takes non-const pointers, but it does not change
            // the strings.
            std::vector<char *> Argv{const_cast<char *>(ZEL_EDITOR_PATH)};
            for (const std::string &A : Args)
                Argv.push_back(const_cast<char *>(A.c_str()));
            Argv.push_back(nullptr);
            execv(ZEL_EDITOR_PATH, Argv.data());
            _exit(127);
        }
        int Status = 0;
        waitpid(Child, &Status, 0);
        // A child ended by a signal leaves Status at -1.
        Result.Status = WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
        Result.Out = ReadText(OutFile);
        Result.Err = ReadText(ErrFile);
        return Result;
    }
#endif
};

// Help and version exit 0 and wrong arguments exit 2. Any error fits on at most one line.
TEST_F(CommandLineTest, helpVersionAndWrongArguments_giveTheirStatus) {
    const struct {
        int line;
        std::vector<std::string> Args;
        int Status;
        const char *OutHas, *ErrHas;
    } cases[] = {
        {__LINE__, {"--help"}, 0, "--add FILE SCRIPT...", ""},
        {__LINE__, {"-h"}, 0, "Exit status:", ""},
        {__LINE__, {"--version"}, 0, "zel-editor ", ""},
        {__LINE__, {"-v"}, 0, "zel-editor ", ""},
        {__LINE__, {"--list"}, 2, "", "--list"},
        {__LINE__, {"--list", "a.zel", "b.zel"}, 2, "", "--list"},
        {__LINE__, {"--add", "a.zel"}, 2, "", "--add"},
        {__LINE__, {"--frobnicate"}, 2, "", "--frobnicate"},
        {__LINE__, {"-x", "a.zel"}, 2, "", "unknown option -x (see --help)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        const TRun R = Run(c.Args);
        EXPECT_EQ(c.Status, R.Status);
        // An empty OutHas or ErrHas is found at position 0, so it checks nothing.
        EXPECT_NE(std::string::npos, R.Out.find(c.OutHas)) << R.Out;
        EXPECT_NE(std::string::npos, R.Err.find(c.ErrHas)) << R.Err;
        EXPECT_LE(Lines(R.Err).size(), 1u) << R.Err;
    }
}

TEST_F(CommandLineTest, help_namesTheConfigurationFileInUse) {
    const TRun R = Run({"--help"});
    // The configuration path stands on a line of its own, indented by two spaces.
    EXPECT_NE(std::string::npos, R.Out.find("\n  " + Config() + "\n")) << R.Out;
}

TEST_F(CommandLineTest, listAfterDoubleDash_readsAFileNamedLikeAnOption) {
    WriteText(Path("-x.zel"), "[{A}]\nTitle=Dash\nGUID={A}\n[Content]\nCount=1\n1={A}\n");
    const TRun R = Run({"--list", "--", "-x.zel"});
    EXPECT_EQ(0, R.Status) << R.Err;
    // Position 0 means the output starts with the title and a tab.
    EXPECT_EQ(0u, R.Out.find("Dash\t")) << R.Out;
}

#ifndef _WIN32
TEST_F(CommandLineTest, fileNameThatIsNoUtf8_isOpenedAsWritten) {
    // A name in an old single-byte encoding ("caf\xe9"): the bytes must reach the file system unchanged.
    const std::string Name = Path("caf\xe9.zel");
    WriteText(Name, "[{A}]\nTitle=Latin\nGUID={A}\n[Content]\nCount=1\n1={A}\n");
    const TRun R = Run({"--list", Name});
    EXPECT_EQ(0, R.Status) << R.Err;
    EXPECT_EQ(0u, R.Out.find("Latin\t")) << R.Out;
}
#endif

TEST_F(CommandLineTest, listAndCheck_followFileOrderAndReportMissingFiles) {
    WriteText(Path("in/here.morvan"), "");
    WriteText(Path("r.zel"),
              "[{A}]\nTitle=Alpha\nAuthor=Ann\nLocalFile=" + Path("gone.morvan") +
                  "\nGUID={A}\n"
                  "[{B}]\nTitle=Beta\nSubject=S\nSummary=Sum\nCategory=C\nSubCategory=SC\nURL=u\n"
                  "LocalFile=" +
                  Path("in/here.morvan") +
                  "\nGUID={B}\n"
                  "[Content]\nCount=2\n1={B}\n2={A}\n");
    const std::string Before = ReadText(Path("r.zel"));

    TRun R = Run({"--list", Path("r.zel")});
    EXPECT_EQ(0, R.Status);
    // The entries are listed in [Content] order, B before A, with fields separated by tabs. Beta's
    // missing Author is shown as "Unknown" and Alpha's missing Subject as "Script".
    EXPECT_EQ("Beta\tUnknown\tS\tSum\tC\tSC\tu\t" + Path("in/here.morvan") +
                  "\t{B}\n"
                  "Alpha\tAnn\tScript\t\t\t\t\t" +
                  Path("gone.morvan") + "\t{A}\n",
              R.Out);

    R = Run({"--check", Path("r.zel")});
    // --check exits 1 and prints the title and path of each entry whose local file is missing.
    // Once that file exists, it exits 0 and prints nothing.
    EXPECT_EQ(1, R.Status);
    EXPECT_EQ("Alpha\t" + Path("gone.morvan") + "\n", R.Out);
    WriteText(Path("gone.morvan"), "");
    R = Run({"--check", Path("r.zel")});
    EXPECT_EQ(0, R.Status);
    EXPECT_EQ("", R.Out);

    // Neither mode rewrites the repository or creates a configuration file.
    EXPECT_EQ(Before, ReadText(Path("r.zel")));
    EXPECT_FALSE(fs::exists(Config()));
}

TEST_F(CommandLineTest, listOrCheckOfMissingFile_isAnErrorNamingTheFile) {
    for (const char *Mode : {"--list", "--check"}) {
        SCOPED_TRACE(Mode);
        const TRun R = Run({Mode, Path("missing.zel")});
        EXPECT_EQ(2, R.Status);
        EXPECT_EQ("", R.Out);
        EXPECT_EQ(1u, Lines(R.Err).size());
        EXPECT_NE(std::string::npos, R.Err.find(Path("missing.zel"))) << R.Err;
    }
}

TEST_F(CommandLineTest, add_importsAsADropSavesAndLeavesConfigurationAlone) {
    UseSettings(true);
    const std::string Settings = ReadText(Config());
    WriteText(Path("in/My Demo.morvan"), "[Properties]\nTitle=Hello\nAuthor=Ann\n");
    WriteText(Path("in/pack.vexa"), "packed");
    WriteText(Path("in/notes.quillet"), "[Properties]\nTitle=Q\n");

    WriteText(Path("in/readme.txt"), "text");
    TRun R = Run({"--add", Path("new.zel"), Path("in/My Demo.morvan"), Path("in/missing.morvan"),
                  Path("in/notes.quillet"), Path("in/pack.vexa"), Path("in/readme.txt")});
    EXPECT_EQ(0, R.Status) << R.Err;
    // Each skipped file gets its own line, but the run still exits 0.
    EXPECT_EQ("zel-editor: " + Path("in/missing.morvan") + ": not added: no such file\n" + "zel-editor: " +
                  Path("in/notes.quillet") + ": not added: this kind is added through the entry dialog\n" +
                  "zel-editor: " + Path("in/readme.txt") +
                  ": not added: not a script file (--add adds *.morvan and *.vexa files)\n",
              R.Err);
    const std::vector<std::string> Added = Lines(R.Out);
    ASSERT_EQ(2u, Added.size()) << R.Out;
    // The URL is the configured root plus the copied file's name, "My Demo.morvan" becoming
    // "my-demo.morvan". The local path points to the copy in repo.
    EXPECT_EQ(0u, Added[0].find("Hello\tAnn\t\t\t\t\thttp://h/s/my-demo.morvan\t" +
                                Path("repo/my-demo.morvan") + "\t{"))
        << Added[0];
    EXPECT_EQ(0u, Added[1].find("pack\t")) << Added[1];
    EXPECT_TRUE(fs::exists(Path("repo/notes.quillet")));

    // pack.vexa was copied into repo on the first run, so it is found there and reported as listed
    // already.
    R = Run({"--add", Path("new.zel"), Path("in/pack.vexa")}); // already listed under the repository path
    EXPECT_EQ(0, R.Status);
    EXPECT_EQ("", R.Out);
    EXPECT_EQ("zel-editor: " + Path("in/pack.vexa") + ": not added: the repository lists it already\n",
              R.Err);
    R = Run({"--list", Path("new.zel")});
    EXPECT_EQ(Added, Lines(R.Out));
    // A new repository's title is the file's name without its extension.
    EXPECT_NE(std::string::npos, ReadText(Path("new.zel")).find("[Properties]\r\nTitle=new\r\n"));
    EXPECT_EQ(Settings, ReadText(Config()));
}

// The script already lies in the repository folder, so it is copied onto itself. The test expects
// the window's warning and the entry still listed with its repo path.
TEST_F(CommandLineTest, addWithFailedCopy_warnsWithTheWindowTextAndGoesOn) {
    UseSettings(true);
    WriteText(Path("repo/clean.morvan"), "[Properties]\nTitle=Clean\n");
    const TRun R = Run({"--add", Path("r.zel"), Path("repo/clean.morvan")});
    EXPECT_EQ(0, R.Status);
    EXPECT_NE(std::string::npos, R.Err.find("There was an issue copying the file to the local repository!"))
        << R.Err;
    EXPECT_NE(std::string::npos, R.Out.find("\t" + Path("repo/clean.morvan") + "\t")) << R.Out;
}

TEST_F(CommandLineTest, addToFileThatCannotBeWritten_failsBeforeCopyingAnything) {
    UseSettings(true);
    WriteText(Path("in/a.morvan"), "[Properties]\nTitle=A\n");
    fs::create_directories(Path("folder.zel"));
    // A target in a folder that does not exist, and a target that is a folder, must both fail
    // before anything is copied to repo.
    for (const std::string &Target : {Path("no-such-folder/r.zel"), Path("folder.zel")}) {
        SCOPED_TRACE(Target);
        const TRun R = Run({"--add", Target, Path("in/a.morvan")});
        EXPECT_EQ(2, R.Status);
        EXPECT_EQ("", R.Out);
        EXPECT_EQ(1u, Lines(R.Err).size());
        EXPECT_NE(std::string::npos, R.Err.find(Target)) << R.Err;
        EXPECT_FALSE(fs::exists(Path("repo/a.morvan")));
    }
}

TEST_F(CommandLineTest, addWithRelativeScriptPath_recordsTheFullPath) {
    UseSettings(false);
    WriteText(Path("in/rel.morvan"), "[Properties]\nTitle=Rel\n");
    // The relative path is resolved against Root, the child's working directory, and the "./" and
    // "../" parts are removed.
    const TRun R = Run({"--add", "r.zel", "./in/../in/rel.morvan"});
    EXPECT_EQ(0, R.Status) << R.Err;
    EXPECT_NE(std::string::npos, R.Out.find("\t" + Path("in/rel.morvan") + "\t")) << R.Out;
    EXPECT_TRUE(fs::exists(Path("r.zel")));
}

#ifndef _WIN32
// An output that cannot be written is no success.
TEST_F(CommandLineTest, outputThatCannotBeWritten_exitsTwoWithAMessage) {
    // Any write to /dev/full fails, which stands for an output that cannot be written.
    if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full here";
    WriteText(Path("r.zel"), "[{A}]\nTitle=A\nGUID={A}\n[Content]\nCount=1\n1={A}\n");
    StdoutTo = "/dev/full";
    for (const std::vector<std::string> &Args :
         {std::vector<std::string>{"--list", Path("r.zel")}, std::vector<std::string>{"--help"},
          std::vector<std::string>{"--version"}}) {
        SCOPED_TRACE(Args.front());
        const TRun R = Run(Args);
        EXPECT_EQ(2, R.Status);
        EXPECT_NE(std::string::npos, R.Err.find("cannot write the output")) << R.Err;
    }
}

// The message of a refused in-place save names the cache folder and why no copy could be made.
TEST_F(CommandLineTest, addThatCannotKeepACopy_namesTheCacheFolder) {
    UseSettings(false);
    WriteText(Path("r.zel"), "[Content]\nCount=0\n");
    // The second hard link makes the save happen in place.
    fs::create_hard_link(Path("r.zel"), Path("link.zel")); // written in place
    WriteText(Path("in/a.morvan"), "[Properties]\nTitle=A\n");
    WriteText(Path("blocker"), "");
    // The cache folder would lie under a plain file, so it cannot be created and the error reads
    // "Not a directory".
    SetEnvironment("XDG_CACHE_HOME", Path("blocker/cache"));
    const TRun R = Run({"--add", Path("r.zel"), Path("in/a.morvan")});
    EXPECT_EQ(2, R.Status);
    EXPECT_NE(std::string::npos, R.Err.find("\"" + Path("blocker/cache/zel-editor/") + "\"")) << R.Err;
    EXPECT_NE(std::string::npos, R.Err.find("Not a directory")) << R.Err;
    EXPECT_EQ("[Content]\nCount=0\n", ReadText(Path("r.zel")));
}
#endif

// --add does not save over a file whose load dropped bytes or that is no repository.
TEST_F(CommandLineTest, addToAFileThatIsNoRepository_writesNothingAndExitsTwo) {
    UseSettings(false);
    WriteText(Path("in/a.morvan"), "[Properties]\nTitle=A\n");
    const struct {
        int line;
        std::string Text;
    } cases[] = {
        {__LINE__, "; a comment above the first section\n[Content]\nCount=0\n"},
        {__LINE__, "[Properties]\nTitle=a\n[Properties]\nTitle=b\n"},
        {__LINE__, std::string("[Content]\nCount=0\n\0\0", 20)},
        {__LINE__, "[Other]\nKey=1\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        WriteText(Path("r.zel"), c.Text);
        const TRun R = Run({"--add", Path("r.zel"), Path("in/a.morvan")});
        EXPECT_EQ(2, R.Status);
        EXPECT_EQ("", R.Out);
        EXPECT_NE(std::string::npos, R.Err.find("does not look like a ZEL repository")) << R.Err;
        // The file is left byte for byte as it was.
        EXPECT_EQ(c.Text, ReadText(Path("r.zel")));
    }
}

// --add, like a drop, does not add a script that is listed already.
TEST_F(CommandLineTest, addOfTheSameScriptTwice_addsItOnce) {
    UseSettings(true);
    WriteText(Path("in/Hello World.morvan"), "[Properties]\nTitle=Hello\n");
    EXPECT_EQ(0, Run({"--add", Path("r.zel"), Path("in/Hello World.morvan")}).Status);
    const TRun R = Run({"--add", Path("r.zel"), Path("in/Hello World.morvan")});
    EXPECT_EQ(0, R.Status);
    EXPECT_EQ("", R.Out);
    EXPECT_NE(std::string::npos, R.Err.find("the repository lists it already")) << R.Err;
    EXPECT_EQ(1u, Lines(Run({"--list", Path("r.zel")}).Out).size());
}

// --list and --check warn of the copy an interrupted save left; --add
// refuses to save over the file and says how to restore it.
TEST_F(CommandLineTest, interruptedSave_isWarnedOfAndBlocksAdd) {
    UseSettings(false);
    const std::string Whole = "[{A}]\nTitle=A\nGUID={A}\n[Content]\nCount=1\n1={A}\n";
    // Only the first 20 bytes are written, which leaves a truncated repository.
    WriteText(Path("r.zel"), Whole.substr(0, 20));
    WriteText(Path("in/a.morvan"), "[Properties]\nTitle=A\n");
    fs::create_directories(fs::u8path(BackupFolder()));
    // A copy whose name starts with the repository's backup prefix, as an interrupted save would
    // leave it.
    const std::string Copy = SafeFilePaths::BackupPrefix(Path("r.zel")) + "0badcafe";
    WriteText(Copy, Whole);
    for (const char *Mode : {"--list", "--check"}) {
        SCOPED_TRACE(Mode);
        const TRun R = Run({Mode, Path("r.zel")});
        EXPECT_NE(std::string::npos, R.Err.find("was interrupted")) << R.Err;
        EXPECT_NE(std::string::npos, R.Err.find(Copy)) << R.Err;
    }
    const TRun R = Run({"--add", Path("r.zel"), Path("in/a.morvan")});
    EXPECT_EQ(2, R.Status);
    EXPECT_NE(std::string::npos, R.Err.find("Restore it")) << R.Err;
    // --add leaves both the truncated file and the backup copy as they were.
    EXPECT_EQ(Whole.substr(0, 20), ReadText(Path("r.zel")));
    EXPECT_TRUE(fs::exists(fs::u8path(Copy)));
}
