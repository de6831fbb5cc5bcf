// What a save keeps of the file it replaces, and what a failed or killed save leaves behind.
#include "FaultyFiles.h"
#include "TestFiles.h"
#include "uBigIni.h"
#include "uSafeFile.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>
#include <system_error>

#include <sys/stat.h>
#include <sys/types.h>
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
    EXPECT_EQ(1u, RegularFilesIn(Backups())); // the earlier failure's copy stays for the user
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
