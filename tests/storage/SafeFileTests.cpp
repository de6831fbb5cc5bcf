// What a save keeps of the file it replaces, and what a failed or killed save leaves behind.
#include "FaultyFiles.h"
#include "TestFiles.h"
#include "uBigIni.h"
#include "uPosixFiles.h"
#include "uSafeFile.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

#include <grp.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

class SafeFile : public TTempFolderTest {
protected:
    std::string Backups() const { return Path("cache/zel-editor"); }
    void Save(FaultyIni &Ini, const std::string &Value) {
        Ini.WriteString("S", "k", Value);
        Ini.UpdateFile();
    }
};

// An access ACL as the kernel stores it: user::rw-, user:<Id>:rw-, group::r--, mask::rw-, other::r--.
std::string AccessAcl(std::uint32_t Id) {
    std::string Acl;
    auto Put32 = [&Acl](std::uint32_t V) { Acl.append(reinterpret_cast<const char *>(&V), 4); };
    auto Entry = [&](std::uint16_t Tag, std::uint16_t Perm, std::uint32_t Who) {
        Acl.append(reinterpret_cast<const char *>(&Tag), 2);
        Acl.append(reinterpret_cast<const char *>(&Perm), 2);
        Put32(Who);
    };
    Put32(2);
    Entry(0x01, 6, ~0u);
    Entry(0x02, 6, Id);
    Entry(0x04, 4, ~0u);
    Entry(0x10, 6, ~0u);
    Entry(0x20, 4, ~0u);
    return Acl;
}

std::string Attribute(const std::string &File, const char *Name) {
    char Value[256];
    const ssize_t Size = getxattr(File.c_str(), Name, Value, sizeof Value);
    return Size < 0 ? std::string("<none>") : std::string(Value, static_cast<std::size_t>(Size));
}

} // namespace

TEST_F(SafeFile, atomicWrite_namesNothingInTheFolderUntilItCommits) {
    const std::string FileName = Path("a.ini");
    WriteText(FileName, "old");
    {
        TSafeFile File(FileName, TFallback::InPlace);
        File.Open();
        File.Write("new", 3);
        // A process killed now leaves no temporary file.
        EXPECT_EQ(1u, RegularFilesIn(Root));
        File.Commit();
    }
    EXPECT_EQ("new", ReadText(FileName));
    EXPECT_EQ(1u, RegularFilesIn(Root));
}

TEST_F(SafeFile, atomicWrite_keepsAttributesAclAndGroup) {
    const std::string FileName = Path("a.ini");
    WriteText(FileName, "[S]\r\nk=1\r\n");
    const std::string Acl = AccessAcl(65534);
    if (setxattr(FileName.c_str(), "user.origin", "zel", 3, 0) != 0 ||
        setxattr(FileName.c_str(), "system.posix_acl_access", Acl.data(), Acl.size(), 0) != 0)
        GTEST_SKIP() << "this file system keeps no extended attributes or ACLs: " << std::strerror(errno);
    const bool Regrouped = chown(FileName.c_str(), static_cast<uid_t>(-1), 65534) == 0;
    struct stat Before {};
    ASSERT_EQ(0, stat(FileName.c_str(), &Before));

    FaultyIni Ini(FileName);
    Save(Ini, "2");

    struct stat After {};
    ASSERT_EQ(0, stat(FileName.c_str(), &After));
    EXPECT_NE(Before.st_ino, After.st_ino); // replaced, not written in place
    EXPECT_EQ("zel", Attribute(FileName, "user.origin"));
    EXPECT_EQ(Acl, Attribute(FileName, "system.posix_acl_access"));
    EXPECT_EQ(Before.st_mode, After.st_mode);
    if (Regrouped) {
        EXPECT_EQ(65534u, After.st_gid);
    }
}

TEST_F(SafeFile, inPlaceWrite_keepsTheOldFileInTheCacheUntilItSucceeds) {
    const std::string FileName = Path("a.ini");
    const std::string Old = "[S]\r\nk=" + std::string(100000, 'o') + "\r\n\r\n";
    WriteText(FileName, Old);
    FaultyIni Ini(FileName);
    Ini.NoTempFile = true;
    Ini.FailAfter = 1000;
    const std::string New(50000, 'n');
    try {
        Save(Ini, New);
        FAIL() << "no error";
    } catch (const std::system_error &Error) {
        EXPECT_EQ(std::errc::no_space_on_device, Error.code());
        const std::string Message = Error.what();
        EXPECT_NE(std::string::npos, Message.find("\"" + FileName + "\"")) << Message;
        EXPECT_NE(std::string::npos, Message.find("\"" + Backups() + "/a.ini.")) << Message;
    }
    ASSERT_EQ(1u, RegularFilesIn(Backups()));
    EXPECT_EQ(Old, ReadText(fs::directory_iterator(Backups())->path().string()));
    EXPECT_TRUE(Ini.Modified());

    Ini.FailAfter = -1;
    Ini.UpdateFile();
    EXPECT_EQ("[S]\r\nk=" + New + "\r\n\r\n", ReadText(FileName));
    EXPECT_EQ(0u, RegularFilesIn(Backups())); // no copy outlives a completed save
    EXPECT_EQ(1u, RegularFilesIn(Root));
}

TEST_F(SafeFile, inPlaceWrite_ofAShorterTextLeavesNoTailAndNoCopy) {
    const std::string FileName = Path("a.ini");
    WriteText(FileName, "[S]\r\nk=" + std::string(5000, 'o') + "\r\n");
    FaultyIni Ini(FileName);
    Ini.NoTempFile = true;
    Save(Ini, "short");
    EXPECT_EQ("[S]\r\nk=short\r\n\r\n", ReadText(FileName));
    EXPECT_EQ(0u, RegularFilesIn(Backups()));
}

TEST_F(SafeFile, hardLinkedFile_isWrittenInPlaceSoItsLinksStayOneFile) {
    const std::string FileName = Path("a.ini"), Other = Path("b.ini");
    WriteText(FileName, "[S]\r\nk=1\r\n");
    fs::create_hard_link(FileName, Other);
    TBigIniFile Ini(FileName);
    Ini.WriteString("S", "k", "2");
    Ini.UpdateFile();
    EXPECT_EQ("[S]\r\nk=2\r\n\r\n", ReadText(Other));
    EXPECT_EQ(2u, fs::hard_link_count(FileName));
    EXPECT_EQ(0u, RegularFilesIn(Backups()));
}

TEST_F(SafeFile, notARegularFile_isRefusedBeforeOpeningIt) {
    ASSERT_EQ(0, mkfifo(Path("pipe.ini").c_str(), 0600));
    fs::create_directory(Path("dir.ini"));
    for (const std::string &Target : {Path("pipe.ini"), Path("dir.ini"), std::string("/dev/null")}) {
        SCOPED_TRACE(Target);
        TBigIniFile Ini(Target);
        Ini.WriteString("S", "k", "v");
        try {
            Ini.UpdateFile(); // a pipe nobody reads would block here
            FAIL() << "no error";
        } catch (const std::system_error &Error) {
            EXPECT_NE(std::string::npos, std::string(Error.what()).find("not a regular file"))
                << Error.what();
        }
    }
    EXPECT_TRUE(fs::is_fifo(Path("pipe.ini")));
    EXPECT_TRUE(fs::is_empty(Path("dir.ini")));
}

namespace {

// Runs Body in a forked child as the user and group nobody (65534) and returns its exit status;
// -1 when this process may not change its user (it is not root).
int RunAsNobody(const std::function<int()> &Body) {
    if (geteuid() != 0) return -1;
    const pid_t Pid = fork();
    if (Pid == 0) {
        if (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0) _exit(125);
        _exit(Body());
    }
    int Status = 0;
    waitpid(Pid, &Status, 0);
    return WIFEXITED(Status) ? WEXITSTATUS(Status) : 126;
}

// Saves k=2 into FileName: 0 when it saved, 1 when it failed with an error naming the file, 2 for
// any other failure.
int SaveTwo(const std::string &FileName) {
    try {
        TBigIniFile Ini(FileName);
        Ini.WriteString("S", "k", "2");
        Ini.UpdateFile();
        return 0;
    } catch (const std::system_error &Error) {
        return std::string(Error.what()).find("\"" + FileName + "\"") != std::string::npos ? 1 : 2;
    }
}

} // namespace

// No write bit for anyone means no save, for root (as CI runs) and for another user.
TEST_F(SafeFile, readOnlyFile_isNeverReplacedWhoeverSaves) {
    const struct {
        int line;
        const char *Name;
        bool AsNobody;
    } cases[] = {
        {__LINE__, "self.ini", false}, // root on CI, where access(W_OK) lets everything through
        {__LINE__, "nobody.ini", true},
    };
    fs::permissions(Root, fs::perms::all);
    for (const auto &C : cases) {
        SCOPED_TRACE(C.line);
        const std::string FileName = Path(C.Name);
        WriteText(FileName, "[S]\r\nk=1\r\n");
        if (C.AsNobody && geteuid() != 0) {
            std::printf("row %d skipped: only root can save as another user here\n", C.line);
            continue;
        }
        if (C.AsNobody) {
            ASSERT_EQ(0, chown(FileName.c_str(), 65534, 65534));
        }
        ASSERT_EQ(0, chmod(FileName.c_str(), 0444));
        const int Result = C.AsNobody ? RunAsNobody([&] { return SaveTwo(FileName); }) : SaveTwo(FileName);
        EXPECT_EQ(1, Result);
        EXPECT_EQ("[S]\r\nk=1\r\n", ReadText(FileName));
        EXPECT_EQ(0u, RegularFilesIn(Backups()));
    }
}

// The group: a user who is no member of the file's group cannot give it to a new file, so the
// save writes in place, which keeps it (as for hard links).
TEST_F(SafeFile, groupTheNewFileCannotGet_isKeptByWritingInPlace) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to save as a user who is no member of the file's group";
    fs::permissions(Root, fs::perms::all);
    const std::string FileName = Path("g.ini");
    WriteText(FileName, "[S]\r\nk=1\r\n");
    ASSERT_EQ(0, chown(FileName.c_str(), 65534, 0));
    ASSERT_EQ(0, chmod(FileName.c_str(), 0664));
    struct stat Before {};
    ASSERT_EQ(0, stat(FileName.c_str(), &Before));
    EXPECT_EQ(0, RunAsNobody([&] { return SaveTwo(FileName); }));
    struct stat After {};
    ASSERT_EQ(0, stat(FileName.c_str(), &After));
    EXPECT_EQ(0u, After.st_gid);
    EXPECT_EQ(Before.st_ino, After.st_ino);
    EXPECT_EQ("[S]\r\nk=2\r\n\r\n", ReadText(FileName));
    EXPECT_EQ(0u, RegularFilesIn(Backups()));
}

// A kill between naming and renaming leaves ".NAME.XXXXXXXX.tmp"; the next save removes exactly
// those of its own file.
TEST_F(SafeFile, nextSave_removesItsOwnStaleTemporaryFilesAndNothingElse) {
    WriteText(Path("a.ini"), "[S]\r\nk=1\r\n");
    const std::vector<std::string> Stale{".a.ini.0123abcd.tmp", ".a.ini.ffffffff.tmp"};
    const std::vector<std::string> Others{
        ".a.ini.0123abc.tmp",   ".a.ini.0123abcz.tmp",     ".b.ini.0123abcd.tmp", "a.ini.0123abcd.tmp",
        ".a.ini.0123abcd.tmpx", ".a.ini.0123abcd.tmp.old", ".a.ini.0123abcd0.tmp"};
    for (const auto &Names : {Stale, Others})
        for (const std::string &Name : Names)
            WriteText(Path(Name), "x");
    EXPECT_EQ(0, SaveTwo(Path("a.ini")));
    for (const std::string &Name : Stale)
        EXPECT_FALSE(fs::exists(Path(Name))) << Name;
    for (const std::string &Name : Others)
        EXPECT_TRUE(fs::exists(Path(Name))) << Name;
}

// The copy is on disk before the target is touched: the copy, its folder and each folder made for
// it, in the folder that names it.
TEST_F(SafeFile, backupCopy_isFlushedWithTheFoldersThatNameIt) {
    SetEnvironment("XDG_CACHE_HOME", Path("new/cache"));
    const std::string FileName = Path("a.ini");
    WriteText(FileName, "[S]\r\nk=1\r\n");
    std::vector<std::string> Synced;
    PosixFiles::Synced = [&Synced](const std::string &P) {
        Synced.push_back(fs::path(P).lexically_normal().string());
    };
    FaultyIni Ini(FileName);
    Ini.NoTempFile = true;
    Save(Ini, "2");
    PosixFiles::Synced = nullptr;
    auto Has = [&Synced](const std::string &P) {
        const std::string Normal = fs::path(P).lexically_normal().string();
        for (const std::string &S : Synced)
            if (S == Normal || S == Normal + "/") return true;
        return false;
    };
    ASSERT_FALSE(Synced.empty());
    EXPECT_NE(std::string::npos, Synced.front().find(".part")) << Synced.front(); // the copy itself
    for (const std::string &Folder : {Path("new/cache/zel-editor"), Path("new/cache"), Path("new"), Root})
        EXPECT_TRUE(Has(Folder)) << Folder;
    EXPECT_EQ(0u, RegularFilesIn(Path("new/cache/zel-editor")));
}

// A refused copy names the cache folder and the reason, not only the file.
TEST_F(SafeFile, inPlaceSaveWithNoCacheFolder_failsNamingTheFolderAndWhy) {
    WriteText(Path("blocker"), "");
    SetEnvironment("XDG_CACHE_HOME", Path("blocker/cache"));
    const std::string FileName = Path("a.ini");
    WriteText(FileName, "[S]\r\nk=1\r\n");
    FaultyIni Ini(FileName);
    Ini.NoTempFile = true;
    try {
        Save(Ini, "2");
        FAIL() << "no error";
    } catch (const TBackupError &Error) {
        const std::string Message = Error.what();
        EXPECT_NE(std::string::npos, Message.find("\"" + Path("blocker/cache/zel-editor/") + "\""))
            << Message;
        EXPECT_NE(std::string::npos, Message.find(std::strerror(ENOTDIR))) << Message;
        EXPECT_NE(std::string::npos, Message.find("\"" + FileName + "\"")) << Message;
    }
    EXPECT_EQ("[S]\r\nk=1\r\n", ReadText(FileName));
}
