#include "uDLGEntry.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QToolButton>

TfrmDLGEntry::TfrmDLGEntry(QWidget *Owner, const TOptions &Options) : QDialog(Owner), FOptions(Options) {
    auto *Layout = new QFormLayout(this);
    for (QLineEdit **Edit : {&txtFile, &txtTitle, &txtAuthor, &txtSubject, &txtSummary, &txtCategory,
                             &txtSubCategory, &txtURL}) {
        *Edit = new QLineEdit(this);
        Layout->addRow(*Edit);
    }
    txtFile->setReadOnly(true);
    btnBrowseAndRead = new QToolButton(this);
    btnReadFile = new QToolButton(this);
    Layout->addRow(btnBrowseAndRead);
    Layout->addRow(btnReadFile);
}

void TfrmDLGEntry::btnBrowseAndReadClick() {}

void TfrmDLGEntry::btnReadFileClick() {}
