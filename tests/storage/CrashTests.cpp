// Saves killed at random moments and saves onto a full file system: the repository is always
// whole, as it was or as it was being saved, or its old content waits whole in the cache folder.
#include "FaultyFiles.h"
#include "TestFiles.h"
#include "uBigIni.h"
#include "uSafeFile.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <random>
#include <string>
#include <system_error>
#include <thread>

#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

class CrashTest : public TTempFolderTest {
protected:
    // Thousands of megabytes are written: a memory file system keeps that quick where there is one.
    fs::path BaseFolder() const override {
        return access("/dev/shm", W_OK) == 0 ? fs::path("/dev/shm") : TTempFolderTest::BaseFolder();
    }

    // Starts the saver; returns its process id once it has printed Word (or has ended).
    pid_t StartSaver(const char *Mode, const std::string &File, const char *Tag,
                     const char *Word = "saving") {
        int Pipe[2];
        if (pipe(Pipe) != 0) return -1;
        const pid_t Pid = fork();
        if (Pid == 0) {
            dup2(Pipe[1], STDOUT_FILENO);
            close(Pipe[0]), close(Pipe[1]);
            execl(ZEL_CRASH_SAVER, ZEL_CRASH_SAVER, Mode, File.c_str(), Tag, static_cast<char *>(nullptr));
            _exit(127);
        }
        close(Pipe[1]);
        std::string Said;
        char Piece[64];
        for (ssize_t Got;
             Said.find(Word) == std::string::npos && (Got = read(Pipe[0], Piece, sizeof Piece)) > 0;)
            Said.append(Piece, static_cast<std::size_t>(Got));
        close(Pipe[0]);
        return Pid;
    }
    static int Wait(pid_t Pid) {
        int Status = 0;
        waitpid(Pid, &Status, 0);
        return Status;
    }
    void Make(const std::string &File, const char *Tag) {
        const pid_t Pid = StartSaver("make", File, Tag);
        const int Status = Wait(Pid);
        ASSERT_TRUE(WIFEXITED(Status) && WEXITSTATUS(Status) == 0);
    }

    // Kills a save of the repository made with tag "new" over the one made with "old" Trials
    // times at random moments after the saver printed Word; Check judges what each kill left.
    template <class TCheck>
    void KillSaves(const char *Mode, TCheck Check, int Trials = 100, const char *Word = "saving") {
        fs::create_directory(Path("refs"));
        fs::create_directory(Path("repo"));
        const std::string Old = Path("refs/old.zel"), New = Path("refs/new.zel"), File = Path("repo/r.zel");
        Make(Old, "old");
        Make(New, "new");
        OldText = ReadText(Old), NewText = ReadText(New);
        ASSERT_NE(OldText, NewText);

        // One whole save sets the span over which the kills fall.
        fs::copy_file(Old, File, fs::copy_options::overwrite_existing);
        const pid_t First = StartSaver(Mode, File, "new", Word);
        const auto Start = Clock::now();
        ASSERT_EQ(0, Wait(First));
        const auto Span = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - Start);
        ASSERT_EQ(NewText, ReadText(File));

        std::mt19937 Random(20241214);
        for (int Trial = 0; Trial < Trials; ++Trial) {
            SCOPED_TRACE(Trial);
            fs::copy_file(Old, File, fs::copy_options::overwrite_existing);
            const pid_t Pid = StartSaver(Mode, File, "new", Word);
            std::this_thread::sleep_for(std::chrono::microseconds(Random() % (Span.count() * 6 / 5 + 1)));
            kill(Pid, SIGKILL);
            Wait(Pid);
            Check(ReadText(File));
            if (HasFailure()) return;
            fs::remove_all(Path("cache"));
        }
    }

    std::string OldText, NewText;
};

TEST_F(CrashTest, killedAtomicSave_leavesTheOldOrTheNewFileAndNothingElse) {
    // The temporary file gets its name one system call before the rename: a kill between the two
    // leaves it, whole and flushed, beside the old file. Anything else left is a fault.
    int Named = 0;
    KillSaves("atomic", [&](const std::string &Text) {
        EXPECT_TRUE(Text == OldText || Text == NewText) << Text.size() << " bytes";
        for (const auto &Entry : fs::directory_iterator(Path("repo"))) {
            const std::string Name = Entry.path().filename().string();
            if (Name == "r.zel") continue;
            EXPECT_TRUE(Name.rfind(".r.zel.", 0) == 0 && ReadText(Entry.path().string()) == NewText)
                << Name << " left behind";
            fs::remove(Entry.path());
            ++Named;
        }
    });
    std::printf("%d of 100 kills fell between naming and renaming\n", Named);
}

TEST_F(CrashTest, killedInPlaceSave_leavesAWholeFileOrTheOldOneInTheCache) {
    int Recovered = 0;
    KillSaves("inplace", [&](const std::string &Text) {
        if (Text == OldText || Text == NewText) return;
        bool Kept = false;
        std::error_code Missing;
        for (fs::directory_iterator Copy(Path("cache/zel-editor"), Missing), End; !Missing && Copy != End;
             ++Copy)
            Kept = Kept || ReadText(Copy->path().string()) == OldText;
        EXPECT_TRUE(Kept) << "a cut file (" << Text.size() << " bytes) and no whole copy";
        ++Recovered;
    });
    std::printf("%d of 100 kills needed the copy in the cache\n", Recovered);
}

// Fifty kills aimed at the write of an in-place save each leave the file whole or the
// old one offered for restoring at the next load (InterruptedSaveCopy), never a silent cut file;
// a partial copy is never offered.
TEST_F(CrashTest, killedInPlaceWrite_leavesAWholeFileOrARestoreOffered) {
    int Whole = 0, Offered = 0, Cut = 0;
    KillSaves(
        "inplace",
        [&](const std::string &Text) {
            const std::string Copy = InterruptedSaveCopy(Path("repo/r.zel"));
            if (Copy.empty()) {
                EXPECT_TRUE(Text == OldText || Text == NewText)
                    << "a cut file (" << Text.size() << " bytes), no copy";
                ++Whole;
                return;
            }
            EXPECT_EQ(std::string::npos, Copy.find(".part")) << Copy;
            EXPECT_TRUE(ReadText(Copy) == OldText) << Copy << " is not the old file";
            ++Offered;
            Cut += Text != OldText && Text != NewText;
        },
        50, "writing");
    std::printf("of 50 kills during the write: %d left a whole file and no copy, %d a restore offered "
                "(%d of them a cut file)\n",
                Whole, Offered, Cut);
}

// A file system of 1 MiB, mounted over a folder of the test; skipped where the test may not mount.
class FullDiskTest : public TTempFolderTest {
protected:
    void SetUp() override {
        TTempFolderTest::SetUp();
        Disk = Path("disk");
        fs::create_directory(Disk);
        if (mount("zel-test", Disk.c_str(), "tmpfs", 0, "size=1m") != 0)
            GTEST_SKIP() << "cannot mount a small file system here";
        Mounted = true;
    }
    void TearDown() override {
        if (Mounted) umount2(Disk.c_str(), MNT_DETACH);
        TTempFolderTest::TearDown();
    }
    void SaveTooMuch(FaultyIni &Ini, const std::string &Old) {
        Ini.WriteString("S", "k", std::string(1200 * 1024, 'n'));
        try {
            Ini.UpdateFile();
            FAIL() << "no error";
        } catch (const std::system_error &Error) {
            EXPECT_EQ(std::errc::no_space_on_device, Error.code()) << Error.what();
        }
        EXPECT_TRUE(Ini.Modified());
        const std::string Left = ReadText(Disk + "/r.zel");
        EXPECT_TRUE(Left == Old) << "the file now holds " << Left.size() << " bytes";
        EXPECT_EQ(1u, RegularFilesIn(Disk));
    }

    std::string Disk;
    bool Mounted = false;
};

TEST_F(FullDiskTest, atomicSave_failsAndLeavesTheFileWhole) {
    const std::string Old = "[S]\r\nk=" + std::string(500 * 1024, 'o') + "\r\n";
    WriteText(Disk + "/r.zel", Old);
    FaultyIni Ini(Disk + "/r.zel");
    SaveTooMuch(Ini, Old);
}

TEST_F(FullDiskTest, inPlaceSave_failsBeforeWritingAndKeepsNoCopy) {
    const std::string Old = "[S]\r\nk=" + std::string(500 * 1024, 'o') + "\r\n";
    WriteText(Disk + "/r.zel", Old);
    FaultyIni Ini(Disk + "/r.zel");
    Ini.NoTempFile = true;
    SaveTooMuch(Ini, Old);
    EXPECT_EQ(0u, RegularFilesIn(Path("cache/zel-editor")));
}

} // namespace
