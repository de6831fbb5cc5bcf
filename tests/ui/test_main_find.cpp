// The find bar over the entry list and the window's status line.
#include "test_main_support.h"

#include "uEntryFilter.h"

#include <QCheckBox>
#include <QLabel>
#include <QStatusBar>

namespace {

// Each helper looks a widget up on the window by its object name.
QLineEdit *FindText(TfrmMain &W) {
    return Child<QLineEdit>(W, "txtFind");
}
QWidget *FindBar(TfrmMain &W) {
    return Child<QWidget>(W, "barFind");
}
QString LabelText(TfrmMain &W, const char *Name) {
    return Child<QLabel>(W, Name)->text();
}

// The key goes straight to the widget, without going through keyboard focus, and carries no
// modifiers.
void Press(QWidget *Target, Qt::Key Key) {
    QKeyEvent Event(QEvent::KeyPress, Key, Qt::NoModifier);
    QCoreApplication::sendEvent(Target, &Event);
}

// Opens the find bar and types Text into it.
void Find(TfrmMain &W, const QString &Text) {
    // The action opens the bar. The tests read the filtered list right after setText, so filtering
    // follows the text at once.
    Action(W, "actEditFind")->trigger();
    FindText(W)->setText(Text);
}

// The titles of the rows the list shows, top to bottom.
std::vector<std::string> ShownTitles(TfrmMain &W) {
    std::vector<std::string> Result;
    // The view's model is the filtered one, so these are the shown rows. Titles reads the document
    // instead.
    QAbstractItemModel *Shown = List(W)->model();
    for (int Row = 0; Row < Shown->rowCount(); ++Row)
        Result.push_back(S(Shown->index(Row, 0).data().toString()));
    return Result;
}

std::string CurrentTitle(TfrmMain &W) {
    // Column 0 gives the title whatever column the current index is in.
    return S(List(W)->currentIndex().siblingAtColumn(0).data().toString());
}

} // namespace

TEST_F(MainWindowTest, find_matchesEveryColumnIgnoringLetterCase) {
    auto W = Start();
    TRepositoryEntry E = Entry("Title Zeta");
    // Each field holds a word found in no other field, so each case shows that one column is
    // searched.
    E.Author = "Author Quill", E.Subject = "Subject Vortex", E.Summary = "Summary Waltz",
    E.Category = "Category Oxbow", E.SubCategory = "Sub Jumble", E.URL = "https://x.org/Yak",
    E.LocalFile = "/files/Kiwi.morvan";
    for (const char *T : {"alpha", "beta"})
        Model(*W).AppendEntry(Entry(T));
    Model(*W).AppendEntry(E);
    Model(*W).Resort();
    const struct {
        int line;
        const char *Text;
        std::vector<std::string> Shown;
    } cases[] = {
        {__LINE__, "zETA", {"Title Zeta"}},
        {__LINE__, "quill", {"Title Zeta"}},
        {__LINE__, "VORTEX", {"Title Zeta"}},
        {__LINE__, "waltz", {"Title Zeta"}},
        {__LINE__, "oxBOW", {"Title Zeta"}},
        {__LINE__, "jumble", {"Title Zeta"}},
        {__LINE__, "x.org/yak", {"Title Zeta"}},
        {__LINE__, "KIWI.morvan", {"Title Zeta"}},
        {__LINE__, "a", {"alpha", "beta", "Title Zeta"}},
        {__LINE__, "ta", {"beta", "Title Zeta"}},
        {__LINE__, "eta", {"beta", "Title Zeta"}},
        {__LINE__, "zeta quill", {}}, // columns do not run together
        {__LINE__, "", {"alpha", "beta", "Title Zeta"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        // Every case replaces the text of the one before, so the cases do not narrow one another.
        Find(*W, QString::fromUtf8(c.Text));
        EXPECT_EQ(c.Shown, ShownTitles(*W));
        // The count is the shown rows out of all three entries.
        EXPECT_EQ(QString::number(c.Shown.size()) + " of 3", LabelText(*W, "lblFindCount"));
    }
}

// Letter case is folded in every script, and ß matches "ss" either way.
TEST_F(MainWindowTest, find_foldsLetterCaseOfEveryScript) {
    // The titles mix scripts and include a sharp s, so case folding is tested beyond plain ASCII.
    auto W = Start();
    for (const char *T :
         {"\u00DCbersicht drucken", "\u0141\u00F3d\u017A Weather", "\u00FCn\u00EFc\u00F6d\u00E9",
          "Stra\u00DFe bauen", "Grosse Liste", "\u039C\u038E\u0398\u039F\u03A3 \u03C4\u03BF\u03C5",
          "\u041C\u041E\u0421\u041A\u0412\u0410 guide"})
        Model(*W).AppendEntry(Entry(T));
    const struct {
        int line;
        const char *Text;
        std::vector<std::string> Shown; // as a set: the order is the list's collation
    } cases[] = {
        {__LINE__, "\u00FCbersicht", {"\u00DCbersicht drucken"}},
        {__LINE__, "\u00DCN\u00CFC\u00D6D\u00C9", {"\u00FCn\u00EFc\u00F6d\u00E9"}},
        {__LINE__, "\u0142\u00F3d\u017A", {"\u0141\u00F3d\u017A Weather"}},
        {__LINE__, "\u0141\u00D3D\u0179 WEATHER", {"\u0141\u00F3d\u017A Weather"}},
        {__LINE__, "\u00FC", {"\u00DCbersicht drucken", "\u00FCn\u00EFc\u00F6d\u00E9"}},
        {__LINE__, "STRASSE", {"Stra\u00DFe bauen"}},
        {__LINE__, "stra\u00DFe", {"Stra\u00DFe bauen"}},
        {__LINE__, "\u00DF", {"Stra\u00DFe bauen", "Grosse Liste"}},
        {__LINE__, "\u1E9E", {"Stra\u00DFe bauen", "Grosse Liste"}},
        {__LINE__,
         "\u03BC\u03CD\u03B8\u03BF\u03C2",
         {"\u039C\u038E\u0398\u039F\u03A3 \u03C4\u03BF\u03C5"}}, // final sigma
        {__LINE__, "\u03A4\u039F\u03A5", {"\u039C\u038E\u0398\u039F\u03A3 \u03C4\u03BF\u03C5"}},
        {__LINE__, "\u043C\u043E\u0441\u043A\u0432\u0430", {"\u041C\u041E\u0421\u041A\u0412\u0410 guide"}},
        {__LINE__,
         "\u041C\u041E\u0421\u041A\u0412\u0410 GUIDE",
         {"\u041C\u041E\u0421\u041A\u0412\u0410 guide"}},
        {__LINE__, "ubersicht", {}}, // folding keeps the accents
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        Find(*W, QString::fromUtf8(c.Text));
        std::vector<std::string> Shown = ShownTitles(*W), Expected = c.Shown;
        // Both sides are sorted because the shown order follows the list's collation, which is not
        // under test here.
        std::sort(Shown.begin(), Shown.end());
        std::sort(Expected.begin(), Expected.end());
        EXPECT_EQ(Expected, Shown);
    }
}

TEST_F(MainWindowTest, find_narrowsAndWidensAsTheTextChangesAndFollowsNewEntries) {
    auto W = Start();
    for (const char *T : {"car", "cart", "scar", "dog"})
        Model(*W).AppendEntry(Entry(T));
    Model(*W).Resort();
    for (const auto &[Text, Shown] : std::vector<std::pair<QString, std::vector<std::string>>>{
             {"c", {"car", "cart", "scar"}},
             {"ca", {"car", "cart", "scar"}},
             {"cart", {"cart"}},
             {"car", {"car", "cart", "scar"}},
             {"sca", {"scar"}},
         }) {
        // The text is set without opening the bar, and the filter follows it all the same,
        // widening again when the text gets shorter.
        FindText(*W)->setText(Text);
        EXPECT_EQ(Shown, ShownTitles(*W)) << S(Text);
    }
    Model(*W).AppendEntry(Entry("oscar"));
    Model(*W).AppendEntry(Entry("cat"));
    // "oscar" matches "sca" and appears after "scar", although it would sort before it. "cat"
    // stays hidden.
    EXPECT_EQ((std::vector<std::string>{"scar", "oscar"}), ShownTitles(*W));
}

TEST_F(MainWindowTest, findBar_opensWithCtrlFEscRestoresEnterStepsDownSelects) {
    auto W = Start();
    for (const char *T : {"apple", "banana", "cherry", "grape", "pineapple"})
        Model(*W).AppendEntry(Entry(T));
    EXPECT_TRUE(FindBar(*W)->isHidden());
    // The shortcut is the platform's standard Find key.
    EXPECT_EQ(QKeySequence(QKeySequence::Find), Action(*W, "actEditFind")->shortcut());
    Find(*W, "ap");
    EXPECT_FALSE(FindBar(*W)->isHidden());
    EXPECT_EQ((std::vector<std::string>{"apple", "grape", "pineapple"}), ShownTitles(*W));

    // Enter moves the current row through the three shown rows and wraps from the last to the
    // first.
    for (const char *Expected : {"apple", "grape", "pineapple", "apple"}) { // Enter wraps
        Press(FindText(*W), Qt::Key_Return);
        EXPECT_EQ(Expected, CurrentTitle(*W));
    }
    for (const char *Expected : {"pineapple", "grape", "apple", "pineapple"}) { // Shift+Enter goes back
        QKeyEvent Back(QEvent::KeyPress, Qt::Key_Return, Qt::ShiftModifier);
        QCoreApplication::sendEvent(FindText(*W), &Back);
        EXPECT_EQ(Expected, CurrentTitle(*W));
    }
    // Down moves from the text into the list, onto the first shown row, and selects it.
    Press(FindText(*W), Qt::Key_Down);
    EXPECT_EQ("apple", CurrentTitle(*W));
    EXPECT_EQ(std::vector<int>{0}, W->SelectedRows());
    FindText(*W)->setText("grape");
    // With one row shown, Tab selects it. The selection is reported in document rows, so "grape"
    // is row 3.
    Press(FindText(*W), Qt::Key_Tab);
    EXPECT_EQ(std::vector<int>{3}, W->SelectedRows()); // the document row behind the shown one

    // Esc hides the bar, empties the text and shows all rows again, but keeps the selection.
    Press(FindText(*W), Qt::Key_Escape);
    EXPECT_TRUE(FindBar(*W)->isHidden());
    EXPECT_TRUE(FindText(*W)->text().isEmpty());
    EXPECT_EQ(5u, ShownTitles(*W).size());
    EXPECT_EQ(std::vector<int>{3}, W->SelectedRows());

    Find(*W, "pine"); // Esc in the list closes the bar as well
    Press(FindText(*W), Qt::Key_Down);
    // Esc pressed in the list, after Down moved into it, also closes the bar. The selection stays
    // on pineapple, document row 4.
    Press(List(*W), Qt::Key_Escape);
    EXPECT_TRUE(FindBar(*W)->isHidden());
    EXPECT_EQ(5u, ShownTitles(*W).size());
    EXPECT_EQ(std::vector<int>{4}, W->SelectedRows());
}

TEST_F(MainWindowTest, deleteWhileFinding_removesOnlyTheSelectedShownRows) {
    auto W = Start();
    for (const char *T : {"red one", "blue", "red two", "green", "red three"})
        Model(*W).AppendEntry(Entry(T));
    // All five rows are selected before the filter is applied.
    List(*W)->selectAll();
    Find(*W, "RED");
    FindText(*W)->setText("red t"); // "red one" leaves the view and the selection
    List(*W)->selectAll();
    // The second selectAll covers only the two rows still shown, which are document rows 2 and 4.
    ASSERT_EQ((std::vector<int>{2, 4}), W->SelectedRows());
    QString Question;
    ModalAnswer<TfrmAsk> Ask([&](TfrmAsk *D) {
        Question = Child<QPlainTextEdit>(D, "Memo1")->toPlainText();
        Answer(D, TAnswer::Yes);
    });
    Action(*W, "actContentDelete")->trigger();
    EXPECT_EQ(QStringLiteral("Are you sure, this will delete [2] items?"), Question);
    EXPECT_EQ((std::vector<std::string>{"red one", "blue", "green"}), Titles(*W));
    // The text still filters on "red t", which no remaining row matches, so the list is empty and
    // the count reads 0 of 3.
    EXPECT_TRUE(ShownTitles(*W).empty());
    EXPECT_EQ(QStringLiteral("0 of 3"), LabelText(*W, "lblFindCount"));
}

TEST_F(MainWindowTest, undoWhileFinding_bringsDeletedRowsBackIntoTheFilteredView) {
    auto W = Start();
    for (const char *T : {"red one", "blue", "red two"})
        Model(*W).AppendEntry(Entry(T));
    Find(*W, "red");
    List(*W)->selectAll();
    ModalAnswer<TfrmAsk> Ask([](TfrmAsk *D) { Answer(D, TAnswer::Yes); });
    Action(*W, "actContentDelete")->trigger();
    ASSERT_EQ((std::vector<std::string>{"blue"}), Titles(*W));
    Action(*W, "actEditUndo")->trigger();
    EXPECT_EQ((std::vector<std::string>{"red one", "blue", "red two"}), Titles(*W));
    // The rows brought back match the filter, so they reappear in the view. The counts include
    // them.
    EXPECT_EQ((std::vector<std::string>{"red one", "red two"}), ShownTitles(*W));
    EXPECT_EQ(QStringLiteral("2 of 3"), LabelText(*W, "lblFindCount"));
    EXPECT_EQ(QStringLiteral("3 entries"), LabelText(*W, "lblEntryCount"));
}

TEST_F(MainWindowTest, editWhileFinding_takesTheSelectedShownRow) {
    auto W = Start();
    for (const char *T : {"alpha", "beta", "gamma"})
        Model(*W).AppendEntry(Entry(T));
    Find(*W, "mm");
    // Down selects gamma, which is the first shown row but document row 2, and Edit opens on it.
    Press(FindText(*W), Qt::Key_Down);
    QString Shown;
    ModalAnswer<TfrmDLGEntry> Dialog([&](TfrmDLGEntry *D) {
        Shown = Child<QLineEdit>(D, "txtTitle")->text();
        D->reject();
    });
    Action(*W, "actContentEdit")->trigger();
    ASSERT_TRUE(Dialog.Ran());
    EXPECT_EQ(QStringLiteral("gamma"), Shown);
}

TEST_F(MainWindowTest, checkFilesWhileFinding_keepsTheFilterAndOnlyMissingShowsTheMarkedRows) {
    WriteText(Path("repo/1.morvan"), "");
    auto W = Start();
    Model(*W).AppendEntry(Entry("alpha", Path("repo/1.morvan")));
    Model(*W).AppendEntry(Entry("bravo", Path("repo/2.morvan")));
    Model(*W).AppendEntry(Entry("charlie", Path("repo/3.morvan")));
    Find(*W, "bravo");
    // Check Files keeps the text and the filter. Of the two missing rows it selects only bravo,
    // the one shown, while the label counts both.
    Action(*W, "actToolsCheckFiles")->trigger();
    EXPECT_FALSE(FindBar(*W)->isHidden());
    EXPECT_EQ(QStringLiteral("bravo"), FindText(*W)->text());
    EXPECT_EQ((std::vector<std::string>{"bravo"}), ShownTitles(*W));
    EXPECT_EQ((std::vector<int>{1}), W->SelectedRows());
    EXPECT_EQ(QStringLiteral("2 files missing"), LabelText(*W, "lblMissing"));

    FindText(*W)->clear();
    // With the text cleared, the checkbox shows only the rows Check Files marked.
    Child<QCheckBox>(*W, "chkOnlyMissing")->setChecked(true);
    EXPECT_EQ((std::vector<std::string>{"bravo", "charlie"}), ShownTitles(*W));
    EXPECT_EQ(QStringLiteral("2 of 3"), LabelText(*W, "lblFindCount"));
    FindText(*W)->setText("CHAR");
    EXPECT_EQ((std::vector<std::string>{"charlie"}), ShownTitles(*W));
    // Typing hides rows but not their mark: Check Files' state outlives the selection.
    EXPECT_TRUE(Model(*W).Missing(1));
    // Esc also clears the checkbox, so every row shows again.
    Press(FindText(*W), Qt::Key_Escape);
    EXPECT_FALSE(Child<QCheckBox>(*W, "chkOnlyMissing")->isChecked());
    EXPECT_EQ(3u, ShownTitles(*W).size());
}

TEST_F(MainWindowTest, saveWhileFinding_writesEveryEntryInTheDocumentsOrder) {
    // The file lists bq before aq.
    WriteZel(Path("in/r.zel"), {{"bq", ""}, {"aq", ""}, {"cz", ""}});
    auto W = Start({QPath("in/r.zel")});
    Find(*W, "cz");
    ASSERT_EQ((std::vector<std::string>{"cz"}), ShownTitles(*W));
    // MarkModified makes Save write the file even though nothing was changed.
    MarkModified(*W);
    Action(*W, "actFileSave")->trigger();
    auto Saved = Start({QPath("in/r.zel")});
    // Reopened, the file holds all three entries, not just the shown one, and they read sorted.
    EXPECT_EQ((std::vector<std::string>{"aq", "bq", "cz"}), Titles(*Saved));
    // Saving leaves the first window's filter as it was.
    EXPECT_EQ((std::vector<std::string>{"cz"}), ShownTitles(*W));
}

TEST_F(MainWindowTest, statusLine_countsEntriesSelectionModifiedAndMissingFiles) {
    WriteText(Path("repo/a.morvan"), "");
    WriteZel(Path("in/r.zel"),
             {{"a", Path("repo/a.morvan")}, {"b", Path("repo/b.morvan")}, {"c", Path("repo/c.morvan")}});
    auto W = Start({QPath("in/r.zel")});
    ASSERT_NE(nullptr, W->statusBar());
    const QString Caption = W->windowTitle();
    auto Status = [&]() {
        return QStringList{LabelText(*W, "lblEntryCount"), LabelText(*W, "lblSelectedCount"),
                           LabelText(*W, "lblModified"), LabelText(*W, "lblMissing")};
    };
    // Before any check, the modified and missing labels are both empty.
    EXPECT_EQ(QStringList({"3 entries", "0 selected", "", ""}), Status());

    SelectRows(*W, {0, 2});
    EXPECT_EQ(QStringList({"3 entries", "2 selected", "", ""}), Status());

    Action(*W, "actToolsCheckFiles")->trigger();
    EXPECT_EQ(QStringList({"3 entries", "2 selected", "", "2 files missing"}), Status());
    WriteText(Path("repo/b.morvan"), "");
    Action(*W, "actToolsCheckFiles")->trigger();
    // With b's file present, the new check selects only c and counts one missing file.
    EXPECT_EQ(QStringList({"3 entries", "1 selected", "", "1 file missing"}), Status());

    ModalAnswer<TfrmAsk> Ask([&](TfrmAsk *D) { Answer(D, TAnswer::Yes); });
    Action(*W, "actContentDelete")->trigger();
    // Deleting c shows Modified and "No files missing" rather than an empty label.
    EXPECT_EQ(QStringList({"2 entries", "0 selected", "Modified", "No files missing"}), Status());
    Action(*W, "actToolsCheckFiles")->trigger();
    EXPECT_EQ(QStringList({"2 entries", "0 selected", "Modified", "No files missing"}), Status());
    // The window title does not change with the modified state: the status line alone shows it.
    EXPECT_EQ(Caption, W->windowTitle());

    Action(*W, "actFileSave")->trigger();
    // Saving clears the Modified label.
    EXPECT_EQ(QStringList({"2 entries", "0 selected", "", "No files missing"}), Status());
    MarkSaved(*W);
}

TEST(GroupedNumberTest, groupsThousandsWithCommas) {
    // Commas are inserted every three digits from the right, and only above 999.
    EXPECT_EQ(QStringLiteral("0"), GroupedNumber(0));
    EXPECT_EQ(QStringLiteral("999"), GroupedNumber(999));
    EXPECT_EQ(QStringLiteral("100,000"), GroupedNumber(100000));
    EXPECT_EQ(QStringLiteral("1,234,567"), GroupedNumber(1234567));
}

TEST_F(MainWindowTest, checkFiles_scrollsTheFirstMissingRowIntoView) {
    WriteText(Path("repo/x.morvan"), "");
    auto W = Start();
    for (int I = 0; I < 200; ++I) {
        const std::string Title = "e" + std::to_string(1000 + I);
        Model(*W).AppendEntry(
            Entry(Title, Path(I == 170 || I == 190 ? "repo/gone.morvan" : "repo/x.morvan")));
    }
    const QModelIndex Missing = List(*W)->model()->index(170, 0);
    // Row 170 starts outside the visible part of the list, so the check after Check Files shows
    // that the first missing row was scrolled into view.
    ASSERT_FALSE(List(*W)->viewport()->rect().intersects(List(*W)->visualRect(Missing)));
    Action(*W, "actToolsCheckFiles")->trigger();
    Settle();
    EXPECT_TRUE(List(*W)->viewport()->rect().intersects(List(*W)->visualRect(Missing)));
    EXPECT_EQ(QStringLiteral("2 files missing"), LabelText(*W, "lblMissing"));
}

// The list paints the selection from its own table of rows: after a sort, a filter and an undo
// moved the selected rows, exactly the rows the selection model holds are painted selected.
TEST_F(MainWindowTest, list_paintsExactlyTheSelectedRowsAfterTheyMove) {
    auto W = Start();
    W->resize(900, 700);
    // The window is shown so that the viewport paints when it is grabbed.
    W->show();
    for (const char *T : {"a1", "b2", "c1", "d2", "e1", "f2"})
        Model(*W).AppendEntry(Entry(T));
    Model(*W).Resort();
    QTreeView *View = List(*W);
    // The selection colour of the active palette is what selected rows are compared against.
    const QColor Highlight = View->palette().color(QPalette::Active, QPalette::Highlight);
    auto Check = [&](const char *Step) {
        Settle();
        const QImage Shot = View->viewport()->grab().toImage();
        for (int Row = 0; Row < View->model()->rowCount(); ++Row) {
            const QModelIndex Cell = View->model()->index(Row, 1); // Author: empty, all background
            const QRect R = View->visualRect(Cell);
            // One pixel at the centre of the empty Author cell tells whether the row was painted
            // in the highlight colour.
            const bool Painted = Shot.pixelColor(R.center()) == Highlight;
            EXPECT_EQ(View->selectionModel()->isSelected(Cell), Painted)
                << Step << ": row " << Row << " " << S(Cell.siblingAtColumn(0).data().toString());
        }
    };
    // After Resort, rows 1 and 3 are b2 and d2. Both contain "2", so they stay in view through the
    // filter below.
    SelectRows(*W, {1, 3});
    Check("selected");
    View->sortByColumn(TEntryListModel::colTitle, Qt::DescendingOrder);
    Check("sorted descending");
    Find(*W, "2");
    Check("filtered");
    ModalAnswer<TfrmAsk> Yes([](TfrmAsk *D) { Answer(D, TAnswer::Yes); });
    // Both selected rows are deleted, and the undo brings them back selected, two rows as the last
    // check counts.
    Action(*W, "actContentDelete")->trigger();
    Check("deleted");
    Action(*W, "actEditUndo")->trigger();
    Check("undone");
    EXPECT_EQ(2u, W->SelectedRows().size());
}
