#include "uAsk.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmAsk::TfrmAsk(QWidget *Parent) : QDialog(Parent) {
    auto *Layout = new QVBoxLayout(this);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setReadOnly(true);
    btnYes = new QPushButton(QStringLiteral("Yes"), this);
    btnNo = new QPushButton(QStringLiteral("No"), this);
    Layout->addWidget(Memo1);
    Layout->addWidget(btnYes);
    Layout->addWidget(btnNo);
    connect(btnYes, &QPushButton::clicked, this, [this]() { done(mrYes); });
    connect(btnNo, &QPushButton::clicked, this, [this]() { done(mrNo); });
}

int AskYesNo(const QString &Question) {
    TfrmAsk Dlg;
    Dlg.setWindowTitle(QStringLiteral("Question"));
    Dlg.Memo1->setPlainText(Question);
    int R = Dlg.exec();
    return R == QDialog::Rejected ? mrCancel : R;
}
