// The undoable steps of the entry list and the document's properties. Each step finds its rows
// again by GUID (a row number is only a hint: sorting is no step and may move the rows between).
#pragma once

#include "uEntryListModel.h"
#include "uRepository.h"

#include <QUndoCommand>

#include <string>
#include <vector>

class TEntryListModel;

// Adds entries (Add, a drop).
class TAddEntriesCommand : public QUndoCommand {
public:
    TAddEntriesCommand(TEntryListModel &Model, std::vector<TRepositoryEntry> Entries, const QString &Text);
    void undo() override;
    void redo() override;

private:
    TEntryListModel &FModel;
    std::vector<TRepositoryEntry> FEntries;
};

// Edits the entry at Row; undo puts it back at the row it came from, as undo of Delete does.
class TEditEntryCommand : public QUndoCommand {
public:
    TEditEntryCommand(TEntryListModel &Model, int Row, TRepositoryEntry Before, TRepositoryEntry After);
    void undo() override;
    void redo() override;

private:
    TEntryListModel &FModel;
    int FRow; // before the edit
    TRepositoryEntry FBefore, FAfter;
    int FSortColumn = 0;
    Qt::SortOrder FSortOrder = Qt::AscendingOrder;
};

// Deletes the rows (ascending); undo puts the entries back at those rows.
class TDeleteEntriesCommand : public QUndoCommand {
public:
    TDeleteEntriesCommand(TEntryListModel &Model, std::vector<int> Rows);
    void undo() override;
    void redo() override;

private:
    TEntryListModel &FModel;
    std::vector<int> FRows;
    std::vector<std::string> FGUIDs;
    TEntryListModel::TTakenRows FTaken; // held while the rows are deleted
    int FSortColumn = 0;
    Qt::SortOrder FSortOrder = Qt::AscendingOrder;
};

// Changes the document's properties.
class TPropertiesCommand : public QUndoCommand {
public:
    TPropertiesCommand(TRepositoryDocument &Document, TRepositoryProperties Before,
                       TRepositoryProperties After);
    void undo() override { FDocument.SetProperties(FBefore); }
    void redo() override { FDocument.SetProperties(FAfter); }

private:
    TRepositoryDocument &FDocument;
    TRepositoryProperties FBefore, FAfter;
};

// "Delete entry", "Delete 3 entries": Action followed by the count.
QString EntryCountText(const char *Action, size_t Count, const char *Kind = "");
