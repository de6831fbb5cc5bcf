/*
 * Tests the repository entry commands against a real temporary folder: adding and editing entries
 * from the dialog's fields, deciding whether a file lies in the local repository, the delete
 * question, deleting rows, and finding entries whose local file is gone. The ContentCommands
 * fixture makes "repo" and "in" under the per-test root and points Options at "repo" with copying
 * on, and RepoFiles reads the folder back so each add case can check what was copied. Missing
 * files come back as runs of consecutive row numbers. The crowded-folder test builds its expected
 * runs by asking DocumentFiles::FileExists of each row in turn.
 */
#include "DocumentTestSupport.h"
#include "uContentCommands.h"
#include "uDocumentFiles.h"
#include "uScriptImport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

class ContentCommands : public TTempFolderTest {
protected:
    void SetUp() override {
        // The base SetUp must run first: it creates Root, which Path prefixes, and it points the
        // configuration and cache homes into the test folder.
        TTempFolderTest::SetUp();
        fs::create_directories(Path("repo"));
        fs::create_directories(Path("in"));
        Options.LocalRepository = Path("repo");
        Options.URLRoot = "https://example.org/s/";
        // Copying is on by default; the add test sets it per case.
        Options.CopyToRepository = true;
    }
    // Sorted, because directory iteration order is unspecified, so the result compares with the
    // expected lists on any file system.
    std::vector<std::string> RepoFiles() const {
        std::vector<std::string> Names;
        for (const auto &Item : fs::directory_iterator(Path("repo")))
            Names.push_back(Item.path().filename().string());
        std::sort(Names.begin(), Names.end());
        return Names;
    }
    // The entry dialog's fields, naming FileName.
    static TRepositoryEntry Fields(const std::string &FileName) {
        TRepositoryEntry Fields;
        Fields.LocalFile = FileName;
        Fields.Title = "T";
        Fields.Author = "A";
        Fields.Subject = "Su";
        Fields.Summary = "Sm";
        Fields.Category = "C";
        Fields.SubCategory = "SC";
        Fields.URL = "https://example.org/s/x";
        return Fields;
    }
    TOptions Options;
};

using Names = std::vector<std::string>;

TEST_F(ContentCommands, addOk_recordsLocalFileIconAndCopiesOnlyWhatIsNotInTheRepository) {
    // The two demo files differ in content, so the last check of the test can show that no case
    // wrote over the repository's copy.
    WriteText(Path("in/My Demo.morvan"), "[Properties]\r\nTitle=x\r\n");
    WriteText(Path("repo/my-demo.morvan"), "[Properties]\r\nTitle=y\r\n");
    // An empty file with an extension that gets no icon; it is the one file a case copies.
    WriteText(Path("in/tool.quillet"), "");
    const struct {
        int line;
        bool Copy;
        std::string FileName;
        std::string LocalFile;
        TEntryIcon Icon;
        Names Files; // the local repository folder afterwards
    } cases[] = {
        // Browse and Read already put the copy in the folder: no second, twice-cleaned copy.
        {__LINE__,
         true,
         Path("repo/my-demo.morvan"),
         Path("repo/my-demo.morvan"),
         TEntryIcon::MorvanScript,
         {"my-demo.morvan"}},
        {__LINE__,
         true,
         Path("repo/./my-demo.morvan"),
         Path("repo/my-demo.morvan"),
         TEntryIcon::MorvanScript,
         {"my-demo.morvan"}},
        // A file from elsewhere is copied under its cleaned name; LocalFile keeps the name as typed.
        {__LINE__,
         true,
         Path("in/tool.quillet"),
         Path("repo/tool.quillet"),
         TEntryIcon::None,
         {"my-demo.morvan", "tool.quillet"}},
        {__LINE__,
         false,
         Path("in/My Demo.morvan"),
         Path("repo/My Demo.morvan"),
         TEntryIcon::MorvanScript,
         {"my-demo.morvan"}},
        {__LINE__, true, "", Path("repo/"), TEntryIcon::None, {"my-demo.morvan"}},
        {__LINE__,
         true,
         Path("in/missing.zip"),
         Path("repo/missing.zip"),
         TEntryIcon::ZipArchive,
         {"my-demo.morvan"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        // Removing the previous case's copy keeps each case's expected folder listing independent
        // of the cases before it; removing a missing file does nothing.
        fs::remove(Path("repo/tool.quillet"));
        Options.CopyToRepository = c.Copy;
        // Per the cases, LocalFile always names the repository folder: an empty file name gives
        // the folder path itself, and a missing source file still gives a repository path, with
        // its icon taken from the extension alone, without copying.
        const TRepositoryEntry E = AddEntryFromFields(Fields(c.FileName), Options);
        EXPECT_EQ(c.LocalFile, E.LocalFile);
        EXPECT_EQ(c.Icon, E.EntryIcon);
        // Every added entry gets a 38-character GUID, whatever the file name.
        EXPECT_EQ(38u, E.GUID.size());
        EXPECT_EQ("T", E.Title);
        EXPECT_EQ("SC", E.SubCategory);
        EXPECT_EQ("https://example.org/s/x", E.URL);
        EXPECT_EQ(c.Files, RepoFiles());
    }
    // Still "Title=y" after every case, including the two that named this very file and the
    // copy-off case whose source's name cleans to the same spelling.
    EXPECT_EQ("[Properties]\r\nTitle=y\r\n", ReadText(Path("repo/my-demo.morvan")));
}

TEST_F(ContentCommands, addTwice_givesDifferentGUIDs) {
    // Two adds from identical fields must still differ, so the GUID does not come from the fields.
    EXPECT_NE(AddEntryFromFields(Fields(""), Options).GUID, AddEntryFromFields(Fields(""), Options).GUID);
}

TEST_F(ContentCommands, liesInLocalRepository_followsLinksAndSpellings) {
#ifndef _WIN32 // symbolic links need a privilege on Windows
    // The link makes "link" a second spelling of "repo", which the third case uses.
    fs::create_directory_symlink(Path("repo"), Path("link"));
#endif
    // The files need not exist. A trailing separator on the repository is accepted, a file in a
    // subfolder does not count, and a missing repository or an empty file name gives false.
    const struct {
        int line;
        std::string File, Repository;
        bool Expected;
    } cases[] = {
        {__LINE__, Path("repo/a.morvan"), Path("repo"), true},
        {__LINE__, Path("repo/a.morvan"), Path("repo/"), true},
#ifndef _WIN32
        {__LINE__, Path("link/a.morvan"), Path("repo"), true},
#endif
        {__LINE__, Path("in/a.morvan"), Path("repo"), false},
        {__LINE__, Path("repo/sub/a.morvan"), Path("repo"), false},
        {__LINE__, Path("repo/a.morvan"), Path("nowhere"), false},
        {__LINE__, "", Path("repo"), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(c.Expected, LiesInLocalRepository(c.File, c.Repository));
    }
}

TEST_F(ContentCommands, editOk_keepsGUIDAndKeepsIconForKindsWithout) {
    const struct {
        int line;
        TEntryIcon IconBefore;
        std::string FileName;
        TEntryIcon IconAfter;
    } cases[] = {
        {__LINE__, TEntryIcon::MorvanScript, "/x/y.quillet", TEntryIcon::MorvanScript},
        {__LINE__, TEntryIcon::VexaProject, "/x/y.txt", TEntryIcon::VexaProject},
        {__LINE__, TEntryIcon::None, "/x/Y.ZIP", TEntryIcon::ZipArchive},
        {__LINE__, TEntryIcon::ZipArchive, "/x/y.vexa", TEntryIcon::VexaProject},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        TRepositoryEntry E;
        E.GUID = "{G}";
        E.EntryIcon = c.IconBefore;
        E.LocalFile = "/elsewhere/old.morvan";
        // Per the cases, the icon changes only when the new name's extension gives one (".ZIP"
        // gives ZipArchive whatever its case), while ".quillet" and ".txt" keep the old icon.
        ApplyEditFields(E, Fields(c.FileName), Options);
        EXPECT_EQ("{G}", E.GUID);
        EXPECT_EQ(c.IconAfter, E.EntryIcon);
        // LocalFile becomes the repository folder plus the name part of the typed file, whatever
        // the old LocalFile held.
        EXPECT_EQ(Path("repo/") + DocumentFiles::FileNamePart(c.FileName), E.LocalFile);
        EXPECT_EQ("Sm", E.Summary);
    }
    EXPECT_TRUE(RepoFiles().empty()); // Edit never copies
}

TEST(ContentDelete, question_groupsTheCount) {
    // The count is grouped by thousands with commas: 1234 gives "1,234".
    EXPECT_EQ("Are you sure, this will delete [0] items?", DeleteQuestion(0));
    EXPECT_EQ("Are you sure, this will delete [1,234] items?", DeleteQuestion(1234));
}

TEST(ContentDelete, rowsInAnyOrder_removedInOnePassKeepingOrder) {
    std::vector<TRepositoryEntry> Entries(6);
    for (size_t I = 0; I < Entries.size(); ++I)
        Entries[I].Title = std::string(1, char('a' + I));
    // Titles are "a" to "f". Row 4 appears twice and is removed once, while -1 and 99 are out of
    // range and ignored. Removing rows 0, 1 and 4 (a, b, e) leaves "cdf".
    DeleteEntries(Entries, {4, 1, 4, -1, 99, 0});
    std::string Left;
    for (const auto &E : Entries)
        Left += E.Title;
    EXPECT_EQ("cdf", Left);
}

TEST_F(ContentCommands, missingFiles_mergedIntoRanges) {
    WriteText(Path("in/there.morvan"), "x");
#ifndef _WIN32 // symbolic links need a privilege on Windows
    fs::create_symlink(Path("in/there.morvan"), Path("in/link.morvan"));
    fs::create_symlink(Path("in/gone.morvan"), Path("in/dangling.morvan"));
#endif
    const std::vector<std::string> LocalFiles = {
        Path("in/there.morvan"),    // 0 exists
        Path("in/gone.morvan"),     // 1 missing
        Path("in"),                 // 2 a folder is no file
        "",                         // 3 empty names no file
        Path("in/link.morvan"),     // 4 link to a file
        Path("in/dangling.morvan"), // 5 dangling link
        Path("in/there.morvan"),    // 6
        Path("repo/"),              // 7 the repository folder itself
    };
    std::vector<TRepositoryEntry> Entries(LocalFiles.size());
    for (size_t I = 0; I < Entries.size(); ++I)
        Entries[I].LocalFile = LocalFiles[I];
#ifdef _WIN32
    // Without links, rows 4 and 5 also name missing files, so rows 1 to 5 merge into one run.
    const std::vector<std::pair<int, int>> Expected = {{1, 5}, {7, 7}};
#else
    // Rows 1 to 3 are adjacent and merge. The link at row 4 and the file at row 6 exist, which
    // isolates the dangling link at 5 and the folder at 7.
    const std::vector<std::pair<int, int>> Expected = {{1, 3}, {5, 5}, {7, 7}};
#endif
    EXPECT_EQ(Expected, MissingFileRanges(Entries));
    // An empty entry list gives no ranges.
    EXPECT_TRUE(MissingFileRanges({}).empty());
}

// Folders that many entries point into are listed once; the answer must stay that of asking the
// file system for each file.
TEST_F(ContentCommands, missingFilesInCrowdedFolders_sameAsAskingEachFile) {
    fs::create_directories(Path("repo/sub"));
    std::vector<std::string> LocalFiles;
    // Even rows name repository files, every third of which is never written. Odd rows always name
    // a file in a folder that does not exist.
    for (int I = 0; I < 40; ++I) {
        const std::string Name = Path("repo/f" + std::to_string(I) + ".morvan");
        if (I % 3 != 0) WriteText(Name, "x");
        LocalFiles.push_back(Name);                                           // every third missing
        LocalFiles.push_back(Path("gone/f" + std::to_string(I) + ".morvan")); // a missing folder
    }
#ifndef _WIN32 // symbolic links need a privilege on Windows
    fs::create_symlink(Path("repo/f1.morvan"), Path("repo/link.morvan"));
    fs::create_symlink(Path("repo/f0.morvan"), Path("repo/dangling.morvan"));
    fs::create_symlink(Path("repo/sub"), Path("repo/folderlink"));
#endif
    WriteText(Path("repo/plain"), "x");
    // Odd spellings follow: a case change, a name beneath a regular file, ".", "..", the folder
    // itself, and "./" and "//" spellings. Their expected answer comes from FileExists, so
    // whatever a platform says for them carries over.
    for (const char *Name : {"link.morvan", "dangling.morvan", "folderlink", "sub", "F1.MORVAN", "plain",
                             "plain/x", ".", "..", ""})
        LocalFiles.push_back(Path("repo/") + Name);
    LocalFiles.push_back(Path("repo/./f2.morvan"));
    LocalFiles.push_back(Path("repo//f2.morvan"));
    std::vector<TRepositoryEntry> Entries(LocalFiles.size());
    std::vector<std::pair<int, int>> Expected;
    for (size_t I = 0; I < Entries.size(); ++I) {
        Entries[I].LocalFile = LocalFiles[I];
        if (DocumentFiles::FileExists(LocalFiles[I])) continue;
        const int Row = static_cast<int>(I);
        // A missing row directly after a run extends it; otherwise it starts a new one. Rows 0 and
        // 1 give {0,1}, row 2 exists, row 3 gives {3,3}, and rows 5 to 7 give {5,7}.
        if (!Expected.empty() && Expected.back().second == Row - 1)
            Expected.back().second = Row;
        else
            Expected.emplace_back(Row, Row);
    }
    EXPECT_EQ(Expected, MissingFileRanges(Entries));
#ifndef _WIN32
    // FileExists follows links: a link to an existing file counts, a dangling one does not.
    EXPECT_TRUE(DocumentFiles::FileExists(Path("repo/link.morvan")));
    EXPECT_FALSE(DocumentFiles::FileExists(Path("repo/dangling.morvan")));
#endif
}

} // namespace
