/*
 * Tests the import of script files into a repository. It covers the kind and icon chosen from a
 * file name's extension, and the cleaned names, URLs and placeholder texts built from that name.
 * It also covers the copy into the local repository folder and the three ways entries are made:
 * adding one file, dropping a list of files, and reading fields for the entry dialog. The
 * ScriptImportTest fixture makes in/ and repo/ folders, points Options at repo with copying on and
 * a URL root, and collects warnings through Warn. New entries go to the document through
 * AppendingTo(Doc) or to a local sink.
 */
#include "DocumentTestSupport.h"

#include "uDocumentFiles.h"
#include "uScriptImport.h"

#include <sys/stat.h>

namespace fs = std::filesystem;

// Only the extension of the last path part counts, compared without regard to case. ".morvan.bak"
// ends in .bak, a folder named "in.morvan" gives nothing, and a backslash path still yields its
// ZIP extension. A Quillet script gets its own kind but no icon, and an empty path is OtherFile.
TEST(ScriptFileKind, extensionOfFileNamePart_decidesKindAndIcon) {
    const struct {
        int line;
        const char *Path;
        TScriptFileKind Kind;
        TEntryIcon Icon;
    } cases[] = {
        {__LINE__, "/in/Demo.MORVAN", TScriptFileKind::MorvanScript, TEntryIcon::MorvanScript},
        {__LINE__, "/in/demo.morvan.bak", TScriptFileKind::OtherFile, TEntryIcon::None},
        {__LINE__, "/in/a.Quillet", TScriptFileKind::QuilletScript, TEntryIcon::None},
        {__LINE__, "/in/p.vexa", TScriptFileKind::VexaProject, TEntryIcon::VexaProject},
        {__LINE__, "D:\\A\\B.ZIP", TScriptFileKind::ZipArchive, TEntryIcon::ZipArchive},
        {__LINE__, "/in.morvan/readme", TScriptFileKind::OtherFile, TEntryIcon::None},
        {__LINE__, "", TScriptFileKind::OtherFile, TEntryIcon::None},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(c.Kind, ScriptFileKind(c.Path));
        EXPECT_EQ(c.Icon, EntryIcon(c.Path));
    }
}

// LocalRepositoryTarget lower-cases the name, turns each space into a hyphen and drops other
// punctuation, including a hyphen already there. So "My Demo!.morvan" becomes "my-demo.morvan",
// while "my-demo.morvan" becomes "mydemo.morvan". A folder without a trailing separator gets a
// native one added, an empty folder gives the bare name, and EntryURL keeps the source name as it
// is, space included.
TEST(ScriptImportTexts, namesUrlsTargetsAndPlaceholders) {
    EXPECT_EQ("my-project.vexa", DocumentFiles::FileNamePart("/repo/my-project.vexa"));
    EXPECT_EQ("my-project", DocumentFiles::FileNameWithoutExtension("/repo/my-project.vexa"));
    EXPECT_EQ("http://h/s/My Demo.morvan", EntryURL("http://h/s/", "/in/My Demo.morvan"));
    EXPECT_EQ("/repo" + Native("/my-demo.morvan"), LocalRepositoryTarget("/repo", "/in/My Demo!.morvan"));
    EXPECT_EQ("/repo/mydemo.morvan", LocalRepositoryTarget("/repo/", "/x/my-demo.morvan"));
    EXPECT_EQ("my-demo.morvan", LocalRepositoryTarget("", "/in/My Demo.morvan"));

    const struct {
        int line;
        TImportVariant Variant;
        const char *Subject, *Summary;
    } cases[] = {
        {__LINE__, TImportVariant::Import, "VEXA Project - big-build",
         "This is a VEXA project and will require extraction using the Editor"},
        {__LINE__, TImportVariant::Browse, "VEXA Project or Archive",
         "This is a VEXA Project or Archive and will require extraction using the Editor or archive "
         "program."},
        {__LINE__, TImportVariant::Reread, "VEXA Project",
         "This is a VEXA project and will require extraction using the Editor"},
    };
    // Title comes from the name without extension, the URL from the root plus the file name, and
    // Author is the login passed in. Only Browse says "or Archive", and it leaves the project name
    // out of the Subject.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        const TPlaceholderTexts T = PackedProjectTexts("/repo/big-build.vexa", c.Variant, "http://h/", "me");
        EXPECT_EQ("big-build", T.Title);
        EXPECT_EQ("me", T.Author);
        EXPECT_EQ(c.Subject, T.Subject);
        EXPECT_EQ(c.Summary, T.Summary);
        EXPECT_EQ("Shared Project", T.Category);
        EXPECT_EQ("Example", T.SubCategory);
        EXPECT_EQ("http://h/big-build.vexa", T.URL);
    }
}

class ScriptImportTest : public TDocumentTest {
protected:
    // Fields whose every text is "keep".
    static TRepositoryEntry Kept() {
        TRepositoryEntry Fields;
        // EntryFields pairs each text field with a pointer to member, so this loop sets every
        // listed field and a test can tell which ones a call overwrote.
        for (const TEntryField &F : EntryFields)
            Fields.*F.Member = "keep";
        return Fields;
    }
    // The folders exist before each test; a test that needs copying off changes Options after
    // this.
    void SetUp() override {
        TDocumentTest::SetUp();
        fs::create_directories(Path("in"));
        fs::create_directories(Path("repo"));
        Options.LocalRepository = Path("repo");
        Options.URLRoot = "http://h/s/";
        Options.CopyToRepository = true;
    }
    TOptions Options;
    TRepositoryDocument Doc{PinnedEnvironment()};
    std::vector<std::string> Warnings;
    // Warn only records messages, so each test can check the exact warnings, or that there were
    // none.
    TWarningSink Warn = [this](const std::string &Message) { Warnings.push_back(Message); };
};

// Only the six descriptive keys of [Properties] are read. A key left out, here Author, reads as
// empty, the URL key is not taken, and a file that does not exist gives empty texts rather than an
// error.
TEST_F(ScriptImportTest, metadata_readsSixKeysWithEmptyDefaults) {
    WriteText(Path("in/s.morvan"),
              "[Properties]\nTitle=T\nSubject=S\nSummary=Sum\nCategory=C\nSubCategory=SC\n"
              "URL=ignored\n");
    const TDescriptiveTexts M = ReadScriptMetadata(Path("in/s.morvan"));
    EXPECT_EQ("T", M.Title);
    EXPECT_EQ("", M.Author);
    EXPECT_EQ("S", M.Subject);
    EXPECT_EQ("Sum", M.Summary);
    EXPECT_EQ("C", M.Category);
    EXPECT_EQ("SC", M.SubCategory);
    EXPECT_EQ("", ReadScriptMetadata(Path("in/missing.morvan")).Title);
}

// The target is named by cleaning the source name and already holds longer text; reading back
// exactly "new bytes" shows it is replaced, not overwritten in place. The source's old
// modification time is carried over, and one file in each folder afterwards shows no temporary
// file is left behind.
TEST_F(ScriptImportTest, copy_overwritesTargetAndKeepsModificationTime) {
    WriteText(Path("in/My Demo.morvan"), "new bytes");
    WriteText(Path("repo/my-demo.morvan"), "an older and longer content");
    const auto Stamp = SetOldModificationTime(Path("in/My Demo.morvan"));
    std::string Target;
    ASSERT_TRUE(CopyToLocalRepository(Path("in/My Demo.morvan"), Path("repo"), Target));
    EXPECT_EQ(Path("repo/my-demo.morvan"), Target);
    EXPECT_EQ("new bytes", ReadText(Target));
    EXPECT_EQ(Stamp, ModificationTime(Target));
    EXPECT_EQ(2, std::distance(fs::directory_iterator(Path("in")), fs::directory_iterator()) +
                     std::distance(fs::directory_iterator(Path("repo")), fs::directory_iterator()));
}

// Each failing call must leave the folders as they were. The failures are: the source is the
// target itself, reached directly or through a hard link whose name cleans to the same target; the
// source is missing or is a folder; the folder lies under a plain file; or the target name is
// taken by a folder. Afterwards repo holds only clean.morvan and the a.morvan folder.
TEST_F(ScriptImportTest, copyThatCannotWork_returnsFalseAndChangesNothing) {
    WriteText(Path("repo/clean.morvan"), "keep me");
    WriteText(Path("in/a.morvan"), "a");
    fs::create_hard_link(Path("repo/clean.morvan"), Path("in/Clean.morvan"));
    std::string Target;
    EXPECT_FALSE(CopyToLocalRepository(Path("repo/clean.morvan"), Path("repo"), Target)); // itself
    EXPECT_FALSE(CopyToLocalRepository(Path("in/Clean.morvan"), Path("repo"), Target));   // a hard link to it
    EXPECT_EQ("keep me", ReadText(Path("repo/clean.morvan")));
    EXPECT_FALSE(CopyToLocalRepository(Path("in/missing.morvan"), Path("repo"), Target));
    EXPECT_FALSE(CopyToLocalRepository(Path("in"), Path("repo"), Target));
    WriteText(Path("plain"), "a file, not a folder");
    EXPECT_FALSE(CopyToLocalRepository(Path("in/a.morvan"), Path("plain/sub"), Target));
    fs::create_directories(Path("repo/a.morvan"));
    EXPECT_FALSE(CopyToLocalRepository(Path("in/a.morvan"), Path("repo"), Target));
    EXPECT_EQ(2, std::distance(fs::directory_iterator(Path("repo")), fs::directory_iterator()));
}

// Every missing folder on the way is made, and Failure stays empty when the copy succeeds.
TEST_F(ScriptImportTest, copyIntoAMissingFolder_createsItWithItsParents) {
    WriteText(Path("in/A.morvan"), "bytes");
    std::string Target, Failure;
    ASSERT_TRUE(CopyToLocalRepository(Path("in/A.morvan"), Path("new/deep/repo"), Target, &Failure));
    EXPECT_EQ(Path("new/deep/repo/a.morvan"), Target);
    EXPECT_EQ("bytes", ReadText(Target));
    EXPECT_EQ("", Failure);
}

// The message quotes source and folder as given and ends with the reason. That is the system error
// text where the file system refused, or a fixed text when source and target are the same file.
TEST_F(ScriptImportTest, failedCopy_namesTheFileTheFolderAndTheReason) {
    WriteText(Path("in/a.morvan"), "a");
    WriteText(Path("plain"), "a file, not a folder");
    WriteText(Path("repo/clean.morvan"), "x");
    const struct {
        int line;
        std::string Source, Folder, Reason;
    } cases[] = {
        {__LINE__, Path("in/a.morvan"), Path("plain/sub"),
         std::make_error_code(std::errc::not_a_directory).message()},
        {__LINE__, Path("in/missing.morvan"), Path("repo"),
         std::make_error_code(std::errc::no_such_file_or_directory).message()},
        {__LINE__, Path("repo/clean.morvan"), Path("repo"), "it is that file already"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        std::string Target, Failure;
        EXPECT_FALSE(CopyToLocalRepository(c.Source, c.Folder, Target, &Failure));
        EXPECT_EQ("Cannot copy \"" + c.Source + "\" into \"" + c.Folder + "\": " + c.Reason, Failure);
    }
}

// With copying on, the entry's texts come from the script's [Properties], but its LocalFile and
// URL use the cleaned copy name "my-demo.morvan". A new GUID of 38 characters is made.
TEST_F(ScriptImportTest, addWithCopy_usesCleanedCopyForEntry) {
    WriteText(Path("in/My Demo.morvan"), "[Properties]\nTitle=Hello\nAuthor=Ann\n");
    ASSERT_TRUE(AddScriptFile(Doc.LoginName(), Options, Path("in/My Demo.morvan"), Warn, AppendingTo(Doc)));
    ASSERT_EQ(1u, Doc.Entries().size());
    const TRepositoryEntry &E = Doc.Entries()[0];
    EXPECT_EQ("Hello", E.Title);
    EXPECT_EQ("Ann", E.Author);
    EXPECT_EQ(Path("repo/my-demo.morvan"), E.LocalFile);
    EXPECT_EQ("http://h/s/my-demo.morvan", E.URL);
    EXPECT_EQ(TEntryIcon::MorvanScript, E.EntryIcon);
    EXPECT_EQ(38u, E.GUID.size());
    EXPECT_TRUE(Warnings.empty());
    EXPECT_TRUE(Doc.Modified()); // the sink, AddEntry, changed the document
}

// With copying off, a VEXA project takes placeholder texts from its own name with spaces kept,
// uses the login name ("user1" here) as author, and gets a URL built from the uncleaned name;
// nothing is written to repo.
TEST_F(ScriptImportTest, addWithoutCopy_keepsFileWhereItLies) {
    WriteText(Path("in/Big Build.vexa"), "packed");
    Options.CopyToRepository = false;
    ASSERT_TRUE(AddScriptFile(Doc.LoginName(), Options, Path("in/Big Build.vexa"), Warn, AppendingTo(Doc)));
    const TRepositoryEntry &E = Doc.Entries().at(0);
    EXPECT_EQ("Big Build", E.Title);
    EXPECT_EQ("user1", E.Author);
    EXPECT_EQ("VEXA Project - Big Build", E.Subject);
    EXPECT_EQ(Path("in/Big Build.vexa"), E.LocalFile);
    EXPECT_EQ("http://h/s/Big Build.vexa", E.URL);
    EXPECT_EQ(TEntryIcon::VexaProject, E.EntryIcon);
    EXPECT_FALSE(fs::exists(Path("repo/big-build.vexa")));
}

// Only kinds that make an entry return true; Quillet, ZIP and other files, a missing file and a
// folder all return false. With copying on, the Quillet and ZIP files are still copied to repo,
// and none of these cases warns.
TEST_F(ScriptImportTest, addOfOtherKindsOrMissingFile_addsNoEntryButStillCopies) {
    for (const char *Name : {"in/a.quillet", "in/b.zip", "in/c.txt"})
        WriteText(Path(Name), "x");
    EXPECT_FALSE(AddScriptFile(Doc.LoginName(), Options, Path("in/a.quillet"), Warn, AppendingTo(Doc)));
    EXPECT_FALSE(AddScriptFile(Doc.LoginName(), Options, Path("in/b.zip"), Warn, AppendingTo(Doc)));
    EXPECT_FALSE(AddScriptFile(Doc.LoginName(), Options, Path("in/c.txt"), Warn, AppendingTo(Doc)));
    EXPECT_FALSE(AddScriptFile(Doc.LoginName(), Options, Path("in/missing.morvan"), Warn, AppendingTo(Doc)));
    EXPECT_FALSE(AddScriptFile(Doc.LoginName(), Options, Path("in"), Warn, AppendingTo(Doc)));
    EXPECT_TRUE(Doc.Entries().empty());
    EXPECT_TRUE(fs::exists(Path("repo/a.quillet")));
    EXPECT_TRUE(fs::exists(Path("repo/b.zip")));
    EXPECT_TRUE(Warnings.empty());
}

// Copying the file onto itself fails, yet the add still succeeds. The warning is a fixed line, a
// newline and the copy failure, and the entry points at the source and reads its texts.
TEST_F(ScriptImportTest, failedCopy_warnsAndBuildsEntryFromSource) {
    WriteText(Path("repo/clean.morvan"), "[Properties]\nTitle=Here\n");
    ASSERT_TRUE(AddScriptFile(Doc.LoginName(), Options, Path("repo/clean.morvan"), Warn, AppendingTo(Doc)));
    EXPECT_EQ(
        std::vector<std::string>{
            "There was an issue copying the file to the local repository!\nCannot copy \"" +
            Path("repo/clean.morvan") + "\" into \"" + Path("repo") + "\": it is that file already"},
        Warnings);
    EXPECT_EQ(Path("repo/clean.morvan"), Doc.Entries().at(0).LocalFile);
    EXPECT_EQ("Here", Doc.Entries().at(0).Title);
}

// The listed name "REPO/DEMO.MORVAN" matches the cleaned copy target of in/demo.morvan without
// regard to case, so that file is skipped and only "My Demo" is added in the first drop.
TEST_F(ScriptImportTest, drop_skipsFilesAlreadyListedIncludingEarlierOnesOfSameDrop) {
    for (const char *Name : {"in/demo.morvan", "in/My Demo.morvan", "in/other.morvan"})
        WriteText(Path(Name), "[Properties]\nTitle=x\n");
    TRepositoryEntry Listed;
    Listed.LocalFile = Path("REPO/DEMO.MORVAN");
    Doc.AddEntry(Listed);

    EXPECT_EQ(1, ImportDroppedFiles(Doc.Entries(), Doc.LoginName(), Options,
                                    {Path("in/demo.morvan"), Path("in/My Demo.morvan")}, Warn,
                                    AppendingTo(Doc)));
    // Its copy "my-demo.morvan" is listed now, compared by its cleaned name.
    EXPECT_EQ(0, ImportDroppedFiles(Doc.Entries(), Doc.LoginName(), Options, {Path("in/My Demo.morvan")},
                                    Warn, AppendingTo(Doc)));
    EXPECT_EQ(2u, Doc.Entries().size());

    Options.CopyToRepository = false;
    // With copying off, the source path itself is compared. The same file named twice in one drop
    // is added once, because an entry added earlier in the drop counts as listed.
    EXPECT_EQ(1,
              ImportDroppedFiles(Doc.Entries(), Doc.LoginName(), Options,
                                 {Path("in/other.morvan"), Path("in/other.morvan")}, Warn, AppendingTo(Doc)));
    EXPECT_EQ(3u, Doc.Entries().size());
    // The two entries added by different drops got different GUIDs.
    EXPECT_NE(Doc.Entries()[1].GUID, Doc.Entries()[2].GUID);
}

// A file dropped again is not added again, with copying on (its cleaned copy is listed)
// or off (the file itself is), whatever the letter case of the listed name.
TEST_F(ScriptImportTest, dropOfTheSameFileTwice_addsOneEntry) {
    WriteText(Path("in/Hello World.morvan"), "[Properties]\nTitle=x\n");
    const struct {
        int line;
        bool Copying;
        std::string Listed; // a LocalFile already in the list, or empty
    } cases[] = {
        {__LINE__, true, ""},
        {__LINE__, false, ""},
        {__LINE__, true, Path("REPO/HELLO-WORLD.MORVAN")},
        {__LINE__, false, Path("IN/hello world.MORVAN")},
    };
    // With an empty list, the first drop adds the file. With a listed name, the case differs from
    // the target's, which lies in repo when copying is on and in in when it is off. In every case
    // the next drop adds nothing and the list ends with one entry.
    for (const auto &C : cases) {
        SCOPED_TRACE(C.line);
        // Each case starts from an empty entry list.
        Doc.EntryStore().clear();
        Options.CopyToRepository = C.Copying;
        if (!C.Listed.empty()) {
            TRepositoryEntry Listed;
            Listed.LocalFile = C.Listed;
            Doc.AddEntry(Listed);
        } else {
            EXPECT_EQ(1, ImportDroppedFiles(Doc.Entries(), Doc.LoginName(), Options,
                                            {Path("in/Hello World.morvan")}, Warn, AppendingTo(Doc)));
        }
        EXPECT_EQ(0, ImportDroppedFiles(Doc.Entries(), Doc.LoginName(), Options,
                                        {Path("in/Hello World.morvan")}, Warn, AppendingTo(Doc)));
        EXPECT_EQ(1u, Doc.Entries().size());
    }
}

// The skips follow the dropped order and give a reason. KindNotRead covers Quillet, ZIP and text.
// Listed covers listed.morvan, whose copy repo/listed.morvan is already listed, and a.morvan named
// again after its first add. Missing covers both an absent file and a folder. Only a.morvan and
// b.vexa become entries, so two are counted.
TEST_F(ScriptImportTest, drop_tellsEachFileThatMadeNoEntryAndWhy) {
    for (const char *Name :
         {"in/a.morvan", "in/b.vexa", "in/c.quillet", "in/d.zip", "in/e.txt", "in/listed.morvan"})
        WriteText(Path(Name), "[Properties]\nTitle=x\n");
    fs::create_directories(Path("in/folder.morvan"));
    TRepositoryEntry Listed;
    Listed.LocalFile = Path("repo/listed.morvan");
    Doc.AddEntry(Listed);

    std::vector<std::pair<std::string, TDropSkip>> Skips;
    const TSkipSink Skipped = [&Skips](const std::string &File, TDropSkip Why) {
        Skips.emplace_back(File, Why);
    };
    const std::vector<std::string> Dropped{
        Path("in/a.morvan"),    Path("in/b.vexa"),        Path("in/c.quillet"),
        Path("in/d.zip"),       Path("in/e.txt"),         Path("in/listed.morvan"),
        Path("in/gone.morvan"), Path("in/folder.morvan"), Path("in/a.morvan")};
    EXPECT_EQ(2, ImportDroppedFiles(Doc.Entries(), Doc.LoginName(), Options, Dropped, Warn, AppendingTo(Doc),
                                    Skipped));
    const std::vector<std::pair<std::string, TDropSkip>> Expected{
        {Path("in/c.quillet"), TDropSkip::KindNotRead}, {Path("in/d.zip"), TDropSkip::KindNotRead},
        {Path("in/e.txt"), TDropSkip::KindNotRead},     {Path("in/listed.morvan"), TDropSkip::Listed},
        {Path("in/gone.morvan"), TDropSkip::Missing},   {Path("in/folder.morvan"), TDropSkip::Missing},
        {Path("in/a.morvan"), TDropSkip::Listed},
    };
    EXPECT_EQ(Expected, Skips);
}

// The locked file raises std::system_error out of the drop. The entry for good.morvan was already
// handed to the local sink, and the document is untouched because that sink never reaches it.
TEST_F(ScriptImportTest, dropWithAReadError_keepsWhatTheSinkGotAndLeavesTheDocumentAlone) {
    WriteText(Path("in/good.morvan"), "[Properties]\nTitle=Good\n");
    const TUnreadableFile Locked(Path("in/locked.morvan"));
    Options.CopyToRepository = false;
    std::vector<TRepositoryEntry> Got;
    const TEntrySink Sink = [&Got](TRepositoryEntry Entry) { Got.push_back(std::move(Entry)); };
    EXPECT_THROW(ImportDroppedFiles(Doc.Entries(), Doc.LoginName(), Options,
                                    {Path("in/good.morvan"), Path("in/locked.morvan")}, Warn, Sink),
                 std::system_error);
    ASSERT_EQ(1u, Got.size());
    EXPECT_EQ("Good", Got[0].Title);
    EXPECT_TRUE(Doc.Entries().empty());
}

// The entry dialog's two commands beside the drop: which kinds each reads, from which file, and
// where the copy goes. Texts a command does not read stay "keep".
TEST_F(ScriptImportTest, readFields_eachCommandReadsItsOwnKinds) {
    // Browse reads Quillet, ZIP and VEXA files and copies even what it does not read, so LocalFile
    // is the cleaned copy and placeholders take the cleaned name "demo-pack". Reread reads Quillet
    // and VEXA where they lie, so the VEXA title keeps "Big Build", and it reads neither ZIP nor
    // Morvan. Import reads no Quillet file but still copies it.
    const struct {
        int line;
        TImportVariant Variant;
        const char *Name;
        bool Read;
        const char *FileName, *Title, *Author, *Subject, *URL;
    } cases[] = {
        {__LINE__, TImportVariant::Browse, "My Demo.quillet", true, "repo/my-demo.quillet", "T", "A", "S",
         "http://h/s/my-demo.quillet"},
        {__LINE__, TImportVariant::Browse, "Demo Pack.ZIP", true, "repo/demo-pack.zip", "demo-pack", "user1",
         "VEXA Project or Archive", "http://h/s/demo-pack.zip"},
        {__LINE__, TImportVariant::Browse, "Big Build.vexa", true, "repo/big-build.vexa", "big-build",
         "user1", "VEXA Project or Archive", "http://h/s/big-build.vexa"},
        {__LINE__, TImportVariant::Browse, "Old Tool.morvan", false, "repo/old-tool.morvan", "keep", "keep",
         "keep", "keep"},
        {__LINE__, TImportVariant::Reread, "My Demo.quillet", true, "in/My Demo.quillet", "T", "A", "S",
         "http://h/s/My Demo.quillet"},
        {__LINE__, TImportVariant::Reread, "Big Build.vexa", true, "in/Big Build.vexa", "Big Build", "user1",
         "VEXA Project", "http://h/s/Big Build.vexa"},
        {__LINE__, TImportVariant::Reread, "Demo Pack.zip", false, "in/Demo Pack.zip", "keep", "keep", "keep",
         "keep"},
        {__LINE__, TImportVariant::Reread, "Old Tool.morvan", false, "in/Old Tool.morvan", "keep", "keep",
         "keep", "keep"},
        {__LINE__, TImportVariant::Import, "My Demo.quillet", false, "repo/my-demo.quillet", "keep", "keep",
         "keep", "keep"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        // repo is emptied for each case, so each existence check sees only the copy made by that
        // case.
        fs::remove_all(Path("repo"));
        fs::create_directories(Path("repo"));
        const std::string Source = Path("in/") + c.Name;
        WriteText(Source, "[Properties]\nTitle=T\nAuthor=A\nSubject=S\n");
        TRepositoryEntry Fields = Kept();
        EXPECT_EQ(c.Read, ReadScriptFields(Fields, Source, c.Variant, Options, "user1", Warn));
        EXPECT_EQ(Path(c.FileName), Fields.LocalFile);
        EXPECT_TRUE(fs::exists(Fields.LocalFile.Str()));
        EXPECT_EQ(c.Title, Fields.Title);
        EXPECT_EQ(c.Author, Fields.Author);
        EXPECT_EQ(c.Subject, Fields.Subject);
        EXPECT_EQ(c.URL, Fields.URL);
        EXPECT_TRUE(Warnings.empty());
    }
    EXPECT_FALSE(fs::exists(Path("repo/demo-pack.zip"))); // Read File never copies
}

// An empty name with Reread and a missing file with Import return false without a warning. With
// Reread, a missing file or a folder warns "File not found!". No field changes and nothing is
// copied into repo.
TEST_F(ScriptImportTest, readFieldsOfAFileNotThere_warnsOnlyForReadFileAndChangesNothing) {
    const struct {
        int line;
        TImportVariant Variant;
        std::string File;
        std::vector<std::string> Warned;
    } cases[] = {
        {__LINE__, TImportVariant::Reread, "", {}},
        {__LINE__, TImportVariant::Reread, Path("in/gone.quillet"), {"File not found!"}},
        {__LINE__, TImportVariant::Reread, Path("in"), {"File not found!"}},
        {__LINE__, TImportVariant::Import, Path("in/gone.morvan"), {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        Warnings.clear();
        TRepositoryEntry Fields = Kept();
        EXPECT_FALSE(ReadScriptFields(Fields, c.File, c.Variant, Options, "user1", Warn));
        EXPECT_EQ(c.Warned, Warnings);
        EXPECT_EQ("keep", Fields.LocalFile);
        EXPECT_EQ("keep", Fields.Title);
        EXPECT_EQ("keep", Fields.URL);
    }
    EXPECT_TRUE(fs::is_empty(Path("repo")));
}

// Copying the chosen file onto itself fails, so one warning starts with CopyFailedMessage, a
// newline and the copy failure. The fields are still read from that file, with the URL built from
// its name.
TEST_F(ScriptImportTest, browseWithAFailedCopy_warnsAndReadsTheChosenFile) {
    WriteText(Path("repo/clean.quillet"), "[Properties]\nTitle=Here\n");
    TRepositoryEntry Fields;
    EXPECT_TRUE(
        ReadScriptFields(Fields, Path("repo/clean.quillet"), TImportVariant::Browse, Options, "user1", Warn));
    ASSERT_EQ(1u, Warnings.size());
    EXPECT_EQ(0u, Warnings[0].find(std::string(CopyFailedMessage) + "\nCannot copy")) << Warnings[0];
    EXPECT_EQ(Path("repo/clean.quillet"), Fields.LocalFile);
    EXPECT_EQ("Here", Fields.Title);
    EXPECT_EQ("http://h/s/clean.quillet", Fields.URL);
}

// The file cannot be opened: on Windows it is locked, and elsewhere a symlink points at itself,
// which the system refuses with too many levels of links. The read raises std::system_error with
// LocalFile already set, while Title keeps "keep".
TEST_F(ScriptImportTest, browseOfAScriptThatCannotBeRead_raisesWithTheFileNameSet) {
#ifdef _WIN32
    const TUnreadableFile Locked(Path("in/loop.quillet"));
#else
    fs::create_symlink(Path("in/loop.quillet"), Path("in/loop.quillet")); // too many levels of links
#endif
    Options.CopyToRepository = false;
    TRepositoryEntry Fields = Kept();
    EXPECT_THROW(
        ReadScriptFields(Fields, Path("in/loop.quillet"), TImportVariant::Browse, Options, "user1", Warn),
        std::system_error);
    EXPECT_EQ(Path("in/loop.quillet"), Fields.LocalFile);
    EXPECT_EQ("keep", Fields.Title);
}
