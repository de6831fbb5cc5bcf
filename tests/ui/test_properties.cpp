/*
 * Tests the repository properties dialog in two ways: through EditRepositoryProperties, and by
 * driving a TfrmDLGProperties directly. Each exchange test gives ModalAnswer a callback before
 * calling EditRepositoryProperties, which blocks while the dialog is open. The callback finds
 * child widgets by object name, edits them and closes the dialog, and Ran() reports afterwards
 * that the callback ran. A nested ModalAnswer<TfrmAsk> answers the discard question the dialog may
 * raise. The dialog tests show D with ShowActive and use simulated keys and tree clicks to check
 * the caption, hints, shortcuts, combo boxes, tag case and page switching.
 */
#include "ModalHelper.h"
#include "test_properties_support.h"
#include "uAsk.h"
#include "uDLGProperties.h"
#include "uNotesPage.h"
#include "uUiCommon.h"

#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>

#include <gtest/gtest.h>

namespace {
// Sets every field so that a round trip shows any field that gets lost. Notes holds an empty line
// and a line with leading spaces, and the editor must keep both.
TRepositoryProperties SampleProperties() {
    TRepositoryProperties P;
    P.Title = "My scripts";
    P.Owner = "user1";
    P.Category = "Scripts";
    P.SubCategory = "Examples";
    P.Summary = "An online repository";
    P.Subject = "Demo";
    P.Notes = {"<p>Welcome</p>", "", "  indented"};
    P.ModifiedOn = {2024, 12, 14, 9, 20, 10};
    P.CreatedOn = {2023, 1, 2, 3, 4, 5};
    P.CreatedOnVerbatim = "someday";
    P.Tags = "ALPHA,BETA";
    P.Website = "http://example.org";
    P.EMail = "user1@example.org";
    return P;
}

// Esc as the window system delivers it to Widget, which has the focus.
void EscapeFrom(QWidget *Widget) {
    Widget->setFocus();
    // If the override pass consumes Esc, as a shortcut would, no key press follows, just as when
    // the key comes from the window system.
    if (qt_sendShortcutOverrideEvent(Widget, 0, Qt::Key_Escape, Qt::NoModifier)) return;
    QKeyEvent Escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(Widget, &Escape);
}

// Uses one EXPECT_EQ per field so that a failure names the field that differs.
void ExpectSame(const TRepositoryProperties &A, const TRepositoryProperties &B) {
    EXPECT_EQ(A.Title, B.Title);
    EXPECT_EQ(A.Owner, B.Owner);
    EXPECT_EQ(A.Category, B.Category);
    EXPECT_EQ(A.SubCategory, B.SubCategory);
    EXPECT_EQ(A.Summary, B.Summary);
    EXPECT_EQ(A.Subject, B.Subject);
    EXPECT_EQ(A.Notes, B.Notes);
    EXPECT_EQ(A.ModifiedOn, B.ModifiedOn);
    EXPECT_EQ(A.CreatedOn, B.CreatedOn);
    EXPECT_EQ(A.CreatedOnVerbatim, B.CreatedOnVerbatim);
    EXPECT_EQ(A.Tags, B.Tags);
    EXPECT_EQ(A.Website, B.Website);
    EXPECT_EQ(A.EMail, B.EMail);
}
} // namespace

TEST(PropertiesExchange, ok_fillsTheControlsAndCopiesEveryEditBack) {
    TRepositoryProperties P = SampleProperties();
    ModalAnswer<TfrmDLGProperties> Answer([](TfrmDLGProperties *D) {
        EXPECT_EQ(QString("My scripts"), Child<QLineEdit>(D, "txtTitle")->text());
        EXPECT_EQ(QString("user1"), Child<QLineEdit>(D, "txtAuthor")->text());
        EXPECT_EQ(QString("user1@example.org"), Child<QLineEdit>(D, "txtEMail")->text());
        EXPECT_EQ(QString("http://example.org"), Child<QLineEdit>(D, "txtWebsite")->text());
        EXPECT_EQ(QString("An online repository"), Child<QLineEdit>(D, "txtSummary")->text());
        EXPECT_EQ(QString("Scripts"), Child<QComboBox>(D, "cboCategory")->currentText());
        EXPECT_EQ(QString("Examples"), Child<QComboBox>(D, "cboSubCategory")->currentText());
        EXPECT_EQ(QString("Demo"), Child<QComboBox>(D, "cboSubject")->currentText());
        EXPECT_EQ(QString("ALPHA,BETA"), Child<QLineEdit>(D, "txtTags")->text());
        // Notes are joined with newlines for the editor, so {"<p>Welcome</p>", "", "  indented"}
        // shows with a blank middle line and keeps its leading spaces.
        EXPECT_EQ(QString("<p>Welcome</p>\n\n  indented"), Child<QsciScintilla>(D, "memNotes")->text());
        // Loading the notes must leave no undo step behind; the stored text is the editor's
        // starting point.
        EXPECT_FALSE(Child<QsciScintilla>(D, "memNotes")->isUndoAvailable());
        Child<QLineEdit>(D, "txtTitle")->setText("New title");
        Child<QLineEdit>(D, "txtAuthor")->setText("");
        Child<QLineEdit>(D, "txtEMail")->setText(" a@b ");
        Child<QLineEdit>(D, "txtWebsite")->setText("https://x.example");
        Child<QLineEdit>(D, "txtSummary")->setText("Sum");
        Child<QComboBox>(D, "cboCategory")->setCurrentText("Cat");
        Child<QComboBox>(D, "cboSubCategory")->setCurrentText("Sub");
        Child<QComboBox>(D, "cboSubject")->setCurrentText("Subj");
        Child<QLineEdit>(D, "txtTags")->setText("x,y");
        Child<QsciScintilla>(D, "memNotes")->setText("one\ntwo\n");
        Child<QPushButton>(D, "btnOK")->click();
    });
    // OK makes the call return true, and the edits are written into P in place.
    ASSERT_TRUE(EditRepositoryProperties(nullptr, P));
    EXPECT_TRUE(Answer.Ran());
    TRepositoryProperties Expected = SampleProperties();
    Expected.Title = "New title";
    Expected.Owner = "";
    // Spaces around the e-mail are kept as typed; nothing is trimmed.
    Expected.EMail = " a@b ";
    Expected.Website = "https://x.example";
    Expected.Summary = "Sum";
    Expected.Category = "Cat";
    Expected.SubCategory = "Sub";
    Expected.Subject = "Subj";
    // Tags come back upper-cased, so "x,y" becomes "X,Y".
    Expected.Tags = "X,Y";
    // "one\ntwo\n" splits at each newline, so the trailing newline yields a final empty line.
    Expected.Notes = {"one", "two", ""};
    ExpectSame(Expected, P);
}

TEST(PropertiesExchange, okWithoutEdits_returnsTrueWithTextsAsStoredAndTagsInUpperCase) {
    TRepositoryProperties P = SampleProperties();
    P.Tags = "alpha,beta";
    P.Title = "Caf\xE9";                 // not UTF-8: kept byte for byte when not edited
    P.Notes = {"", "x\xFF", "a\rb", ""}; // lines the editor cannot show as stored
    ModalAnswer<TfrmDLGProperties> Answer([](TfrmDLGProperties *D) {
        EXPECT_EQ(QString("ALPHA,BETA"), Child<QLineEdit>(D, "txtTags")->text());
        Child<QPushButton>(D, "btnOK")->click();
    });
    // Taken before the call because EditRepositoryProperties overwrites P.
    TRepositoryProperties Before = P;
    ASSERT_TRUE(EditRepositoryProperties(nullptr, P));
    // Only the tags may differ: stored lower-case tags are shown and returned in upper case even
    // when nothing was edited.
    Before.Tags = "ALPHA,BETA";
    ExpectSame(Before, P);
}

TEST(PropertiesExchange, emptyNotes_comeBackEmpty) {
    TRepositoryProperties P;
    ModalAnswer<TfrmDLGProperties> Answer([](TfrmDLGProperties *D) {
        // Default properties have no note lines, so the editor starts empty.
        EXPECT_EQ(QString(), Child<QsciScintilla>(D, "memNotes")->text());
        Child<QPushButton>(D, "btnOK")->click();
    });
    ASSERT_TRUE(EditRepositoryProperties(nullptr, P));
    // An empty editor must give no lines at all, not a single empty line.
    EXPECT_TRUE(P.Notes.empty());
}

TEST(PropertiesExchange, cancelEscapeOrCloseBox_changeNothing) {
    struct {
        int line;
        void (*Close)(TfrmDLGProperties *);
    } cases[] = {
        {__LINE__, [](TfrmDLGProperties *D) { Child<QPushButton>(D, "btnCancel")->click(); }},
        {__LINE__, [](TfrmDLGProperties *D) { EscapeFrom(Child<QLineEdit>(D, "txtTitle")); }},
        {__LINE__,
         [](TfrmDLGProperties *D) {
             // Esc from a field on the Repository page, not only from the first page.
             ClickNode(*D, TfrmDLGProperties::ppRepository);
             EscapeFrom(Child<QLineEdit>(D, "txtWebsite"));
         }},
        {__LINE__,
         [](TfrmDLGProperties *D) {
             ClickNode(*D, TfrmDLGProperties::ppNotes);
             EscapeFrom(Child<QsciScintilla>(D, "memNotes"));
         }},
        {__LINE__,
         [](TfrmDLGProperties *D) {
             ClickNode(*D, TfrmDLGProperties::ppNotes);
             // The preview tab shows htmTutorial instead of the editor, so Esc must also work from
             // there.
             Child<QTabWidget>(D, "pcNotes")->setCurrentIndex(TNotesPage::ntPreview);
             EscapeFrom(Child<QWidget>(D, "htmTutorial"));
         }},
        {__LINE__, [](TfrmDLGProperties *D) { EscapeFrom(Child<QWidget>(D, "tvProp")); }},
        {__LINE__, [](TfrmDLGProperties *D) { D->close(); }},
    };
    // Every way out must ask about the edited notes, and once that is answered Yes it must return
    // false and leave P as loaded.
    for (const auto &c : cases) {
        // The source line of the case appears in any failure message.
        SCOPED_TRACE(c.line);
        TRepositoryProperties P = SampleProperties();
        bool StillOpen = false;
        ModalAnswer<TfrmDLGProperties> Answer([&c, &StillOpen](TfrmDLGProperties *D) {
            Child<QLineEdit>(D, "txtTitle")->setText("edited");
            Child<QLineEdit>(D, "txtTags")->setText("edited");
            // Editing the notes is what makes the dialog ask before discarding.
            Child<QsciScintilla>(D, "memNotes")->setText("edited");
            // Set up before Close so that the question is answered as soon as it appears.
            ModalAnswer<TfrmAsk> Discard([](TfrmAsk *Ask) { Child<QPushButton>(Ask, "btnYes")->click(); });
            c.Close(D);
            EXPECT_TRUE(Discard.Ran());
            // If the close did not work, the dialog is rejected here so that
            // EditRepositoryProperties can return and the loop can go on; StillOpen then fails the
            // check below.
            StillOpen = D->isVisible();
            if (StillOpen) D->reject();
        });
        EXPECT_FALSE(EditRepositoryProperties(nullptr, P));
        EXPECT_TRUE(Answer.Ran());
        EXPECT_FALSE(StillOpen);
        // Compares with a fresh sample, because P itself is what is being checked.
        ExpectSame(SampleProperties(), P);
    }
}

// Notes take long to write: leaving with edited notes asks first, and No keeps the dialog open.
TEST(PropertiesExchange, leavingWithEditedNotes_asksAndNoKeepsThem) {
    TRepositoryProperties P = SampleProperties();
    bool Asked = false;
    ModalAnswer<TfrmDLGProperties> Unchanged([&](TfrmDLGProperties *D) {
        // Answers the question if it ever appears, so the test cannot hang, and Asked records that
        // it did.
        ModalAnswer<TfrmAsk> None(
            [&](TfrmAsk *Ask) {
                Asked = true;
                Child<QPushButton>(Ask, "btnYes")->click();
            },
            300);
        Child<QLineEdit>(D, "txtTitle")->setText("edited");
        EscapeFrom(Child<QLineEdit>(D, "txtTitle"));
    });
    EXPECT_FALSE(EditRepositoryProperties(nullptr, P));
    EXPECT_FALSE(Asked); // only the notes are worth a question

    QString Question;
    bool StillOpen = false;
    ModalAnswer<TfrmDLGProperties> Edited([&](TfrmDLGProperties *D) {
        Child<QsciScintilla>(D, "memNotes")->setText("kept\nlines");
        // Answering No must cancel the close and keep the edited notes in the editor.
        ModalAnswer<TfrmAsk> Keep([&](TfrmAsk *Ask) {
            Question = Child<QPlainTextEdit>(Ask, "Memo1")->toPlainText();
            Child<QPushButton>(Ask, "btnNo")->click();
        });
        EscapeFrom(Child<QLineEdit>(D, "txtTitle"));
        EXPECT_TRUE(Keep.Ran());
        StillOpen = D->isVisible();
        // Accepting afterwards proves the dialog is still usable and saves the kept notes.
        Child<QPushButton>(D, "btnOK")->click();
    });
    EXPECT_TRUE(EditRepositoryProperties(nullptr, P));
    EXPECT_TRUE(StillOpen);
    EXPECT_EQ(QStringLiteral("The notes were changed. Discard the changes?"), Question);
    // "kept\nlines" has no trailing newline, so it gives exactly two lines.
    EXPECT_EQ((std::vector<std::string>{"kept", "lines"}), P.Notes);
}

TEST(PropertiesDialog, frame_hasItsCaptionSizeTreeAndHints) {
    TfrmDLGProperties D;
    QTreeWidget *Tree = Child<QTreeWidget>(D, "tvProp");
    EXPECT_EQ(QString("Morvan :: ZEL Properties"), D.windowTitle());
    // Equal minimum and maximum sizes make the dialog fixed-size.
    EXPECT_EQ(QSize(590, 373), D.minimumSize());
    EXPECT_EQ(QSize(590, 373), D.maximumSize());
    ASSERT_EQ(3, Tree->topLevelItemCount());
    EXPECT_EQ(QString("General"), Tree->topLevelItem(0)->text(0));
    EXPECT_EQ(QString("Repository"), Tree->topLevelItem(1)->text(0));
    EXPECT_EQ(QString("Notes"), Tree->topLevelItem(2)->text(0));
    // As the default button, OK is what Enter triggers.
    EXPECT_TRUE(Child<QPushButton>(D, "btnOK")->isDefault());
    struct {
        int line;
        QLineEdit *Field;
        const char *Hint;
    } cases[] = {
        {__LINE__, Child<QLineEdit>(D, "txtTitle"), "Enter the scripts title here"},
        {__LINE__, Child<QComboBox>(D, "cboSubject")->lineEdit(),
         "Enter or select a subject from the drop down list"},
        {__LINE__, Child<QLineEdit>(D, "txtSummary"), "Enter a summary as a description here"},
        {__LINE__, Child<QComboBox>(D, "cboCategory")->lineEdit(),
         "Enter or select a category from the drop down list"},
        {__LINE__, Child<QComboBox>(D, "cboSubCategory")->lineEdit(),
         "Enter or select a sub-category from the drop down list"},
        {__LINE__, Child<QLineEdit>(D, "txtTags"), "Enter a comma seperated list of tags here"},
        {__LINE__, Child<QLineEdit>(D, "txtAuthor"), "Enter the author of the script here"},
        {__LINE__, Child<QLineEdit>(D, "txtEMail"), "Enter a contact e-mail here"},
        {__LINE__, Child<QLineEdit>(D, "txtWebsite"), "Enter a website here, with http(s):"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(QString(c.Hint), c.Field->placeholderText());
        EXPECT_EQ(QString(c.Hint), c.Field->toolTip()); // the field is too narrow for the whole hint
    }
}

// A field that, like a line edit under the X11 key scheme, claims every Ctrl key as its own and
// empties itself on it (Ctrl+U there deletes the line).
class TGreedyEdit : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

protected:
    // Accepting ShortcutOverride claims every key before any shortcut can see it.
    bool event(QEvent *Event) override {
        if (Event->type() == QEvent::ShortcutOverride) {
            Event->accept();
            return true;
        }
        return QLineEdit::event(Event);
    }
    void keyPressEvent(QKeyEvent *Event) override {
        // Emptying the field on any Ctrl key shows whether such a key ever reached it.
        if (Event->modifiers() & Qt::ControlModifier) clear();
        QLineEdit::keyPressEvent(Event);
    }
};

TEST(PropertiesDialog, formattingShortcutsOnTheOtherPages_changeNoField) {
    TfrmDLGProperties D;
    // SetProperties and GetProperties are the same exchange that EditRepositoryProperties uses,
    // here without a modal loop.
    D.SetProperties(SampleProperties());
    ShowActive(&D);
    TGreedyEdit Greedy(QStringLiteral("kept"), Child<QWidget>(&D, "pgGeneral"));
    Greedy.show();
    Greedy.installEventFilter(&D); // watched as the dialog watches its own fields
    const TNotesPage *Notes = Child<TNotesPage>(D, "pgNotes");
    // Every formatting action on the Notes page is pressed from fields on other pages, where it
    // must not act.
    for (QAction *Command : Notes->Actions()) {
        SCOPED_TRACE(Command->objectName().toStdString());
        for (const char *Name : {"txtTitle", "cboSubject", "txtAuthor"}) {
            // txtAuthor is on the Repository page and the other two fields are on General, so the
            // matching node is clicked first to make the field focusable.
            ClickNode(D, QByteArray(Name) == "txtAuthor" ? TfrmDLGProperties::ppRepository
                                                         : TfrmDLGProperties::ppGeneral);
            Child<QWidget>(D, Name)->setFocus();
            PressSequence(Command->shortcut());
        }
        ClickNode(D, TfrmDLGProperties::ppGeneral);
        Greedy.setFocus();
        PressSequence(Command->shortcut());
        // "kept" proves that the dialog's event filter kept the shortcut from the greedy field.
        EXPECT_EQ(QStringLiteral("kept"), Greedy.text());
    }
    TRepositoryProperties P = SampleProperties();
    // Reads back every field; if it matches the sample, no shortcut changed any of them.
    D.GetProperties(P);
    ExpectSame(SampleProperties(), P);
}

TEST(PropertiesDialog, comboBoxes_takeTypedTextButNeverFillTheirLists) {
    TfrmDLGProperties D;
    D.SetProperties(SampleProperties());
    ShowActive(&D);
    for (QComboBox *Combo : {Child<QComboBox>(D, "cboSubject"), Child<QComboBox>(D, "cboCategory"),
                             Child<QComboBox>(D, "cboSubCategory")}) {
        EXPECT_TRUE(Combo->isEditable());
        Combo->setFocus();
        // Selecting all makes the typed text replace the loaded value instead of adding to it.
        Combo->lineEdit()->selectAll();
        TypeText("typed");
        PressKey(Qt::Key_Return);
        EXPECT_EQ(QString("typed"), Combo->currentText());
        // The typed text becomes the current text without being added as a list item.
        EXPECT_EQ(0, Combo->count());
        ShowActive(&D); // Enter also accepts the dialog
    }
}

TEST(PropertiesDialog, tags_areUpperCasedAsTypedWithTheCursorKept) {
    TfrmDLGProperties D;
    QLineEdit *Tags = Child<QLineEdit>(D, "txtTags");
    ShowActive(&D);
    Tags->setFocus();
    TypeText("ac");
    Tags->setCursorPosition(1);
    TypeText("b");
    // "ac" with the cursor at 1 and then "b" gives "abc", which is upper-cased to "ABC".
    EXPECT_EQ(QString("ABC"), Tags->text());
    // The cursor stays right after the inserted "b", at 2, instead of jumping to the end.
    EXPECT_EQ(2, Tags->cursorPosition());
    Tags->insert("d,e");
    // Text inserted by code is upper-cased too: "D,E" goes in at position 2, giving "AB" + "D,E" +
    // "C".
    EXPECT_EQ(QString("ABD,EC"), Tags->text());
}

TEST(PropertiesDialog, clickingANode_showsItsPageAndFocusesItsFirstField) {
    TfrmDLGProperties D;
    QTreeWidget *Tree = Child<QTreeWidget>(D, "tvProp");
    QStackedWidget *Pages = Child<QStackedWidget>(D, "nbProp");
    QWidget *General = Child<QWidget>(D, "pgGeneral");
    ShowActive(&D);
    // A newly shown dialog starts on General, with the first node selected and the editor tab
    // current.
    EXPECT_EQ(General, Pages->currentWidget());
    EXPECT_EQ(Tree->topLevelItem(0), Tree->currentItem());
    EXPECT_EQ(TNotesPage::ntEditor, Child<QTabWidget>(D, "pcNotes")->currentIndex());
    struct {
        int line;
        int Node;
        QWidget *Page, *Focus;
    } cases[] = {
        {__LINE__, 1, Child<QWidget>(D, "pgUserDetails"), Child<QLineEdit>(D, "txtAuthor")},
        {__LINE__, 2, Child<TNotesPage>(D, "pgNotes"), Child<QsciScintilla>(D, "memNotes")},
        {__LINE__, 0, General, Child<QLineEdit>(D, "txtTitle")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        // Clicking a node both switches the page and moves the focus to the first field of that
        // page.
        ClickNode(D, c.Node);
        EXPECT_EQ(c.Page, Pages->currentWidget());
        EXPECT_EQ(c.Focus, QApplication::focusWidget());
    }
}

TEST(PropertiesDialog, arrowKeysInTheTree_switchThePageAndKeepTheFocus) {
    TfrmDLGProperties D;
    QTreeWidget *Tree = Child<QTreeWidget>(D, "tvProp");
    QStackedWidget *Pages = Child<QStackedWidget>(D, "nbProp");
    ShowActive(&D);
    Tree->setFocus();
    const struct {
        int line;
        int Key;
        const char *Page;
    } cases[] = {
        {__LINE__, Qt::Key_Down, "pgUserDetails"},
        {__LINE__, Qt::Key_Down, "pgNotes"},
        {__LINE__, Qt::Key_Up, "pgUserDetails"},
        {__LINE__, Qt::Key_Home, "pgGeneral"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        PressKey(c.Key);
        EXPECT_EQ(Child<QWidget>(D, c.Page), Pages->currentWidget());
        // Unlike a click, moving with keys keeps the focus in the tree so that the next key can go
        // on navigating.
        EXPECT_EQ(Tree, QApplication::focusWidget());
    }
}

TEST(PropertiesDialog, notesNode_returnsToTheTabLastShown) {
    TfrmDLGProperties D;
    QTabWidget *Tabs = Child<QTabWidget>(D, "pcNotes");
    ShowActive(&D);
    ClickNode(D, 2);
    EXPECT_EQ(TNotesPage::ntEditor, Tabs->currentIndex());
    // Switches to the preview tab before leaving the Notes page, to check that the choice is
    // remembered.
    Tabs->setCurrentIndex(TNotesPage::ntPreview);
    ClickNode(D, 0);
    ClickNode(D, 2);
    EXPECT_EQ(Child<TNotesPage>(D, "pgNotes"), Child<QStackedWidget>(D, "nbProp")->currentWidget());
    // Coming back to Notes shows the tab that was last shown, not the editor.
    EXPECT_EQ(TNotesPage::ntPreview, Tabs->currentIndex());
}
