/*
 * Tests that every editing command on the main window becomes exactly one named undo step. Undoing
 * it brings back the loaded rows and properties and the clean state, and redoing it brings back
 * the change. UndoTest loads the same four-entry repository before each check, and DeleteRows
 * confirms the deletion. Snapshot reads the document's entries and checks them against the model's
 * row count, so a step that updates only one of the two fails. The last tests cover how undo meets
 * saving, sorting, New and Open, and they drive the entry list model's take, insert and lookup of
 * rows directly.
 */
#include "test_main_support.h"

#include "uDLGProperties.h"

#include <QMenu>
#include <QUndoStack>

#include <functional>

namespace {

// The same stack that MarkModified pushes to and MarkSaved marks clean; its clean state is what
// Modified() reports.
QUndoStack &Stack(TfrmMain &W) {
    return *Child<QUndoStack>(W, "FUndo");
}

// What the rows show and keep, one text per row, with the properties' title last.
std::vector<std::string> Snapshot(TfrmMain &W) {
    std::vector<std::string> Rows;
    for (const TRepositoryEntry &E : W.Document().Entries())
        Rows.push_back(E.Title + "|" + E.GUID + "|" + E.LocalFile + "|" +
                       std::to_string(static_cast<int>(E.EntryIcon)));
    // The document's entries and the list model must agree after every step; a command that
    // changes one without the other fails here rather than in a later check.
    EXPECT_EQ(Rows.size(), static_cast<size_t>(Model(W).rowCount()));
    // The properties' title goes last so that the Edit properties case also changes the snapshot,
    // though it touches no row.
    Rows.push_back("properties: " + W.Document().Properties().Title);
    return Rows;
}

// Undo and Redo go through the window's actions, as a user would, not through the stack.
void Undo(TfrmMain &W) {
    Action(W, "actEditUndo")->trigger();
}

void Redo(TfrmMain &W) {
    Action(W, "actEditRedo")->trigger();
}

// Fixture whose tests each start from the same loaded, clean repository.
class UndoTest : public MainWindowTest {
protected:
    // A loaded repository of a, b, c, d (GUIDs {G1} to {G4}), unmodified.
    std::unique_ptr<TfrmMain> StartLoaded() {
        // The entries have different kinds of local file and one has none, so the icon kept in
        // each snapshot varies too.
        WriteZel(Path("r.zel"), {{"a", "/x/a.morvan"}, {"b", "/x/b.txt"}, {"c", ""}, {"d", "/x/d.zip"}});
        auto W = Start({QPath("r.zel")});
        EXPECT_EQ(4, Model(*W).rowCount());
        EXPECT_FALSE(W->Modified());
        return W;
    }

    // Selects Rows, runs Delete and confirms with Yes. The expectation fails if Delete removes
    // rows without asking.
    void DeleteRows(TfrmMain &W, const std::vector<int> &Rows) {
        SelectRows(W, Rows);
        // Registered before the trigger, because the confirmation is modal and trigger() returns
        // only once it is answered.
        ModalAnswer<TfrmAsk> Yes([](TfrmAsk *D) { Child<QPushButton>(D, "btnYes")->click(); });
        Action(W, "actContentDelete")->trigger();
        EXPECT_TRUE(Yes.Ran());
    }
};

TEST_F(UndoTest, eachStep_undoesToTheLoadedStateAndRedoesAsOneStep) {
    // Files for Add and for the drop. With CopyToRepository=1 from SetUp, each is copied into
    // "repo", which the check after the loop counts.
    WriteText(Path("in/beta.morvan"), "[Properties]\r\n");
    WriteText(Path("in/d1.morvan"), "[Properties]\r\nTitle=Dropped\r\n");
    WriteText(Path("in/d2.vexa"), "PK");
    const struct {
        int line;
        const char *Text;
        std::function<void(TfrmMain &)> Step;
    } cases[] = {
        {__LINE__, "Add entry",
         [this](TfrmMain &W) {
             ModalAnswer<TfrmDLGEntry> Dialog([&](TfrmDLGEntry *D) {
                 Child<QLineEdit>(D, "txtFile")->setText(QPath("in/beta.morvan"));
                 Child<QLineEdit>(D, "txtTitle")->setText("Beta");
                 D->accept();
             });
             Action(W, "actContentAdd")->trigger();
         }},
        {__LINE__, "Edit entry",
         [](TfrmMain &W) {
             // The list is sorted by title on load, so row 1 is "b".
             SelectRows(W, {1});
             ModalAnswer<TfrmDLGEntry> Dialog([](TfrmDLGEntry *D) {
                 Child<QLineEdit>(D, "txtFile")->setText("/x/new.vexa");
                 Child<QLineEdit>(D, "txtTitle")->setText("zz");
                 D->accept();
             });
             Action(W, "actContentEdit")->trigger();
         }},
        {__LINE__, "Delete 2 entries",
         [this](TfrmMain &W) {
             // Two rows in one command must give one step whose text counts them.
             DeleteRows(W, {0, 2});
         }},
        {__LINE__, "Delete entry", [this](TfrmMain &W) { DeleteRows(W, {3}); }},
        {__LINE__, "Add 2 dropped entries",
         [this](TfrmMain &W) {
             // A drop of two files must also be one step, named after the count.
             Drop(W, {QPath("in/d1.morvan"), QPath("in/d2.vexa")});
         }},
        {__LINE__, "Edit properties",
         [](TfrmMain &W) {
             ModalAnswer<TfrmDLGProperties> Dialog([](TfrmDLGProperties *D) {
                 Child<QLineEdit>(D, "txtTitle")->setText("Mine");
                 D->accept();
             });
             Action(W, "actFileProperties")->trigger();
         }},
    };
    // A fresh window for each case, so a stack count of 1 shows that the case's command made
    // exactly one step.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        auto W = StartLoaded();
        const std::vector<std::string> Loaded = Snapshot(*W);
        c.Step(*W);
        const std::vector<std::string> Changed = Snapshot(*W);
        EXPECT_NE(Loaded, Changed);
        EXPECT_TRUE(W->Modified());
        EXPECT_EQ(QString::fromLatin1(c.Text), Stack(*W).undoText());
        EXPECT_EQ(1, Stack(*W).count());

        // Undo back to the loaded state, then redo, then undo again; the last undo checks that
        // redo left a step that can still be undone.
        Undo(*W);
        EXPECT_EQ(Loaded, Snapshot(*W));
        EXPECT_FALSE(W->Modified());
        Redo(*W);
        EXPECT_EQ(Changed, Snapshot(*W));
        EXPECT_TRUE(W->Modified());
        Undo(*W);
        EXPECT_EQ(Loaded, Snapshot(*W));
    }
    // Undo never touches files: the copy the Add made and those of the drop stay.
    EXPECT_EQ((std::vector<std::string>{"beta.morvan", "d1.morvan", "d2.vexa"}), RepoFiles(Path("repo")));
}

// Deletes b and d, sorts descending, then undoes. The restored entries go where the current sort
// puts them. Redo must delete the same entries after another re-sort, so it cannot rely on their
// rows.
TEST_F(UndoTest, sortBetweenDeleteAndUndo_restoresEveryEntryInTheNewOrderAndRedoFindsThemByGUID) {
    auto W = StartLoaded();
    DeleteRows(*W, {1, 3});
    EXPECT_EQ((std::vector<std::string>{"a", "c"}), Titles(*W));
    List(*W)->sortByColumn(TEntryListModel::colTitle, Qt::DescendingOrder);
    EXPECT_EQ((std::vector<std::string>{"c", "a"}), Titles(*W));
    Undo(*W);
    // Sorted descending, the restored four read d, c, b, a.
    EXPECT_EQ((std::vector<std::string>{"d", "c", "b", "a"}), Titles(*W));
    // Index 2 is b, with the GUID {G2} that WriteZel gave the second row. Together with d's local
    // file, this shows whole entries come back, not just titles.
    EXPECT_EQ("{G2}", W->Document().Entries()[2].GUID);
    EXPECT_EQ("/x/d.zip", W->Document().Entries()[0].LocalFile);
    EXPECT_FALSE(W->Modified());
    // Ascending again, b and d now sit at rows other than those they held when deleted.
    List(*W)->sortByColumn(TEntryListModel::colTitle, Qt::AscendingOrder);
    Redo(*W);
    EXPECT_EQ((std::vector<std::string>{"a", "c"}), Titles(*W));
    EXPECT_TRUE(W->Modified());
}

// Saving sets the stack's clean point. Undo moves away from it without writing the file, and redo
// comes back to it.
TEST_F(UndoTest, undoAfterSave_modifiesAgainWithoutTouchingTheFileAndRedoIsCleanAgain) {
    auto W = StartLoaded();
    DeleteRows(*W, {0});
    Action(*W, "actFileSave")->trigger();
    EXPECT_FALSE(W->Modified());
    const std::string Saved = ReadText(Path("r.zel"));

    Undo(*W);
    EXPECT_EQ((std::vector<std::string>{"a", "b", "c", "d"}), Titles(*W));
    EXPECT_TRUE(W->Modified());
    EXPECT_EQ(Saved, ReadText(Path("r.zel")));
    Redo(*W);
    EXPECT_EQ((std::vector<std::string>{"b", "c", "d"}), Titles(*W));
    EXPECT_FALSE(W->Modified());

    // A step after undoing past the saved state can never come back to it.
    Undo(*W);
    // After the undo the rows are a, b, c, d again, so row 3 is d.
    DeleteRows(*W, {3});
    // Back at a, b, c, d, which is not the saved b, c, d. The saved point was discarded when the
    // new step was pushed, so the document stays modified.
    Undo(*W);
    EXPECT_TRUE(W->Modified());
}

// Runs once with New and once with Open. Either must leave an empty stack, so no undo reaches into
// the previous document.
TEST_F(UndoTest, newAndOpen_clearTheStack) {
    WriteZel(Path("other.zel"), {{"other", ""}});
    for (const bool Open : {false, true}) {
        SCOPED_TRACE(Open);
        auto W = StartLoaded();
        DeleteRows(*W, {0});
        Action(*W, "actFileSave")->trigger(); // no save-first question on New or Open
        // Precondition: the delete left something to undo.
        ASSERT_TRUE(Action(*W, "actEditUndo")->isEnabled());
        if (Open) {
            ModalAnswer<QFileDialog> Name([&](QFileDialog *D) { AnswerFileDialog(D, QPath("other.zel")); });
            Action(*W, "actFileOpen")->trigger();
            EXPECT_EQ(std::vector<std::string>{"other"}, Titles(*W));
        } else {
            Action(*W, "actFileNew")->trigger();
            EXPECT_TRUE(Titles(*W).empty());
        }
        EXPECT_EQ(0, Stack(*W).count());
        EXPECT_FALSE(Action(*W, "actEditUndo")->isEnabled());
        // With the stack empty, undo must change nothing and keep the document clean.
        Undo(*W);
        EXPECT_FALSE(W->Modified());
    }
}

TEST_F(MainWindowTest, undoActions_haveTheirShortcutsAndTheListMenuOffersTheCommands) {
    auto W = Start();
    EXPECT_EQ(QList<QKeySequence>{QKeySequence(QStringLiteral("Ctrl+Z"))},
              Action(*W, "actEditUndo")->shortcuts());
    EXPECT_EQ((QList<QKeySequence>{QKeySequence(QStringLiteral("Ctrl+Shift+Z")),
                                   QKeySequence(QStringLiteral("Ctrl+Y"))}),
              Action(*W, "actEditRedo")->shortcuts());
    // The list does not build its own menu; the window shows "popList" when asked for a context
    // menu.
    EXPECT_EQ(Qt::CustomContextMenu, List(*W)->contextMenuPolicy());
    QStringList Offered;
    // Separators are skipped, so only the order of the commands is compared.
    for (QAction *Item : Child<QMenu>(*W, "popList")->actions())
        if (!Item->isSeparator()) Offered << Item->objectName();
    QStringList Expected{"actEditUndo",    "actEditRedo",      "actContentAdd",
                         "actContentEdit", "actContentDelete", "actToolsCheckFiles"};
#ifdef ZEL_WITH_PUBLISH
    // The link check is offered only in builds with publishing.
    Expected << "actToolsCheckLinks";
#endif
    EXPECT_EQ(Expected, Offered);
}

// The model works on the vector it is given, so the Titles lambda reads the effect of each call
// straight from Entries. Each entry's title and GUID are the same letter, a to e.
TEST(EntryListModelOwner, takeAndInsertRows_roundTripAndRowsOfFallsBackToGUIDs) {
    std::vector<TRepositoryEntry> Entries(5);
    for (size_t I = 0; I < Entries.size(); ++I)
        Entries[I].Title = Entries[I].GUID = std::string(1, static_cast<char>('a' + I));
    TEntryListModel Model(Entries);
    auto Titles = [&Entries]() {
        std::string T;
        for (const TRepositoryEntry &E : Entries)
            T += E.Title;
        return T;
    };
    // Taking rows 0, 2 and 4 removes a, c and e, leaving "bd".
    TEntryListModel::TTakenRows Taken = Model.TakeRows({0, 2, 4});
    EXPECT_EQ("bd", Titles());
    EXPECT_EQ(2, Model.rowCount());
    // Inserting at the rows they were taken from restores "abcde".
    Model.InsertRows({0, 2, 4}, std::move(Taken));
    EXPECT_EQ("abcde", Titles());
    // Taking rows 1 and 3 of "abcde" leaves "ace". b goes in at row 3, giving "aceb", and row 9
    // lies past the end, so d is appended: "acebd".
    Model.InsertRows({3, 9}, Model.TakeRows({1, 3})); // a row past the end appends
    EXPECT_EQ("acebd", Titles());

    // A hint that holds its GUID is taken as it stands; one that does not, or none, is searched.
    EXPECT_EQ((std::vector<int>{1, 4}), Model.RowsOf({"c", "d"}, {1, 0}));
    // With no hints, e is found at row 2, and "zz", which no row holds, adds nothing to the
    // result.
    EXPECT_EQ((std::vector<int>{2}), Model.RowsOf({"e", "zz"}, {}));
}

} // namespace

// Undo of Edit puts the entry back at its row, as undo of Delete does: among rows of equal sort
// texts, sorting again would put it after its equals and change the saved order.
TEST_F(UndoTest, undoOfEditAmongEqualSortTexts_putsTheEntryBackAtItsRow) {
    // Three rows with the same title, told apart only by their local files, plus one more.
    WriteZel(Path("r.zel"),
             {{"same", "/x/1.morvan"}, {"same", "/x/2.morvan"}, {"same", "/x/3.morvan"}, {"x", ""}});
    auto W = Start({QPath("r.zel")});
    const std::vector<std::string> Loaded = Snapshot(*W);
    SelectRows(*W, {0});
    ModalAnswer<TfrmDLGEntry> Dialog([](TfrmDLGEntry *D) {
        Child<QLineEdit>(D, "txtTitle")->setText("zz");
        D->accept();
    });
    Action(*W, "actContentEdit")->trigger();
    ASSERT_TRUE(Dialog.Ran());
    // Renamed "zz", the edited entry sorts after all the others.
    EXPECT_EQ("zz", W->Document().Entries().back().Title);
    Undo(*W);
    // The snapshot includes local files, so it matches only if the same entry is back at row 0 and
    // not after its equals.
    EXPECT_EQ(Loaded, Snapshot(*W));
    EXPECT_FALSE(W->Modified());
    Redo(*W);
    EXPECT_EQ("zz", W->Document().Entries().back().Title);
    Undo(*W);
    EXPECT_EQ(Loaded, Snapshot(*W));
}
