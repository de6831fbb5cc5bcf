/*
 * Builds a fixed-size modal question box with Yes and No, plus Cancel when asked for, whose exec()
 * result is one of the mr codes. Each button calls done() with its own code, reject() turns every
 * other dismissal into mrCancel, and Esc goes to the Cancel button when there is one, or else to
 * No. AskYesNo and AskYesNoCancel build the dialog on the stack and return exec()'s value
 * unchanged.
 */
#include "uAsk.h"

#include <QDialogButtonBox>
#include <QFrame>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextOption>
#include <QVBoxLayout>

namespace {

// The question panel is read-only and never takes focus, so the keyboard stays on the buttons. Its
// text is centred and wraps even inside long words, with no horizontal scroll bar, and the
// constructor replaces the placeholder text.
QPlainTextEdit *NewQuestionBox(QWidget *Parent) {
    auto *Memo = new QPlainTextEdit(QStringLiteral("Question Here?"), Parent);
    Memo->setReadOnly(true);
    Memo->setFrameShape(QFrame::NoFrame);
    Memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo->setFocusPolicy(Qt::NoFocus);
    QFont Font(QStringLiteral("Arial"));
    Font.setPixelSize(13);
    Memo->setFont(Font);
    QTextOption Option = Memo->document()->defaultTextOption();
    Option.setAlignment(Qt::AlignHCenter);
    Option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    Memo->document()->setDefaultTextOption(Option);
    return Memo;
}

} // namespace

TfrmAsk::TfrmAsk(QWidget *Parent, const QString &Question, bool Cancellable) : QDialog(Parent) {
    setObjectName(QStringLiteral("frmAsk"));
    setWindowTitle(QStringLiteral("Question"));
    setFixedSize(457, 122);
    memQuestion = NewQuestionBox(this);
    memQuestion->setObjectName(QStringLiteral("Memo1"));
    memQuestion->setPlainText(Question);

    auto *ButtonRow = new QFrame(this);
    ButtonRow->setFrameShape(QFrame::StyledPanel);
    auto *Buttons = new QDialogButtonBox(QDialogButtonBox::Yes | QDialogButtonBox::No, ButtonRow);
    // Without Cancellable, btnCancel stays null, and keyPressEvent relies on that to decide where
    // Esc goes.
    if (Cancellable) {
        btnCancel = Buttons->addButton(QDialogButtonBox::Cancel);
        btnCancel->setObjectName(QStringLiteral("btnCancel"));
        connect(btnCancel, &QPushButton::clicked, this, [this]() { done(mrCancel); });
    }
    btnYes = Buttons->button(QDialogButtonBox::Yes);
    btnNo = Buttons->button(QDialogButtonBox::No);
    btnYes->setObjectName(QStringLiteral("btnYes"));
    btnNo->setObjectName(QStringLiteral("btnNo"));
    // Yes is the default button, so Enter answers Yes.
    btnYes->setDefault(true);
    auto *RowLayout = new QVBoxLayout(ButtonRow);
    RowLayout->setContentsMargins(4, 4, 4, 4);
    RowLayout->addWidget(Buttons);
    connect(btnYes, &QPushButton::clicked, this, [this]() { done(mrYes); });
    connect(btnNo, &QPushButton::clicked, this, [this]() { done(mrNo); });

    auto *Layout = new QVBoxLayout(this);
    Layout->setContentsMargins(0, 0, 0, 0);
    Layout->setSpacing(0);
    Layout->addWidget(memQuestion, 1);
    Layout->addWidget(ButtonRow);
    btnYes->setFocus();
}

void TfrmAsk::reject() {
    done(mrCancel);
}

void TfrmAsk::keyPressEvent(QKeyEvent *Event) {
    // Only a bare Esc is redirected. Clicking the button runs its done() connection, which gives
    // mrCancel or mrNo. Other keys, and Esc with modifiers, get QDialog's own handling.
    if (Event->key() == Qt::Key_Escape && Event->modifiers() == Qt::NoModifier) {
        (btnCancel ? btnCancel : btnNo)->click();
        return;
    }
    QDialog::keyPressEvent(Event);
}

int AskYesNo(QWidget *Parent, const QString &Question) {
    TfrmAsk Dlg(Parent, Question);
    return Dlg.exec();
}

int AskYesNoCancel(QWidget *Parent, const QString &Question) {
    TfrmAsk Dlg(Parent, Question, true);
    return Dlg.exec();
}
