// The window from the keyboard: second shortcuts, the recent-files drop-down, file dialogs that
// leave no popup behind, and the entry list's pictures.
#include "test_main_support.h"
#include "test_properties_support.h"
#include "uDLGProperties.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QMenu>
#include <QTest>
#include <QToolButton>

#include <cstdlib>

namespace {

// The one outcome each key must produce. Every observation is compared against its own case, so
// the other four must not happen for that row.
enum class TSeen { Closed, SaveDialog, DeleteQuestion, EntryDialog, RecentMenu };

// Each row builds a fresh window holding one saved entry and presses one key. Afterwards the list
// must still hold only "row", so Delete answered No and the rejected dialogs must leave the data
// untouched.
TEST_F(MainWindowTest, secondShortcuts_runTheirCommands) {
    const struct {
        int line;
        QKeyCombination Key;
        bool OnList;
        TSeen Seen;
    } cases[] = {
        {__LINE__, Qt::CTRL | Qt::Key_Q, false, TSeen::Closed},
        {__LINE__, Qt::CTRL | Qt::SHIFT | Qt::Key_S, false, TSeen::SaveDialog},
        {__LINE__, QKeyCombination(Qt::Key_Delete), true, TSeen::DeleteQuestion},
        {__LINE__, QKeyCombination(Qt::Key_F2), true, TSeen::EntryDialog},
        {__LINE__, QKeyCombination(Qt::Key_Return), true, TSeen::EntryDialog},
        {__LINE__, Qt::ALT | Qt::Key_Down, false, TSeen::RecentMenu},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        auto W = Start();
        Model(*W).AppendEntry(Entry("row"));
        // The document is marked saved, so the Closed row can expect no question before the window
        // goes.
        MarkSaved(*W);
        ShowActive(W.get());
        // Delete, F2 and Return act on the list, so those rows select row 0, make it current and
        // put the focus on the list.
        if (c.OnList) {
            SelectRows(*W, {0});
            List(*W)->setCurrentIndex(List(*W)->model()->index(0, 0));
            List(*W)->setFocus();
        }
        // The helper for the dialog the row expects gets 5000 and the others get 200. A dialog
        // that must not appear then costs each row little time.
        ModalAnswer<QFileDialog> Save([](QFileDialog *D) { D->reject(); },
                                      c.Seen == TSeen::SaveDialog ? 5000 : 200);
        ModalAnswer<TfrmAsk> Ask([](TfrmAsk *D) { Answer(D, TAnswer::No); },
                                 c.Seen == TSeen::DeleteQuestion ? 5000 : 200);
        ModalAnswer<TfrmDLGEntry> Edit([](TfrmDLGEntry *D) { D->reject(); },
                                       c.Seen == TSeen::EntryDialog ? 5000 : 200);
        // The combination is split, because PressKey takes the key and its modifiers separately.
        PressKey(c.Key.key(), c.Key.keyboardModifiers());
        Settle();
        EXPECT_EQ(c.Seen == TSeen::Closed, !W->isVisible());
        EXPECT_EQ(c.Seen == TSeen::SaveDialog, Save.Ran());
        EXPECT_EQ(c.Seen == TSeen::DeleteQuestion, Ask.Ran());
        EXPECT_EQ(c.Seen == TSeen::EntryDialog, Edit.Ran());
        // popOpen is the recent-files menu that Alt+Down opens. It is hidden after the check, so
        // no popup stays up.
        QMenu *Recent = Child<QMenu>(*W, "popOpen");
        EXPECT_EQ(c.Seen == TSeen::RecentMenu, Recent->isVisible());
        Recent->hide();
        EXPECT_EQ(std::vector<std::string>{"row"}, Titles(*W));
    }
}

// The list holds the focus as soon as the window shows. Two Down presses leave exactly one row
// selected, and F2 opens that row in the entry dialog.
TEST_F(MainWindowTest, windowOpensWithTheKeysOnTheList_soDownSelectsARowAndF2EditsIt) {
    auto W = Start();
    Model(*W).AppendEntry(Entry("first"));
    Model(*W).AppendEntry(Entry("second"));
    ShowActive(W.get());
    EXPECT_EQ(List(*W), QApplication::focusWidget());
    PressKey(Qt::Key_Down);
    PressKey(Qt::Key_Down);
    ModalAnswer<TfrmDLGEntry> Edit([](TfrmDLGEntry *D) { D->reject(); });
    PressKey(Qt::Key_F2);
    Settle();
    EXPECT_TRUE(Edit.Ran());
    EXPECT_EQ(1, List(*W)->selectionModel()->selectedRows().size());
}

// In the find bar F3 and Shift+F3 step through the matches; elsewhere F3 stays Properties.
TEST_F(MainWindowTest, f3InTheFindBar_stepsThroughTheMatchesAndElsewhereOpensProperties) {
    // "ant" and "cant" both match "ant". F3 steps ant, cant, then wraps to ant; Shift+F3 steps
    // back to cant and then to ant again.
    auto W = Start();
    for (const char *T : {"ant", "bee", "cant", "dog"})
        Model(*W).AppendEntry(Entry(T));
    ShowActive(W.get());
    Action(*W, "actEditFind")->trigger();
    Child<QLineEdit>(*W, "txtFind")->setText("ant");
    // The current row's text in the title column, column 0.
    auto Current = [&W]() { return S(List(*W)->currentIndex().siblingAtColumn(0).data().toString()); };
    const struct {
        int line;
        Qt::KeyboardModifiers Modifiers;
        const char *Current;
    } cases[] = {
        {__LINE__, Qt::NoModifier, "ant"},    {__LINE__, Qt::NoModifier, "cant"},
        {__LINE__, Qt::NoModifier, "ant"},    {__LINE__, Qt::ShiftModifier, "cant"},
        {__LINE__, Qt::ShiftModifier, "ant"},
    };
    {
        // This helper lives only inside the block, so it is gone before the Properties helper
        // below is created. It checks that no F3 in the find bar opens Properties.
        ModalAnswer<TfrmDLGProperties> Unwanted([](TfrmDLGProperties *D) { D->reject(); }, 300);
        for (const auto &c : cases) {
            SCOPED_TRACE(c.line);
            // The focus must stay in the find bar after each step, or the next F3 would count as
            // the Properties key.
            ASSERT_EQ(Child<QLineEdit>(*W, "txtFind"), QApplication::focusWidget());
            PressKey(Qt::Key_F3, c.Modifiers);
            Settle();
            EXPECT_EQ(c.Current, Current());
        }
        EXPECT_FALSE(Unwanted.Ran());
    }
    // With the focus back on the list, the same F3 must open Properties.
    List(*W)->setFocus();
    ModalAnswer<TfrmDLGProperties> Properties([](TfrmDLGProperties *D) { D->reject(); });
    PressKey(Qt::Key_F3);
    Settle();
    EXPECT_TRUE(Properties.Ran());
}

// Shift+F10 and the Menu key open the list's menu at the current row, not at the list's middle.
TEST_F(MainWindowTest, menuKeys_openTheListMenuAtTheCurrentRow) {
    // Forty rows make row 2's position differ from the list's middle. The menu's top must lie
    // within 2 pixels of the row's bottom edge in screen coordinates.
    auto W = Start();
    for (int I = 0; I < 40; ++I)
        Model(*W).AppendEntry(Entry("row " + std::to_string(100 + I)));
    ShowActive(W.get());
    QMenu *Menu = Child<QMenu>(*W, "popList");
    // Both keys run on the same window. Each pass sets the focus and current row afresh, because
    // the previous menu may have moved them.
    for (const QKeyCombination Key : {Qt::SHIFT | Qt::Key_F10, QKeyCombination(Qt::Key_Menu)}) {
        SCOPED_TRACE(QKeySequence(Key).toString().toStdString());
        List(*W)->setFocus();
        List(*W)->setCurrentIndex(List(*W)->model()->index(2, 0));
        PressKey(Key.key(), Key.keyboardModifiers());
        Settle();
        ASSERT_TRUE(Menu->isVisible());
        const QRect Row = List(*W)->visualRect(List(*W)->currentIndex());
        const QPoint RowBottom = List(*W)->viewport()->mapToGlobal(Row.bottomLeft());
        EXPECT_LE(std::abs(Menu->pos().y() - RowBottom.y()), 2);
        Menu->hide();
    }
}

// Tab leads from the list through the find bar and on to the ribbon's buttons, "Menu" first.
TEST_F(MainWindowTest, tab_reachesTheRibbonAndItsMenuButton) {
    // Tab is pressed at most 40 times, stopping early once the focus is back on the list or
    // nowhere. Each tool button reached is recorded by its action's name, or by its own name if it
    // has no action.
    auto W = Start();
    ShowActive(W.get());
    List(*W)->setFocus();
    QStringList Reached;
    for (int I = 0; I < 40 && QApplication::focusWidget(); ++I) {
        PressKey(Qt::Key_Tab);
        QWidget *Focus = QApplication::focusWidget();
        if (auto *Button = qobject_cast<QToolButton *>(Focus))
            Reached << (Button->defaultAction() ? Button->defaultAction()->objectName()
                                                : Button->objectName());
        if (Focus == List(*W)) break;
    }
    // In the ribbon's order: Undo and Redo (disabled here) and Find come between Content and Tools.
    EXPECT_EQ(Reached.indexOf(QStringLiteral("actContentDelete")) + 1,
              Reached.indexOf(QStringLiteral("actEditFind")));
    for (const char *Name :
         {"ribbonMenuButton", "actFileOpen", "actEditFind", "actToolsCheckFiles", "actHelpAbout"})
        EXPECT_TRUE(Reached.contains(QLatin1String(Name))) << Name << " not in " << S(Reached.join(' '));
}

// The Open action's tool tip must name Alt+Down, the key of the recent-files drop-down.
TEST_F(MainWindowTest, openButton_tellsTheKeyOfTheRecentFiles) {
    auto W = Start();
    EXPECT_TRUE(Action(*W, "actFileOpen")->toolTip().contains(QStringLiteral("Alt+Down")));
}

// The file name typed into Qt's own dialog, completer and all, as a user types it.
TEST_F(MainWindowTest, fileNameTypedAndEntered_leavesNoPopupThatTakesTheKeys) {
    // Two files share the prefix "oth", so the completer has more than one name to list after
    // typing "in/oth".
    WriteZel(Path("in/other.zel"), {{"other", ""}});
    WriteZel(Path("in/others.zel"), {{"others", ""}});
    auto W = Start();
    ShowActive(W.get());
    bool PopupShown = false;
    // The handler types the path, polls for the completer popup for up to 200 × 10 ms, then
    // finishes the name and presses Enter.
    ModalAnswer<QFileDialog> Open([&](QFileDialog *D) {
        auto *Edit = D->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        Edit->setFocus();
        QTest::keyClicks(Edit, QPath("in/oth"));
        // The completer lists the folder once the file system model has read it.
        for (int I = 0; I < 200 && !PopupShown; ++I) {
            QTest::qWait(10);
            PopupShown = Edit->completer() && Edit->completer()->popup()->isVisible();
        }
        QTest::keyClicks(Edit, QStringLiteral("er.zel"));
        QTest::keyClick(Edit, Qt::Key_Return);
        if (D->isVisible()) QTest::keyClick(Edit, Qt::Key_Return); // the first Enter may go to the popup
    });
    Action(*W, "actFileOpen")->trigger();
    Settle();
    ASSERT_TRUE(Open.Ran());
    EXPECT_TRUE(PopupShown);
    // Only "other" is listed, so other.zel was opened and not others.zel.
    EXPECT_EQ(std::vector<std::string>{"other"}, Titles(*W));
    // No popup may remain active once the dialog has closed.
    EXPECT_EQ(nullptr, QApplication::activePopupWidget());

    // F10 must still reach the window and open the settings dialog; the dialog's object name shows
    // which one came up.
    QString Shown;
    ModalAnswer<QDialog> Settings([&](QDialog *D) {
        Shown = D->objectName();
        D->reject();
    });
    ShowActive(W.get());
    QTest::keyClick(W->windowHandle(), Qt::Key_F10); // through the window system, as a popup would see it
    EXPECT_EQ(QStringLiteral("frmDLGSettings"), Shown);
}

TEST_F(MainWindowTest, fileDialogs_areTheDesktopsOwnUnlessSwitchedOff) {
    auto W = Start();
    // Both settings are tried in turn on the same window.
    for (bool Native : {true, false}) {
        SCOPED_TRACE(Native);
        SetNativeFileDialogs(Native);
        // The initial value is the opposite of what the dialog should report, so only the
        // handler's reading can make the check pass.
        bool QtsOwn = !Native;
        ModalAnswer<QFileDialog> Open([&](QFileDialog *D) {
            // The dialog reports Qt's own when it was told not to use the native one. That must be
            // true only when native dialogs are switched off.
            QtsOwn = D->testOption(QFileDialog::DontUseNativeDialog);
            D->reject();
        });
        Action(*W, "actFileOpen")->trigger();
        // The setting is returned to false right after each open.
        SetNativeFileDialogs(false);
        // The offscreen platform has no dialog of its own, so Qt's stands in either way.
        ASSERT_TRUE(Open.Ran());
        EXPECT_EQ(!Native, QtsOwn);
    }
}

// Row 0 has a script picture. Row 1's file has no special icon, and row 2 has no file at all.
TEST_F(MainWindowTest, rowsWithoutAPicture_keepTheirTitleInLine) {
    auto W = Start();
    TRepositoryEntry Script = Entry("script", "/x/a.morvan");
    Script.EntryIcon = TEntryIcon::MorvanScript;
    Model(*W).AppendEntry(Script);
    Model(*W).AppendEntry(Entry("plain", "/x/b.quillet"));
    Model(*W).AppendEntry(Entry("none"));
    const QIcon Picture = Model(*W).data(Model(*W).index(0, 0), Qt::DecorationRole).value<QIcon>();
    for (int Row : {1, 2}) {
        SCOPED_TRACE(Row);
        // Rows without a picture still get a non-null icon of the picture's size, so their titles
        // start at the same x as row 0's.
        const QIcon Blank = Model(*W).data(Model(*W).index(Row, 0), Qt::DecorationRole).value<QIcon>();
        ASSERT_FALSE(Blank.isNull());
        EXPECT_EQ(Picture.actualSize(List(*W)->iconSize()), Blank.actualSize(List(*W)->iconSize()));
        EXPECT_EQ(List(*W)->visualRect(Model(*W).index(0, 0)).left(),
                  List(*W)->visualRect(Model(*W).index(Row, 0)).left());
    }
    // Only the title column carries a decoration; column 1 returns an invalid value.
    EXPECT_FALSE(Model(*W).data(Model(*W).index(0, 1), Qt::DecorationRole).isValid()); // title column only
}

} // namespace
