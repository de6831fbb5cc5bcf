/*
 * Checks the platform-dependent shell helpers: the path separator that AddBackslash appends, the
 * folder of the running program, GUID text built from fixed and from fresh bytes, login names
 * capped in length, and the per-user configuration folder that ShellFolder takes from the
 * environment. Windows-only and POSIX-only cases skip themselves on the other platform with
 * GTEST_SKIP. The ShellFolderTest fixture records XDG_CONFIG_HOME and HOME when it is built and
 * puts them back in TearDown, so its tests may set or clear them freely.
 */
#include "ShellHelpers.h"
#include "ShellPlatform.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <set>
#include <string>

#ifndef _WIN32
#include <pwd.h>
#include <unistd.h>
#endif

using namespace ShellHelpers;

namespace {
#ifdef _WIN32
// The native separator. Expected values are built from it, so one table serves both platforms.
const std::string Sep = "\\";
#else
const std::string Sep = "/";
#endif
} // namespace

// Each row carries its own __LINE__, which SCOPED_TRACE prints when the row fails. The rows show
// the separator is added only to non-empty text that does not already end in one. A trailing space
// does not count as an ending, and separators already doubled at the end are kept as they are.
TEST(AddBackslash, caseTable_appendsSeparatorOnce) {
    const struct {
        int line;
        std::string path, expected;
    } cases[] = {
        {__LINE__, "", ""},
        {__LINE__, "scripts", "scripts" + Sep},
        {__LINE__, "scripts" + Sep, "scripts" + Sep},
        {__LINE__, Sep, Sep},
        {__LINE__, "a" + Sep + "b" + Sep + Sep, "a" + Sep + "b" + Sep + Sep},
        {__LINE__, "dir ", "dir " + Sep},
        {__LINE__, "C:/Users/a/", "C:/Users/a/"}, // '/' ends a path on Windows too
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "line " << c.line);
        EXPECT_EQ(c.expected, AddBackslash(c.path));
    }
}

// The folder must end in the separator, so the program file name is appended directly. u8path
// makes the filesystem read the folder as UTF-8.
TEST(ProgramFolder, runningTest_givesTheFolderOfItsProgramFile) {
#ifdef _WIN32
    const std::string ProgramFile = "zel_shell_tests.exe";
#else
    const std::string ProgramFile = "zel_shell_tests";
#endif
    const std::string Folder = ProgramFolder();
    ASSERT_FALSE(Folder.empty());
    EXPECT_EQ(Sep.back(), Folder.back());
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::u8path(Folder + ProgramFile)));
}

// The expected strings show the bytes printed in order as upper-case hex in 8-4-4-4-12 groups. The
// high nibble of byte 6 is forced to 4 and the top two bits of byte 8 to 10. So zeros give 4000
// and 8000, all 0xFF give 4FFF and BFFF, and in the counting bytes 0x07 becomes 0x47 and 0x09
// becomes 0x89.
TEST(FormatGUID, fixedBytes_giveVersion4RegistryForm) {
    std::array<uint8_t, 16> zeros{}, ones{}, counting{};
    ones.fill(0xFF);
    for (size_t i = 0; i < counting.size(); ++i)
        counting[i] = static_cast<uint8_t>(i + 1);
    EXPECT_EQ("{00000000-0000-4000-8000-000000000000}", Platform::FormatGUID(zeros));
    EXPECT_EQ("{FFFFFFFF-FFFF-4FFF-BFFF-FFFFFFFFFFFF}", Platform::FormatGUID(ones));
    EXPECT_EQ("{01020304-0506-4708-890A-0B0C0D0E0F10}", Platform::FormatGUID(counting));
}

// Two thousand fresh GUIDs must each have the registry form and no two may be equal.
TEST(NewGUIDText, manyCalls_giveDistinctWellFormedGUIDs) {
    std::set<std::string> seen;
    for (int i = 0; i < 2000; ++i) {
        const std::string guid = NewGUIDText();
        SCOPED_TRACE(guid);
        ASSERT_EQ(38u, guid.size());
        for (size_t p = 0; p < guid.size(); ++p) {
            const char c = guid[p];
            if (p == 0)
                EXPECT_EQ('{', c);
            else if (p == 37)
                EXPECT_EQ('}', c);
            else if (p == 9 || p == 14 || p == 19 || p == 24)
                EXPECT_EQ('-', c);
            else
                EXPECT_TRUE((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')) << "at " << p;
        }
        // Position 15 is the version digit. Position 20 opens the fourth group, whose top two bits
        // 10 allow only 8, 9, A or B.
        EXPECT_EQ('4', guid[15]);
        EXPECT_NE(std::string::npos, std::string("89AB").find(guid[20]));
        seen.insert(guid);
    }
    // The set drops duplicates, so a size below 2000 means some GUID was produced twice.
    EXPECT_EQ(2000u, seen.size());
}

// A null or empty name gives empty text. Twenty bytes pass unchanged while twenty-one give empty
// text, so an overlong name is dropped whole rather than cut to the limit.
TEST(FittedLoginName, caseTable_emptyWhenMissingOrTooLong) {
    const std::string twenty(20, 'u');
    EXPECT_EQ("", Platform::FittedLoginName(nullptr));
    EXPECT_EQ("", Platform::FittedLoginName(""));
    EXPECT_EQ("alice", Platform::FittedLoginName("alice"));
    EXPECT_EQ(twenty, Platform::FittedLoginName(twenty.c_str()));
    EXPECT_EQ("", Platform::FittedLoginName((twenty + "x").c_str()));
}

// The expected name goes through the same length rule, so a USERNAME longer than 20 bytes is
// expected back as empty text.
TEST(LoginUserName, windowsUser_givesTheNameTheSystemReports) {
#ifndef _WIN32
    GTEST_SKIP() << "GetUserNameW is Windows's";
#else
    const char *Name = std::getenv("USERNAME");
    ASSERT_NE(nullptr, Name);
    EXPECT_EQ(Platform::FittedLoginName(Name), LoginUserName());
#endif
}

// The folder name is matched in any letter case. An absolute APPDATA ending in a backslash comes
// back as set. A relative one is passed over for the roaming known folder. APPDATA is restored
// before the last check, where an unknown name gives the separator alone.
TEST(ShellFolder, windowsAppData_isTheVariableElseTheRoamingKnownFolder) {
#ifndef _WIN32
    GTEST_SKIP() << "APPDATA and the roaming known folder are Windows's";
#else
    const char *Saved = std::getenv("APPDATA");
    ASSERT_NE(nullptr, Saved);
    const std::string Roaming = Saved;
    EXPECT_EQ(AddBackslash(Roaming), ShellFolder("appdata"));
    _putenv_s("APPDATA", "C:\\zel-cfg\\");
    EXPECT_EQ("C:\\zel-cfg\\", ShellFolder("AppData"));
    _putenv_s("APPDATA", "relative");
    EXPECT_EQ(AddBackslash(Roaming), ShellFolder("AppData")); // Windows keeps both the same
    _putenv_s("APPDATA", Roaming.c_str());
    EXPECT_EQ("\\", ShellFolder("Desktop"));
#endif
}

// getpwuid can return null; the expected name is then empty text.
TEST(LoginUserName, effectiveUser_givesPasswordDatabaseName) {
#ifdef _WIN32
    GTEST_SKIP() << "the password database is POSIX";
#else
    const passwd *entry = getpwuid(geteuid());
    const std::string expected = entry ? Platform::FittedLoginName(entry->pw_name) : "";
    EXPECT_EQ(expected, LoginUserName());
#endif
}

namespace {

// Sets or clears environment variables for one test and restores them afterwards.
class ShellFolderTest : public testing::Test {
protected:
    // Skipping here keeps the test body from running on Windows.
    void SetUp() override {
#ifdef _WIN32
        GTEST_SKIP() << "XDG_CONFIG_HOME, HOME and the password database are POSIX";
#endif
    }
    // Restores the values captured when the fixture was built and unsets any that were absent, so
    // Set calls on these two variables do not carry over into the next test.
    void TearDown() override {
        Restore("XDG_CONFIG_HOME", savedConfigHome);
        Restore("HOME", savedHome);
    }
    // A null value removes the variable. setenv's last argument 1 overwrites an existing value.
    static void Set(const char *name, const char *value) {
#ifdef _WIN32
        _putenv_s(name, value ? value : "");
#else
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
#endif
    }

private:
    // Copies the value, because the pointer getenv returns may not stay valid once the environment
    // changes.
    static std::optional<std::string> Saved(const char *name) {
        const char *value = std::getenv(name);
        return value ? std::optional<std::string>(value) : std::nullopt;
    }
    static void Restore(const char *name, const std::optional<std::string> &value) {
        Set(name, value ? value->c_str() : nullptr);
    }
    // Member initializers run when the fixture is constructed, which is before SetUp and before
    // the test touches the environment.
    std::optional<std::string> savedConfigHome = Saved("XDG_CONFIG_HOME");
    std::optional<std::string> savedHome = Saved("HOME");
};

} // namespace

// The rows show that XDG_CONFIG_HOME is used when it is absolute, with a separator added. When it
// is unset, empty or relative, HOME plus .config/ is used instead, and a HOME of / gives /.config/
// with no doubled slash. Both letter cases of the name must give the same folder.
TEST_F(ShellFolderTest, environmentTable_givesConfigFolderWithSeparator) {
    const struct {
        int line;
        const char *configHome, *home, *expected;
    } cases[] = {
        {__LINE__, "/tmp/zel-cfg", "/home/u", "/tmp/zel-cfg/"},
        {__LINE__, "/tmp/zel-cfg/", "/home/u", "/tmp/zel-cfg/"},
        {__LINE__, nullptr, "/home/u", "/home/u/.config/"},
        {__LINE__, "", "/home/u/", "/home/u/.config/"},
        {__LINE__, "relative/cfg", "/home/u", "/home/u/.config/"},
        {__LINE__, nullptr, "/", "/.config/"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "line " << c.line);
        // A null entry unsets the variable rather than setting it to empty text.
        Set("XDG_CONFIG_HOME", c.configHome);
        Set("HOME", c.home);
        EXPECT_EQ(c.expected, ShellFolder("AppData"));
        EXPECT_EQ(c.expected, ShellFolder("appdata"));
    }
}

// With XDG_CONFIG_HOME unset and HOME unset, empty or relative, the home folder comes from the
// effective user's password entry. If that entry is absent or its folder is not absolute, the
// result is the separator alone. The expected value is worked out here because it depends on the
// machine.
TEST_F(ShellFolderTest, noUsableHome_fallsBackToPasswordDatabase) {
#ifndef _WIN32
    const passwd *entry = getpwuid(geteuid());
    const std::string dir = entry && entry->pw_dir[0] == '/' ? entry->pw_dir : "";
    const std::string expected = dir.empty() ? "/" : AddBackslash(dir) + ".config/";
    Set("XDG_CONFIG_HOME", nullptr);
    for (const char *home : {static_cast<const char *>(nullptr), "", "relative"}) {
        SCOPED_TRACE(home ? home : "(unset)");
        Set("HOME", home);
        EXPECT_EQ(expected, ShellFolder("AppData"));
    }
#endif
}

// Only AppData in some letter case is recognised. A trailing space, extra words or a shortened
// name give the separator alone even though XDG_CONFIG_HOME is usable.
TEST_F(ShellFolderTest, unknownName_givesSeparatorAlone) {
    Set("XDG_CONFIG_HOME", "/tmp/zel-cfg");
    for (const char *name : {"Desktop", "", "AppData ", "Local AppData", "AppDat"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ("/", ShellFolder(name));
    }
}
