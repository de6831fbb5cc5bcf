#include "uFindBar.h"

#include "uUiCommon.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

TFindBar::TFindBar(QWidget *Parent) : QWidget(Parent) {
    setObjectName(QStringLiteral("barFind"));
    auto *Layout = new QHBoxLayout(this);
    Layout->setContentsMargins(4, 2, 4, 2);
    auto *Caption = new QLabel(QStringLiteral("Find:"), this);
    txtFind = new QLineEdit(this);
    txtFind->setObjectName(QStringLiteral("txtFind"));
    txtFind->setClearButtonEnabled(true);
    Caption->setBuddy(txtFind);
    lblFindCount = new QLabel(this);
    lblFindCount->setObjectName(QStringLiteral("lblFindCount"));
    Layout->addWidget(Caption);
    Layout->addWidget(txtFind, 1);
    Layout->addWidget(lblFindCount);
    txtFind->installEventFilter(this);
    connect(txtFind, &QLineEdit::textChanged, this, &TFindBar::TextChanged);
    hide();
}

QString TFindBar::Text() const {
    return txtFind->text();
}

void TFindBar::Open() {
    show();
    txtFind->selectAll();
    txtFind->setFocus(Qt::ShortcutFocusReason);
}

void TFindBar::Close() {
    txtFind->clear();
    hide();
}

void TFindBar::ShowCount(int Shown, int Total) {
    lblFindCount->setText(GroupedNumber(Shown) + QStringLiteral(" of ") + GroupedNumber(Total));
}

void TFindBar::CloseOnEscapeIn(QWidget *List) {
    FList = List;
    List->installEventFilter(this);
}

// Watched here rather than as shortcuts: Tab moves the focus and Down does nothing in a line edit.
bool TFindBar::eventFilter(QObject *Watched, QEvent *Event) {
    if (Event->type() != QEvent::KeyPress) return QWidget::eventFilter(Watched, Event);
    const int Key = static_cast<QKeyEvent *>(Event)->key();
    if (Watched == FList && Key == Qt::Key_Escape && !isHidden()) {
        Close();
        emit Closed();
        return true;
    }
    if (Watched != txtFind) return QWidget::eventFilter(Watched, Event);
    switch (Key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        emit NextRequested();
        return true;
    case Qt::Key_Down:
    case Qt::Key_Tab:
        emit ListRequested();
        return true;
    case Qt::Key_Escape:
        Close();
        emit Closed();
        return true;
    default:
        return QWidget::eventFilter(Watched, Event);
    }
}
