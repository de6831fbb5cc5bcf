// The main window's content commands: Add, Edit, Delete, dropped files and Check Files.
#include "uMain.h"

#include "uAsk.h"
#include "uContentCommands.h"
#include "uDLGEntry.h"
#include "uEntryListModel.h"
#include "uScriptImport.h"
#include "uUiCommon.h"
#include "uWarning.h"

#include <QItemSelection>
#include <QLineEdit>
#include <QTreeView>

std::vector<int> TfrmMain::SelectedRows() const {
    // Walks the selection's ranges rather than asking row by row, which is quadratic in Qt.
    std::vector<char> Selected(FDocument.Entries.size(), 0);
    for (const QItemSelectionRange &Range : lvScripts->selectionModel()->selection())
        for (int Row = Range.top(); Row <= Range.bottom(); ++Row)
            if (Row >= 0 && static_cast<size_t>(Row) < Selected.size()) Selected[Row] = 1;
    std::vector<int> Rows;
    for (size_t Row = 0; Row < Selected.size(); ++Row)
        if (Selected[Row]) Rows.push_back(static_cast<int>(Row));
    return Rows;
}

// The row Edit takes: the current row when it is selected, else the first selected row; -1 for none.
int TfrmMain::EditRow() const {
    const QModelIndex Current = lvScripts->currentIndex();
    if (Current.isValid() && lvScripts->selectionModel()->isRowSelected(Current.row(), QModelIndex()))
        return Current.row();
    const std::vector<int> Rows = SelectedRows();
    return Rows.empty() ? -1 : Rows.front();
}

void TfrmMain::FillEntryDialog(TfrmDLGEntry &Dialog, const TEntryFields &Fields) const {
    Dialog.txtFile->setText(Q(Fields.FileName));
    Dialog.txtTitle->setText(Q(Fields.Title));
    Dialog.txtAuthor->setText(Q(Fields.Author));
    Dialog.txtSubject->setText(Q(Fields.Subject));
    Dialog.txtSummary->setText(Q(Fields.Summary));
    Dialog.txtCategory->setText(Q(Fields.Category));
    Dialog.txtSubCategory->setText(Q(Fields.SubCategory));
    Dialog.txtURL->setText(Q(Fields.URL));
}

TEntryFields TfrmMain::EntryDialogFields(const TfrmDLGEntry &Dialog) const {
    return {S(Dialog.txtFile->text()),        S(Dialog.txtTitle->text()),   S(Dialog.txtAuthor->text()),
            S(Dialog.txtSubject->text()),     S(Dialog.txtSummary->text()), S(Dialog.txtCategory->text()),
            S(Dialog.txtSubCategory->text()), S(Dialog.txtURL->text())};
}

void TfrmMain::actContentAddExecute() {
    TfrmDLGEntry Dialog(this, FOptions);
    TEntryFields Fields;
    Fields.URL = FOptions.URLRoot;
    FillEntryDialog(Dialog, Fields);
    if (Dialog.exec() != QDialog::Accepted) return;
    FModel->AppendEntry(AddEntryFromFields(EntryDialogFields(Dialog), FOptions));
    FDocument.FModified = true;
    FModel->Resort();
}

void TfrmMain::actContentEditExecute() {
    int Row = EditRow();
    if (Row < 0) return;
    const std::string GUID = FModel->Entry(Row).GUID;
    TfrmDLGEntry Dialog(this, FOptions);
    Dialog.txtURL->setText(Q(FOptions.URLRoot));
    FillEntryDialog(Dialog, FieldsOfEntry(FModel->Entry(Row)));
    if (Dialog.exec() != QDialog::Accepted) return;
    // The row may have moved while the dialog was up; find it again by its GUID.
    if (Row >= FModel->rowCount() || FModel->Entry(Row).GUID != GUID) {
        Row = -1;
        for (int I = 0; I < FModel->rowCount() && Row < 0; ++I)
            if (FModel->Entry(I).GUID == GUID) Row = I;
        if (Row < 0) return;
    }
    ApplyEditFields(FModel->Entry(Row), EntryDialogFields(Dialog), FOptions);
    FModel->EntryChanged(Row);
    FDocument.FModified = true;
    FModel->Resort();
}

void TfrmMain::actContentDeleteExecute() {
    const std::vector<int> Rows = SelectedRows();
    const int Answer = AskYesNo(Q(DeleteQuestion(Rows.size())));
    // The close box counts as No: only a plain Yes deletes.
    if (Answer != mrYes) return;
    FModel->DeleteRows(Rows);
    FDocument.FModified = true;
}

void TfrmMain::FormDropFiles(const QStringList &Names) {
    std::vector<std::string> Paths;
    Paths.reserve(Names.size());
    for (const QString &Name : Names)
        Paths.push_back(S(Name));
    const int OldCount = FModel->rowCount();
    // Entries appended before an error stay, are shown and make the document modified.
    auto Announce = [this, OldCount]() {
        if (FModel->rowCount() == static_cast<int>(FDocument.Entries.size())) return;
        FModel->EntriesAppended(OldCount);
        FDocument.FModified = true;
        FModel->Resort();
    };
    try {
        ImportDroppedFiles(FDocument, FOptions, Paths, [](const std::string &Message) {
            ShowWarning(QStringLiteral("Morvan"), Q(Message));
        });
    } catch (...) {
        Announce();
        throw;
    }
    Announce();
}

void TfrmMain::actToolsCheckFilesExecute() {
    QItemSelectionModel *Selection = lvScripts->selectionModel();
    QItemSelection Missing;
    const int LastColumn = TEntryListModel::ColumnCount - 1;
    for (const auto &[First, Last] : MissingFileRanges(FDocument.Entries))
        Missing.append(QItemSelectionRange(FModel->index(First, 0), FModel->index(Last, LastColumn)));
    // Cleared first and then selected in one call: comparing an old and a new selection of many
    // ranges is quadratic in Qt.
    Selection->clearSelection();
    if (!Missing.isEmpty()) Selection->select(Missing, QItemSelectionModel::Select);
}
