#include "uWarning.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmDLGWarning::TfrmDLGWarning(QWidget *Parent) : QDialog(Parent) {
    auto *Layout = new QVBoxLayout(this);
    imgWarning = new QLabel(this);
    stTitle = new QLabel(this);
    memMSG = new QPlainTextEdit(this);
    memMSG->setReadOnly(true);
    btnClose = new QPushButton(QStringLiteral("Close"), this);
    Layout->addWidget(imgWarning);
    Layout->addWidget(stTitle);
    Layout->addWidget(memMSG);
    Layout->addWidget(btnClose);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
}

void ShowWarning(const QString &Caption, const QString &Message) {
    TfrmDLGWarning Dlg;
    Dlg.setWindowTitle(Caption);
    Dlg.stTitle->setText(Caption);
    Dlg.memMSG->setPlainText(Message);
    Dlg.exec();
}
