// The entry dialog's Browse and Read and Read File: what they copy, read and put into the fields.
#include "ModalHelper.h"
#include "TestFiles.h"
#include "WidgetAccess.h"
#include "test_dialogs_helpers.h"
#include "uDLGEntry.h"
#include "uScriptImport.h"
#include "uUiCommon.h"
#include "uWarning.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileSystemModel>
#include <QKeyEvent>
#include <QListView>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace {

// A script body with a Properties section; the cases expect Title, Author and Subject to be read
// from it when the file is treated as a script.
const QByteArray QuilletText =
    "[Properties]\nTitle=Demo Title\nAuthor=Ann\nSubject=Tools\nSummary=Does things\n"
    "Category=Utility\nSubCategory=Files\n";
const QString Root = QStringLiteral("https://example.org/scripts/");

// The login name the dialogs are given, so packed projects get a known Author.
const std::string LoginName = "user1";

// An empty Caption means no warning box came up during the step.
struct TWarningSeen {
    QString Caption, Message;
};

QLineEdit *Field(TfrmDLGEntry &D, const char *Name) {
    return Child<QLineEdit>(D, Name);
}

QString Text(TfrmDLGEntry &D, const char *Name) {
    return Field(D, Name)->text();
}

// Each test gets its own temporary folder holding "in" for the files a user picks and "repo" as
// the local repository, and URLRoot is Root, so an expected URL is Root followed by the file name.
class EntryDialog : public testing::Test {
protected:
    QTemporaryDir Temp;
    QString In, Repo;
    TOptions Options;

    void SetUp() override {
        // The folders as Windows spells them there, like the file dialog's answers.
        In = QDir::toNativeSeparators(Temp.path() + QStringLiteral("/in"));
        Repo = QDir::toNativeSeparators(Temp.path() + QStringLiteral("/repo"));
        QDir().mkpath(In);
        QDir().mkpath(Repo);
        Options.LocalRepository = S(Repo);
        Options.URLRoot = S(Root);
        Options.CopyToRepository = true;
    }

    // Returns the path with the platform separator, the same form the dialog puts into its file
    // field.
    QString MakeFile(const QString &Name, const QByteArray &Text = QByteArray("data")) {
        WriteTextFile(In + QDir::separator() + Name, Text);
        return In + QDir::separator() + Name;
    }

    // Fills every text field but the file name with "keep", so untouched fields show.
    static void FillKeep(TfrmDLGEntry &D) {
        for (const char *Name :
             {"txtTitle", "txtAuthor", "txtSubject", "txtSummary", "txtCategory", "txtSubCategory", "txtURL"})
            Field(D, Name)->setText(QStringLiteral("keep"));
    }

    // Runs Browse and Read choosing Path; a warning that comes up is recorded and closed.
    static TWarningSeen Browse(TfrmDLGEntry &D, const QString &Path) {
        // The warning answer is set up before the click, so a warning raised in the middle of the
        // read is answered and recorded; if none appears, both fields of Seen stay empty.
        TWarningSeen Seen;
        ModalAnswer<TfrmDLGWarning> Warning([&](TfrmDLGWarning *W) {
            Seen = {W->windowTitle(), Child<QPlainTextEdit>(W, "memMSG")->toPlainText()};
            Child<QPushButton>(W, "btnClose")->click();
        });
        ModalAnswer<QFileDialog> Answer([&](QFileDialog *F) { ChooseInFileDialog(F, Path); });
        Child<QToolButton>(D, "btnBrowseAndRead")->click();
        EXPECT_TRUE(Answer.Ran());
        return Seen;
    }

    // Unlike Browse, no file dialog is answered here: Read File works on whatever path is already
    // in txtFile.
    static TWarningSeen ReadFile(TfrmDLGEntry &D) {
        TWarningSeen Seen;
        ModalAnswer<TfrmDLGWarning> Warning([&](TfrmDLGWarning *W) {
            Seen = {W->windowTitle(), Child<QPlainTextEdit>(W, "memMSG")->toPlainText()};
            Child<QPushButton>(W, "btnClose")->click();
        });
        Child<QToolButton>(D, "btnReadFile")->click();
        return Seen;
    }
};

// Each row gives the chosen file, its content, whether copying is on, where txtFile must end up
// and the expected field values; a null URL means the field keeps "keep". For example "My
// Demo.quillet" with copying on ends up as repo/my-demo.quillet with URL Root + "my-demo.quillet".
// A zip takes its Title from the copied name and its Author from LoginName, a script without a
// Properties section clears its fields, and .morvan and .txt files leave them as they were, even
// though the .morvan file is still copied.
TEST_F(EntryDialog, browseAndRead_copiesAndFillsByFileKind) {
    const struct {
        int Line;
        const char *Name;
        QByteArray Text;
        bool Copy;
        const char *File; // relative to the temporary folder
        const char *Title, *Author, *Subject, *URL;
    } Cases[] = {
        {__LINE__, "My Demo.quillet", QuilletText, true, "repo/my-demo.quillet", "Demo Title", "Ann", "Tools",
         "my-demo.quillet"},
        {__LINE__, "My Demo.quillet", QuilletText, false, "in/My Demo.quillet", "Demo Title", "Ann", "Tools",
         "My Demo.quillet"},
        {__LINE__, "Bare.QUILLET", "[Other]\nTitle=x\n", false, "in/Bare.QUILLET", "", "", "",
         "Bare.QUILLET"},
        {__LINE__, "Demo Pack.zip", "zip", true, "repo/demo-pack.zip", "demo-pack", "user1",
         "VEXA Project or Archive", "demo-pack.zip"},
        {__LINE__, "Big Build.vexa", "vexa", false, "in/Big Build.vexa", "Big Build", "user1",
         "VEXA Project or Archive", "Big Build.vexa"},
        {__LINE__, "Old Tool.morvan", QuilletText, true, "repo/old-tool.morvan", "keep", "keep", "keep",
         nullptr},
        {__LINE__, "readme.txt", "text", false, "in/readme.txt", "keep", "keep", "keep", nullptr},
    };
    for (const auto &Case : Cases) {
        SCOPED_TRACE(testing::Message() << "line " << Case.Line << ": " << Case.Name);
        Options.CopyToRepository = Case.Copy;
        TfrmDLGEntry D(nullptr, Options, LoginName);
        FillKeep(D);
        const TWarningSeen Seen = Browse(D, MakeFile(QString::fromUtf8(Case.Name), Case.Text));
        EXPECT_EQ(QString(), Seen.Caption);
        const QString File =
            QDir::toNativeSeparators(Temp.path() + QLatin1Char('/') + QString::fromUtf8(Case.File));
        EXPECT_EQ(File, Text(D, "txtFile"));
        EXPECT_TRUE(QFileInfo::exists(File));
        EXPECT_EQ(QString::fromUtf8(Case.Title), Text(D, "txtTitle"));
        EXPECT_EQ(QString::fromUtf8(Case.Author), Text(D, "txtAuthor"));
        EXPECT_EQ(QString::fromUtf8(Case.Subject), Text(D, "txtSubject"));
        EXPECT_EQ(Case.URL ? Root + QString::fromUtf8(Case.URL) : QStringLiteral("keep"), Text(D, "txtURL"));
        // The repository is emptied between rows so a file copied by one row cannot already stand
        // at the next row's target.
        QDir(Repo).removeRecursively();
        QDir().mkpath(Repo);
    }
}

// The first row picks a file that already lies in the repository, so the source and the target are
// the same file; the second puts the repository below a plain file, so that folder cannot be
// created. In both cases a warning with the copy error must appear, and the dialog goes on with
// the file the user picked.
TEST_F(EntryDialog, browseAndRead_failedCopy_warnsAndGoesOnWithTheChosenFile) {
    const QString Clean = Repo + QDir::separator() + QStringLiteral("clean.quillet");
    WriteTextFile(Clean, QuilletText);
    const struct {
        int Line;
        QString Chosen;
        std::string LocalRepository;
    } Cases[] = {
        {__LINE__, Clean, S(Repo)}, // the file is its own target
        {__LINE__, MakeFile(QStringLiteral("x.quillet"), QuilletText),
         S(MakeFile(QStringLiteral("plain"), QByteArray("a file")) + QStringLiteral("/sub"))},
    };
    for (const auto &Case : Cases) {
        SCOPED_TRACE(testing::Message() << "line " << Case.Line);
        Options.LocalRepository = Case.LocalRepository;
        TfrmDLGEntry D(nullptr, Options, LoginName);
        const TWarningSeen Seen = Browse(D, Case.Chosen);
        EXPECT_EQ(QStringLiteral("Quillet"), Seen.Caption);
        EXPECT_TRUE(Seen.Message.startsWith(
            QStringLiteral("There was an issue copying the file to the local repository!\nCannot copy \"") +
            Case.Chosen + QStringLiteral("\" into \"") + Q(Case.LocalRepository) + QStringLiteral("\": ")))
            << Seen.Message.toStdString();
        EXPECT_EQ(Case.Chosen, Text(D, "txtFile"));
        EXPECT_EQ(QStringLiteral("Demo Title"), Text(D, "txtTitle"));
        // The failed copy must not have changed or emptied the source file.
        EXPECT_EQ(QuilletText, ReadTextFile(Case.Chosen));
    }
}

// With a path already in txtFile, the file dialog must open in that file's folder with its name
// filled in, and cancelling must leave the fields and the repository untouched.
TEST_F(EntryDialog, browseAndReadCancelled_opensAtTheFieldsFileAndChangesNothing) {
    const QString Existing = MakeFile(QStringLiteral("my.quillet"), QuilletText);
    TfrmDLGEntry D(nullptr, Options, LoginName);
    FillKeep(D);
    Field(D, "txtFile")->setText(Existing);
    QString Folder, Name;
    ModalAnswer<QFileDialog> Answer([&](QFileDialog *F) {
        Folder = F->directory().absolutePath();
        Name = F->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->text();
        F->reject();
    });
    Child<QToolButton>(D, "btnBrowseAndRead")->click();
    EXPECT_TRUE(Answer.Ran());
    // QFileDialog reports its folder with '/' separators, so it is converted before being compared
    // with the native In.
    EXPECT_EQ(In, QDir::toNativeSeparators(Folder));
    EXPECT_EQ(QStringLiteral("my.quillet"), Name);
    EXPECT_EQ(Existing, Text(D, "txtFile"));
    EXPECT_EQ(QStringLiteral("keep"), Text(D, "txtTitle"));
    EXPECT_TRUE(QDir(Repo).isEmpty());
}

TEST_F(EntryDialog, scriptFilter_offersQuilletAndVexaFilesInAnyLetterCase) {
    for (const char *Name : {"a.QUILLET", "b.Vexa", "c.quillet", "d.txt", "e.zip", "f.morvan"})
        MakeFile(QString::fromLatin1(Name));
    // The folder is read in the background: wait until the dialog's model reports it loaded.
    bool Loaded = false;
    // Canonical paths are compared so that a temporary folder reached through a symbolic link
    // still matches the path the model reports.
    const QString Folder = QFileInfo(In).canonicalFilePath();
    TfrmDLGEntry D(nullptr, Options, LoginName);
    auto *Script = Child<QFileDialog>(D, "dlgScript");
    // Connected before setDirectory, so a load that finishes early is not missed.
    QObject::connect(Script->findChild<QFileSystemModel *>(), &QFileSystemModel::directoryLoaded,
                     [&Loaded, &Folder](const QString &Path) {
                         Loaded = Loaded || QFileInfo(Path).canonicalFilePath() == Folder;
                     });
    Script->setDirectory(In);
    Script->show();
    auto *View = Script->findChild<QListView *>(QStringLiteral("listView"));
    auto ListedNow = [View]() {
        QStringList Names;
        for (int Row = 0; Row < View->model()->rowCount(View->rootIndex()); ++Row)
            Names << View->model()->index(Row, 0, View->rootIndex()).data().toString();
        return Names;
    };
    QElapsedTimer Clock;
    Clock.start();
    // Processes events in slices of 20 ms for at most 5000 ms, so a folder that never loads fails
    // the expectation instead of hanging the run.
    while (!Loaded && Clock.elapsed() < 5000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_TRUE(Loaded);
    QStringList Listed = ListedNow();
    Listed.sort();
    EXPECT_EQ(
        (QStringList{QStringLiteral("a.QUILLET"), QStringLiteral("b.Vexa"), QStringLiteral("c.quillet")}),
        Listed);
    Script->hide();
}

// An empty path does nothing and gives no warning, while a missing file gives "File not found!". A
// .vexa file takes its Title from its base name and its Subject is "VEXA Project", not Browse's
// "VEXA Project or Archive". A .zip or .morvan file is not read, and after all rows the repository
// must still be empty.
TEST_F(EntryDialog, readFile_fillsByFileKindAndNeverCopies) {
    const struct {
        int Line;
        QString File;
        const char *Warning;
        const char *Title, *Subject, *URL;
    } Cases[] = {
        {__LINE__, QString(), nullptr, "keep", "keep", nullptr},
        {__LINE__, In + QDir::separator() + QStringLiteral("deleted.quillet"), "File not found!", "keep",
         "keep", nullptr},
        {__LINE__, MakeFile(QStringLiteral("Edit Pack.vexa")), nullptr, "Edit Pack", "VEXA Project",
         "Edit Pack.vexa"},
        {__LINE__, MakeFile(QStringLiteral("Pack.zip")), nullptr, "keep", "keep", nullptr},
        {__LINE__, MakeFile(QStringLiteral("Some Script.quillet"), QuilletText), nullptr, "Demo Title",
         "Tools", "Some Script.quillet"},
        {__LINE__, MakeFile(QStringLiteral("main.morvan"), QuilletText), nullptr, "keep", "keep", nullptr},
    };
    for (const auto &Case : Cases) {
        SCOPED_TRACE(testing::Message() << "line " << Case.Line << ": " << Case.File.toStdString());
        TfrmDLGEntry D(nullptr, Options, LoginName);
        FillKeep(D);
        Field(D, "txtFile")->setText(Case.File);
        const TWarningSeen Seen = ReadFile(D);
        EXPECT_EQ(Case.Warning ? QStringLiteral("Quillet") : QString(), Seen.Caption);
        EXPECT_EQ(QString::fromUtf8(Case.Warning), Seen.Message);
        EXPECT_EQ(Case.File, Text(D, "txtFile"));
        EXPECT_EQ(QString::fromUtf8(Case.Title), Text(D, "txtTitle"));
        EXPECT_EQ(QString::fromUtf8(Case.Subject), Text(D, "txtSubject"));
        EXPECT_EQ(Case.URL ? Root + QString::fromUtf8(Case.URL) : QStringLiteral("keep"), Text(D, "txtURL"));
    }
    EXPECT_TRUE(QDir(Repo).isEmpty());
}

#ifndef _WIN32
// A script that exists but cannot be read: unreadable by mode, or (for root, whom modes do not stop) a
// link to a file whose reading fails. Empty when neither can be made here.
QString MakeUnreadableScript(const QString &Folder) {
    // Without root, clearing every permission bit makes the file unreadable; root ignores modes,
    // so a link to a file that cannot be read from its start is used instead.
    const QString Path = Folder + QStringLiteral("/locked.quillet");
    if (geteuid() != 0) {
        WriteTextFile(Path, QuilletText);
        QFile::setPermissions(Path, QFileDevice::Permissions());
    } else {
        QFile::link(QStringLiteral("/proc/self/mem"), Path);
    }
    // The read is tried once here: the path is returned only if reading it really throws,
    // otherwise the result is empty and the test is skipped.
    try {
        ReadScriptMetadata(S(Path));
    } catch (const std::exception &) {
        return Path;
    }
    return QString();
}
#endif

TEST_F(EntryDialog, readError_isShownAndTheDialogStaysOpenWithFieldsUnchanged) {
#ifdef _WIN32
    const QString Locked = In + QDir::separator() + QStringLiteral("locked.quillet");
    // The file is kept open without sharing for the whole test, so reading it fails.
    const TUnreadableFile Held(S(Locked)); // held open without sharing
#else
    const QString Locked = MakeUnreadableScript(In);
    if (Locked.isEmpty()) GTEST_SKIP() << "no unreadable file can be made here";
#endif
    TfrmDLGEntry D(nullptr, Options, LoginName);
    FillKeep(D);
    Field(D, "txtFile")->setText(Locked);
    bool ErrorShown = false, OpenAfterError = false;
    // The entry dialog runs modally so the error appears over a live dialog; the message box
    // answer is set up inside it, just before the click that raises the error.
    ModalAnswer<TfrmDLGEntry> Outer([&](TfrmDLGEntry *E) {
        ModalAnswer<QMessageBox> Error([&](QMessageBox *Box) {
            ErrorShown = Box->text().contains(Locked);
            Box->accept();
        });
        Child<QToolButton>(E, "btnReadFile")->click();
        // Checked after the error box is accepted, which shows that a read error does not close
        // the entry dialog.
        OpenAfterError = E->isVisible();
        E->reject();
    });
    D.exec();
    EXPECT_TRUE(Outer.Ran());
    EXPECT_TRUE(ErrorShown);
    EXPECT_TRUE(OpenAfterError);
    EXPECT_EQ(QStringLiteral("keep"), Text(D, "txtTitle"));
    EXPECT_EQ(QStringLiteral("keep"), Text(D, "txtURL"));
}

TEST_F(EntryDialog, doubleClickOnFileName_runsBrowseAndRead) {
    // With copying off, txtFile must keep the picked path itself, and the Title "dbl" comes from
    // the base name of the .vexa file.
    Options.CopyToRepository = false;
    const QString Vexa = MakeFile(QStringLiteral("dbl.vexa"));
    TfrmDLGEntry D(nullptr, Options, LoginName);
    ModalAnswer<QFileDialog> Answer([&](QFileDialog *F) { ChooseInFileDialog(F, Vexa); });
    SendMouse(Field(D, "txtFile"), QEvent::MouseButtonDblClick);
    EXPECT_TRUE(Answer.Ran());
    EXPECT_EQ(Vexa, Text(D, "txtFile"));
    EXPECT_EQ(QStringLiteral("dbl"), Text(D, "txtTitle"));
}

TEST_F(EntryDialog, opensOnTitle_withTheReadOnlyFileNameOutOfTheTabChain) {
    TfrmDLGEntry D(nullptr, Options, LoginName);
    QWidget *Focused = nullptr;
    ModalAnswer<TfrmDLGEntry> Answer([&](TfrmDLGEntry *E) {
        // The focus goes to the dialog's first field when it becomes active, which under load may
        // come well after it is the modal widget.
        EXPECT_TRUE(QTest::qWaitForWindowActive(E, 5000));
        Focused = QApplication::focusWidget();
        E->reject();
    });
    D.exec();
    EXPECT_EQ(Field(D, "txtTitle"), Focused);
    // Tab focus is a bit of the focus policy, so it is tested with a mask rather than by comparing
    // the whole policy.
    EXPECT_FALSE(Field(D, "txtFile")->focusPolicy() & Qt::TabFocus);
    EXPECT_TRUE(Field(D, "txtFile")->focusPolicy() & Qt::ClickFocus); // its text can still be selected
}

TEST_F(EntryDialog, longValuesReadByBrowseOrReadFile_showTheirBeginning) {
    Options.CopyToRepository = false;
    // A 120-character name and Title, longer than the fields can show, so the test can tell
    // whether each field starts at its beginning.
    const QString Long(120, QLatin1Char('t'));
    const QString Path =
        MakeFile(Long + QStringLiteral(".quillet"), "[Properties]\nTitle=" + Long.toUtf8() + "\n");
    TfrmDLGEntry D(nullptr, Options, LoginName);
    D.show();
    for (bool Reread : {false, true}) {
        SCOPED_TRACE(Reread);
        if (Reread) {
            // The Title is cleared first, so the check below proves that Read File filled it
            // again.
            Field(D, "txtTitle")->setText(QString());
            ReadFile(D);
        } else {
            Browse(D, Path);
        }
        EXPECT_EQ(Long, Text(D, "txtTitle"));
        for (const char *Name : {"txtFile", "txtTitle", "txtURL"})
            EXPECT_EQ(0, Field(D, Name)->cursorPosition()) << Name;
    }
}

TEST_F(EntryDialog, enterAndEscape_closeWithOKAndCancel) {
    const struct {
        int Line;
        int Key;
        int Result;
    } Cases[] = {{__LINE__, Qt::Key_Return, QDialog::Accepted},
                 {__LINE__, Qt::Key_Escape, QDialog::Rejected}};
    for (const auto &Case : Cases) {
        SCOPED_TRACE(testing::Message() << "line " << Case.Line);
        TfrmDLGEntry D(nullptr, Options, LoginName);
        ModalAnswer<TfrmDLGEntry> Answer([&](TfrmDLGEntry *E) {
            Field(*E, "txtTitle")->setFocus();
            QKeyEvent Press(QEvent::KeyPress, Case.Key, Qt::NoModifier);
            // The key goes to the Title field, not to the dialog, so it must travel from a focused
            // edit to the dialog's default and cancel handling.
            QApplication::sendEvent(Field(*E, "txtTitle"), &Press);
        });
        EXPECT_EQ(Case.Result, D.exec());
        EXPECT_TRUE(Answer.Ran());
    }
}

} // namespace
