/*
 * Tests the main window as a user drives it: captions and defaults at start-up, the ribbon's
 * commands and the main menu, and loading the start argument, including files that fail or are not
 * repositories. They also cover the save-first question before New, Open, a recent file or
 * closing, Save on an untitled document, the recent files menu, and which dialogs mark the
 * document modified. The last tests check that settings and layout are written to the
 * configuration and read back. Each case starts its own window through Start. Dialogs are answered
 * by ModalAnswer objects created before the command that opens them, because the command blocks
 * until the modal dialog closes. Case tables pass __LINE__ to SCOPED_TRACE so a failure names its
 * case.
 */
#include "test_main_support.h"

#include "uDLGAbout.h"
#include "uDLGProperties.h"
#include "uDLGSettings.h"
#include "uRibbon.h"

#include <QAction>
#include <QHeaderView>
#include <QMenu>
#include <QToolButton>

namespace {

// Caption of a new document with no file name; several tests compare it exactly.
const QString NewCaption = QStringLiteral("Morvan :: ZEL :: Untitiled");

// A new document takes its owner from the login name pinned by WindowOptions, and its local
// repository from the configuration written in SetUp.
TEST_F(MainWindowTest, startWithoutArguments_showsNewUntitledDocument) {
    auto W = Start();
    EXPECT_EQ(NewCaption, W->windowTitle());
    EXPECT_EQ(QStringLiteral("Morvan :: ZEL :: Editor"), W->ApplicationTitle());
    EXPECT_EQ("", W->Document().FileName());
    EXPECT_FALSE(W->Modified());
    EXPECT_EQ(0, Model(*W).rowCount());
    EXPECT_EQ("user1", W->Document().Properties().Owner);
    EXPECT_EQ("An online repository of Morvans", W->Document().Properties().Summary);
    EXPECT_EQ(Path("repo"), W->Options().LocalRepository);
    EXPECT_TRUE(W->acceptDrops());
    EXPECT_EQ(
        QStringLiteral(
            "Multi Select with CTRL and SHIFT, press \"Download\" to get the scripts you have selected"),
        List(*W)->toolTip());
    // With nothing loaded, the list is still sorted on column 0, ascending.
    EXPECT_EQ(0, List(*W)->header()->sortIndicatorSection());
    EXPECT_EQ(Qt::AscendingOrder, List(*W)->header()->sortIndicatorOrder());
    QStringList Captions;
    // One caption per column up to ColumnCount; the expected list has eight.
    for (int C = 0; C < TEntryListModel::ColumnCount; ++C)
        Captions << Model(*W).headerData(C, Qt::Horizontal).toString();
    EXPECT_EQ(QStringList(
                  {"Title", "Author", "Subject", "Summary", "Category", "Sub-Category", "URL", "Local File"}),
              Captions);
}

// Each command has a caption, a shortcut, an icon and a button in the ribbon group named for it.
// The main menu lists them in a fixed order with separators.
TEST_F(MainWindowTest, commandTable_actionsInTheirGroupsWithCaptionsAndShortcuts) {
    auto W = Start();
    struct TCase {
        int line;
        const char *Name, *Caption, *Shortcut, *Group;
    };
    // A vector rather than an array, since publishing builds append two commands.
    std::vector<TCase> cases = {
        {__LINE__, "actAppExit", "Exit", "Alt+F4", "Application"},
        {__LINE__, "actAppSettings", "Settings", "F10", "Application"},
        {__LINE__, "actFileNew", "New", "Ctrl+N", "File"},
        {__LINE__, "actFileOpen", "Open", "Ctrl+O", "File"},
        {__LINE__, "actFileSave", "Save", "Ctrl+S", "File"},
        {__LINE__, "actFileSaveAs", "Save As...", "F12", "File"},
        {__LINE__, "actFileProperties", "Properties", "F3", "File"},
        {__LINE__, "actContentAdd", "Add", "Alt+A", "Content"},
        {__LINE__, "actContentEdit", "Edit", "Alt+Return", "Content"},
        {__LINE__, "actContentDelete", "Delete", "Ctrl+Del", "Content"},
        {__LINE__, "actToolsCheckFiles", "Check Files", "F6", "Tools"},
        {__LINE__, "actHelpAbout", "About", "Ctrl+F1", "Help"},
    };
    // The groups of the ribbon's first page, in order.
    QStringList ExpectedGroups{"Application", "File", "Content", "Edit", "Tools", "Help"};
    QStringList ExpectedMenu{"New", "-", "Open", "-", "Save", "Save As...", "-", "Settings", "-", "Exit"};
#ifdef ZEL_WITH_PUBLISH
    cases.push_back({__LINE__, "actToolsCheckLinks", "Check Links", "Shift+F6", "Tools"});
    cases.push_back({__LINE__, "actPublishRun", "Publish", "Ctrl+Shift+U", "Publish"});
    // In publishing builds, Publish sits before Help in the ribbon.
    ExpectedGroups.insert(5, "Publish");
    // Inserted at 7 and then a separator at 8, the menu ends "-", "Publish", "-", "Settings", "-",
    // "Exit".
    ExpectedMenu.insert(7, "Publish");
    ExpectedMenu.insert(8, "-");
#endif
    TRibbon *Ribbon = Child<TRibbon>(*W, "spkMain");
    QStringList Groups;
    for (TRibbonGroup *G : Ribbon->Groups(0))
        Groups << G->Caption();
    EXPECT_EQ(ExpectedGroups, Groups);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        // Looked up by object name; ASSERT_NE ends this case if the window lacks the action.
        auto *A = W->findChild<QAction *>(QLatin1String(c.Name));
        ASSERT_NE(nullptr, A);
        EXPECT_EQ(QLatin1String(c.Caption), A->text());
        // PortableText gives the same spelling, such as "Ctrl+Del", on every platform.
        EXPECT_EQ(QLatin1String(c.Shortcut), A->shortcut().toString(QKeySequence::PortableText));
        EXPECT_FALSE(A->icon().isNull());
        QToolButton *Button = nullptr;
        // A button counts only if it shows A and lies in the expected group, so a button for the
        // right action in another group still fails.
        for (TRibbonGroup *G : Ribbon->Groups(0))
            for (QToolButton *B : G->Buttons())
                if (B->defaultAction() == A && G->Caption() == QLatin1String(c.Group)) Button = B;
        ASSERT_NE(nullptr, Button);
        // Open drops down the recent files, Publish its targets.
        const char *DropDown = A == Action(*W, "actFileOpen")             ? "popOpen"
                               : QLatin1String(c.Name) == "actPublishRun" ? "popPublish"
                                                                          : nullptr;
        // Buttons other than Open and Publish must have no drop-down menu.
        EXPECT_EQ(DropDown ? Child<QMenu>(*W, DropDown) : nullptr, Button->menu());
    }
    QStringList Menu;
    // Separators are written as "-" so that the menu's layout is compared as well as its captions.
    for (QAction *A : Child<QMenu>(*W, "popMainMenu")->actions())
        Menu << (A->isSeparator() ? QStringLiteral("-") : A->text());
    EXPECT_EQ(ExpectedMenu, Menu);
}

// Titles sort without regard to case: "beta" comes before "Gamma", though 'G' is below 'b' in
// ASCII.
TEST_F(MainWindowTest, startArgument_loadedAtFirstShowSortedByTitle) {
    WriteZel(Path("demo.zel"), {{"beta", ""}, {"Gamma", ""}, {"alpha", ""}});
    const struct {
        int line;
        std::string File;
        std::vector<std::string> Titles;
        QString ApplicationTitle;
    } cases[] = {
        {__LINE__, Path("demo.zel"), {"alpha", "beta", "Gamma"}, "demo.zel"},
        {__LINE__, Path("missing.zel"), {}, "missing.zel"}, // a missing file opens empty, named after it
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        // Only the first argument is loaded; the second must have no effect.
        auto W = Start({Q(c.File), QStringLiteral("ignored.zel")});
        EXPECT_EQ(c.Titles, Titles(*W));
        EXPECT_EQ(c.File, W->Document().FileName());
        // The caption shows the full path in brackets, while ApplicationTitle holds the file name
        // only.
        EXPECT_EQ(QStringLiteral("Morvan :: ZEL :: [") + Q(c.File) + "]", W->windowTitle());
        EXPECT_EQ(c.ApplicationTitle, W->ApplicationTitle());
        EXPECT_FALSE(W->Modified());
        // Hiding and showing again fires a second show event, which must not load the file again.
        W->hide();
        W->show(); // later shows load nothing
        Settle();
        EXPECT_EQ(c.Titles, Titles(*W));
    }
}

// Each name fails to load in a different way: a folder, a symbolic link to itself, and a device.
// Each must show an error naming it and leave a new, untitled document.
TEST_F(MainWindowTest, failedLoad_showsErrorAndLeavesNewUntitledDocument) {
    fs::create_directories(Path("folder.zel"));
    QStringList Unreadable{QPath("folder.zel")};
#ifndef _WIN32
    fs::create_symlink(Path("loop.zel"), Path("loop.zel")); // cannot be read: too many levels of links
    Unreadable << QPath("loop.zel") << QStringLiteral("/dev/null");
#endif
    for (const QString &Name : Unreadable) {
        SCOPED_TRACE(Name.toStdString());
        QString Error;
        ModalAnswer<QMessageBox> Box([&](QMessageBox *D) {
            Error = D->text();
            D->accept();
        });
        auto W = Start({Name});
        // The error box appears during the window's first show, inside Start.
        ASSERT_TRUE(Box.Ran());
        EXPECT_TRUE(Error.contains(Name)) << Error.toStdString();
        if (Name == QPath("folder.zel")) {
            // Only the folder case has its exact text checked; for the others, the message must
            // contain the name.
            EXPECT_EQ(Name + " is a folder, not a repository file", Error);
        }
        EXPECT_EQ("", W->Document().FileName());
        EXPECT_EQ(NewCaption, W->windowTitle());
        EXPECT_EQ(0, Model(*W).rowCount());
    }
}

// A real repository and an empty file load silently. Settings text, a stray line before the first
// section, and a value holding a NUL byte each give the warning. In every case the file stays
// named as the document and unmodified.
TEST_F(MainWindowTest, loadOfAFileThatIsNoRepository_warnsAndLeavesItUnmodified) {
    WriteZel(Path("repo.zel"), {{"a", ""}});
    const struct {
        int line;
        std::string Text;
        bool Warns;
    } cases[] = {
        {__LINE__, ReadText(Path("repo.zel")), false},
        {__LINE__, "", false},
        {__LINE__, "[Settings]\r\nScriptBank=/x\r\n", true},
        {__LINE__, "stray line\r\n" + ReadText(Path("repo.zel")), true},
        {__LINE__, std::string("[Properties]\r\nTitle=a") + '\0' + "b\r\n", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        WriteText(Path("in.zel"), c.Text);
        QString Caption, Message;
        // A long wait where the warning is expected and a short one where it is not, so the silent
        // cases stay quick.
        ModalAnswer<TfrmDLGWarning> Warning(
            [&](TfrmDLGWarning *D) {
                Caption = D->windowTitle();
                Message = Child<QPlainTextEdit>(D, "memMSG")->toPlainText();
                D->close();
            },
            c.Warns ? 5000 : 300);
        auto W = Start({QPath("in.zel")});
        Settle();
        EXPECT_EQ(c.Warns, Warning.Ran());
        if (c.Warns) {
            EXPECT_EQ(QStringLiteral("Morvan"), Caption);
            EXPECT_EQ(
                QStringLiteral("This file does not look like a ZEL repository. Saving it will rewrite it."),
                Message);
        }
        // Even after the warning, the document keeps the file's name, so Save would write to it.
        EXPECT_EQ(Path("in.zel"), W->Document().FileName());
        EXPECT_FALSE(W->Modified());
    }
}

// A modified document with one row, before New or the window's close.
enum class TStep { New, Close };
// Yes is followed by a file dialog that is cancelled, given a good name, or given a name whose
// folder does not exist.
enum class TReply { No, CloseBox, Esc, YesThenCancel, YesThenSave, YesThenSaveFails };

// Twelve cases: New and close, each with six replies. Only No and a save that succeeds let the
// command go on, and only the successful save writes a file.
TEST_F(MainWindowTest, saveFirstQuestion_cancelOrAnIncompleteSaveStopsTheCommand) {
    const struct {
        int line;
        TStep Step;
        TReply Reply;
        bool Proceeds;
        bool Saved;
    } cases[] = {
        {__LINE__, TStep::New, TReply::No, true, false},
        {__LINE__, TStep::New, TReply::CloseBox, false, false},
        {__LINE__, TStep::New, TReply::Esc, false, false},
        {__LINE__, TStep::New, TReply::YesThenCancel, false, false},
        {__LINE__, TStep::New, TReply::YesThenSave, true, true},
        {__LINE__, TStep::New, TReply::YesThenSaveFails, false, false},
        {__LINE__, TStep::Close, TReply::No, true, false},
        {__LINE__, TStep::Close, TReply::CloseBox, false, false},
        {__LINE__, TStep::Close, TReply::Esc, false, false},
        {__LINE__, TStep::Close, TReply::YesThenCancel, false, false},
        {__LINE__, TStep::Close, TReply::YesThenSave, true, true},
        {__LINE__, TStep::Close, TReply::YesThenSaveFails, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        // Removed first so that the check for "saved.zel" reflects this case alone.
        fs::remove(Path("saved.zel"));
        auto W = Start();
        // One row plus an undo step makes the document modified, which is what makes New and close
        // ask.
        Model(*W).AppendEntry(Entry("kept"));
        MarkModified(*W);

        QString Question;
        ModalAnswer<TfrmAsk> Ask([&](TfrmAsk *D) {
            Question = Child<QPlainTextEdit>(D, "Memo1")->toPlainText();
            // All three Yes-then replies answer the question with Yes; they differ only in what
            // the file dialog does.
            Answer(D, c.Reply == TReply::No         ? TAnswer::No
                      : c.Reply == TReply::CloseBox ? TAnswer::CloseBox
                      : c.Reply == TReply::Esc      ? TAnswer::Esc
                                                    : TAnswer::Yes);
        });
        ModalAnswer<QFileDialog> Save([&](QFileDialog *D) {
            if (c.Reply == TReply::YesThenCancel)
                D->reject();
            else
                AnswerFileDialog(D, c.Reply == TReply::YesThenSave ? QPath("saved")
                                                                   : QPath("no/such/folder/x.zel"));
        });
        ModalAnswer<QMessageBox> Error([](QMessageBox *D) { D->accept(); });
        if (c.Step == TStep::New)
            Action(*W, "actFileNew")->trigger();
        else
            Action(*W, "actAppExit")->trigger();
        Settle();

        EXPECT_EQ(QStringLiteral("File is modified, save first?"), Question);
        // Only the failed save shows an error.
        EXPECT_EQ(c.Reply == TReply::YesThenSaveFails, Error.Ran());
        EXPECT_EQ(c.Saved, fs::exists(Path("saved.zel"))); // the default suffix is added
        if (c.Step == TStep::New) {
            // A New that goes on empties the list and clears the modified mark; one that stops
            // keeps the row and the mark.
            EXPECT_EQ(c.Proceeds ? 0 : 1, Model(*W).rowCount());
            EXPECT_EQ(!c.Proceeds, W->Modified());
        } else {
            // A close that goes on hides the window; one that stops leaves it visible.
            EXPECT_EQ(!c.Proceeds, W->isVisible());
        }
    }
}

// New clears the file name and the title but carries over the loaded subject.
TEST_F(MainWindowTest, new_keepsTheSubjectOfTheLoadedFile) {
    WriteText(Path("s.zel"), "[Properties]\r\nTitle=T\r\nSubject=S\r\n");
    auto W = Start({QPath("s.zel")});
    ASSERT_EQ("S", W->Document().Properties().Subject);
    Action(*W, "actFileNew")->trigger();
    EXPECT_EQ("", W->Document().FileName());
    EXPECT_EQ("", W->Document().Properties().Title);
    EXPECT_EQ("S", W->Document().Properties().Subject);
}

// A modified document whose file is "mine.zel". The save-first question is cancelled at once, or
// answered No and then cancelled when asked again after the file is picked. Either way the file is
// not read, and the document keeps its row, name and modified state.
TEST_F(MainWindowTest, saveFirstCancelled_openAndRecentFileLoadNothing) {
    WriteZel(Path("other.zel"), {{"other", ""}});
    enum class TCommand { Open, OpenSecondQuestion, Recent };
    const struct {
        int line;
        TCommand Command;
    } cases[] = {
        {__LINE__, TCommand::Open}, {__LINE__, TCommand::OpenSecondQuestion}, {__LINE__, TCommand::Recent}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        auto W = Start();
        SaveAs(*W, "mine.zel");
        // Puts "other.zel" into the configuration's recent files. It was added last, so it is the
        // first item of the Open menu.
        AddRecentFile(ConfigFile(), RecentFilesSection, Path("other.zel"), RecentFilesMax);
        Model(*W).AppendEntry(Entry("kept"));
        MarkModified(*W);

        // Created inside the file dialog's handler, so the second question is answered only once
        // the file has been picked.
        std::unique_ptr<ModalAnswer<TfrmAsk>> Second;
        ModalAnswer<QFileDialog> Open([&](QFileDialog *D) {
            Second = std::make_unique<ModalAnswer<TfrmAsk>>([](TfrmAsk *D2) { Answer(D2, TAnswer::Esc); });
            AnswerFileDialog(D, QPath("other.zel"));
        });
        ModalAnswer<TfrmAsk> First([&](TfrmAsk *D) {
            // No lets Open go on to the file dialog; the close box stops it there.
            Answer(D, c.Command == TCommand::OpenSecondQuestion ? TAnswer::No : TAnswer::CloseBox);
        });
        // Accepts the message the recent file shows before it loads.
        ModalAnswer<QMessageBox> Box([](QMessageBox *D) { D->accept(); });
        if (c.Command == TCommand::Recent) {
            QMenu *Recent = Child<QMenu>(*W, "popOpen");
            // Emitting aboutToShow builds the recent files menu without popping it up.
            emit Recent->aboutToShow();
            Recent->actions().at(0)->trigger();
        } else {
            Action(*W, "actFileOpen")->trigger();
        }
        Settle();
        EXPECT_TRUE(First.Ran());
        // The file dialog appears only when the first question is answered No.
        EXPECT_EQ(c.Command == TCommand::OpenSecondQuestion, Open.Ran());
        EXPECT_EQ(std::vector<std::string>{"kept"}, Titles(*W));
        EXPECT_EQ(Path("mine.zel"), W->Document().FileName());
        EXPECT_TRUE(W->Modified());
        // Clean again, so destroying the window asks nothing that no handler answers.
        MarkSaved(*W);
    }
}

TEST_F(MainWindowTest, unmodifiedDocument_closesAndNewsWithoutQuestion) {
    auto W = Start();
    // A short wait, since no question is expected; if one does appear, No answers it.
    ModalAnswer<TfrmAsk> Ask([](TfrmAsk *D) { Child<QPushButton>(D, "btnNo")->click(); }, 300);
    Action(*W, "actFileNew")->trigger();
    EXPECT_TRUE(W->close());
    Settle();
    EXPECT_FALSE(Ask.Ran());
}

// Open on a modified document answered No asks again once the file is picked. Answered No again,
// the file is read and replaces the document.
TEST_F(MainWindowTest, openOnModifiedAnsweredNo_asksAgainBeforeReading) {
    WriteZel(Path("other.zel"), {{"other", ""}});
    auto W = Start();
    MarkModified(*W);
    int Questions = 0;
    std::unique_ptr<ModalAnswer<TfrmAsk>> Second;
    ModalAnswer<TfrmAsk> First([&](TfrmAsk *D) {
        ++Questions;
        Child<QPushButton>(D, "btnNo")->click();
    });
    ModalAnswer<QFileDialog> Open([&](QFileDialog *D) {
        Second = std::make_unique<ModalAnswer<TfrmAsk>>([&](TfrmAsk *D2) {
            ++Questions;
            Child<QPushButton>(D2, "btnNo")->click();
        });
        AnswerFileDialog(D, QPath("other.zel"));
    });
    Action(*W, "actFileOpen")->trigger();
    // One question before the file dialog and one after it.
    EXPECT_EQ(2, Questions);
    EXPECT_EQ(std::vector<std::string>{"other"}, Titles(*W));
    EXPECT_FALSE(W->Modified());
}

TEST_F(MainWindowTest, saveOnNewDocument_actsAsSaveAsThenSavesInPlace) {
    auto W = Start();
    MarkModified(*W);
    {
        // Cancelling the dialog that Save opens leaves the document modified and untitled.
        ModalAnswer<QFileDialog> Cancel([](QFileDialog *D) { D->reject(); });
        Action(*W, "actFileSave")->trigger();
        EXPECT_TRUE(Cancel.Ran());
        EXPECT_TRUE(W->Modified());
        EXPECT_EQ(NewCaption, W->windowTitle());
    }
    {
        // The name is typed without a suffix; the document becomes "first.zel".
        ModalAnswer<QFileDialog> Name([&](QFileDialog *D) { AnswerFileDialog(D, QPath("first")); });
        Action(*W, "actFileSave")->trigger();
        EXPECT_EQ(Path("first.zel"), W->Document().FileName());
        EXPECT_FALSE(W->Modified());
        EXPECT_EQ(QStringLiteral("Morvan :: ZEL :: [") + QPath("first.zel") + "]", W->windowTitle());
        EXPECT_EQ(QStringLiteral("first.zel"), W->ApplicationTitle());
    }
    // Once the document has a name, Save writes in place without a dialog, and it recreates the
    // file even though it was deleted.
    fs::remove(Path("first.zel"));
    ModalAnswer<QFileDialog> None([](QFileDialog *D) { D->reject(); }, 300);
    Action(*W, "actFileSave")->trigger();
    Settle();
    EXPECT_FALSE(None.Ran());
    EXPECT_TRUE(fs::exists(Path("first.zel")));
}

TEST_F(MainWindowTest, recentFilesMenu_listsNamesAndOpensTheChosenOneAfterAMessage) {
    fs::create_directories(Path("b"));
    auto W = Start();
    // Two saves under the same file name in different folders, so the menu texts match and only
    // the tooltips tell them apart.
    SaveAs(*W, "a.zel");
    SaveAs(*W, "b/a.zel");
    // The file is rewritten after saving, so loading it shows "from a" and not the saved empty
    // document.
    WriteZel(Path("a.zel"), {{"from a", ""}});
    // New makes sure that the load done by the recent file is what fills the list.
    Action(*W, "actFileNew")->trigger();

    QMenu *Recent = Child<QMenu>(*W, "popOpen");
    emit Recent->aboutToShow();
    const QList<QAction *> Items = Recent->actions();
    // The latest save, "b/a.zel", is listed first.
    ASSERT_EQ(2, Items.size());
    EXPECT_TRUE(Recent->toolTipsVisible());
    for (int I = 0; I < 2; ++I) {
        SCOPED_TRACE(I);
        EXPECT_EQ(QStringLiteral("a.zel"), Items[I]->text());
        EXPECT_EQ(I == 0 ? QPath("b/a.zel") : QPath("a.zel"), Items[I]->toolTip());
        EXPECT_FALSE(Items[I]->icon().isNull());
    }
    emit Recent->aboutToShow(); // rebuilt, not appended
    EXPECT_EQ(2, Recent->actions().size());

    QString Shown;
    {
        ModalAnswer<QMessageBox> Box([&](QMessageBox *D) {
            Shown = D->text();
            D->accept();
        });
        // Choosing a recent file first shows its full path in a message, then loads it.
        Recent->actions()[1]->trigger();
    }
    EXPECT_EQ(QPath("a.zel"), Shown);
    EXPECT_EQ(std::vector<std::string>{"from a"}, Titles(*W));

    fs::remove(Path("b/a.zel"));
    ModalAnswer<QMessageBox> Box([](QMessageBox *D) { D->accept(); });
    Recent->actions()[0]->trigger(); // a deleted file: the message, then nothing
    EXPECT_TRUE(Box.Ran());
    // The failed load leaves the document named as before.
    EXPECT_EQ(Path("a.zel"), W->Document().FileName());
}

// Properties closed with OK modify the document and set its title. Properties cancelled, Settings
// closed with OK, and About closed do not.
TEST_F(MainWindowTest, ribbonDialogs_onlyPropertiesClosedWithOkModify) {
    enum class TDialog { Properties, Settings, About };
    const struct {
        int line;
        TDialog Dialog;
        bool Ok;
        bool Modified;
    } cases[] = {
        {__LINE__, TDialog::Properties, true, true},
        {__LINE__, TDialog::Properties, false, false},
        {__LINE__, TDialog::Settings, true, false},
        {__LINE__, TDialog::About, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        auto W = Start();
        // Accepts or rejects, as the case says, whichever dialog opened.
        auto Close = [&c](QDialog *D) { c.Ok ? D->accept() : D->reject(); };
        ModalAnswer<TfrmDLGProperties> Properties([&](TfrmDLGProperties *D) {
            Child<QLineEdit>(D, "txtTitle")->setText("Mine");
            Close(D);
        });
        ModalAnswer<TfrmDLGSettings> Settings(Close);
        ModalAnswer<TfrmDLGAbout> About(Close);
        // Indexed by TDialog, whose order matches this array.
        QAction *Actions[] = {Action(*W, "actFileProperties"), Action(*W, "actAppSettings"),
                              Action(*W, "actHelpAbout")};
        Actions[static_cast<int>(c.Dialog)]->trigger();
        EXPECT_TRUE(Properties.Ran() || Settings.Ran() || About.Ran());
        EXPECT_EQ(c.Modified, W->Modified());
        // The title becomes "Mine" only when the properties dialog is accepted.
        EXPECT_EQ(c.Modified ? "Mine" : "", W->Document().Properties().Title);
    }
}

TEST_F(MainWindowTest, close_writesSettingsIntoANewConfigurationFile) {
    fs::remove(ConfigFile()); // the user folder then holds the configuration
    auto W = Start();
    const std::string UserConfig = Path("config/Morvan/Morvan.cfg");
    // Without a configuration in the program folder, the window uses "Morvan/Morvan.cfg" in the
    // user folder.
    EXPECT_EQ(UserConfig, W->Options().ConfigFile);
    EXPECT_TRUE(W->close());
    const std::string Text = ReadText(UserConfig);
    EXPECT_NE(std::string::npos, Text.find("[ZEL]")) << Text;
    // Closing writes the settings, including CopyToRepository, into that new file.
    EXPECT_NE(std::string::npos, Text.find("CopyToRepository=1")) << Text;
}

// Column widths, the sort and the window's size and state come back at the next start.
TEST_F(MainWindowTest, layout_isKeptInTheConfigurationAndRestored) {
    {
        auto W = Start();
        for (const char *T : {"b", "a"})
            Model(*W).AppendEntry(Entry(T));
        // A normal, unmaximized window, so the size set next is the one stored.
        W->showNormal();
        W->resize(1000, 640);
        Settle();
        List(*W)->header()->resizeSection(TEntryListModel::colAuthor, 321);
        List(*W)->sortByColumn(TEntryListModel::colTitle, Qt::DescendingOrder);
        // Clean, so close asks nothing and returns true.
        MarkSaved(*W);
        EXPECT_TRUE(W->close());
    }
    const std::string Text = ReadText(ConfigFile());
    EXPECT_NE(std::string::npos, Text.find("[Window]")) << Text;
    // Shown through ShowAsLeft instead of Start; the layout must still come back.
    auto W = std::make_unique<TfrmMain>(WindowOptions());
    W->ShowAsLeft();
    Settle();
    EXPECT_FALSE(W->isMaximized());
    EXPECT_EQ(QSize(1000, 640), W->size());
    EXPECT_EQ(321, List(*W)->header()->sectionSize(TEntryListModel::colAuthor));
    EXPECT_EQ(200, List(*W)->header()->sectionSize(TEntryListModel::colTitle));
    EXPECT_EQ(Qt::DescendingOrder, List(*W)->header()->sortIndicatorOrder());
    // The restored sort is title, descending, so Resort orders a, c and b as c, b, a.
    for (const char *T : {"a", "c", "b"})
        Model(*W).AppendEntry(Entry(T));
    Model(*W).Resort();
    EXPECT_EQ((std::vector<std::string>{"c", "b", "a"}), Titles(*W));
}

// The window's own Open and Save As dialogs, found by object name.
TEST_F(MainWindowTest, fileDialogs_haveTitles) {
    auto W = Start();
    EXPECT_EQ(QStringLiteral("Open"), Child<QFileDialog>(*W, "dlgOpen")->windowTitle());
    EXPECT_EQ(QStringLiteral("Save As"), Child<QFileDialog>(*W, "dlgSave")->windowTitle());
}

// The configuration cannot be read: on Windows it is held open without sharing, elsewhere it is a
// symbolic link to itself.
TEST_F(MainWindowTest, unreadableConfiguration_startsWithDefaultsAndStillCloses) {
    fs::remove(ConfigFile());
    fs::create_directories(Path("config/Morvan"));
#ifdef _WIN32
    const TUnreadableFile Held(Path("config/Morvan/Morvan.cfg")); // held open without sharing
#else
    fs::create_symlink(Path("config/Morvan/Morvan.cfg"), Path("config/Morvan/Morvan.cfg"));
#endif
    ModalAnswer<QMessageBox> Error([](QMessageBox *D) { D->accept(); });
    auto W = Start();
    // The read error is shown during start-up, and the window carries on with defaults.
    EXPECT_TRUE(Error.Ran());
    EXPECT_EQ(NewCaption, W->windowTitle());
    // Defaults: copying to the repository is on, and the local repository is "ScriptBank/" inside
    // the configuration folder.
    EXPECT_TRUE(W->Options().CopyToRepository);
    EXPECT_EQ(Path("config/Morvan/ScriptBank/"), W->Options().LocalRepository);

    QString Warning;
    // Closing still returns true after showing a warning with the program's caption.
    ModalAnswer<TfrmDLGWarning> Warn([&](TfrmDLGWarning *D) {
        Warning = D->windowTitle();
        D->close();
    });
    EXPECT_TRUE(W->close());
    EXPECT_TRUE(Warn.Ran());
    EXPECT_EQ(QStringLiteral("Morvan"), Warning);
}

} // namespace
