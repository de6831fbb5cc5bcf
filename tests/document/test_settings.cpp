/*
 * Tests reading and writing the program settings: where the configuration file is found, the
 * defaults used without one, and how CopyToRepository is parsed. It also checks that a write keeps
 * foreign sections and raises on failure. The fixture's user folder is config/Morvan/ inside the
 * temporary folder, and the program folder holds a Morvan.cfg only where a test puts one.
 */
#include "DocumentTestSupport.h"

#include "uSettings.h"

#include <system_error>

class SettingsTest : public TTempFolderTest {
protected:
    std::string UserFolder() const { return Path("config/Morvan/"); }
};

// With no file anywhere, the file name points into the user folder, the local repository defaults
// to the script bank and the URL root ends in '/'. Reading alone does not create the folder.
TEST_F(SettingsTest, noConfigurationFile_givesDefaultsInUserFolder) {
    const TOptions O = ReadSettings(Path("program"));
    EXPECT_EQ(UserFolder() + "Morvan.cfg", O.ConfigFile);
    EXPECT_EQ(UserFolder() + Native("ScriptBank/"), O.ScriptBank);
    EXPECT_EQ(DefaultScriptBankURL, O.ScriptBankURL);
    EXPECT_EQ(O.ScriptBank, O.LocalRepository);
    EXPECT_EQ(DefaultURLRoot, O.URLRoot);
    EXPECT_EQ('/', O.URLRoot.back());
    EXPECT_TRUE(O.CopyToRepository);
    EXPECT_FALSE(std::filesystem::exists(UserFolder()));
}

// A Morvan.cfg in the program folder is used instead of the user folder. LocalRepository, not
// given there, follows ScriptBank.
TEST_F(SettingsTest, fileBesideProgram_winsOverUserFolder) {
    std::filesystem::create_directories(Path("program"));
    WriteText(Path("program/Morvan.cfg"), "[Settings]\nScriptBank=/bank/\n");
    const TOptions O = ReadSettings(Path("program"));
    EXPECT_EQ(Path("program/"), LocateConfigFolder(Path("program")));
    EXPECT_EQ(Path("program/Morvan.cfg"), O.ConfigFile);
    EXPECT_EQ("/bank/", O.ScriptBank);
    EXPECT_EQ("/bank/", O.LocalRepository);
}

// Only "0" reads as false; a non-numeric text and an empty value both read as true. The value sits
// in section [ZEL], not [Settings].
TEST_F(SettingsTest, copyToRepository_readsAnyNonZeroIntegerAsTrue) {
    const struct {
        int line;
        const char *Stored;
        bool Expected;
    } cases[] = {{__LINE__, "0", false},
                 {__LINE__, "1", true},
                 {__LINE__, "2", true},
                 {__LINE__, "x", true},
                 {__LINE__, "", true}};
    std::filesystem::create_directories(UserFolder());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        WriteText(UserFolder() + "Morvan.cfg", std::string("[ZEL]\nCopyToRepository=") + c.Stored + "\n");
        EXPECT_EQ(c.Expected, ReadSettings(Path("program")).CopyToRepository);
    }
}

// The write uses CRLF line ends and stores the flag as 0 or 1. A foreign [ZELFiles] section added
// between two writes is still there after the second, and a fresh read returns the written values.
TEST_F(SettingsTest, write_createsFolderKeepsOtherSectionsAndReadsBack) {
    TOptions O = ReadSettings(Path("program"));
    O.ScriptBankURL = "http://h/r.zel";
    O.LocalRepository = "/repo";
    O.URLRoot = "http://h/s/";
    O.CopyToRepository = false;
    WriteSettings(O);
    std::string Text = ReadText(O.ConfigFile);
    EXPECT_NE(std::string::npos, Text.find("[Settings]\r\nScriptBank=" + O.ScriptBank + "\r\n")) << Text;
    EXPECT_NE(std::string::npos, Text.find("CopyToRepository=0\r\n")) << Text;

    WriteText(O.ConfigFile, Text + "[ZELFiles]\r\nCount=1\r\n1=/a.zel\r\n\r\n");
    O.CopyToRepository = true;
    WriteSettings(O);
    Text = ReadText(O.ConfigFile);
    EXPECT_NE(std::string::npos, Text.find("CopyToRepository=1\r\n"));
    EXPECT_NE(std::string::npos, Text.find("[ZELFiles]\r\nCount=1\r\n1=/a.zel\r\n"));
    const TOptions Back = ReadSettings(Path("program"));
    EXPECT_EQ("/repo", Back.LocalRepository);
    EXPECT_EQ("http://h/s/", Back.URLRoot);
    EXPECT_EQ("http://h/r.zel", Back.ScriptBankURL);
    EXPECT_TRUE(Back.CopyToRepository);
}

// blocker is a plain file, so nothing can be created under blocker/, and the write raises
// std::system_error instead of returning.
TEST_F(SettingsTest, writeThatFails_raises) {
    WriteText(Path("blocker"), "");
    TOptions O;
    O.ConfigFile = Path("blocker/Morvan.cfg");
    EXPECT_THROW(WriteSettings(O), std::system_error);
}
