/*
 * Drives the properties dialog's notes page through its real widgets. It covers formatting
 * commands run from shortcuts and toolbar buttons, the preview tab that renders the editor text,
 * which clicked links are handed to the desktop, and which image and stylesheet files the preview
 * may load. The NotesPage fixture shows the dialog as the active window and clicks the notes node
 * before each test, so keys reach the page the way the window system delivers them. NotesImages
 * also builds a temporary program folder, with files inside and outside its Help folder, and
 * points the program folder there for each test.
 */
#include "ModalHelper.h"
#include "test_properties_support.h"
#include "uDLGProperties.h"
#include "uNotes.h"
#include "uNotesPage.h"
#include "uNotesPreview.h"
#include "uUiCommon.h"
#include "uWarning.h"

#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {
// Registered as the desktop URL handler for the schemes under test, so an opened link is recorded
// here instead of launching anything. Open must stay a slot because setUrlHandler reaches it by
// name.
class TUrlRecorder : public QObject {
    Q_OBJECT
public:
    QList<QUrl> Urls;
public slots:
    void Open(const QUrl &Url) { Urls << Url; }
};

class NotesPage : public testing::Test {
protected:
    // The dialog must be the active window before any key is pressed, or shortcuts and focus
    // checks have nothing to act on.
    void SetUp() override {
        ShowActive(&D);
        ClickNode(D, TfrmDLGProperties::ppNotes);
    }
    // Scintilla positions are byte offsets into the editor's text, which is why the tests compare
    // them with std::string sizes.
    long CaretPosition() const { return memNotes->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS); }
    // Sets the anchor to From and the caret to To, so Select(1, 1) is an empty selection with the
    // caret after the first byte.
    void Select(long From, long To) { memNotes->SendScintilla(QsciScintillaBase::SCI_SETSEL, From, To); }
    void ShowPreview() { pcNotes->setCurrentIndex(TNotesPage::ntPreview); }

    // Declared before the widget pointers so it is constructed first; their initialisers look the
    // widgets up in it by object name.
    TfrmDLGProperties D;
    // The parts of the dialog these tests drive.
    TNotesPage *pgNotes = Child<TNotesPage>(D, "pgNotes");
    QTabWidget *pcNotes = Child<QTabWidget>(D, "pcNotes");
    QsciScintilla *memNotes = Child<QsciScintilla>(D, "memNotes");
    TNotesBrowser *htmTutorial = Child<TNotesBrowser>(D, "htmTutorial");
    QToolBar *tbFormat = Child<QToolBar>(D, "tbFormat");
    QLineEdit *txtTitle = Child<QLineEdit>(D, "txtTitle");
};

// Expected markup for one command. A command marked Replaces puts its Opening in place of the
// selection and drops Inner; any other command wraps Inner in Opening and Closing.
std::string Tagged(const TNotesCommandInfo &Info, const std::string &Inner) {
    return Info.Replaces ? Info.Opening : Info.Opening + Inner + Info.Closing;
}
} // namespace

TEST_F(NotesPage, eachCommand_byShortcutOrButton_editsAtTheSelectionAsOneUndoStep) {
    for (const TNotesCommandInfo &Info : NotesCommands()) {
        SCOPED_TRACE(Info.Name);
        // Every catalogued command must have an action carrying the catalogue's caption and
        // category.
        QAction *Action = pgNotes->Action(Info.Command);
        ASSERT_TRUE(Action);
        EXPECT_EQ(QString(Info.Caption), Action->text());
        EXPECT_EQ(QString(Info.Category), Action->property("Category").toString());

        memNotes->setText("one word two");
        Select(4, 8);
        PressSequence(Action->shortcut());
        const std::string WithSelection = "one " + Tagged(Info, "word") + " two";
        EXPECT_EQ(WithSelection, S(memNotes->text()));
        // The caret must end just before " two", at the text's length minus those four bytes. For
        // a command that wraps in <B> and </B>, the text is "one <B>word</B> two", 19 bytes long,
        // so the caret is at 15.
        EXPECT_EQ(static_cast<long>(WithSelection.size()) - 4, CaretPosition());
        // A single undo must restore the original, which fails if the command's insertions land as
        // separate undo steps.
        memNotes->undo();
        EXPECT_EQ(QString("one word two"), memNotes->text());

        memNotes->setText("ab");
        Select(1, 1);
        txtTitle->setFocus(); // the button brings the focus back
        // The toolbar's widget for the action is cast to a QToolButton and clicked, running the
        // command at an empty selection while another field has focus.
        static_cast<QToolButton *>(tbFormat->widgetForAction(Action))->click();
        const std::string AtCaret = "a" + Tagged(Info, "") + "b";
        EXPECT_EQ(AtCaret, S(memNotes->text()));
        // The caret lands after the inserted markup and before "b", at the length minus one.
        EXPECT_EQ(static_cast<long>(AtCaret.size()) - 1, CaretPosition());
        EXPECT_EQ(memNotes, QApplication::focusWidget());
    }
}

TEST_F(NotesPage, selectionAfterMultiByteText_isWrappedWhole) {
    memNotes->setText(QString::fromUtf8("d\xC3\xA9j\xC3\xA0 vu"));
    // Select takes byte positions, and the text before them holds multi-byte characters. Bold must
    // wrap exactly the selected span, not a span shifted by counting characters.
    Select(7, 9);
    pgNotes->Action(TNotesCommand::Bold)->trigger();
    EXPECT_EQ(QString::fromUtf8("d\xC3\xA9j\xC3\xA0 <B>vu</B>"), memNotes->text());
}

// Each case leaves the notes editor, either for another tree page or for the preview tab with
// focus on the viewer. Every action is then fired by shortcut and by trigger, and neither the
// editor nor the title may change.
TEST_F(NotesPage, commands_doNothingOnAnotherPageOrOnThePreviewTab) {
    struct {
        int line;
        void (*Leave)(TfrmDLGProperties &);
    } cases[] = {
        {__LINE__, [](TfrmDLGProperties &D) { ClickNode(D, TfrmDLGProperties::ppGeneral); }},
        {__LINE__,
         [](TfrmDLGProperties &D) {
             Child<QTabWidget>(D, "pcNotes")->setCurrentIndex(TNotesPage::ntPreview);
             Child<TNotesBrowser>(D, "htmTutorial")->setFocus();
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        // Each case starts back on the notes editor because the previous case left it.
        ClickNode(D, TfrmDLGProperties::ppNotes);
        pcNotes->setCurrentIndex(TNotesPage::ntEditor);
        memNotes->setText("one word two");
        Select(4, 8);
        txtTitle->setText("title");
        c.Leave(D);
        for (QAction *Action : pgNotes->Actions()) {
            PressSequence(Action->shortcut());
            Action->trigger();
        }
        EXPECT_EQ(QString("one word two"), memNotes->text());
        EXPECT_EQ(QString("title"), txtTitle->text());
        // An empty undo history shows that no edit happened at all, not even one that produced
        // identical text.
        EXPECT_FALSE(memNotes->isUndoAvailable());
    }
}

TEST_F(NotesPage, previewTab_showsTheNotesAndTitleAsTheyAreWhenChosen) {
    txtTitle->setText("Unconfirmed title");
    // Leading spaces, a heading, a blank line and a rule are rendered. The preview's plain text
    // begins with the first line without its leading spaces, while the editor text is unchanged.
    memNotes->setText("  First line\n<H2>Heading</H2>\n\n<HR>");
    ShowPreview();
    QTextDocument *Shown = htmTutorial->document();
    EXPECT_EQ(QString("Unconfirmed title"), Shown->metaInformation(QTextDocument::DocumentTitle));
    EXPECT_EQ(12, Shown->defaultFont().pointSize());
    EXPECT_TRUE(Shown->toPlainText().startsWith("First line\nHeading\n"))
        << Shown->toPlainText().toStdString();
    EXPECT_EQ(QString("  First line\n<H2>Heading</H2>\n\n<HR>"),
              memNotes->text()); // the editor keeps its lines

    // The preview is rendered when its tab is chosen, so edits made afterwards must not show until
    // the tab is chosen again.
    pcNotes->setCurrentIndex(TNotesPage::ntEditor);
    memNotes->setText("Second");
    txtTitle->setText("Changed");
    EXPECT_TRUE(htmTutorial->toPlainText().startsWith("First line"));
    ShowPreview();
    EXPECT_EQ(QString("Second"), htmTutorial->toPlainText().trimmed());
    EXPECT_EQ(QString("Changed"), htmTutorial->document()->metaInformation(QTextDocument::DocumentTitle));
}

// Every scheme under test routes to the recorder, so a URL stays unrecorded only when the page
// refuses it. Each refused target must also raise the warning dialog.
TEST_F(NotesPage, clickedLinks_openOnlyForWebFtpAndMail) {
    TUrlRecorder Recorder;
    const QStringList Schemes = {"http", "https", "ftp", "mailto", "file", "javascript"};
    for (const QString &Scheme : Schemes)
        QDesktopServices::setUrlHandler(Scheme, &Recorder, "Open");
    struct {
        int line;
        const char *Target;
        bool Opens;
    } cases[] = {
        {__LINE__, "http://example.org/a", true},    {__LINE__, "HTTPS://example.org/", true},
        {__LINE__, "ftp://example.org/x.zip", true}, {__LINE__, "mailto:someone@example.org", true},
        {__LINE__, "file:///etc/passwd", false},     {__LINE__, "FiLe:/etc/passwd", false},
        {__LINE__, "javascript:alert(1)", false},    {__LINE__, "other-notes.html", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        Recorder.Urls.clear();
        bool Warned = false;
        // Answers the warning if it opens: it checks the title and message, then closes it. The
        // last argument is shorter for cases that expect no warning.
        ModalAnswer<TfrmDLGWarning> Warning(
            [&Warned](TfrmDLGWarning *W) {
                Warned = W->windowTitle() == "Quillet" &&
                         Child<QPlainTextEdit>(W, "memMSG")->toPlainText() ==
                             "The internal viewer doesn't allow linking to other files!";
                Child<QPushButton>(W, "btnClose")->click();
            },
            c.Opens ? 200 : 5000);
        // Emitting the signal directly tests the link rule on its own; the next test checks that a
        // real click reaches it.
        emit htmTutorial->anchorClicked(QUrl(QString::fromLatin1(c.Target)));
        if (c.Opens) {
            ASSERT_EQ(1, Recorder.Urls.size());
            EXPECT_EQ(QUrl(QString::fromLatin1(c.Target)), Recorder.Urls[0]);
        } else {
            EXPECT_TRUE(Recorder.Urls.isEmpty());
        }
        EXPECT_EQ(!c.Opens, Warned);
    }
    // Unregistered here because the recorder is destroyed when the test ends.
    for (const QString &Scheme : Schemes)
        QDesktopServices::unsetUrlHandler(Scheme);
}

TEST_F(NotesPage, clickOnARenderedLink_reachesTheLinkRule) {
    TUrlRecorder Recorder;
    QDesktopServices::setUrlHandler("mailto", &Recorder, "Open");
    memNotes->setText("Write <a href=\"mailto:someone@example.org\">mail</a> today");
    ShowPreview();
    QTextCursor Link = htmTutorial->document()->find("mail");
    ASSERT_FALSE(Link.isNull());
    // Moving two characters into the word puts the click point inside the link rather than on its
    // edge.
    Link.setPosition(Link.selectionStart() + 2);
    const QPointF At = htmTutorial->cursorRect(Link).center();
    QWidget *Viewport = htmTutorial->viewport();
    const QPointF Global = Viewport->mapToGlobal(At);
    QMouseEvent Press(QEvent::MouseButtonPress, At, Global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Viewport, &Press);
    QMouseEvent Release(QEvent::MouseButtonRelease, At, Global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(Viewport, &Release);
    // Unregistered before the asserts, so a failing ASSERT cannot leave a destroyed recorder
    // registered.
    QDesktopServices::unsetUrlHandler("mailto");
    ASSERT_EQ(1, Recorder.Urls.size());
    EXPECT_EQ(QUrl("mailto:someone@example.org"), Recorder.Urls[0]);
    EXPECT_EQ(TNotesPage::ntPreview, pcNotes->currentIndex()); // nothing was followed
}

class NotesImages : public NotesPage {
protected:
    void SetUp() override {
        NotesPage::SetUp();
        // Builds prog/Help/pics/inside.png (red) inside the Help folder, and prog/outside.png
        // (blue) and prog/outside.css (blue background) outside it. It also adds
        // prog/Help/link-out.png, a symbolic link to outside.png.
        ASSERT_TRUE(QDir(Temp.path()).mkpath("prog/Help/pics"));
        Program = Temp.filePath("prog");
        Square(Qt::red).save(Program + "/Help/pics/inside.png");
        Square(Qt::blue).save(Program + "/outside.png");
        QFile::link(Program + "/outside.png", Program + "/Help/link-out.png");
        QFile Style(Program + "/outside.css");
        ASSERT_TRUE(Style.open(QIODevice::WriteOnly));
        Style.write("body { background-color: #0000ff; }");
        Style.close();
        // Points the program folder at the temporary tree; TearDown resets it with an empty
        // string.
        SetProgramFolderForTests(Program);
    }
    void TearDown() override { SetProgramFolderForTests(QString()); }

    static QImage Square(Qt::GlobalColor Colour) {
        QImage Image(40, 40, QImage::Format_RGB32);
        Image.fill(Colour);
        return Image;
    }
    // How many pixels of the shown preview have exactly the colour.
    int ShownPixels(const QString &Notes, QColor Colour) {
        pcNotes->setCurrentIndex(TNotesPage::ntEditor);
        memNotes->setText(Notes);
        ShowPreview();
        // Grabs the rendered viewport, so exact-colour pixel counts show whether the 40x40 square
        // or the blue stylesheet background was drawn.
        const QImage Shown = htmTutorial->viewport()->grab().toImage();
        int Count = 0;
        for (int Y = 0; Y < Shown.height(); ++Y)
            for (int X = 0; X < Shown.width(); ++X)
                Count += Shown.pixelColor(X, Y) == Colour;
        return Count;
    }

    QTemporaryDir Temp;
    QString Program;
};

TEST_F(NotesImages, imageInTheHelpFolder_isShown) {
    // A fully shown 40x40 image gives exactly 1600 red pixels. The second path steps out of pics
    // and back in, and must still resolve inside the Help folder.
    EXPECT_EQ(40 * 40, ShownPixels("<img src=\"pics/inside.png\">", QColor(Qt::red)));
    EXPECT_EQ(40 * 40, ShownPixels("<img src=\"pics/../pics/inside.png\">", QColor(Qt::red)));
}

TEST_F(NotesImages, filesOutsideTheHelpFolder_areNeverLoaded) {
    const QString Outside = Program + "/outside.png";
    struct {
        int line;
        QString Notes;
    } cases[] = {
        {__LINE__, "<img src=\"../outside.png\">"},
        {__LINE__, "<img src=\"pics/../../outside.png\">"},
        {__LINE__, "<img src=\"" + Outside + "\">"},
        {__LINE__, "<img src=\"" + QUrl::fromLocalFile(Outside).toString() + "\">"},
        {__LINE__, "<img src=\"link-out.png\">"},
        {__LINE__, "<link rel=\"stylesheet\" type=\"text/css\" href=\"" + Program + "/outside.css\">text"},
        {__LINE__, "<link rel=\"stylesheet\" type=\"text/css\" href=\"../outside.css\">text"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        // Blue can come only from the outside image or the outside stylesheet. Any blue pixel
        // therefore means a file outside the Help folder was loaded, whether through a relative
        // escape, an absolute path, a file URL, a symbolic link or a stylesheet link.
        EXPECT_EQ(0, ShownPixels(c.Notes, QColor(Qt::blue)));
    }
}

#include "test_properties_notes.moc"
