// The entry dialog: edits the texts of one repository entry.
#pragma once

#include "uScriptImport.h"
#include "uSettings.h"

#include <QDialog>

class QFileDialog;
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
    QFileDialog *dlgScript = nullptr; // kept for the dialog's life, so it remembers its last folder

    // Both raise the engine's error when an existing script cannot be read; the buttons and the
    // double-click run them guarded, so the error is shown and the dialog stays open.
    void btnBrowseAndReadClick();
    void btnReadFileClick();

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    const TOptions &FOptions;

    void BuildRows();
    void SetMetadata(const TScriptMetadata &Metadata);
    void SetPlaceholders(const TPlaceholderTexts &Texts);
    void SetEntryURL();

protected:
    void showEvent(QShowEvent *Event) override;
};
