/*
 * A find bar that starts hidden and holds a text box, an "Only missing" box and a count label.
 * Edits in the text box and clicks on the box are forwarded as its own TextChanged and
 * OnlyMissingChanged signals. Keys in the text box, the box and the list given to CloseOnEscapeIn
 * pass through eventFilter first, which turns them into the Next, Previous, List and Closed
 * signals. Close empties the text, so TextChanged fires when there was text. It clears "Only
 * missing" silently, so OnlyMissingChanged does not fire.
 */
#include "uFindBar.h"

#include "uUiCommon.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>

TFindBar::TFindBar(QWidget *Parent) : QWidget(Parent) {
    setObjectName(QStringLiteral("barFind"));
    auto *Layout = new QHBoxLayout(this);
    Layout->setContentsMargins(4, 2, 4, 2);
    auto *Caption = new QLabel(QStringLiteral("Find:"), this);
    txtFind = new QLineEdit(this);
    txtFind->setObjectName(QStringLiteral("txtFind"));
    txtFind->setClearButtonEnabled(true);
    Caption->setBuddy(txtFind);
    chkOnlyMissing = new QCheckBox(QStringLiteral("Only &missing"), this);
    chkOnlyMissing->setObjectName(QStringLiteral("chkOnlyMissing"));
    chkOnlyMissing->setToolTip(QStringLiteral("Show only the entries Check Files found without their file"));
    // Signal to signal: only a click or key on the box reaches the window, since SetOnlyMissing
    // blocks this.
    connect(chkOnlyMissing, &QCheckBox::toggled, this, &TFindBar::OnlyMissingChanged);
    lblFindCount = new QLabel(this);
    lblFindCount->setObjectName(QStringLiteral("lblFindCount"));
    Layout->addWidget(Caption);
    Layout->addWidget(txtFind, 1);
    Layout->addWidget(chkOnlyMissing);
    Layout->addWidget(lblFindCount);
    // The filters let eventFilter see these widgets' keys before they handle them.
    txtFind->installEventFilter(this);
    chkOnlyMissing->installEventFilter(this);
    connect(txtFind, &QLineEdit::textChanged, this, &TFindBar::TextChanged);
    // Stays hidden until Open.
    hide();
}

QString TFindBar::Text() const {
    return txtFind->text();
}

void TFindBar::Open() {
    show();
    // With the old text selected, typing replaces it.
    txtFind->selectAll();
    txtFind->setFocus(Qt::ShortcutFocusReason);
}

void TFindBar::Close() {
    txtFind->clear();
    SetOnlyMissing(false);
    hide();
}

void TFindBar::ShowCount(int Shown, int Total) {
    lblFindCount->setText(GroupedNumber(Shown) + QStringLiteral(" of ") + GroupedNumber(Total));
}

bool TFindBar::OnlyMissing() const {
    return chkOnlyMissing->isChecked();
}

void TFindBar::SetOnlyMissing(bool Only) {
    // The blocker holds for this scope, so toggled, and with it OnlyMissingChanged, is not
    // emitted.
    const QSignalBlocker Quiet(chkOnlyMissing);
    chkOnlyMissing->setChecked(Only);
}

void TFindBar::CloseOnEscapeIn(QWidget *List) {
    // Only one list is remembered; a later call replaces FList, but the earlier list keeps this
    // filter installed.
    FList = List;
    List->installEventFilter(this);
}

// Watched here rather than as shortcuts: Tab moves the focus and Down does nothing in a line edit.
// F3 is the window's Properties key elsewhere; in the text box it steps through the matches.
bool TFindBar::eventFilter(QObject *Watched, QEvent *Event) {
    // Accepting the override makes Qt deliver F3 as a key press to the text box instead of firing
    // the window's shortcut; the KeyPress then comes back through this filter.
    if (Watched == txtFind && Event->type() == QEvent::ShortcutOverride &&
        static_cast<QKeyEvent *>(Event)->key() == Qt::Key_F3) {
        Event->accept();
        return true;
    }
    if (Event->type() != QEvent::KeyPress) return QWidget::eventFilter(Watched, Event);
    const int Key = static_cast<QKeyEvent *>(Event)->key();
    const bool Back = static_cast<QKeyEvent *>(Event)->modifiers() & Qt::ShiftModifier;
    // While the bar is hidden, Esc in the list passes on untouched.
    if ((Watched == FList || Watched == chkOnlyMissing) && Key == Qt::Key_Escape && !isHidden()) {
        Close();
        emit Closed();
        return true;
    }
    // Keys of the list and the box other than the Esc above go on as usual.
    if (Watched != txtFind) return QWidget::eventFilter(Watched, Event);
    switch (Key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_F3:
        // Shift chooses the direction: Shift+Enter or Shift+F3 asks for the previous match.
        if (Back)
            emit PreviousRequested();
        else
            emit NextRequested();
        return true;
    case Qt::Key_Down:
    case Qt::Key_Tab:
        // Eaten, so Tab does not move the focus on its own; the receiver of ListRequested decides
        // where it goes.
        emit ListRequested();
        return true;
    case Qt::Key_Escape:
        Close();
        emit Closed();
        return true;
    default:
        // Typing and editing keys reach the line edit.
        return QWidget::eventFilter(Watched, Event);
    }
}
