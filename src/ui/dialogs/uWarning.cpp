/*
 * Builds a fixed-size warning box: the bundled picture on the left, and on the right a red bold
 * title, a read-only message and a Close button. An event filter lets a click on the picture or
 * the title close the box as well. ShowWarning runs the box modally and returns only after it has
 * closed.
 */
#include "uWarning.h"

#include "uUiCommon.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int PictureSize = 128;

QLabel *NewTitle(const QString &Text, QWidget *Parent) {
    auto *Title = new QLabel(Text, Parent);
    Title->setAlignment(Qt::AlignCenter);
    QFont Font = Title->font();
    Font.setBold(true);
    Font.setPixelSize(21);
    Title->setFont(Font);
    QPalette Palette = Title->palette();
    Palette.setColor(QPalette::WindowText, Qt::red);
    Title->setPalette(Palette);
    return Title;
}

QPlainTextEdit *NewMessageBox(QWidget *Parent) {
    auto *Memo = new QPlainTextEdit(Parent);
    Memo->setReadOnly(true);
    Memo->setFrameShape(QFrame::NoFrame);
    QFont Font = Memo->font();
    Font.setPixelSize(13);
    Memo->setFont(Font);
    return Memo;
}

} // namespace

TfrmDLGWarning::TfrmDLGWarning(QWidget *Parent, const QString &Caption, const QString &Message)
    : QDialog(Parent) {
    setObjectName(QStringLiteral("frmDLGWarning"));
    setWindowTitle(Caption);
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setFixedSize(438, 170);
    QPalette Palette = palette();
    // The window is painted in the palette's base colour, so the background matches the borderless
    // read-only message area.
    Palette.setColor(QPalette::Window, Palette.color(QPalette::Base));
    setPalette(Palette);
    setAutoFillBackground(true);

    imgWarning = new QLabel(this);
    imgWarning->setObjectName(QStringLiteral("imgWarning"));
    imgWarning->setFixedWidth(PictureSize);
    imgWarning->setAlignment(Qt::AlignCenter);
    imgWarning->setPixmap(BundledIcon(QStringLiteral("dlg-warning")).pixmap(PictureSize, PictureSize));
    // Clicks on the picture reach eventFilter, which closes the box.
    imgWarning->installEventFilter(this);
    stTitle = NewTitle(Caption, this);
    stTitle->setObjectName(QStringLiteral("stTitle"));
    stTitle->installEventFilter(this);
    memMSG = NewMessageBox(this);
    memMSG->setObjectName(QStringLiteral("memMSG"));
    memMSG->setPlainText(Message);

    auto *Buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    btnClose = Buttons->button(QDialogButtonBox::Close);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setDefault(true);
    // The Close button has the reject role, so every way of closing, Esc included, ends in reject.
    connect(Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *Right = new QVBoxLayout;
    Right->addWidget(stTitle);
    Right->addWidget(memMSG, 1);
    Right->addWidget(Buttons);
    auto *Layout = new QHBoxLayout(this);
    Layout->setContentsMargins(6, 6, 6, 6);
    Layout->addWidget(imgWarning);
    Layout->addLayout(Right, 1);
    // Close is both the default button and the focused one, so Enter or Space closes the box
    // straight away.
    btnClose->setFocus();
}

void TfrmDLGWarning::imgWarningClick() {
    reject();
}

void TfrmDLGWarning::stTitleClick() {
    reject();
}

bool TfrmDLGWarning::eventFilter(QObject *Watched, QEvent *Event) {
    // A release is delivered to the label that took the press, so it counts as a click on that
    // label. The event is still passed on to the base filter.
    if (Event->type() == QEvent::MouseButtonRelease) {
        if (Watched == imgWarning)
            imgWarningClick();
        else if (Watched == stTitle)
            stTitleClick();
    }
    return QDialog::eventFilter(Watched, Event);
}

void ShowWarning(QWidget *Parent, const QString &Caption, const QString &Message) {
    // The box lives on the stack and exec blocks until it is closed. The result is ignored,
    // because every path closes it the same way.
    TfrmDLGWarning Dlg(Parent, Caption, Message);
    Dlg.exec();
}
