/*
 * Tests the recent-files list in a configuration file: AddRecentFile moves a name to the top of a
 * section, ReadRecentFiles returns the names, and a repository document records each file it saves
 * or loads.
 */
#include "DocumentTestSupport.h"

#include "uRepository.h"

class RecentFilesTest : public TDocumentTest {
protected:
    std::string Config() const { return Path("config/Morvan/Morvan.cfg"); }
    std::string Touch(const std::string &Name) {
        WriteText(Path(Name), "");
        return Path(Name);
    }
};

TEST_F(RecentFilesTest, update_movesCaseInsensitiveMatchToTopWithStoredSpelling) {
    const std::string A = Touch("A.ZEL"), B = Touch("b.zel");
    std::filesystem::create_directories(Path("folder.zel"));
    WriteText(Path("cfg"), "[ZELFiles]\nCount=4\n1=" + B + "\n2=" + A + "\n3=" + Path("gone.zel") +
                               "\n4=" + Path("folder.zel") + "\n[Other]\nk=v\n");
    // "a.zel" matches "A.ZEL" ignoring case, so A goes first with its stored spelling; gone.zel,
    // never created, and the folder are dropped.
    AddRecentFile(Path("cfg"), "ZELFiles", Path("a.zel"), 35);
    EXPECT_EQ((std::vector<std::string>{A, B}), ReadRecentFiles(Path("cfg")));
    // The other section is kept, rewritten with CRLF line ends.
    EXPECT_NE(std::string::npos, ReadText(Path("cfg")).find("[Other]\r\nk=v\r\n"));
}

TEST_F(RecentFilesTest, update_keepsAtMostMaxCountAndIgnoresEmptyName) {
    std::string Listed = "[ZELFiles]\nCount=35\n";
    for (int I = 1; I <= 35; ++I)
        Listed += std::to_string(I) + "=" + Touch("f" + std::to_string(I) + ".zel") + "\n";
    WriteText(Path("cfg"), Listed);
    const std::string New = Touch("new.zel");
    // With 35 listed and a maximum of 35, f35 falls off, so f34 ends the list.
    AddRecentFile(Path("cfg"), "ZELFiles", New, 35);
    const std::vector<std::string> Names = ReadRecentFiles(Path("cfg"));
    ASSERT_EQ(35u, Names.size());
    EXPECT_EQ(New, Names.front());
    EXPECT_EQ(Path("f34.zel"), Names.back());

    // A whitespace-only name is ignored before anything is written, so the missing folder is not
    // made.
    AddRecentFile(Path("missing-folder/cfg"), "ZELFiles", " \t\r\n", 35);
    EXPECT_FALSE(std::filesystem::exists(Path("missing-folder")));
}

TEST_F(RecentFilesTest, loadAndSave_recordFileAndCreateConfigFolder) {
    TRepositoryDocument Doc(PinnedEnvironment(Config()));
    Doc.SaveRepository(Path("new.zel"));
    EXPECT_EQ(std::vector<std::string>{Path("new.zel")}, ReadRecentFiles(Config()));

    WriteText(Path("other.zel"), "");
    Doc.LoadRepository(Path("other.zel"));
    // A file that does not exist adds nothing to the list.
    Doc.LoadRepository(Path("missing.zel"));
    EXPECT_EQ((std::vector<std::string>{Path("other.zel"), Path("new.zel")}), ReadRecentFiles(Config()));
}

TEST_F(RecentFilesTest, unwritableConfiguration_warnsAndWorkGoesOn) {
    // A file stands where the configuration folder must go, so recording fails; the save and the
    // load each give one Warning, and the file name is still set.
    WriteText(Path("blocker"), "a file where a folder should be");
    TRepositoryDocument Doc(PinnedEnvironment(Path("blocker/Morvan/Morvan.cfg")));
    std::vector<std::string> Warnings;
    Doc.Warning = [&](const std::string &Message) { Warnings.push_back(Message); };
    Doc.SaveRepository(Path("r.zel"));
    EXPECT_EQ(Path("r.zel"), Doc.FileName());
    ASSERT_TRUE(Doc.LoadRepository(Path("r.zel")));
    EXPECT_EQ(Path("r.zel"), Doc.FileName());
    ASSERT_EQ(2u, Warnings.size());
    EXPECT_NE(std::string::npos, Warnings[0].find("recent files")) << Warnings[0];
    EXPECT_NE(std::string::npos, Warnings[0].find("blocker")) << Warnings[0];
}
