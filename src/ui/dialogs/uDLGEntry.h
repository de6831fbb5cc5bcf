// The entry dialog: edits the texts of one repository entry.
#pragma once

#include "uEntryFields.h"
#include "uScriptImport.h"
#include "uSettings.h"

#include <QDialog>

#include <string>
#include <utility>
#include <vector>

class QFileDialog;
class QLineEdit;
class QToolButton;

class TfrmDLGEntry : public QDialog {
    Q_OBJECT
public:
    // Options are the running window's settings, read each time they are needed; LoginName is the
    // Author that the placeholder texts of packed projects carry.
    TfrmDLGEntry(QWidget *Owner, const TOptions &Options, std::string LoginName);

    // The fields as an entry: the file-name field is its LocalFile, and a text row shows each entry
    // field with a label. Setting leaves a field that already shows its text alone; the fields the
    // dialog does not show read back empty.
    void SetFields(const TRepositoryEntry &Fields);
    TRepositoryEntry Fields() const;

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;
    void showEvent(QShowEvent *Event) override;

private:
    QLineEdit *txtFile = nullptr; // read-only; set by Browse and Read and by the caller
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
    // Each line edit, the file-name field first, with the member of the entry it shows.
    std::vector<std::pair<QLineEdit *, TEntryText TRepositoryEntry::*>> FFieldEdits;
    // Reads Path into the fields as the command Variant does; they show whatever the reading
    // reached, a raised error included.
    void ReadFields(const std::string &Path, TImportVariant Variant);
};
