// Writing the file: when, what, atomically, and what a failure leaves behind.
#include "FaultyFiles.h"
#include "TestFiles.h"
#include "uBigIni.h"
#include "uSafeFile.h"
#include "uSafeFilePaths.h"

#include <cerrno>
#include <memory>
#include <system_error>

#include <sys/stat.h>
#include <unistd.h>
#ifdef _WIN32
#include <windows.h>
#endif

namespace {

namespace fs = std::filesystem;

class IniFile : public TTempFolderTest {
protected:
    std::size_t FilesInFolder() const {
        return static_cast<std::size_t>(
            std::distance(fs::directory_iterator(fs::u8path(Root)), fs::directory_iterator()));
    }
};

// An unchanged value marks nothing, so the first UpdateFile leaves the original bytes alone; one
// real change makes the second UpdateFile rewrite the whole file in the engine's own layout.
TEST_F(IniFile, updateFile_writesOnlyPendingChanges) {
    const std::string FileName = Path("a.ini");
    WriteText(FileName, "junk before\n[S]\nk=v\n");
    {
        TBigIniFile Ini(FileName);
        EXPECT_EQ("v", Ini.ReadString("S", "k", ""));
        Ini.WriteString("S", "k", "v"); // identical: nothing pending
        Ini.UpdateFile();
    }
    // Byte for byte as written, with the LF ends and the line before any section kept.
    EXPECT_EQ("junk before\n[S]\nk=v\n", ReadText(FileName));
    {
        TBigIniFile Ini(FileName);
        Ini.WriteString("S", "n", "1");
        Ini.UpdateFile();
        EXPECT_FALSE(Ini.Modified());
        // Once anything changes, the whole text is rewritten: the line before the first section is
        // dropped, every line ends in CRLF and a blank line closes each section.
        EXPECT_EQ("[S]\r\nk=v\r\nn=1\r\n\r\n", ReadText(FileName));
        // This changes the file behind the object's back, to show that the destructor does not
        // save again once UpdateFile has cleared Modified.
        WriteText(FileName, "replaced by someone else");
    } // nothing pending: the destructor writes nothing
    EXPECT_EQ("replaced by someone else", ReadText(FileName));
}

TEST_F(IniFile, destructor_writesPendingChangesAndCreatesTheFile) {
    const std::string FileName = Path("new.ini");
    {
        TBigIniFile Ini(FileName);
        Ini.WriteString("S", "k", "v");
    }
    EXPECT_EQ("[S]\r\nk=v\r\n\r\n", ReadText(FileName));
    {
        TBigIniFile Ini(FileName);
        // Erasing the only section leaves no text, yet the change is pending and saved: the file
        // stays and is empty, not removed.
        Ini.EraseSection("S");
    }
    EXPECT_TRUE(fs::exists(FileName));
    EXPECT_EQ("", ReadText(FileName));
}

// With an empty name the object works in memory only, and UpdateFile still clears Modified.
TEST_F(IniFile, emptyFileName_neverTouchesTheDisk) {
    TBigIniFile Ini("");
    Ini.WriteString("S", "k", "v");
    Ini.UpdateFile();
    EXPECT_FALSE(Ini.Modified());
    EXPECT_EQ("v", Ini.ReadString("S", "k", ""));
    // Not even a temporary file shows up in Root.
    EXPECT_EQ(0u, FilesInFolder());
}

TEST_F(IniFile, replacedFile_keepsPermissionsAndFollowsLinks) {
#ifdef _WIN32
    GTEST_SKIP() << "permission bits and symbolic links are POSIX; Windows keeps attributes instead";
#endif
    const std::string Real = Path("real.ini"), Link = Path("link.ini");
    WriteText(Real, "[S]\r\nk=1\r\n");
    // A distinctive mode, checked after the save to show that the replaced file took the old
    // file's permissions.
    fs::permissions(Real, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // A relative target, resolved against the link's own folder.
    fs::create_symlink("real.ini", Link);
    {
        TBigIniFile Ini(Link);
        Ini.WriteString("S", "k", "2");
        Ini.UpdateFile();
    }
    // The link itself survives and the real file is written through it; the link is not swapped
    // for a regular file.
    EXPECT_TRUE(fs::is_symlink(Link));
    EXPECT_EQ("[S]\r\nk=2\r\n\r\n", ReadText(Real));
    EXPECT_EQ(fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read,
              fs::status(Real).permissions() & fs::perms::all);
    EXPECT_EQ(2u, FilesInFolder()); // no temporary file left behind

    // This link points at a file that does not exist yet, so the destructor's save must create the
    // link's target rather than replace the link.
    fs::create_symlink("made-by-save.ini", Path("dangling.ini"));
    {
        TBigIniFile Ini(Path("dangling.ini"));
        Ini.WriteString("S", "k", "3");
    }
    EXPECT_TRUE(fs::is_symlink(Path("dangling.ini")));
    EXPECT_EQ("[S]\r\nk=3\r\n\r\n", ReadText(Path("made-by-save.ini")));
}

TEST_F(IniFile, replacedFile_keepsItsWindowsAttributes) {
#ifndef _WIN32
    GTEST_SKIP() << "file attributes are Windows's";
#else
    const std::string FileName = Path("a.ini");
    WriteText(FileName, "[S]\r\nk=1\r\n");
    const std::wstring Wide = fs::u8path(FileName).wstring();
    // HIDDEN must come through the replacement; writing to a hidden file is also a case that
    // Windows handles differently.
    ASSERT_TRUE(SetFileAttributesW(Wide.c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE));
    {
        TBigIniFile Ini(FileName);
        Ini.WriteString("S", "k", "2");
        Ini.UpdateFile();
    }
    EXPECT_EQ("[S]\r\nk=2\r\n\r\n", ReadText(FileName));
    EXPECT_TRUE(GetFileAttributesW(Wide.c_str()) & FILE_ATTRIBUTE_HIDDEN);
    EXPECT_EQ(1u, FilesInFolder()); // neither the temporary file nor the old one is left
#endif
}

TEST_F(IniFile, fileHeldOpenByAnotherProgram_isLeftWholeWithoutTemporaryFile) {
#ifndef _WIN32
    GTEST_SKIP() << "only Windows lets a program hold a file against others";
#else
    const std::string FileName = Path("a.ini");
    WriteText(FileName, "[S]\r\nk=1\r\n");
    TBigIniFile Ini(FileName);
    Ini.WriteString("S", "k", "2");
    {
        // While Held is in scope the save must fail, and the scope ends the hold before the file
        // is read back.
        const TUnreadableFile Held(FileName);
        EXPECT_THROW(Ini.UpdateFile(), std::system_error);
        EXPECT_EQ(1u, FilesInFolder());
    }
    // The failed save keeps the change pending, so the destructor at the end of the test tries
    // again.
    EXPECT_TRUE(Ini.Modified());
    EXPECT_EQ("[S]\r\nk=1\r\n", ReadText(FileName));
#endif
}

TEST_F(IniFile, nonAsciiNames_areWrittenReadAndCopied) {
    const std::string FileName = Path("Bücher – 日本.ini"), Copy = Path("Kopie ü.ini");
    {
        TBigIniFile Ini(FileName);
        Ini.WriteString("S", "k", "v");
        Ini.UpdateFile();
    }
    // u8path makes the check read the name as UTF-8, the same encoding the engine was given.
    EXPECT_TRUE(fs::is_regular_file(fs::u8path(FileName)));
    TBigIniFile Again(FileName);
    EXPECT_EQ("v", Again.ReadString("S", "k", ""));
    // The copy goes to a second non-ASCII name and must hold the saved bytes.
    CopyFileSafely(FileName, Copy);
    EXPECT_EQ("[S]\r\nk=v\r\n\r\n", ReadText(Copy));
    // Only the original and the copy are left: neither write leaves a temporary file behind.
    EXPECT_EQ(2u, FilesInFolder());
}

TEST_F(IniFile, failedWrite_keepsFileAndPendingChanges) {
    const std::string FileName = Path("a.ini");
    const std::string Original = "[S]\r\nk=1\r\n\r\n";
    WriteText(FileName, Original);
    FaultyIni Ini(FileName);
    // 2 << 20 is 2097152 characters, so the failure points below fall at the very start, just
    // after it, and partway through.
    Ini.WriteString("S", "k", std::string(2 << 20, 'x')); // longer than the write buffer
    // The same object fails at three points in turn; after each failure the old text, the pending
    // flag and a lone file must all remain.
    for (long FailAfter : {0L, 3L, 1L << 20}) {
        SCOPED_TRACE(FailAfter);
        Ini.FailAfter = FailAfter;
        try {
            Ini.UpdateFile();
            FAIL() << "no error";
        } catch (const std::system_error &Error) {
            EXPECT_EQ(std::errc::no_space_on_device, Error.code());
            EXPECT_NE(std::string(Error.what()).find(FileName), std::string::npos) << Error.what();
        }
        EXPECT_TRUE(Ini.Modified());
        EXPECT_EQ(Original, ReadText(FileName));
        EXPECT_EQ(1u, FilesInFolder());
    }
    // A negative value turns the failure off, so the retry from the same object writes the long
    // value.
    Ini.FailAfter = -1;
    Ini.UpdateFile();
    EXPECT_FALSE(Ini.Modified());
    EXPECT_EQ("[S]\r\nk=" + std::string(2 << 20, 'x') + "\r\n\r\n", ReadText(FileName));
}

TEST_F(IniFile, impossiblePath_raisesNamingTheFileAndDestructorSwallows) {
    // A regular file named plain means that plain/a.ini has a path component that is not a folder.
    WriteText(Path("plain"), "not a folder");
    const std::string FileName = Path("plain/a.ini");
    {
        TBigIniFile Ini(FileName);
        Ini.WriteString("S", "k", "v");
        try {
            Ini.UpdateFile();
            FAIL() << "no error";
        } catch (const std::system_error &Error) {
#ifdef _WIN32
            EXPECT_EQ(std::errc::no_such_file_or_directory, Error.code()); // Windows has no ENOTDIR
#else
            EXPECT_EQ(std::errc::not_a_directory, Error.code());
#endif
            // The path must appear in double quotes in the message.
            EXPECT_NE(std::string(Error.what()).find("\"" + FileName + "\""), std::string::npos)
                << Error.what();
        }
        EXPECT_TRUE(Ini.Modified());
    } // the destructor tries again and must not throw
    // The destructor's silent retry leaves the blocking file as it was.
    EXPECT_EQ("not a folder", ReadText(Path("plain")));
}

TEST_F(IniFile, folderRefusingNewFiles_writesInPlace) {
    const std::string FileName = Path("a.ini");
    WriteText(FileName, "[S]\r\nk=1\r\n");
    FaultyIni Ini(FileName);
    // Making a temporary file fails here, so the save has to fall back to writing in place.
    Ini.NoTempFile = true;
    Ini.WriteString("S", "k", "2");
    Ini.UpdateFile();
    // Exactly one try at a temporary file before the fallback.
    EXPECT_EQ(1, Ini.TempAttempts);
    EXPECT_EQ("[S]\r\nk=2\r\n\r\n", ReadText(FileName));
}

TEST_F(IniFile, readOnlyFolder_writesWritableFileButNoNewOne) {
    const std::string FileName = Path("a.ini");
    WriteText(FileName, "[S]\r\nk=1\r\n");
    // r-x on the folder: an existing file can still be opened for writing, but no new entry can be
    // made, not even a temporary file.
    fs::permissions(Root, fs::perms::owner_read | fs::perms::owner_exec);
    // A user whom the mode does not bind, such as root, could still write, and the test would
    // prove nothing.
    if (access(Root.c_str(), W_OK) == 0) GTEST_SKIP() << "permission bits do not bind this user";
    {
        TBigIniFile Ini(FileName);
        Ini.WriteString("S", "k", "2");
        // This succeeds by writing the file in place.
        Ini.UpdateFile();
    }
    EXPECT_EQ("[S]\r\nk=2\r\n\r\n", ReadText(FileName));
    TBigIniFile Fresh(Path("b.ini"));
    Fresh.WriteString("S", "k", "v");
    // A new file needs a new folder entry, so not even the fallback can work here.
    EXPECT_THROW(Fresh.UpdateFile(), std::system_error);
    EXPECT_TRUE(Fresh.Modified());
}

TEST_F(IniFile, readOnlyFileInWritableFolder_isNotReplaced) {
    const std::string FileName = Path("a.ini");
    WriteText(FileName, "[S]\r\nk=1\r\n");
    // The folder stays writable, so a temporary file could be renamed over this one; the engine
    // must refuse all the same.
    fs::permissions(FileName, fs::perms::owner_read);
    if (access(FileName.c_str(), W_OK) == 0) GTEST_SKIP() << "permission bits do not bind this user";
    TBigIniFile Ini(FileName);
    Ini.WriteString("S", "k", "2");
    EXPECT_THROW(Ini.UpdateFile(), std::system_error);
    EXPECT_TRUE(Ini.Modified());
    // The file keeps its old text.
    EXPECT_EQ("[S]\r\nk=1\r\n", ReadText(FileName));
}

TEST_F(IniFile, folderAsTarget_failsWithoutHarm) {
    fs::create_directory(Path("dir.ini"));
    TBigIniFile Ini(Path("dir.ini"));
    Ini.WriteString("S", "k", "v");
    EXPECT_THROW(Ini.UpdateFile(), std::system_error);
    EXPECT_TRUE(fs::is_directory(Path("dir.ini")));
    // Nothing is created beside the folder either.
    EXPECT_EQ(1u, FilesInFolder());
}

// The safe writer's one choice of mode: atomic where a temporary file can be made, else the
// fallback for a folder that refuses new files; a target that is no regular file is refused.
TEST_F(IniFile, safeFile_choosesTheModeBeforeWriting) {
    const struct {
        int line;
        const char *Target; // in the test folder unless absolute
        bool NoTempFile;
        TFallback Fallback;
        // Opens says whether Open succeeds; Mode is the mode that Open must then report.
        bool Opens;
        TWriteMode Mode;
    } cases[] = {
        {__LINE__, "a.ini", false, TFallback::None, true, TWriteMode::Atomic},
        {__LINE__, "a.ini", true, TFallback::InPlace, true, TWriteMode::InPlace},
        {__LINE__, "a.ini", true, TFallback::None, false, TWriteMode::Atomic},
        {__LINE__, "/dev/null", false, TFallback::InPlace, false, TWriteMode::InPlace},
        {__LINE__, "/dev/null", false, TFallback::None, false, TWriteMode::Atomic},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
#ifdef _WIN32
        if (c.Target[0] == '/') continue; // a POSIX device
#endif
        // An absolute target is used as it is; any other name is placed in the test folder.
        const std::string Where = c.Target[0] == '/' ? c.Target : Path(c.Target);
        Faults F;
        F.NoTempFile = c.NoTempFile;
        FaultyFile File(Where, F, c.Fallback);
        // A refused open must create nothing in the folder.
        if (!c.Opens) {
            EXPECT_THROW(File.Open(), std::system_error);
            EXPECT_EQ(0u, FilesInFolder());
            continue;
        }
        File.Open();
        EXPECT_EQ(c.Mode, File.Mode());
        File.Write("x", 1);
        // Commit makes the write visible; without it the target stays as it was (see the next
        // test).
        File.Commit();
        if (c.Target[0] != '/') {
            EXPECT_EQ("x", ReadText(Where));
        }
        // Each case starts without a.ini; for the /dev/null cases this removes nothing and does
        // not throw.
        fs::remove(Path("a.ini"));
    }
}

TEST_F(IniFile, safeFileNotCommitted_leavesTargetWholeAndNoTemporaryFile) {
    const std::string FileName = Path("a.ini");
    WriteText(FileName, "old");
    {
        TSafeFile File(FileName, TFallback::InPlace);
        File.Open();
        File.Write("new", 3);
    }
    EXPECT_EQ("old", ReadText(FileName));
    EXPECT_EQ(1u, FilesInFolder());
}

TEST_F(IniFile, copyFileSafely_keepsBytesAndTimeAndTheTargetsMode) {
    const std::string Source = Path("source.morvan");
    WriteText(Source, std::string(200000, 'b') + "end");
    fs::permissions(Source, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // Stamp is the time that each copy below must carry.
    const auto Stamp = SetOldModificationTime(Source);

    CopyFileSafely(Source, Path("new.morvan"));
    EXPECT_EQ(ReadText(Source), ReadText(Path("new.morvan")));
    EXPECT_EQ(Stamp, ModificationTime(Path("new.morvan")));
    // A new target takes the source's mode.
    EXPECT_EQ(fs::status(Source).permissions(), fs::status(Path("new.morvan")).permissions());
#ifdef _WIN32
    GTEST_SKIP() << "the rest follows a symbolic link";
#endif

    // A longer old text shows that the copy replaces the whole content rather than writing over
    // its first bytes.
    WriteText(Path("old.morvan"), "an older and longer content");
    // A mode unlike the source's, which the existing target must keep.
    fs::permissions(Path("old.morvan"), fs::perms::owner_read | fs::perms::owner_write);
    fs::create_symlink("old.morvan", Path("link.morvan"));
    CopyFileSafely(Source, Path("link.morvan"));
    EXPECT_TRUE(fs::is_symlink(Path("link.morvan")));
    EXPECT_EQ(ReadText(Source), ReadText(Path("old.morvan")));
    EXPECT_EQ(Stamp, ModificationTime(Path("old.morvan")));
    // An existing target keeps its own mode, not the source's.
    EXPECT_EQ(fs::perms::owner_read | fs::perms::owner_write, fs::status(Path("old.morvan")).permissions());
    // source, new, old and the link: no temporary file is left.
    EXPECT_EQ(4u, FilesInFolder());
}

TEST_F(IniFile, copyFileSafelyThatCannotWork_raisesAndChangesNothing) {
    const std::string Source = Path("source.morvan");
    WriteText(Source, "bytes");
    fs::create_directory(Path("dir.morvan"));
    // Each call fails: a folder as target, a missing target folder, a missing source, and a folder
    // as source.
    EXPECT_THROW(CopyFileSafely(Source, Path("dir.morvan")), std::system_error);
    EXPECT_THROW(CopyFileSafely(Source, Path("missing/a.morvan")), std::system_error);
    EXPECT_THROW(CopyFileSafely(Path("missing.morvan"), Path("a.morvan")), std::system_error);
    EXPECT_THROW(CopyFileSafely(Path("dir.morvan"), Path("a.morvan")), std::system_error);
    // The failed copy into the folder put nothing inside it.
    EXPECT_TRUE(fs::is_empty(Path("dir.morvan")));
    // A read-only target is not replaced, as the engine does not replace one.
    WriteText(Path("read-only.morvan"), "kept");
    fs::permissions(Path("read-only.morvan"), fs::perms::owner_read);
    // Checked only when the mode binds this user.
    if (access(Path("read-only.morvan").c_str(), W_OK) != 0) {
        EXPECT_THROW(CopyFileSafely(Source, Path("read-only.morvan")), std::system_error);
        EXPECT_EQ("kept", ReadText(Path("read-only.morvan")));
    }
    // source, the folder and the read-only file: the failed copies made no a.morvan.
    EXPECT_EQ(3u, FilesInFolder());
}

} // namespace

namespace {

// On every system, a write that fails after it began leaves the old file in the cache folder,
// named in the error; the next load finds that copy, and restoring it is a safe save that removes
// the copy after it.
TEST_F(IniFile, interruptedInPlaceSave_leavesACopyThatIsFoundAndRestored) {
    const std::string FileName = Path("a.ini");
    const std::string Old = "[S]\r\nk=" + std::string(5000, 'o') + "\r\n";
    WriteText(FileName, Old);
    FaultyIni Ini(FileName);
    // With no temporary file the save goes in place, and the failure cuts it partway through.
    Ini.NoTempFile = true;
    Ini.FailAfter = 100;
    Ini.WriteString("S", "k", std::string(3000, 'n'));
    std::string Message;
    try {
        Ini.UpdateFile();
    } catch (const std::system_error &Error) {
        Message = Error.what();
    }
    // Looks up the kept copy of the old file; it is empty when there is none.
    const std::string Copy = InterruptedSaveCopy(FileName);
    ASSERT_FALSE(Copy.empty()) << "no copy kept";
    // The error message names the copy.
    EXPECT_NE(std::string::npos, Message.find(Copy)) << Message;
    EXPECT_EQ(Old, ReadText(Copy));
    EXPECT_NE(Old, ReadText(FileName)); // cut by the failure

    // The restore is itself a safe save, and it removes the copy afterwards.
    RestoreInterruptedSave(FileName, Copy);
    EXPECT_EQ(Old, ReadText(FileName));
    EXPECT_EQ(0u, RegularFilesIn(BackupFolder()));
    // Once restored, no copy is offered any more.
    EXPECT_EQ("", InterruptedSaveCopy(FileName));
}

// A copy cut short by a kill, or one that holds what the file holds (the kill came before the
// write), is no copy to offer: it is removed. Copies of other files stay.
TEST_F(IniFile, partialOrUnneededCopies_areRemovedAndNotOffered) {
    const std::string FileName = Path("a.ini");
    WriteText(FileName, "whole");
    fs::create_directories(fs::u8path(BackupFolder()));
    // Backup names are a prefix derived from the link-resolved target, followed by a number.
    const std::string Prefix = SafeFilePaths::BackupPrefix(SafeFilePaths::FollowLinks(FileName));
    // A copy cut short, still marked partial and holding only part of the text.
    WriteText(Prefix + "00000001" + SafeFilePaths::PartialBackupSuffix, "wh");
    // A whole copy that holds exactly what the file holds, so there is nothing to restore.
    WriteText(Prefix + "00000002", "whole");
    const std::string OtherFile = SafeFilePaths::BackupPrefix(Path("b.ini")) + "00000003";
    WriteText(OtherFile, "other");
    // The lookup removes both copies of a.ini and offers neither of them.
    EXPECT_EQ("", InterruptedSaveCopy(FileName));
    // Only the copy of b.ini is left.
    EXPECT_EQ(1u, RegularFilesIn(BackupFolder()));
    EXPECT_EQ("other", ReadText(OtherFile));
}

// A completed save, in place or not, leaves no copy of its file behind.
TEST_F(IniFile, completedSave_leavesNoCopyOfItsFile) {
    const std::string FileName = Path("a.ini");
    WriteText(FileName, "[S]\r\nk=1\r\n");
    fs::create_directories(fs::u8path(BackupFolder()));
    // A stale copy that the first save must remove.
    WriteText(SafeFilePaths::BackupPrefix(SafeFilePaths::FollowLinks(FileName)) + "00000004", "old");
    // In place first, then atomic; the second round starts with no copy left, so it must also
    // leave none of its own.
    for (bool InPlace : {true, false}) {
        SCOPED_TRACE(InPlace);
        FaultyIni Ini(FileName);
        Ini.NoTempFile = InPlace;
        Ini.WriteString("S", "k", InPlace ? "2" : "3");
        Ini.UpdateFile();
        EXPECT_EQ(0u, RegularFilesIn(BackupFolder()));
    }
    EXPECT_EQ("[S]\r\nk=3\r\n\r\n", ReadText(FileName));
}

} // namespace
