// The plan, the record and the stored targets, without a server.
#include "PublishTestEntries.h"
#include "TestFiles.h"
#include "uPublishPlan.h"
#include "uSha256.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

std::string Sha256Hex(const std::string &Text) {
    TSha256 Hash;
    Hash.Update(Text.data(), Text.size());
    return HexText(Hash.Final());
}

} // namespace

TEST(Sha256, knownVectors_match) {
    EXPECT_EQ("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855", Sha256Hex(""));
    EXPECT_EQ("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad", Sha256Hex("abc"));
    EXPECT_EQ("248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1",
              Sha256Hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"));
    EXPECT_EQ("cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0",
              Sha256Hex(std::string(1000000, 'a')));
}

TEST(PublishPlan, pathUnderRoot_table) {
    const struct {
        int line;
        std::string URL;
        bool Under;
        std::string Relative;
    } Cases[] = {
        {__LINE__, "http://h/zel/a.morvan", true, "a.morvan"},
        {__LINE__, "http://h/zel/sub/a b.morvan", true, "sub/a b.morvan"},
        {__LINE__, "http://h/other/a.morvan", false, ""},
        {__LINE__, "http://h/zel/", false, ""},
        {__LINE__, "http://h/zel/../x.morvan", false, ""},
        {__LINE__, "http://h/zel/%2E%2E/x.morvan", false, ""},
        {__LINE__, "http://h/zel/a//b.morvan", false, ""},
        {__LINE__, "http://h/zel/a.morvan?x=1", false, ""},
        {__LINE__, "http://h/zel/dir/", false, ""},
    };
    for (const auto &C : Cases) {
        SCOPED_TRACE(C.line);
        std::string Relative;
        EXPECT_EQ(C.Under, PathUnderRoot(C.URL, "http://h/zel/", Relative));
        if (C.Under) {
            EXPECT_EQ(C.Relative, Relative);
        }
    }
    EXPECT_EQ("sub/a%20b%C3%A9.morvan", EncodedURLPath("sub/a b\xC3\xA9.morvan"));
    EXPECT_EQ("a%41b", EncodedURLPath("a%41b"));
    EXPECT_EQ("a b\xC3\xA9", DecodedURLText("a%20b%C3%A9"));
}

// Only names an upload made are ever removed from a server as leftovers.
TEST(PublishPlan, uploadTempName_table) {
    const struct {
        int line;
        const char *Name;
        bool Temp;
    } Cases[] = {
        {__LINE__, ".a.morvan.zel-upload-0123456789abcdef", true},
        {__LINE__, ".a.morvan.zel-upload-0123456789abcdef.0000000016", true}, // a WebDAV server's copy
        {__LINE__, "a.morvan.zel-upload-0123456789abcdef", true}, // WebDAV's, which must stay listed
        {__LINE__, ".zel-upload-0123456789abcdef", false},
        {__LINE__, ".a.morvan.zel-upload-0123456789abcde", false},
        {__LINE__, ".a.morvan.zel-upload-0123456789ABCDEF", false},
        {__LINE__, ".a.morvan.zel-upload-0123456789abcdef.", false},
        {__LINE__, ".a.morvan.zel-upload-0123456789abcdef.12x", false},
        {__LINE__, ".a.morvan.zel-upload-0123456789abcdef0", false},
        {__LINE__, "a.morvan", false},
    };
    for (const auto &Case : Cases) {
        SCOPED_TRACE(Case.line);
        EXPECT_EQ(Case.Temp, IsUploadTempName(Case.Name));
    }
}

TEST(PublishTargets, credentialsInURLs_neverShownOrStored) {
    EXPECT_EQ("sftp://host:2222/srv/x/", ShownURL("sftp://me:secret@host:2222/srv/x/"));
    EXPECT_EQ("https://h/a@b", ShownURL("https://h/a@b"));
    EXPECT_EQ("me", URLUser("ftp://me:se:cret@h/"));
    EXPECT_EQ("se:cret", URLPassword("ftp://me:se:cret@h/"));
}

class PublishFilesTest : public TTempFolderTest {};

TEST_F(PublishFilesTest, targets_roundTripWithoutPassword_environmentOverrides) {
    const std::string Config = Path("config/Morvan/Morvan.cfg");
    WritePublishTargets(Config,
                        {"sftp://me:secret@h/srv/r.zel", "sftp://h/srv/scripts/", "", "/k/id_ed25519"});
    EXPECT_EQ(std::string::npos, ReadText(Config).find("secret"));
    const TPublishTargets Read = ReadPublishTargets(Config);
    EXPECT_EQ("sftp://h/srv/r.zel", Read.RepositoryURL);
    EXPECT_EQ("sftp://h/srv/scripts/", Read.ScriptsURL);
    EXPECT_EQ("me", Read.User);
    EXPECT_EQ("/k/id_ed25519", Read.KeyFile);
    SetEnvironment(ScriptsURLVariable, "ftp://other/s/");
    EXPECT_EQ("ftp://other/s/", EffectivePublishTargets(Config).ScriptsURL);
    EXPECT_EQ("sftp://h/srv/r.zel", EffectivePublishTargets(Config).RepositoryURL);
    SetEnvironment(ScriptsURLVariable, "");
}

TEST_F(PublishFilesTest, plan_statesAndRecord) {
    fs::create_directories(fs::u8path(Path("local")));
    WriteText(Path("local/a.morvan"), "a");
    WriteText(Path("local/b.morvan"), "bb");
    WriteText(Path("local/r.zel"), "[Content]\n");
    std::vector<TRepositoryEntry> Entries(4);
    Entries[0] = ListedEntry("A", "http://h/zel/a.morvan", Path("local/a.morvan"), "1");
    Entries[1] = ListedEntry("B", "http://h/zel/sub/b.morvan", Path("local/b.morvan"), "2");
    Entries[2] = ListedEntry("C", "http://elsewhere/c.morvan", Path("local/c.morvan"), "3");
    Entries[3] = ListedEntry("D", "http://h/zel/d.morvan", Path("local/d.morvan"), "4");
    TPublishRecord Record(Path("cache/record.txt"));
    std::uint64_t Size = 0;
    Record.Set("sftp://h/s/a.morvan", {1, FileSha256(Path("local/a.morvan"), Size)});
    Record.Set("sftp://h/s/sub/b.morvan", {2, "0000"});
    Record.Save();
    const TPublishRecord Reread(Path("cache/record.txt"));
    std::vector<std::string> Listed;
    const TListingSource Listing = [&Listed](const std::string &Folder) {
        Listed.push_back(Folder);
        TRemoteListing L;
        L.Missing = Folder.find("/sub/") != std::string::npos;
        if (!L.Missing) L.Sizes = {{"a.morvan", 1}, {"r.zel", 10}};
        return L;
    };
    const TPublishPlan Plan =
        MakePublishPlan(Entries, Path("local/r.zel"), "http://h/zel/",
                        {"sftp://u:p@h/r/r.zel", "sftp://h/s", "", ""}, Reread, Listing);
    ASSERT_EQ(5u, Plan.Items.size());
    const struct {
        int line;
        TPlanState State;
        std::string URL;
    } Expected[] = {
        {__LINE__, TPlanState::Unchanged, "sftp://h/s/a.morvan"},
        {__LINE__, TPlanState::Upload, "sftp://h/s/sub/b.morvan"},
        {__LINE__, TPlanState::NotUnderRoot, "http://elsewhere/c.morvan"},
        {__LINE__, TPlanState::LocalMissing, "sftp://h/s/d.morvan"},
        {__LINE__, TPlanState::Upload, "sftp://h/r/r.zel"},
    };
    for (size_t I = 0; I < 5; ++I) {
        SCOPED_TRACE(Expected[I].line);
        EXPECT_EQ(PlanStateText(Expected[I].State), std::string(PlanStateText(Plan.Items[I].State)));
        EXPECT_EQ(Expected[I].URL, Plan.Items[I].URL);
    }
    EXPECT_TRUE(Plan.Items[1].FolderMissing);
    EXPECT_TRUE(Plan.Items[4].Repository);
    EXPECT_EQ((std::vector<std::string>{"sftp://h/s/", "sftp://h/s/sub/", "sftp://h/r/"}), Listed);
}
