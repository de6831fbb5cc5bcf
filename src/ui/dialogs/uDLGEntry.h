// The entry dialog: edits the texts of one repository entry.
#pragma once

#include "uContentCommands.h"
#include "uScriptImport.h"
#include "uSettings.h"

#include <QDialog>

#include <array>
#include <string>
#include <utility>

class QFileDialog;
class QLineEdit;
class QToolButton;

class TfrmDLGEntry : public QDialog {
    Q_OBJECT
public:
    // Options are the running window's settings, read each time they are needed; LoginName is the
    // Author that the placeholder texts of packed projects carry.
    TfrmDLGEntry(QWidget *Owner, const TOptions &Options, std::string LoginName);

    // The eight fields as one record; setting leaves a field that already shows its text alone.
    void SetFields(const TEntryFields &Fields);
    TEntryFields Fields() const;

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;
    void showEvent(QShowEvent *Event) override;

private:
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

    const TOptions &FOptions;
    const std::string FLoginName;

    // Both raise the engine's error when an existing script cannot be read; the buttons and the
    // double-click run them guarded, so the error is shown and the dialog stays open.
    void btnBrowseAndReadClick();
    void btnReadFileClick();

    void BuildRows();
    // Each line edit with the member of TEntryFields it shows.
    std::array<std::pair<QLineEdit *, std::string TEntryFields::*>, 8> FieldEdits() const;
    // Reads Path into the fields as the command Variant does; they show whatever the reading
    // reached, a raised error included.
    void ReadFields(const std::string &Path, TImportVariant Variant);
};
