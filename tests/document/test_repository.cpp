/*
 * Tests how TRepositoryDocument reads and writes repository files: INI-style text with a section
 * per entry named by its GUID, a [Content] list of those GUIDs, and [Properties] with
 * [Properties_Notes]. Each case writes input with WriteText, loads or saves through a document
 * built on PinnedEnvironment, and checks the document or the saved bytes, whose line ends are
 * CRLF. A save over the document's own file merges into that file's current text, so unknown
 * sections and keys stay while deleted entries go; a save onto another file replaces it. Hooks,
 * load findings, interrupted-save copies and refusals of folders, devices and pipes are covered
 * too.
 */
#include "DocumentTestSupport.h"

#include "uRepository.h"
#include "uSafeFile.h"
#include "uSafeFilePaths.h"

#ifndef _WIN32
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <chrono>
#include <filesystem>
#include <memory>
#include <system_error>
#include <thread>

namespace {

// Turns each LF into CRLF so expected text written with LF compares with saved bytes; text already
// holding CRLF would get a doubled CR.
std::string Crlf(const std::string &Text) {
    std::string Out;
    for (char C : Text) {
        if (C == '\n') Out += '\r';
        Out += C;
    }
    return Out;
}

// The bytes, after Crlf, that a save of the one-entry document below writes: the entry's section,
// then [Content], [Properties] and [Properties_Notes], each closed by a blank line; dates are
// day/month/year, so 14/12/2024 is 14 December.
const char *const ExampleFile = R"([{6F1C2A90-3B4D-4E5F-8A7B-C9D0E1F2A3B4}]
Title=Hello
Author=user1
Subject=Demo
Summary=Says hello
Category=Examples
SubCategory=Text
URL=
LocalFile=C:\Repo\hello.morvan
GUID={6F1C2A90-3B4D-4E5F-8A7B-C9D0E1F2A3B4}

[Content]
Count=1
1={6F1C2A90-3B4D-4E5F-8A7B-C9D0E1F2A3B4}

[Properties]
Title=My scripts
Owner=user1
Category=Scripts
SubCategory=Examples
Subject=
Summary=An online repository of Morvans
Website=
EMail=
Tags=
CreatedOn=14/12/2024 09:05:33
ModifiedOn=14/12/2024 09:20:10

[Properties_Notes]
Count=2
1=<p>Welcome</p>
2=

)";

// Only title, author, local file and GUID are set; the rest keep their defaults.
TRepositoryEntry MakeEntry(const std::string &Title, const std::string &GUID) {
    TRepositoryEntry E;
    E.Title = Title;
    E.Author = "A";
    E.LocalFile = "/x/" + Title + ".morvan";
    E.GUID = GUID;
    return E;
}

} // namespace

class RepositoryTest : public TDocumentTest {};

TEST_F(RepositoryTest, exampleDocument_savesExactBytesAndRoundTrips) {
    TRepositoryDocument Doc(PinnedEnvironment());
    TRepositoryEntry E;
    E.Title = "Hello";
    E.Author = "user1";
    E.Subject = "Demo";
    E.Summary = "Says hello";
    E.Category = "Examples";
    E.SubCategory = "Text";
    E.LocalFile = "C:\\Repo\\hello.morvan";
    E.GUID = "{6F1C2A90-3B4D-4E5F-8A7B-C9D0E1F2A3B4}";
    Doc.AddEntry(E);
    ChangeProperties(Doc, [&](TRepositoryProperties &P) { P.Title = "My scripts"; });
    ChangeProperties(Doc, [&](TRepositoryProperties &P) { P.Notes = {"<p>Welcome</p>", ""}; });
    // The clock moves only now, so ModifiedOn takes the save's time while CreatedOn keeps the
    // earlier clock time, 09:05:33; the reload checks both.
    Clock = At(2024, 12, 14, 9, 20, 10);
    Doc.SaveRepository(Path("first.zel"));
    EXPECT_EQ(Crlf(ExampleFile), ReadText(Path("first.zel")));

    TRepositoryDocument Again(PinnedEnvironment());
    ASSERT_TRUE(Again.LoadRepository(Path("first.zel")));
    ASSERT_EQ(1u, Again.Entries().size());
    // EntryIcon appears nowhere in the file, so the load derives it; the defaults case gets
    // ZipArchive from a .ZIP local file.
    EXPECT_EQ(TEntryIcon::MorvanScript, Again.Entries()[0].EntryIcon);
    EXPECT_EQ(At(2024, 12, 14, 9, 5, 33), Again.Properties().CreatedOn);
    EXPECT_EQ(Clock, Again.Properties().ModifiedOn);
    // Saving the reloaded document gives the same bytes again, so the round trip loses and
    // reorders nothing.
    Again.SaveRepository(Path("second.zel"));
    EXPECT_EQ(Crlf(ExampleFile), ReadText(Path("second.zel")));
}

TEST_F(RepositoryTest, newDocument_resetsSomePropertiesAndKeepsOthers) {
    TRepositoryDocument Doc(PinnedEnvironment());
    Doc.SaveRepository(Path("old.zel"));
    Doc.AddEntry(MakeEntry("a", "{A}"));
    Doc.SetProperties({"T", "O", "C", "S", "Sum", "Subj", {"n1"}, {}, {}, "junk", "Tags", "http://w", "e@w"});
    Clock = At(2025, 1, 2, 3, 4, 5);
    // ResetToNew drops the file name, entries and modified flag; Title goes empty, Owner,
    // Category, SubCategory and Summary take defaults and both dates the clock, while Subject,
    // Tags, Website, EMail and Notes keep what was set.
    Doc.ResetToNew();
    const TRepositoryProperties &P = Doc.Properties();
    EXPECT_EQ("", Doc.FileName());
    EXPECT_FALSE(Doc.Modified());
    EXPECT_TRUE(Doc.Entries().empty());
    EXPECT_EQ("", P.Title);
    EXPECT_EQ("user1", P.Owner);
    EXPECT_EQ("Scripts", P.Category);
    EXPECT_EQ("Examples", P.SubCategory);
    EXPECT_EQ("An online repository of Morvans", P.Summary);
    EXPECT_EQ(Clock, P.CreatedOn);
    EXPECT_EQ(Clock, P.ModifiedOn);
    EXPECT_EQ("", P.CreatedOnVerbatim);
    EXPECT_EQ("Subj", P.Subject);
    EXPECT_EQ("Tags", P.Tags);
    EXPECT_EQ("http://w", P.Website);
    EXPECT_EQ("e@w", P.EMail);
    EXPECT_EQ(std::vector<std::string>{"n1"}, P.Notes);
}

TEST_F(RepositoryTest, missingKeysAndSections_takeTheirDefaults) {
    // Key 2 is missing from the notes; {NOGUID} has no GUID key and {EMPTY} an empty one, so
    // neither becomes an entry.
    WriteText(Path("demo.v2.zel"), "[Content]\nCount=4\n1={A}\n2={NOGUID}\n3={EMPTY}\n4={A}\n"
                                   "[{A}]\nGUID={A}\nSummary=\nLocalFile=D:\\A\\B.ZIP\n"
                                   "[{NOGUID}]\nTitle=skipped\n"
                                   "[{EMPTY}]\nGUID=\n"
                                   "[Properties_Notes]\nCount=3\n1=  indented\n3=last\n");
    TRepositoryDocument Doc(PinnedEnvironment());
    // Notes set first show that a load replaces them rather than keeping them.
    ChangeProperties(Doc, [&](TRepositoryProperties &P) { P.Notes = {"previous"}; });
    ASSERT_TRUE(Doc.LoadRepository(Path("demo.v2.zel")));
    // The second listing of {A} is skipped: one entry per section.
    ASSERT_EQ(1u, Doc.Entries().size());
    const TRepositoryEntry &E = Doc.Entries()[0];
    // Missing keys take defaults, but Summary, present and empty, stays empty.
    EXPECT_EQ("Untitled", E.Title);
    EXPECT_EQ("Unknown", E.Author);
    EXPECT_EQ("Script", E.Subject);
    EXPECT_EQ("", E.Summary);
    EXPECT_EQ("{A}", E.GUID);
    EXPECT_EQ(TEntryIcon::ZipArchive, E.EntryIcon);

    const TRepositoryProperties &P = Doc.Properties();
    // With no Title the file name gives one, stripped of only its last extension: demo.v2.zel
    // gives demo.v2.
    EXPECT_EQ("demo.v2", P.Title);
    EXPECT_EQ("user1", P.Owner);
    EXPECT_EQ("Scripts", P.Category);
    EXPECT_EQ("Examples", P.SubCategory);
    EXPECT_EQ("", P.Subject);
    EXPECT_EQ("An online repository of scripts", P.Summary);
    EXPECT_EQ("http://", P.Website);
    EXPECT_EQ("user1@", P.EMail);
    EXPECT_EQ(Clock, P.CreatedOn);
    // Count=3 makes three notes: leading spaces are kept and the missing key 2 becomes an empty
    // note.
    EXPECT_EQ((std::vector<std::string>{"  indented", "", "last"}), P.Notes);
}

TEST_F(RepositoryTest, emailDefault_usesHostOfWebsiteJustRead) {
    WriteText(Path("w.zel"), "[Properties]\nWebsite=https://me:pw@www.example.com:8080/scripts\n");
    TRepositoryDocument Doc(PinnedEnvironment());
    Doc.LoadRepository(Path("w.zel"));
    EXPECT_EQ("user1@www.example.com", Doc.Properties().EMail);
}

TEST_F(RepositoryTest, createdOn_readRegionalThenIsoElseKeptVerbatim) {
    // Each case gives the stored text, the value loaded, the text kept verbatim and the text saved
    // back; __LINE__ lets SCOPED_TRACE name a failing case.
    const struct {
        int line;
        const char *Stored;
        TDateTime Value;
        const char *Verbatim;
        const char *Saved;
    } cases[] = {
        {__LINE__, "01/02/2023 10:11:12", At(2023, 2, 1, 10, 11, 12), "", "01/02/2023 10:11:12"},
        {__LINE__, "01/02/2023", At(2023, 2, 1, 0, 0, 0), "", "01/02/2023"},
        {__LINE__, "2023-02-01 10:11:12", At(2023, 2, 1, 10, 11, 12), "", "01/02/2023 10:11:12"},
        {__LINE__, "2023-02-01T10:11:12", At(2023, 2, 1, 10, 11, 12), "", "01/02/2023 10:11:12"},
        {__LINE__, "02/13/2023 1:11:12 PM", At(2024, 12, 14, 9, 5, 33), "02/13/2023 1:11:12 PM",
         "02/13/2023 1:11:12 PM"},
        {__LINE__, "", At(2024, 12, 14, 9, 5, 33), "", ""},
    };
    // Day/month/year with or without a time and ISO with a space or a T all read, and a read date
    // is saved as day/month/year; "02/13/2023 1:11:12 PM", with 13 in the month place, reads as
    // neither, so CreatedOn keeps the clock's value and the text is saved verbatim; an empty value
    // is saved empty.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        WriteText(Path("c.zel"), std::string("[Properties]\nCreatedOn=") + c.Stored + "\nExtra=kept\n");
        TRepositoryDocument Doc(PinnedEnvironment());
        ASSERT_TRUE(Doc.LoadRepository(Path("c.zel")));
        EXPECT_EQ(c.Value, Doc.Properties().CreatedOn);
        EXPECT_EQ(c.Verbatim, Doc.Properties().CreatedOnVerbatim);
        Doc.SaveRepository(Path("c.zel"));
        const std::string Saved = ReadText(Path("c.zel"));
        EXPECT_NE(std::string::npos, Saved.find(std::string("\r\nCreatedOn=") + c.Saved + "\r\n")) << Saved;
        // The unknown Extra key next to CreatedOn survives the save.
        EXPECT_NE(std::string::npos, Saved.find("\r\nExtra=kept\r\n"));
        // ResetToNew empties the verbatim text too.
        Doc.ResetToNew();
        EXPECT_EQ("", Doc.Properties().CreatedOnVerbatim);
    }
}

TEST_F(RepositoryTest, saveOverItsOwnFile_keepsUnknownTextAndRemovesDeletedEntries) {
    WriteText(Path("r.zel"), "[Top]\nmine=1\n[{A}]\nTitle=old\nOwnKey=x\nGUID={A}\n[{C}]\nTitle=c\nGUID={C}\n"
                             "[Content]\nCount=2\n1={A}\n2={C}\n[Properties]\nFancy=yes\nTitle=Mine\n");
    TRepositoryDocument Doc(PinnedEnvironment());
    ASSERT_TRUE(Doc.LoadRepository(Path("r.zel")));
    // EntryStore gives write access to the entries: dropping the last removes {C}, and a title
    // holding '=' checks that only the first '=' splits a line.
    Doc.EntryStore().pop_back();
    Doc.EntryStore()[0].Title = "a=b";
    Doc.AddEntry(MakeEntry("b", "{B}"));
    Doc.SaveRepository(Path("r.zel"));
    const std::string Saved = ReadText(Path("r.zel"));
    for (const char *Kept :
         {"[Top]\r\nmine=1\r\n", "Title=a=b\r\nOwnKey=x\r\n",
          "[Content]\r\nCount=2\r\n1={A}\r\n2={B}\r\n\r\n", "[Properties]\r\nFancy=yes\r\n"}) {
        SCOPED_TRACE(Kept);
        EXPECT_NE(std::string::npos, Saved.find(Kept)) << Saved;
    }
    EXPECT_EQ(std::string::npos, Saved.find("{C}")) << Saved; // what the user deleted is gone
    // The section of an entry not yet in the file is written after [Content].
    EXPECT_LT(Saved.find("[Content]"), Saved.find("[{B}]"));

    TRepositoryDocument Reloaded(PinnedEnvironment());
    Reloaded.LoadRepository(Path("r.zel"));
    // The reload sees {A} with its title "a=b" whole, then {B}, in the order of [Content].
    ASSERT_EQ(2u, Reloaded.Entries().size());
    EXPECT_EQ("a=b", Reloaded.Entries()[0].Title);
    EXPECT_EQ("{B}", Reloaded.Entries()[1].GUID);
}

// One deleted entry of twenty leaves nineteen GUID lines; an undone delete, a section
// without a GUID, a repeated GUID's section and an unknown section stay.
TEST_F(RepositoryTest, saveAfterDeletes_removesTheirSectionsAndOnlyThose) {
    // Twenty entries are saved, then text is spliced in before [Content] and the listing grows to
    // 22, naming two of the new sections.
    TRepositoryDocument Doc(PinnedEnvironment());
    for (int I = 0; I < 20; ++I)
        Doc.AddEntry(MakeEntry("e" + std::to_string(I), "{E" + std::to_string(I) + "}"));
    Doc.SaveRepository(Path("r.zel"));
    // Sections a load never makes entries of: no GUID, a GUID repeating {E3}'s, an unknown one.
    std::string Text = ReadText(Path("r.zel"));
    const std::string Content = "[Content]\r\nCount=20\r\n";
    Text.replace(Text.find(Content), Content.size(),
                 "[NoGUID]\r\nTitle=n\r\n[Again]\r\nTitle=r\r\nGUID={e3}\r\n[Extra]\r\nPrivate=1\r\n"
                 "[Content]\r\nCount=22\r\n21=NoGUID\r\n22=Again\r\n");
    WriteText(Path("r.zel"), Text);

    TRepositoryDocument Loaded(PinnedEnvironment());
    ASSERT_TRUE(Loaded.LoadRepository(Path("r.zel")));
    ASSERT_EQ(20u, Loaded.Entries().size());
    // {E3} is removed and put back, so at the save it is present and its section must stay.
    const TRepositoryEntry Undone = Loaded.Entries()[3]; // deleted, then put back
    Loaded.EntryStore().erase(Loaded.EntryStore().begin() + 3);
    // After the first erase the store runs E0, E1, E2, E4, E5, E6, so index 5 is {E6}.
    Loaded.EntryStore().erase(Loaded.EntryStore().begin() + 5); // {E6}
    Loaded.EntryStore().insert(Loaded.EntryStore().begin() + 3, Undone);
    Loaded.SaveRepository(Path("r.zel"));

    const std::string Saved = ReadText(Path("r.zel"));
    std::size_t GUIDLines = 0;
    for (std::size_t At = Saved.find("GUID="); At != std::string::npos; At = Saved.find("GUID=", At + 1))
        ++GUIDLines;
    EXPECT_EQ(20u, GUIDLines); // 19 entries and [Again]
    EXPECT_EQ(std::string::npos, Saved.find("{E6}")) << Saved;
    // Count=19 shows [Content] now lists only the entries, without NoGUID and Again, while those
    // sections remain.
    for (const char *Kept : {"[{E3}]", "[NoGUID]", "[Again]", "[Extra]\r\nPrivate=1", "Count=19"}) {
        SCOPED_TRACE(Kept);
        EXPECT_NE(std::string::npos, Saved.find(Kept));
    }
    // Saved again with nothing deleted since, nothing more goes.
    Loaded.SaveRepository(Path("r.zel"));
    // Equal sizes show the second save removed nothing more.
    EXPECT_EQ(Saved.size(), ReadText(Path("r.zel")).size());
}

// The entries of a load view the file's bytes: they stay whole when the document that read them
// goes or loads another file, in copies and in texts moved out of them, and a text set later owns
// its bytes, with a line end made a space.
TEST_F(RepositoryTest, loadedEntries_outliveTheirDocumentAndOwnWhatIsSetLater) {
    WriteText(Path("a.zel"), ExampleFile);
    WriteText(Path("b.zel"), "[Content]\nCount=0\n");
    std::vector<TRepositoryEntry> Kept;
    TEntryText Moved;
    {
        auto Doc = std::make_unique<TRepositoryDocument>(PinnedEnvironment());
        ASSERT_TRUE(Doc->LoadRepository(Path("a.zel")));
        // Kept copies all entries and Moved takes the summary out of a further copy; the document
        // then loads an empty file and is destroyed at the block's end, leaving these as the only
        // holders.
        Kept = Doc->Entries();
        TRepositoryEntry Copy = Doc->Entries()[0];
        Moved = std::move(Copy.Summary);
        ASSERT_TRUE(Doc->LoadRepository(Path("b.zel")));
        EXPECT_TRUE(Doc->Entries().empty());
    }
    ASSERT_EQ(1u, Kept.size());
    TRepositoryEntry Copy = Kept[0];
    // Clearing Kept leaves Copy the last holder of the loaded texts.
    Kept.clear();
    EXPECT_EQ("Hello", Copy.Title);
    EXPECT_EQ("C:\\Repo\\hello.morvan", Copy.LocalFile);
    EXPECT_EQ("Says hello", Moved);
    // A text set now owns its bytes; after the copy, CR and LF each read as a space, so
    // "two\r\nlines" becomes "two  lines" with two spaces.
    Copy.Title = "two\r\nlines";
    Copy = TRepositoryEntry(Copy);
    EXPECT_EQ("two  lines", Copy.Title);
    // Author, never set, still reads the loaded text.
    EXPECT_EQ("user1", Copy.Author);
}

// A save over a file that another program changed since the load merges into what the file holds
// now, not into what the load read.
TEST_F(RepositoryTest, saveOverAFileChangedSinceTheLoad_keepsTheChange) {
    WriteText(Path("r.zel"), ExampleFile);
    TRepositoryDocument Doc(PinnedEnvironment());
    ASSERT_TRUE(Doc.LoadRepository(Path("r.zel")));
    // Another program appends a section between the load and the save.
    WriteText(Path("r.zel"), ReadText(Path("r.zel")) + "[Theirs]\r\nAdded=1\r\n");
    Doc.SaveRepository(Path("r.zel"));
    EXPECT_NE(std::string::npos, ReadText(Path("r.zel")).find("[Theirs]\r\nAdded=1\r\n"));
    // Saved twice with no load between, the second save reads the file the first one wrote.
    Doc.AddEntry(MakeEntry("b", "{B}"));
    Doc.SaveRepository(Path("r.zel"));
    const std::string Saved = ReadText(Path("r.zel"));
    for (const char *Kept : {"[Theirs]\r\nAdded=1\r\n", "Title=Hello\r\n", "[{B}]"}) {
        SCOPED_TRACE(Kept);
        EXPECT_NE(std::string::npos, Saved.find(Kept));
    }
}

// A file loaded a while after its last change carries a stamp the save trusts in place of reading
// the file again; a change of the same size since the load still alters it, and the save, with
// or without the load's parse kept, merges into what the file holds now.
TEST_F(RepositoryTest, saveOverASettledFileChangedSinceTheLoad_keepsTheChange) {
    // Runs both with and without the load's parse kept, per KeepParseForSave.
    for (const bool KeepParse : {false, true}) {
        SCOPED_TRACE(KeepParse);
        WriteText(Path("r.zel"), std::string(ExampleFile) + "[Theirs]\r\nAdded=1\r\n");
        // The wait puts the file's last change far enough behind the load for its stamp to be
        // trusted.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        TDocumentEnvironment Env = PinnedEnvironment();
        Env.KeepParseForSave = KeepParse;
        TRepositoryDocument Doc(Env);
        ASSERT_TRUE(Doc.LoadRepository(Path("r.zel")));
        std::string Theirs = ReadText(Path("r.zel"));
        // "Added=1" and "Added=2" are both 7 bytes, so the file's size does not change; only its
        // content and time do.
        Theirs.replace(Theirs.find("Added=1"), 7, "Added=2");
        WriteText(Path("r.zel"), Theirs);
        Doc.AddEntry(MakeEntry("b", "{B}"));
        Doc.SaveRepository(Path("r.zel"));
        const std::string Saved = ReadText(Path("r.zel"));
        // The new entry's section and its listing as 2={B} go in beside the other program's
        // change.
        for (const char *Kept : {"Added=2\r\n", "[{B}]", "2={B}\r\n"}) {
            SCOPED_TRACE(Kept);
            EXPECT_NE(std::string::npos, Saved.find(Kept)) << Saved;
        }
    }
}

// Save As onto another existing file replaces it; onto the own file through another
// path it updates it.
TEST_F(RepositoryTest, saveAsOntoAnotherFile_replacesItWhole) {
    WriteText(Path("other.zel"),
              "[Extra]\nPrivate=secret\n[{X}]\nTitle=x\nGUID={X}\n[Content]\nCount=1\n1={X}\n"
              "[Properties]\nPrivate=yes\n");
    WriteText(Path("mine.zel"), "[Mine]\nKept=1\n[Content]\nCount=0\n");
    TRepositoryDocument Doc(PinnedEnvironment());
    // The document's own file is mine.zel, so saving to other.zel is a Save As.
    ASSERT_TRUE(Doc.LoadRepository(Path("mine.zel")));
    Doc.AddEntry(MakeEntry("a", "{A}"));
    Doc.SaveRepository(Path("other.zel"));
    const std::string Saved = ReadText(Path("other.zel"));
    // Neither other.zel's unknown sections and keys nor mine.zel's [Mine] reach the replaced file.
    for (const char *Gone : {"Extra", "Private", "{X}", "Mine"}) {
        SCOPED_TRACE(Gone);
        EXPECT_EQ(std::string::npos, Saved.find(Gone)) << Saved;
    }
    EXPECT_NE(std::string::npos, Saved.find("[{A}]"));

    // The own file, by a link to it: updated, so its unknown sections stay.
    TRepositoryDocument Own(PinnedEnvironment());
    ASSERT_TRUE(Own.LoadRepository(Path("other.zel")));
    // [Later], appended after the load, stays only if the save updates the file rather than
    // replacing it.
    WriteText(Path("other.zel"), ReadText(Path("other.zel")) + "[Later]\r\nKept=1\r\n");
    std::error_code NoLinks;
    // Where a symlink can't be made, NoLinks holds the error and the save goes to the file's own
    // path instead.
    std::filesystem::create_symlink(Path("other.zel"), Path("link.zel"), NoLinks);
    Own.SaveRepository(NoLinks ? Path("other.zel") : Path("link.zel"));
    EXPECT_NE(std::string::npos, ReadText(Path("other.zel")).find("[Later]"));
}

// The copy an interrupted in-place save left is found by the next load and restored.
TEST_F(RepositoryTest, loadAfterAnInterruptedSave_namesTheCopyAndRestoresIt) {
#ifdef _WIN32
    // Pointing LOCALAPPDATA into the test folder before BackupFolder is called keeps the copy
    // there on Windows.
    SetEnvironment("LOCALAPPDATA", Path("cache"));
#endif
    TRepositoryDocument Doc(PinnedEnvironment());
    Doc.AddEntry(MakeEntry("a", "{A}"));
    Doc.SaveRepository(Path("r.zel"));
    const std::string Whole = ReadText(Path("r.zel"));
    // What a kill during the in-place write leaves: a cut file and the old one in the cache.
    std::filesystem::create_directories(std::filesystem::u8path(BackupFolder()));
    // A name starting with BackupPrefix of r.zel is what the load finds, as InterruptedSaveCopy
    // shows.
    const std::string Copy = SafeFilePaths::BackupPrefix(Path("r.zel")) + "0badcafe";
    WriteText(Copy, Whole);
    // Half the bytes, as a write cut short leaves.
    WriteText(Path("r.zel"), Whole.substr(0, Whole.size() / 2));

    TRepositoryDocument Loaded(PinnedEnvironment());
    // The load succeeds on the cut file and reports the copy in LoadFindings.
    ASSERT_TRUE(Loaded.LoadRepository(Path("r.zel")));
    EXPECT_EQ(Copy, Loaded.LoadFindings.InterruptedSaveCopy);
    EXPECT_NE(std::string::npos, InterruptedSaveMessage(Path("r.zel"), Copy).find(Copy));
    // Restoring puts the copy's bytes back, deletes the copy, clears the finding and reloads, so
    // the entry reads again.
    ASSERT_TRUE(Loaded.RestoreInterruptedSave());
    EXPECT_EQ(Whole, ReadText(Path("r.zel")));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::u8path(Copy)));
    EXPECT_EQ("", Loaded.LoadFindings.InterruptedSaveCopy);
    ASSERT_EQ(1u, Loaded.Entries().size());
    EXPECT_EQ("{A}", Loaded.Entries()[0].GUID);
}

TEST_F(RepositoryTest, entriesReadHook_receivesTheEntriesOnceTheReadIsDone) {
    TRepositoryDocument Doc(PinnedEnvironment());
    Doc.EntryStore() = {MakeEntry("a", "{A}"), MakeEntry("b", "{B}")};
    ChangeProperties(Doc, [&](TRepositoryProperties &P) { P.Title = "Repo"; });
    Doc.SaveRepository(Path("r.zel"));

    TRepositoryDocument Loaded(PinnedEnvironment());
    std::vector<std::string> Received;
    // EntriesReplaced receives the read entries by value; once it is set the document keeps none
    // itself, and the properties are already read when it runs.
    Loaded.EntriesReplaced = [&](std::vector<TRepositoryEntry> Read) {
        if (Read.empty()) return; // the load's ResetToNew
        EXPECT_TRUE(Loaded.Entries().empty());
        EXPECT_EQ("Repo", Loaded.Properties().Title); // the properties are read before
        for (const TRepositoryEntry &E : Read)
            Received.push_back(E.GUID);
    };
    ASSERT_TRUE(Loaded.LoadRepository(Path("r.zel")));
    EXPECT_EQ((std::vector<std::string>{"{A}", "{B}"}), Received);
    // The hook took the entries, so the document's own list stays empty after the load.
    EXPECT_TRUE(Loaded.Entries().empty());
}

TEST_F(RepositoryTest, resetToNew_handsNoEntriesToTheirOwner) {
    TRepositoryDocument Doc(PinnedEnvironment());
    Doc.AddEntry(MakeEntry("a", "{A}"));
    std::vector<size_t> Handed;
    // The hook puts what it is handed back into the store, so the single call with zero entries
    // leaves it empty.
    Doc.EntriesReplaced = [&](std::vector<TRepositoryEntry> Entries) {
        Handed.push_back(Entries.size());
        Doc.EntryStore() = std::move(Entries);
    };
    Doc.ResetToNew();
    EXPECT_EQ(std::vector<size_t>{0}, Handed);
    EXPECT_TRUE(Doc.Entries().empty());
    // Handing the entries over does not mark the document modified.
    EXPECT_FALSE(Doc.Modified());
}

TEST_F(RepositoryTest, saveOfManyEntries_writesTheFileOnce) {
    TRepositoryDocument Doc(PinnedEnvironment());
    for (int I = 0; I < 20; ++I)
        Doc.AddEntry(MakeEntry("e" + std::to_string(I), "{E" + std::to_string(I) + "}"));
    WriteText(Path("once.zel"), "[Content]\nCount=0\n");
#ifdef _WIN32
    GTEST_SKIP() << "the writes are counted with Linux's inotify";
#else
    // Nonblocking, so the read loop below ends when read returns -1 with no event left instead of
    // waiting.
    const int Watch = inotify_init1(IN_NONBLOCK);
    ASSERT_GE(Watch, 0);
    // IN_MOVED_TO counts a file renamed onto once.zel and IN_CLOSE_WRITE one written in place, so
    // either way of saving is seen.
    ASSERT_GE(inotify_add_watch(Watch, Root.c_str(), IN_CLOSE_WRITE | IN_MOVED_TO), 0);
    Doc.SaveRepository(Path("once.zel"));
    int Writes = 0;
    // alignas lets each inotify_event header be read through the cast below.
    alignas(inotify_event) char Buffer[64 * 1024];
    for (ssize_t N; (N = read(Watch, Buffer, sizeof Buffer)) > 0;) {
        for (char *P = Buffer; P < Buffer + N;) {
            const auto *Event = reinterpret_cast<const inotify_event *>(P);
            if (Event->len > 0 && std::string(Event->name) == "once.zel") ++Writes;
            // Each event is a fixed header plus len bytes of name, so the next one starts after
            // both.
            P += sizeof(inotify_event) + Event->len;
        }
    }
    close(Watch);
    EXPECT_EQ(1, Writes);
#endif
}

TEST_F(RepositoryTest, loadName_isTrimmedAndHooksRunInOrder) {
    WriteText(Path("a.zel"), "[Properties]\nTitle=T\n");
    TRepositoryDocument Doc(PinnedEnvironment());
    std::string Calls;
    // The hook resets the document and returns true, letting the load go on; Calls records the
    // order of the hooks.
    Doc.Reset = [&] {
        Calls += "reset;";
        Doc.ResetToNew();
        return true;
    };
    Doc.Completed = [&] { Calls += "completed:" + Doc.FileName() + ";"; };
    Doc.AddEntry(MakeEntry("x", "{X}"));
    // Spaces, a tab and CR LF around the name are trimmed, so FileName is the bare path.
    ASSERT_TRUE(Doc.LoadRepository(" \t" + Path("a.zel") + " \r\n"));
    // Reset runs before the read and Completed after it, with FileName already set.
    EXPECT_EQ("reset;completed:" + Path("a.zel") + ";", Calls);
    EXPECT_EQ("T", Doc.Properties().Title);
    EXPECT_FALSE(Doc.Modified());
}

TEST_F(RepositoryTest, resetRefusing_stopsTheLoadAndKeepsTheDocument) {
    WriteText(Path("a.zel"), "[Properties]\nTitle=T\n");
    TRepositoryDocument Doc(PinnedEnvironment());
    Doc.SaveRepository(Path("mine.zel"));
    Doc.AddEntry(MakeEntry("m", "{M}"));
    ChangeProperties(Doc, [&](TRepositoryProperties &P) { P.Title = "Mine"; });
    // A Reset returning false refuses the load: LoadRepository returns false, name, modified flag
    // and properties stay, and Completed never runs.
    Doc.Reset = [] { return false; };
    bool Completed = false;
    Doc.Completed = [&] { Completed = true; };
    EXPECT_FALSE(Doc.LoadRepository(Path("a.zel")));
    EXPECT_EQ(Path("mine.zel"), Doc.FileName());
    EXPECT_TRUE(Doc.Modified());
    EXPECT_EQ("Mine", Doc.Properties().Title);
    EXPECT_FALSE(Completed);
}

TEST_F(RepositoryTest, loadFindings_tellAFileThatIsNoRepository) {
    const struct {
        int line;
        std::string Text;
        bool NotARepository;
    } cases[] = {
        {__LINE__, Crlf(ExampleFile), false},
        {__LINE__, "", false},
        {__LINE__, "\r\n\r\n", false},
        {__LINE__, "[Content]\r\nCount=0\r\n", false},
        {__LINE__, "[Properties]\r\nTitle=t\r\n", false},
        {__LINE__, "[Settings]\r\nScriptBank=/x\r\n", true},
        {__LINE__, "just text\r\n", true},
        {__LINE__, "# made by hand\r\n" + Crlf(ExampleFile), true},
        {__LINE__, std::string("[Properties]\r\nTitle=a") + '\0' + "b\r\n", true},
    };
    // An empty file, blank lines, or just [Content] or just [Properties] count as a repository;
    // only unknown sections, text outside any section, a line before the first section, or a NUL
    // byte do not. Each still loads unmodified, and ResetToNew clears the finding.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        WriteText(Path("in.zel"), c.Text);
        TRepositoryDocument Doc(PinnedEnvironment());
        ASSERT_TRUE(Doc.LoadRepository(Path("in.zel")));
        EXPECT_EQ(c.NotARepository, Doc.LoadFindings.NotARepository());
        EXPECT_FALSE(Doc.Modified());
        Doc.ResetToNew();
        EXPECT_FALSE(Doc.LoadFindings.NotARepository());
    }
}

TEST_F(RepositoryTest, loadOfAFolderOrADevice_raisesAndLeavesNewUntitledDocument) {
    std::filesystem::create_directories(Path("folder.zel"));
    std::vector<std::string> Names{Path("folder.zel")};
#ifndef _WIN32
    Names.push_back("/dev/null"); // Windows has no device in the file system to name
#endif
    for (const std::string &Name : Names) {
        SCOPED_TRACE(Name);
        TRepositoryDocument Doc(PinnedEnvironment());
        Doc.AddEntry(MakeEntry("a", "{A}"));
        // The load throws std::system_error naming the path, and the entries added before are
        // cleared with the name left empty.
        try {
            Doc.LoadRepository(Name);
            ADD_FAILURE() << "no error";
        } catch (const std::system_error &Error) {
            EXPECT_NE(std::string::npos, std::string(Error.what()).find(Name)) << Error.what();
        }
        EXPECT_EQ("", Doc.FileName());
        EXPECT_TRUE(Doc.Entries().empty());
    }
}

TEST_F(RepositoryTest, loadThatFails_leavesNewUntitledDocument) {
    TRepositoryDocument Doc(PinnedEnvironment());
    Doc.AddEntry(MakeEntry("a", "{A}"));
    ChangeProperties(Doc, [&](TRepositoryProperties &P) { P.Title = "Mine"; });
    bool Completed = false;
    Doc.Completed = [&] { Completed = true; };
    const TUnreadableFile Locked(Path("locked.zel"));
    // A failed read throws std::system_error and leaves a new untitled document: the earlier title
    // and entries are gone and Completed never runs.
    EXPECT_THROW(Doc.LoadRepository(Path("locked.zel")), std::system_error);
    EXPECT_EQ("", Doc.FileName());
    EXPECT_TRUE(Doc.Entries().empty());
    EXPECT_EQ("", Doc.Properties().Title);
    EXPECT_FALSE(Completed);
}

TEST_F(RepositoryTest, saveThatFails_raisesAndLeavesDocumentAsItWas) {
    TRepositoryDocument Doc(PinnedEnvironment(Path("config/Morvan/Morvan.cfg")));
    Doc.Env.ConfigFile.clear(); // the first save must not make the configuration
    Doc.SaveRepository(Path("old.zel"));
    Doc.Env.ConfigFile = Path("config/Morvan/Morvan.cfg");
    Doc.AddEntry(MakeEntry("a", "{A}"));
    bool Completed = false;
    Doc.Completed = [&] { Completed = true; };
    // A missing folder and an empty name each throw; the document keeps old.zel, stays modified,
    // Completed never runs, and no configuration is written.
    EXPECT_THROW(Doc.SaveRepository(Path("no-such-folder/new.zel")), std::system_error);
    EXPECT_THROW(Doc.SaveRepository(""), std::system_error);
    EXPECT_EQ(Path("old.zel"), Doc.FileName());
    EXPECT_TRUE(Doc.Modified());
    EXPECT_FALSE(Completed);
    EXPECT_FALSE(std::filesystem::exists(Path("config/Morvan/Morvan.cfg")));
}

TEST_F(RepositoryTest, saveToSomethingNotARegularFile_isRefusedWithoutBlocking) {
    std::filesystem::create_directory(Path("dir.zel"));
    std::vector<std::string> Targets{Path("dir.zel")};
#ifndef _WIN32 // Windows names no pipe or device in its file system
    ASSERT_EQ(0, mkfifo(Path("pipe.zel").c_str(), 0600));
    Targets.push_back(Path("pipe.zel"));
    Targets.push_back("/dev/null");
#endif
    for (const std::string &Target : Targets) {
        SCOPED_TRACE(Target);
        TRepositoryDocument Doc(PinnedEnvironment(Path("config/Morvan/Morvan.cfg")));
        Doc.AddEntry(MakeEntry("a", "{A}"));
        try {
            Doc.SaveRepository(Target); // a pipe nobody reads would block here
            FAIL() << "no error";
        } catch (const std::system_error &Error) {
            // Each target is refused with "not a regular file"; the document stays modified and
            // untitled.
            EXPECT_NE(std::string::npos, std::string(Error.what()).find("not a regular file"))
                << Error.what();
        }
        EXPECT_TRUE(Doc.Modified());
        EXPECT_EQ("", Doc.FileName());
    }
#ifndef _WIN32
    // The refused save left the pipe a pipe rather than putting a file in its place.
    EXPECT_TRUE(std::filesystem::is_fifo(Path("pipe.zel")));
#endif
    // No refused save records a recent file.
    EXPECT_FALSE(std::filesystem::exists(Path("config/Morvan/Morvan.cfg")));
}
