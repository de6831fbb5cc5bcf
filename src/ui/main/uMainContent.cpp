// The main window's content commands: Add, Edit, Delete, dropped files and Check Files.
#include "uMain.h"

#include "uAsk.h"
#include "uContentCommands.h"
#include "uDLGEntry.h"
#include "uEntryCommands.h"
#include "uEntryFilter.h"
#include "uEntryListModel.h"
#include "uScriptImport.h"
#include "uUiCommon.h"
#include "uWarning.h"

#include <QItemSelection>
#include <QTreeView>
#include <QUndoStack>

std::vector<int> TfrmMain::SelectedRows() const {
    // Walks the selection's ranges rather than asking row by row, which is quadratic in Qt; the
    // ranges are in shown rows, mapped through the find filter.
    std::vector<char> Selected(FDocument.Entries().size(), 0);
    for (const QItemSelectionRange &Range : lvScripts->selectionModel()->selection())
        for (int Row = Range.top(); Row <= Range.bottom(); ++Row) {
            const int Source = FFilter->SourceRow(Row);
            if (Source >= 0 && static_cast<size_t>(Source) < Selected.size()) Selected[Source] = 1;
        }
    std::vector<int> Rows;
    for (size_t Row = 0; Row < Selected.size(); ++Row)
        if (Selected[Row]) Rows.push_back(static_cast<int>(Row));
    return Rows;
}

// The row Edit takes: the current row when it is selected, else the first selected row; -1 for none.
int TfrmMain::EditRow() const {
    const QModelIndex Current = lvScripts->currentIndex();
    if (Current.isValid() && lvScripts->selectionModel()->isRowSelected(Current.row(), QModelIndex()))
        return FFilter->SourceRow(Current.row());
    const std::vector<int> Rows = SelectedRows();
    return Rows.empty() ? -1 : Rows.front();
}

void TfrmMain::actContentAddExecute() {
    TfrmDLGEntry Dialog(this, FOptions, FDocument.LoginName());
    TRepositoryEntry Fields;
    Fields.URL = FOptions.URLRoot;
    Dialog.SetFields(Fields);
    if (Dialog.exec() != QDialog::Accepted) return;
    FUndo->push(new TAddEntriesCommand(*FModel, {AddEntryFromFields(Dialog.Fields(), FOptions)},
                                       QStringLiteral("Add entry")));
}

void TfrmMain::actContentEditExecute() {
    int Row = EditRow();
    if (Row < 0) return;
    const std::string GUID = FModel->Entry(Row).GUID;
    TfrmDLGEntry Dialog(this, FOptions, FDocument.LoginName());
    Dialog.SetFields(FModel->Entry(Row));
    if (Dialog.exec() != QDialog::Accepted) return;
    // The row may have moved while the dialog was up; find it again by its GUID.
    const std::vector<int> Found = FModel->RowsOf({GUID}, {Row});
    if (Found.empty()) return;
    TRepositoryEntry Edited = FModel->Entry(Found.front());
    ApplyEditFields(Edited, Dialog.Fields(), FOptions);
    FUndo->push(
        new TEditEntryCommand(*FModel, Found.front(), FModel->Entry(Found.front()), std::move(Edited)));
}

void TfrmMain::actContentDeleteExecute() {
    const std::vector<int> Rows = SelectedRows();
    const int Answer = AskYesNo(this, Q(DeleteQuestion(Rows.size())));
    // The close box counts as No: only a plain Yes deletes.
    if (Answer != mrYes) return;
    FUndo->push(new TDeleteEntriesCommand(*FModel, Rows));
}

void TfrmMain::FormDropFiles(const QStringList &Names) {
    std::vector<std::string> Paths;
    Paths.reserve(Names.size());
    for (const QString &Name : Names)
        Paths.push_back(S(Name));
    std::vector<TRepositoryEntry> Added;
    // The entries made before an error are added all the same, as one step.
    auto Settle = [this, &Added]() {
        if (Added.empty()) return;
        const QString Text = EntryCountText("Add", Added.size(), "dropped ");
        FUndo->push(new TAddEntriesCommand(*FModel, std::move(Added), Text));
    };
    try {
        ImportDroppedFiles(
            FDocument.Entries(), FDocument.LoginName(), FOptions, Paths,
            [this](const std::string &Message) { Warn(Q(Message)); },
            [&Added](TRepositoryEntry Entry) { Added.push_back(std::move(Entry)); });
    } catch (...) {
        Settle();
        throw;
    }
    Settle();
}

// The marks stay on the rows; the selection shows the missing rows that the find bar lets through.
void TfrmMain::actToolsCheckFilesExecute() {
    FModel->CheckFiles();
    SelectFoundRows(FModel->MissingRanges());
}

void TfrmMain::SelectFoundRows(const std::vector<std::pair<int, int>> &Ranges) {
    SelectDocumentRows(Ranges, false);
    if (!Ranges.empty()) {
        const QModelIndex First = FFilter->mapFromSource(FModel->index(Ranges.front().first, 0));
        if (First.isValid()) lvScripts->scrollTo(First);
    }
}

void TfrmMain::SelectDocumentRows(const std::vector<std::pair<int, int>> &Ranges, bool Scroll) {
    QItemSelection Shown;
    const int LastColumn = TEntryListModel::ColumnCount - 1;
    auto Add = [this, &Shown, LastColumn](int First, int Last) {
        Shown.append(QItemSelectionRange(FFilter->index(First, 0), FFilter->index(Last, LastColumn)));
    };
    Shown.reserve(static_cast<qsizetype>(Ranges.size()));
    if (!FFilter->Filtering()) {
        for (const auto &[First, Last] : Ranges)
            Add(First, Last);
    } else {
        int First = -1, Last = -2;
        for (const auto &[From, To] : Ranges)
            for (int Row = From; Row <= To; ++Row) {
                const int At = FFilter->mapFromSource(FModel->index(Row, 0)).row();
                if (At < 0) continue;
                if (At != Last + 1) {
                    if (First >= 0) Add(First, Last);
                    First = At;
                }
                Last = At;
            }
        if (First >= 0) Add(First, Last);
    }
    QItemSelectionModel *Selection = lvScripts->selectionModel();
    // Cleared first and then selected in one call: comparing an old and a new selection of many
    // ranges is quadratic in Qt.
    Selection->clearSelection();
    if (Shown.isEmpty()) return;
    // Without updates the view skips measuring every range it would repaint; re-enabling repaints
    // the whole list, which scattered rows need anyway.
    lvScripts->setUpdatesEnabled(false);
    Selection->select(Shown, QItemSelectionModel::Select);
    if (Scroll) Selection->setCurrentIndex(Shown.front().topLeft(), QItemSelectionModel::NoUpdate);
    lvScripts->setUpdatesEnabled(true);
    if (Scroll) lvScripts->scrollTo(Shown.front().topLeft());
}

void TfrmMain::SelectArrived() {
    const std::vector<int> Rows = FModel->TakeArrived();
    if (Rows.empty()) return;
    std::vector<std::pair<int, int>> Ranges;
    for (int Row : Rows)
        AddRowToRanges(Ranges, Row);
    SelectDocumentRows(Ranges, true);
}
