/*
 * Builds the notes page: a QScintilla editor under a toolbar made from the NotesCommands table on
 * one tab, and a TNotesBrowser preview on the other. Every toolbar action calls RunCommand, which
 * reads the editor's bytes and selection, gets one replacement from NotesCommandEdit, and applies
 * it as a single undo step. SetNotes records both the placed lines and the editor's resulting
 * text, so Notes can return the lines unchanged when nothing was edited. Switching to the preview
 * tab rebuilds the HTML from the editor's current text.
 */
#include "uNotesPage.h"

#include "uNotesPreview.h"
#include "uUiCommon.h"

#include <Qsci/qscicommand.h>
#include <Qsci/qscicommandset.h>
#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QFontDatabase>
#include <QFontInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {
// The editor component sizes fonts in points only.
QFont NotesFont(int LogicalDpi) {
    // The font is 13 pixels, converted to points. At 96 dpi that is 13 × 72 / 96 = 9.75 points,
    // and at 120 dpi it is 7.8 points. A dpi of zero or less counts as 96.
    const qreal Points = 13.0 * 72.0 / (LogicalDpi > 0 ? LogicalDpi : 96);
    QFont Font(QStringLiteral("Courier New"));
    Font.setStyleHint(QFont::TypeWriter);
    Font.setFixedPitch(true);
    Font.setPointSizeF(Points);
    // If the request resolves to a proportional face, the system's fixed font is used at the same
    // point size.
    if (!QFontInfo(Font).fixedPitch()) {
        Font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        Font.setPointSizeF(Points);
    }
    return Font;
}

// The bundled pictures only: the page keeps its light face under a dark desktop palette, where the
// theme's symbolic icons lose their contrast (and some themes draw Bold, Italic and Underline as
// one and the same letter).
QIcon CommandIcon(const TNotesCommandInfo &Info) {
    return BundledIcon(QString::fromLatin1(Info.Icon));
}
} // namespace

TNotesPage::TNotesPage(QWidget *Parent) : QWidget(Parent) {
    setObjectName(QStringLiteral("pgNotes"));
    lblNotes = new QLabel(QStringLiteral("Notes (When viewed in ZEL, these are rendered as HTML) : "), this);
    lblNotes->setObjectName(QStringLiteral("lblNotes"));
    lblNotes->setWordWrap(true); // a narrow dialog or a wide font must not cut the text off
    QFont Bold = lblNotes->font();
    Bold.setBold(true);
    lblNotes->setFont(Bold);

    pcNotes = new QTabWidget(this);
    pcNotes->setObjectName(QStringLiteral("pcNotes"));
    pcNotes->setTabPosition(QTabWidget::South);
    tsEditor = new QWidget(pcNotes);
    tsEditor->setObjectName(QStringLiteral("tsEditor"));
    tsPreview = new QWidget(pcNotes);
    tsPreview->setObjectName(QStringLiteral("tsPreview"));
    // The tabs carry icons only, with their names given as tooltips. Adding them in this order
    // makes their indices equal ntEditor and ntPreview.
    pcNotes->addTab(tsEditor, BundledIcon(QStringLiteral("notes-editor")), QString());
    pcNotes->addTab(tsPreview, BundledIcon(QStringLiteral("notes-preview")), QString());
    pcNotes->setTabToolTip(ntEditor, QStringLiteral("Editor"));
    pcNotes->setTabToolTip(ntPreview, QStringLiteral("Preview"));

    // CreateEditor must run first, because the actions go on tbFormat and FreeEditorKeys reads
    // memNotes' key bindings.
    CreateEditor();
    CreateActions();
    memNotes->installEventFilter(this);
    htmTutorial = new TNotesBrowser(tsPreview);
    auto *PreviewLayout = new QVBoxLayout(tsPreview);
    PreviewLayout->setContentsMargins(0, 0, 0, 0);
    PreviewLayout->addWidget(htmTutorial);

    auto *Layout = new QVBoxLayout(this);
    Layout->setContentsMargins(0, 0, 0, 0);
    Layout->addWidget(lblNotes);
    Layout->addWidget(pcNotes, 1);
    connect(pcNotes, &QTabWidget::currentChanged, this, &TNotesPage::pcNotesChange);
}

void TNotesPage::CreateEditor() {
    memNotes = new QsciScintilla(tsEditor);
    memNotes->setObjectName(QStringLiteral("memNotes"));
    memNotes->setUtf8(true);
    memNotes->setEolMode(QsciScintilla::EolUnix);
    const QFont Font = NotesFont(memNotes->logicalDpiY());
    memNotes->setFont(Font);
    memNotes->setMarginsFont(Font);
    memNotes->setMarginType(0, QsciScintilla::NumberMargin);
    memNotes->setMarginLineNumbers(0, true);
    memNotes->setMarginWidth(0, QStringLiteral("00000"));
    memNotes->setMarginWidth(1, 0);
    memNotes->setIndentationWidth(4);
    memNotes->setAutoIndent(true);
    memNotes->SendScintilla(QsciScintillaBase::SCI_SETSCROLLWIDTH, 1);
    memNotes->SendScintilla(QsciScintillaBase::SCI_SETSCROLLWIDTHTRACKING, 1);

    tbFormat = new QToolBar(tsEditor);
    tbFormat->setObjectName(QStringLiteral("tbFormat"));
    tbFormat->setIconSize(QSize(16, 16));
    // The dialog's own face behind the bundled pictures, whatever the desktop's palette: on a dark
    // toolbar they would lose their contrast.
    SetFixedColours(tbFormat, QPalette::Window, Silver);
    SetFixedColours(tbFormat, QPalette::Button, Silver);
    tbFormat->setAutoFillBackground(true);
    auto *Layout = new QVBoxLayout(tsEditor);
    Layout->setContentsMargins(0, 0, 0, 0);
    Layout->setSpacing(0);
    Layout->addWidget(tbFormat);
    Layout->addWidget(memNotes, 1);
}

void TNotesPage::CreateActions() {
    const char *Category = nullptr;
    // The table index and the FActions index are the same for each command, and Action relies on
    // this.
    for (std::size_t I = 0; I < NotesCommandCount; ++I) {
        const TNotesCommandInfo &Info = NotesCommands()[I];
        auto *A = new QAction(CommandIcon(Info), QString::fromUtf8(Info.Caption), this);
        A->setObjectName(QString::fromLatin1(Info.Name));
        // The shortcut strings in the table are parsed in portable form, so they read the same on
        // every platform.
        A->setShortcut(QKeySequence(QString::fromLatin1(Info.Shortcut), QKeySequence::PortableText));
        A->setProperty("Category", QString::fromLatin1(Info.Category));
        // The tooltip is built from the action's icon text followed by its shortcut, written as
        // the platform shows it.
        A->setToolTip(
            QStringLiteral("%1 (%2)").arg(A->iconText(), A->shortcut().toString(QKeySequence::NativeText)));
        const TNotesCommand Command = Info.Command;
        connect(A, &QAction::triggered, this, [this, Command]() { RunCommand(Command); });
        // A separator goes in only where the category changes from the previous entry. The first
        // action gets none, and a category that appears again after another one starts a new
        // group.
        if (Category && std::strcmp(Category, Info.Category) != 0) tbFormat->addSeparator();
        Category = Info.Category;
        tbFormat->addAction(A);
        FActions[I] = A;
    }
    FreeEditorKeys();
}

// The editor's own key bindings would take the formatting shortcuts while it has the focus.
void TNotesPage::FreeEditorKeys() {
    for (QAction *A : FActions) {
        // Only the first key of each shortcut is compared. Its combined value, key plus modifiers,
        // is in the same form that QsciCommand keys use, and setting a binding to 0 removes it.
        const int Key = A->shortcut()[0].toCombined();
        for (QsciCommand *C : memNotes->standardCommands()->commands()) {
            if (C->key() == Key) C->setKey(0);
            if (C->alternateKey() == Key) C->setAlternateKey(0);
        }
    }
}

bool TNotesPage::eventFilter(QObject *Watched, QEvent *Event) {
    if (Watched == memNotes && Event->type() == QEvent::KeyPress) {
        auto *Key = static_cast<QKeyEvent *>(Event);
        // The editor accepts every key it is given, Esc included; left unaccepted, Esc goes on to
        // the dialog, which cancels.
        if (Key->key() == Qt::Key_Escape && Key->modifiers() == Qt::NoModifier) {
            // The editor never sees this key, and because the event is left unaccepted, Qt passes
            // it up to the parent widgets.
            Key->ignore();
            return true;
        }
    }
    return QWidget::eventFilter(Watched, Event);
}

// A linear search through the table. It returns nullptr when no entry has Command.
QAction *TNotesPage::Action(TNotesCommand Command) const {
    for (std::size_t I = 0; I < NotesCommandCount; ++I)
        if (NotesCommands()[I].Command == Command) return FActions[I];
    return nullptr;
}

void TNotesPage::SetNotes(const std::vector<std::string> &Notes) {
    memNotes->setText(QString::fromStdString(NotesText(Notes)));
    // Clearing the undo history stops undo from returning to the notes that were there before this
    // call.
    memNotes->SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
    FPlacedNotes = Notes;
    // The text is read back from the editor instead of being converted from Notes, so Notes()
    // compares against what the editor actually holds after its own conversion.
    FPlacedText = memNotes->text();
}

std::vector<std::string> TNotesPage::Notes() const {
    const QString Text = memNotes->text();
    // Unedited notes come back byte for byte, even where the editor could not show them as placed.
    if (Text == FPlacedText) return FPlacedNotes;
    // An edit that is undone back to exactly the placed text also counts as unedited and returns
    // FPlacedNotes.
    return NotesLines(S(Text));
}

void TNotesPage::RunCommand(TNotesCommand Command) {
    // When IsShown is unset the page counts as shown. On the preview tab the shortcuts do nothing.
    if ((IsShown && !IsShown()) || pcNotes->currentIndex() != ntEditor) return;
    const QByteArray Bytes = memNotes->bytes(0, memNotes->length());
    // The text is clipped to the editor's byte length, so anything bytes() returns past the
    // document is dropped. Text and the selection offsets are all UTF-8 byte positions.
    const std::string Text(Bytes.constData(),
                           std::min<std::size_t>(Bytes.size(), static_cast<std::size_t>(memNotes->length())));
    const auto SelStart =
        static_cast<std::size_t>(memNotes->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART));
    const auto SelEnd =
        static_cast<std::size_t>(memNotes->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONEND));
    const TTextEdit Edit = NotesCommandEdit(Command, Text, SelStart, SelEnd);

    // The replacement and the caret move form one undo action, so a single undo reverts the whole
    // command.
    memNotes->beginUndoAction();
    memNotes->SendScintilla(QsciScintillaBase::SCI_SETTARGETSTART, static_cast<unsigned long>(Edit.From));
    memNotes->SendScintilla(QsciScintillaBase::SCI_SETTARGETEND, static_cast<unsigned long>(Edit.To));
    // The range from Edit.From to Edit.To is replaced by Insert, whose byte count is passed
    // explicitly. With From = To = 5 and a two-byte Insert, two bytes are inserted at offset 5 and
    // nothing is removed.
    memNotes->SendScintilla(QsciScintillaBase::SCI_REPLACETARGET, static_cast<uintptr_t>(Edit.Insert.size()),
                            Edit.Insert.c_str());
    memNotes->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, static_cast<unsigned long>(Edit.Caret));
    memNotes->endUndoAction();
    // Focus returns to the editor, so typing continues there after a toolbar click.
    memNotes->setFocus();
}

void TNotesPage::FocusShownTab() {
    if (pcNotes->currentIndex() == ntEditor)
        memNotes->setFocus();
    else
        htmTutorial->setFocus();
}

void TNotesPage::pcNotesChange(int Index) {
    // Only entering the preview rebuilds it. Returning to the editor changes nothing.
    if (Index != ntPreview) return;
    // When PreviewTitle is unset, the preview gets an empty title.
    const QString Title = PreviewTitle ? PreviewTitle() : QString();
    htmTutorial->ShowDocument(BuildNotesPreview(S(Title), NotesLines(S(memNotes->text()))));
}
