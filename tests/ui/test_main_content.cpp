/*
 * Drives the main window through its content actions (Add, Edit, Delete, file drops, Check Files
 * and header sorting) and checks the document's entries, the selection, the modified flag and the
 * repository folder after each one. The window tests start a fresh window from the MainWindowTest
 * fixture, fill its model directly and sort it with Resort where the order matters. Each modal
 * dialog gets its answer from a ModalAnswer callback that reads and fills the dialog's fields,
 * then accepts, rejects or clicks a button. Actions are triggered by their object names. The two
 * model-only tests at the end sort titles under several default locales and restore the previous
 * locale afterwards.
 */
#include "test_main_support.h"

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>

namespace {

// A real click, so that the header turns its sort indicator as a user's click does.
void ClickHeader(QHeaderView *Header, int Section) {
    // The point is the middle of the section in viewport coordinates: its left edge plus half its
    // width, at half the header's height, so the press lands inside the section whatever its
    // width.
    const QPointF At(Header->sectionViewportPosition(Section) + Header->sectionSize(Section) / 2.0,
                     Header->height() / 2.0);
    const QPointF Global = Header->viewport()->mapToGlobal(At);
    // Both events go to the viewport, where the header takes its mouse input. The release carries
    // no buttons still held, as a real release does, so the pair reads as one click on the
    // section.
    QMouseEvent Press(QEvent::MouseButtonPress, At, Global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(Header->viewport(), &Press);
    QMouseEvent Release(QEvent::MouseButtonRelease, At, Global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(Header->viewport(), &Release);
}

TEST_F(MainWindowTest, addCancelled_changesNothing) {
    auto W = Start();
    QString URL;
    ModalAnswer<TfrmDLGEntry> Dialog([&](TfrmDLGEntry *D) {
        // The URL is read before the dialog is rejected, so the check below sees what Add puts in
        // the field. The title typed afterwards must not reach the document, because the dialog is
        // rejected.
        URL = Child<QLineEdit>(D, "txtURL")->text();
        Child<QLineEdit>(D, "txtTitle")->setText("never");
        D->reject();
    });
    Action(*W, "actContentAdd")->trigger();
    // Nothing in the callback typed this URL, so it is the value the dialog opened with.
    EXPECT_EQ(QStringLiteral("https://example.org/s/"), URL);
    EXPECT_EQ(0, Model(*W).rowCount());
    EXPECT_FALSE(W->Modified());
}

TEST_F(MainWindowTest, addOk_appendsSortedRowWithoutASecondCopy) {
    // The file already lies in the repository folder under its final name, so Add needs no copy.
    // The single file expected at the end shows that no second copy was made.
    WriteText(Path("repo/my-demo.morvan"), "[Properties]\r\n");
    auto W = Start();
    Model(*W).AppendEntry(Entry("Gamma"));
    Model(*W).AppendEntry(Entry("alpha"));
    // After Resort the rows read alpha, Gamma, and the new Beta must land between them, which
    // shows that the order ignores letter case.
    Model(*W).Resort();
    ModalAnswer<TfrmDLGEntry> Dialog([&](TfrmDLGEntry *D) {
        Child<QLineEdit>(D, "txtFile")
            ->setText(QPath("repo/my-demo.morvan")); // as Browse and Read leaves it after its copy
        Child<QLineEdit>(D, "txtTitle")->setText("Beta");
        Child<QLineEdit>(D, "txtAuthor")->setText("Ann");
        D->accept();
    });
    Action(*W, "actContentAdd")->trigger();
    EXPECT_EQ((std::vector<std::string>{"alpha", "Beta", "Gamma"}), Titles(*W));
    // Row 1 is Beta once the list is sorted.
    const TRepositoryEntry &Added = W->Document().Entries()[1];
    EXPECT_EQ(Path("repo/my-demo.morvan"), Added.LocalFile);
    EXPECT_EQ("Ann", Added.Author);
    EXPECT_EQ("https://example.org/s/", Added.URL);
    // The kind comes from the file's extension, and only that kind is expected here. The check
    // below confirms that the row also shows an icon.
    EXPECT_EQ(TEntryIcon::MorvanScript, Added.EntryIcon);
    EXPECT_FALSE(Model(*W).data(Model(*W).index(1, 0), Qt::DecorationRole).value<QIcon>().isNull());
    EXPECT_TRUE(W->Modified());
    EXPECT_EQ(std::vector<std::string>{"my-demo.morvan"}, RepoFiles(Path("repo")));
}

TEST_F(MainWindowTest, edit_fillsDialogFromSelectedRowAndWritesItBack) {
    auto W = Start();
    for (const char *T : {"alpha", "beta", "gamma"})
        Model(*W).AppendEntry(Entry(T, "/elsewhere/" + std::string(T) + ".txt"));
    TRepositoryEntry Gamma = Model(*W).Entry(2);
    Gamma.URL = "https://other.org/gamma";
    Gamma.EntryIcon = TEntryIcon::VexaProject;
    // The icon set here is kept after the edit, even though the edited file, a .txt, gives no icon
    // of its own.
    Model(*W).ReplaceEntry(2, Gamma);
    SelectRows(*W, {2});

    QStringList Shown;
    ModalAnswer<TfrmDLGEntry> Dialog([&](TfrmDLGEntry *D) {
        Shown << Child<QLineEdit>(D, "txtFile")->text() << Child<QLineEdit>(D, "txtTitle")->text()
              << Child<QLineEdit>(D, "txtURL")->text();
        Child<QLineEdit>(D, "txtTitle")->setText("Aardvark");
        D->accept();
    });
    // A double-click on the row opens the same dialog as Edit, filled from that row.
    emit List(*W)->doubleClicked(Model(*W).index(2, 0));
    ASSERT_TRUE(Dialog.Ran());
    EXPECT_EQ(QStringList({"/elsewhere/gamma.txt", "gamma", "https://other.org/gamma"}), Shown);
    // The new title sorts first, so the edited row moves from row 2 to row 0.
    EXPECT_EQ((std::vector<std::string>{"Aardvark", "alpha", "beta"}), Titles(*W));
    const TRepositoryEntry &Edited = W->Document().Entries()[0];
    EXPECT_EQ("{gamma}", Edited.GUID);
    EXPECT_EQ(Path("repo/gamma.txt"), Edited.LocalFile);  // moved into the local repository folder
    EXPECT_EQ(TEntryIcon::VexaProject, Edited.EntryIcon); // a kind without an icon keeps the old one
    EXPECT_EQ(std::vector<int>{0}, W->SelectedRows());    // the selection follows the row
    EXPECT_TRUE(W->Modified());

    // MarkSaved clears the modified flag, so the second half can show that Edit with no selection
    // leaves it clear.
    MarkSaved(*W);
    List(*W)->clearSelection();
    ModalAnswer<TfrmDLGEntry> None([](TfrmDLGEntry *D) { D->reject(); }, 300);
    Action(*W, "actContentEdit")->trigger();
    Settle();
    // With nothing selected, Edit opens no dialog at all.
    EXPECT_FALSE(None.Ran());
    EXPECT_FALSE(W->Modified());
}

TEST_F(MainWindowTest, delete_onlyYesRemovesTheSelectedRows) {
    const struct {
        int line;
        TAnswer Reply;
        std::vector<std::string> Left;
        bool Modified;
    } cases[] = {
        {__LINE__, TAnswer::Yes, {"b"}, true},
        {__LINE__, TAnswer::No, {"a", "b", "c"}, false},
        {__LINE__, TAnswer::Esc, {"a", "b", "c"}, false},
        {__LINE__, TAnswer::CloseBox, {"a", "b", "c"}, false}, // the close box counts as No
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        auto W = Start();
        for (const char *T : {"a", "b", "c"})
            Model(*W).AppendEntry(Entry(T));
        // The rows are given out of order. On Yes only "b", the row between them, is left.
        SelectRows(*W, {2, 0});
        QString Question;
        ModalAnswer<TfrmAsk> Ask([&](TfrmAsk *D) {
            Question = Child<QPlainTextEdit>(D, "Memo1")->toPlainText();
            Answer(D, c.Reply);
        });
        Action(*W, "actContentDelete")->trigger();
        // The question counts the selected rows whatever the answer turns out to be.
        EXPECT_EQ(QStringLiteral("Are you sure, this will delete [2] items?"), Question);
        EXPECT_EQ(c.Left, Titles(*W));
        EXPECT_EQ(c.Left.size(), static_cast<size_t>(Model(*W).rowCount()));
        EXPECT_EQ(c.Modified, W->Modified());
    }
}

// With no row selected the question still comes, counting zero. Yes then sets Modified although no
// row goes away.
TEST_F(MainWindowTest, deleteWithoutSelection_asksWithZeroAndYesSetsModified) {
    auto W = Start();
    Model(*W).AppendEntry(Entry("a"));
    QString Question;
    ModalAnswer<TfrmAsk> Ask([&](TfrmAsk *D) {
        Question = Child<QPlainTextEdit>(D, "Memo1")->toPlainText();
        Child<QPushButton>(D, "btnYes")->click();
    });
    Action(*W, "actContentDelete")->trigger();
    EXPECT_EQ(QStringLiteral("Are you sure, this will delete [0] items?"), Question);
    EXPECT_EQ(1, Model(*W).rowCount());
    EXPECT_TRUE(W->Modified());
}

TEST_F(MainWindowTest, droppedFiles_importScriptsOnceCopyAndSetModified) {
    WriteText(Path("in/Hello World.morvan"), "[Properties]\r\nTitle=Hello\r\nAuthor=Ann\r\n");
    WriteText(Path("in/Big Build.vexa"), "PK");
    WriteText(Path("in/tool.quillet"), "[Properties]\r\nTitle=Q\r\n");
    auto W = Start();
    // The drop holds two importable files, a third kind, a file that does not exist and a folder.
    // Only the first two become rows, but the third kind is still copied into the repository, as
    // the file list below shows.
    Drop(*W, {QPath("in/Hello World.morvan"), QPath("in/Big Build.vexa"), QPath("in/tool.quillet"),
              QPath("in/missing.morvan"), QPath("in")});
    // The project file holds no properties, so its title is made from its file name, lowered and
    // hyphenated. The script takes its title from its Title key.
    EXPECT_EQ((std::vector<std::string>{"big-build", "Hello"}), Titles(*W));
    EXPECT_EQ(TEntryIcon::VexaProject, W->Document().Entries()[0].EntryIcon);
    // Copies get lowercase, hyphenated names in the repository folder, and the row points at the
    // copy.
    EXPECT_EQ(Path("repo/hello-world.morvan"), W->Document().Entries()[1].LocalFile);
    EXPECT_EQ((std::vector<std::string>{"big-build.vexa", "hello-world.morvan", "tool.quillet"}),
              RepoFiles(Path("repo")));
    EXPECT_TRUE(W->Modified());

    // With copying on, a second drop of a cleanly named file is found among the rows.
    WriteText(Path("in/tool.morvan"), "[Properties]\r\nTitle=Tool\r\n");
    // Dropping the same file twice adds one row only.
    Drop(*W, {QPath("in/tool.morvan")});
    Drop(*W, {QPath("in/tool.morvan")});
    EXPECT_EQ((std::vector<std::string>{"big-build", "Hello", "Tool"}), Titles(*W));
}

TEST_F(MainWindowTest, firstDropWithoutALocalRepositoryFolder_createsItAndCopiesSilently) {
    // The repository folder is gone before the window starts.
    fs::remove_all(Path("repo"));
    WriteText(Path("in/first.morvan"), "[Properties]\r\nTitle=First\r\n");
    auto W = Start();
    ModalAnswer<TfrmDLGWarning> Warning([](TfrmDLGWarning *D) { D->close(); }, 300);
    Drop(*W, {QPath("in/first.morvan")});
    Settle();
    // No warning appeared: the folder is made and the file copied without asking.
    EXPECT_FALSE(Warning.Ran());
    EXPECT_EQ(std::vector<std::string>{"first.morvan"}, RepoFiles(Path("repo")));
    EXPECT_EQ(Path("repo/first.morvan"), W->Document().Entries().at(0).LocalFile);
}

TEST_F(MainWindowTest, droppedFilesAddingNothing_leaveTheDocumentUnmodified) {
    // With this configuration a dropped file is not copied. Its row keeps the path it was dropped
    // from, and the repository stays empty.
    WriteConfig(false);
    WriteText(Path("in/a.morvan"), "[Properties]\r\nTitle=A\r\n");
    auto W = Start();
    // Two paths to one file give one row.
    Drop(*W, {QPath("in/a.morvan"), QPath("in/a.morvan")}); // the second is a duplicate of the first
    EXPECT_EQ(std::vector<std::string>{"A"}, Titles(*W));
    EXPECT_EQ(Path("in/a.morvan"), W->Document().Entries()[0].LocalFile);
    MarkSaved(*W);
    // The file is already a row and a .txt file is not imported, so nothing is added and Modified
    // stays clear after MarkSaved.
    Drop(*W, {QPath("in/a.morvan"), QPath("in/notes.txt")});
    EXPECT_EQ(1, Model(*W).rowCount());
    EXPECT_FALSE(W->Modified());
    EXPECT_TRUE(RepoFiles(Path("repo")).empty());
}

TEST_F(MainWindowTest, drop_isAcceptedAtOnceAndImportedWithItsWarningAfterTheHandlerReturned) {
    // The dropped file is its own copy target, which is what brings up the warning.
    WriteText(Path("repo/clean.morvan"), "[Properties]\r\nTitle=Clean\r\n"); // its own copy target
    auto W = Start();
    QWidget *WarningOwner = nullptr;
    ModalAnswer<TfrmDLGWarning> Warning([&](TfrmDLGWarning *D) {
        WarningOwner = D->parentWidget();
        D->close();
    });
    bool Accepted = false;
    // The drop is accepted inside the handler, yet no row and no warning exist until the event
    // loop runs.
    SendDrop(*W, {QPath("repo/clean.morvan")}, &Accepted);
    EXPECT_TRUE(Accepted);
    EXPECT_FALSE(Warning.Ran());
    EXPECT_TRUE(Titles(*W).empty());
    QCoreApplication::processEvents();
    EXPECT_TRUE(Warning.Ran());
    // The warning's parent is the main window.
    EXPECT_EQ(W.get(), WarningOwner);
    EXPECT_EQ(std::vector<std::string>{"Clean"}, Titles(*W));
    EXPECT_TRUE(W->Modified());
}

TEST_F(MainWindowTest, checkFiles_selectsExactlyTheRowsWithoutAFile) {
    WriteText(Path("repo/a.morvan"), "");
    WriteText(Path("repo/c.morvan"), "");
    auto W = Start();
    Model(*W).AppendEntry(Entry("a", Path("repo/a.morvan")));
    Model(*W).AppendEntry(Entry("b", Path("repo/b.morvan")));
    Model(*W).AppendEntry(Entry("c", Path("repo/c.morvan")));
    // A path that names only the folder counts as missing, as does the empty path in the next row.
    Model(*W).AppendEntry(Entry("d", Path("repo/")));
    Model(*W).AppendEntry(Entry("e", ""));
    SelectRows(*W, {0, 2});
    // Check Files replaces the selection made above with exactly the rows whose files are missing.
    Action(*W, "actToolsCheckFiles")->trigger();
    EXPECT_EQ((std::vector<int>{1, 3, 4}), W->SelectedRows());
    EXPECT_FALSE(W->Modified());

    QString Question;
    ModalAnswer<TfrmAsk> Ask([&](TfrmAsk *D) {
        Question = Child<QPlainTextEdit>(D, "Memo1")->toPlainText();
        Child<QPushButton>(D, "btnNo")->click();
    });
    Action(*W, "actContentDelete")->trigger();
    // Delete acts on the selection Check Files left, counting its three rows. No keeps that
    // selection.
    EXPECT_EQ(QStringLiteral("Are you sure, this will delete [3] items?"), Question);
    EXPECT_EQ((std::vector<int>{1, 3, 4}), W->SelectedRows());

    for (const char *Name : {"b.morvan"})
        WriteText(Path("repo/") + Name, "");
    fs::remove(Path("repo/a.morvan"));
    Action(*W, "actToolsCheckFiles")->trigger();
    // After "b" gets its file and "a" loses its one, a new check selects rows 0, 3 and 4.
    EXPECT_EQ((std::vector<int>{0, 3, 4}), W->SelectedRows());
}

// The marks and the count of Check Files follow every change of the entries; a row whose file
// is back leaves the selection Delete would act on.
TEST_F(MainWindowTest, checkFilesState_staysTrueThroughEditDeleteUndoAndNew) {
    WriteText(Path("repo/a.morvan"), "");
    auto W = Start();
    Model(*W).AppendEntry(Entry("a", Path("repo/a.morvan")));
    Model(*W).AppendEntry(Entry("b", Path("repo/b.morvan")));
    Model(*W).AppendEntry(Entry("c", Path("repo/c.morvan")));
    // Missing reads the status label, and Marked reads the model's own per-row marks, so each
    // check compares the two.
    auto Missing = [&W]() { return S(Child<QLabel>(*W, "lblMissing")->text()); };
    auto Marked = [&W]() {
        std::vector<int> Rows;
        for (int Row = 0; Row < Model(*W).rowCount(); ++Row)
            if (Model(*W).Missing(Row)) Rows.push_back(Row);
        return Rows;
    };
    // Before any check the label is empty.
    EXPECT_EQ("", Missing());

    // Edit "a" to name a missing file, Check Files, then undo the edit: "a" has its file again.
    SelectRows(*W, {0});
    ModalAnswer<TfrmDLGEntry> Edit([&](TfrmDLGEntry *D) {
        Child<QLineEdit>(D, "txtFile")->setText(QPath("in/gone.morvan"));
        D->accept();
    });
    // The edit points "a" at a file that does not exist, so the check below finds all three rows
    // missing.
    Action(*W, "actContentEdit")->trigger();
    ASSERT_TRUE(Edit.Ran());
    Action(*W, "actToolsCheckFiles")->trigger();
    EXPECT_EQ("3 files missing", Missing());
    EXPECT_EQ((std::vector<int>{0, 1, 2}), W->SelectedRows());
    EXPECT_FALSE(Model(*W).data(Model(*W).index(0, 0), Qt::DecorationRole).value<QIcon>().isNull());
    // Undoing the edit brings back a path whose file exists. The count, the marks and the
    // selection all drop row 0 at once, with no new check.
    Action(*W, "actEditUndo")->trigger();
    EXPECT_EQ("2 files missing", Missing());
    EXPECT_EQ((std::vector<int>{1, 2}), Marked());
    EXPECT_EQ((std::vector<int>{1, 2}), W->SelectedRows());

    ModalAnswer<TfrmAsk> Yes([](TfrmAsk *D) { Answer(D, TAnswer::Yes); });
    // Yes deletes the two missing rows, leaving the count at none rather than empty.
    Action(*W, "actContentDelete")->trigger();
    EXPECT_EQ(std::vector<std::string>{"a"}, Titles(*W));
    EXPECT_EQ("No files missing", Missing());
    // Undo brings the rows back with their marks and the count.
    Action(*W, "actEditUndo")->trigger();
    EXPECT_EQ("2 files missing", Missing());
    EXPECT_EQ((std::vector<int>{1, 2}), Marked());

    WriteText(Path("repo/b.morvan"), ""); // a file that appears is seen at the next change or check
    Action(*W, "actToolsCheckFiles")->trigger();
    EXPECT_EQ("1 file missing", Missing());
    EXPECT_EQ(std::vector<int>{2}, W->SelectedRows());

    MarkSaved(*W);
    // A new document clears the label back to empty.
    Action(*W, "actFileNew")->trigger();
    EXPECT_EQ("", Missing());
}

// Rows that Add, an undone Delete or a drop put into the list end selected and in view.
TEST_F(MainWindowTest, arrivingRows_endSelectedAndScrolledIntoView) {
    WriteText(Path("in/zz drop.morvan"), "[Properties]\r\nTitle=zz dropped\r\n");
    auto W = Start();
    // 150 rows are enough to push the last rows out of the visible part of the list.
    for (int I = 0; I < 150; ++I)
        Model(*W).AppendEntry(Entry("e" + std::to_string(1000 + I)));
    Model(*W).TakeArrived();
    auto InView = [&W](int Row) {
        return List(*W)->viewport()->rect().intersects(
            List(*W)->visualRect(List(*W)->model()->index(Row, 0)));
    };
    ModalAnswer<TfrmDLGEntry> Add([](TfrmDLGEntry *D) {
        Child<QLineEdit>(D, "txtTitle")->setText("zz added");
        D->accept();
    });
    // The added title sorts after every "e1..." title, so the new row is row 150.
    Action(*W, "actContentAdd")->trigger();
    Settle();
    EXPECT_EQ(std::vector<int>{150}, W->SelectedRows());
    EXPECT_EQ(150, List(*W)->currentIndex().row());
    EXPECT_TRUE(InView(150));

    SelectRows(*W, {3, 140});
    ModalAnswer<TfrmAsk> Yes([](TfrmAsk *D) { Answer(D, TAnswer::Yes); });
    Action(*W, "actContentDelete")->trigger();
    // The list is scrolled away before the undo, so seeing row 3 afterwards shows that the undo
    // scrolled it into view.
    List(*W)->scrollToTop();
    Action(*W, "actEditUndo")->trigger();
    Settle();
    EXPECT_EQ((std::vector<int>{3, 140}), W->SelectedRows());
    EXPECT_TRUE(InView(3));
    // Undoing the Add and then redoing it selects the row again.
    Action(*W, "actEditUndo")->trigger(); // the Add
    Action(*W, "actEditRedo")->trigger();
    Settle();
    EXPECT_EQ(std::vector<int>{150}, W->SelectedRows());

    List(*W)->scrollToTop();
    // "zz dropped" sorts after "zz added", so the dropped row is row 151.
    Drop(*W, {QPath("in/zz drop.morvan")});
    Settle();
    EXPECT_EQ(std::vector<int>{151}, W->SelectedRows());
    EXPECT_TRUE(InView(151));
}

TEST_F(MainWindowTest, headerClick_sortsTheEntriesStablyAndCaseInsensitively) {
    auto W = Start();
    const struct {
        const char *Title, *Author;
    } Rows[] = {{"one", "bob"}, {"two", "Alice"}, {"three", "bob"}, {"four", "alice"}};
    for (const auto &R : Rows) {
        TRepositoryEntry E = Entry(R.Title);
        E.Author = R.Author;
        Model(*W).AppendEntry(E);
    }
    Model(*W).Resort();
    // After the title sort the rows read four, one, three, two.
    SelectRows(*W, {3}); // "two"
    QHeaderView *Header = List(*W)->header();
    // Ascending by author: alice and Alice tie, so four stays ahead of two as before, then one and
    // three. The selection follows "two" to row 1.
    ClickHeader(Header, TEntryListModel::colAuthor);
    EXPECT_EQ((std::vector<std::string>{"four", "two", "one", "three"}), Titles(*W));
    EXPECT_EQ(Qt::AscendingOrder, Header->sortIndicatorOrder());
    EXPECT_EQ(std::vector<int>{1}, W->SelectedRows());
    // Descending keeps tied rows in their current order instead of reversing them: one, three,
    // then four, two.
    ClickHeader(Header, TEntryListModel::colAuthor);
    EXPECT_EQ((std::vector<std::string>{"one", "three", "four", "two"}), Titles(*W));
    EXPECT_EQ(Qt::DescendingOrder, Header->sortIndicatorOrder());
    EXPECT_EQ(std::vector<int>{3}, W->SelectedRows());
}

} // namespace

namespace {

// Letters of every script in the order of the language, numbers by value, not by bytes.
TEST(EntryListSort, mixedScriptsAndNumbers_sortByTheUsersCollation) {
    // These titles are in the expected sorted order for every locale tried.
    const std::vector<std::string> Expected = {
        "\u00C5ngstr\u00F6m",  "apple",       "Banana",         "item 9",         "item 10",
        "\u0141\u00F3d\u017A", "\u00D8rsted", "\u00DCbersicht", "Zip Everything", "\u65E5\u672C\u8A9E"};
    const QLocale Previous;
    for (const char *Locale : {"C", "en_GB", "de_DE"}) {
        SCOPED_TRACE(Locale);
        QLocale::setDefault(QLocale(QLatin1String(Locale)));
        std::vector<TRepositoryEntry> Entries;
        for (size_t I = 0; I < Expected.size(); ++I) {
            Entries.emplace_back();
            // 7 and 10 share no factor, so (I * 7) % 10 visits every index once, scrambling the
            // input: I = 1 takes the title at index 7, and I = 2 the title at index 4.
            Entries.back().Title = Expected[(I * 7) % Expected.size()];
        }
        // The model sorts the vector it was given in place, so Entries is read back directly.
        TEntryListModel Model(Entries);
        Model.Resort();
        std::vector<std::string> Sorted;
        for (const TRepositoryEntry &E : Entries)
            Sorted.push_back(E.Title);
        EXPECT_EQ(Expected, Sorted);
    }
    // The default locale is restored so that later tests do not inherit the last one set here.
    QLocale::setDefault(Previous);
}

TEST(EntryListSort, titles_orderedCaseInsensitivelyByTheLocaleKeepingTies) {
    const struct {
        int line;
        const char *Locale;
        std::vector<std::string> Expected;
    } cases[] = {
        {__LINE__, "C", {"a", "Äb", "b", "B", "zz"}},     // Unicode's root order, as in English
        {__LINE__, "en_US", {"a", "Äb", "b", "B", "zz"}}, // the user's collation
        {__LINE__, "de_DE", {"a", "Äb", "b", "B", "zz"}},
    };
    const QLocale Previous;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        QLocale::setDefault(QLocale(QLatin1String(c.Locale)));
        std::vector<TRepositoryEntry> Entries(5);
        // "b" comes before "B" in the input, so the stable sort keeps that order within their tie.
        const char *Titles[] = {"b", "zz", "Äb", "a", "B"};
        for (size_t I = 0; I < Entries.size(); ++I)
            Entries[I].Title = Titles[I];
        TEntryListModel Model(Entries);
        Model.Resort();
        std::vector<std::string> Sorted;
        for (const TRepositoryEntry &E : Entries)
            Sorted.push_back(E.Title);
        EXPECT_EQ(c.Expected, Sorted);
        // The descending sort reorders Entries in place as well.
        Model.sort(TEntryListModel::colTitle, Qt::DescendingOrder);
        std::vector<std::string> Reversed;
        for (const TRepositoryEntry &E : Entries)
            Reversed.push_back(E.Title);
        std::vector<std::string> Expected(c.Expected.rbegin(), c.Expected.rend());
        // b and B are a tie: a stable sort keeps them in their order either way.
        std::swap(*std::find(Expected.begin(), Expected.end(), "b"),
                  *std::find(Expected.begin(), Expected.end(), "B"));
        EXPECT_EQ(Expected, Reversed);
    }
    QLocale::setDefault(Previous);
}

} // namespace
