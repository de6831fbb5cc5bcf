// The entry dialog: edits the texts of one repository entry.
#pragma once

#include "uSettings.h"

#include <QDialog>

class QLineEdit;
class QToolButton;

class TfrmDLGEntry : public QDialog {
    Q_OBJECT
public:
    // Options are the running window's settings, read each time they are needed.
    TfrmDLGEntry(QWidget *Owner, const TOptions &Options);

    QLineEdit *txtFile = nullptr; // read-only; set by Browse and Read and by the caller
    QLineEdit *txtTitle = nullptr;
    QLineEdit *txtAuthor = nullptr;
    QLineEdit *txtSubject = nullptr;
    QLineEdit *txtSummary = nullptr;
    QLineEdit *txtCategory = nullptr;
    QLineEdit *txtSubCategory = nullptr;
    QLineEdit *txtURL = nullptr;
    QToolButton *btnBrowseAndRead = nullptr;
    QToolButton *btnReadFile = nullptr;

    void btnBrowseAndReadClick();
    void btnReadFileClick();

private:
    const TOptions &FOptions;
};
