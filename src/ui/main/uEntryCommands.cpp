#include "uEntryCommands.h"

#include "uEntryListModel.h"

QString EntryCountText(const char *Action, size_t Count, const char *Kind) {
    const QString Noun =
        QString::fromLatin1(Kind) + (Count == 1 ? QStringLiteral("entry") : QStringLiteral("entries"));
    if (Count == 1) return QString::fromLatin1(Action) + QLatin1Char(' ') + Noun;
    return QStringLiteral("%1 %2 %3").arg(QLatin1String(Action)).arg(Count).arg(Noun);
}

TAddEntriesCommand::TAddEntriesCommand(TEntryListModel &Model, std::vector<TRepositoryEntry> Entries,
                                       const QString &Text)
    : QUndoCommand(Text), FModel(Model), FEntries(std::move(Entries)) {}

void TAddEntriesCommand::undo() {
    std::vector<std::string> GUIDs;
    for (const TRepositoryEntry &Entry : FEntries)
        GUIDs.push_back(Entry.GUID);
    FModel.TakeRows(FModel.RowsOf(GUIDs, {}));
}

void TAddEntriesCommand::redo() {
    for (const TRepositoryEntry &Entry : FEntries)
        FModel.AppendEntry(Entry);
    FModel.Resort();
}

TEditEntryCommand::TEditEntryCommand(TEntryListModel &Model, int Row, TRepositoryEntry Before,
                                     TRepositoryEntry After)
    : QUndoCommand(QStringLiteral("Edit entry")), FModel(Model), FRow(Row), FBefore(std::move(Before)),
      FAfter(std::move(After)) {}

void TEditEntryCommand::redo() {
    FSortColumn = FModel.SortColumn();
    FSortOrder = FModel.SortOrder();
    const std::vector<int> Rows = FModel.RowsOf({FBefore.GUID}, {FRow});
    if (Rows.empty()) return;
    FRow = Rows.front();
    FModel.ReplaceEntry(FRow, FAfter);
    FModel.Resort();
}

void TEditEntryCommand::undo() {
    const std::vector<int> Rows = FModel.RowsOf({FAfter.GUID}, {});
    if (Rows.empty()) return;
    FModel.ReplaceEntry(Rows.front(), FBefore);
    // The sort is stable, so the other rows kept their order around the edited one: moving it back
    // to its row restores the list as it was, where sorting again could pick another of equal texts.
    if (FModel.SortColumn() == FSortColumn && FModel.SortOrder() == FSortOrder && FRow < FModel.rowCount())
        FModel.MoveRow(Rows.front(), FRow);
    else
        FModel.Resort();
}

TDeleteEntriesCommand::TDeleteEntriesCommand(TEntryListModel &Model, std::vector<int> Rows)
    : QUndoCommand(EntryCountText("Delete", Rows.size())), FModel(Model), FRows(std::move(Rows)) {
    FGUIDs.reserve(FRows.size());
    for (int Row : FRows)
        FGUIDs.push_back(FModel.Entry(Row).GUID);
}

void TDeleteEntriesCommand::redo() {
    FSortColumn = FModel.SortColumn();
    FSortOrder = FModel.SortOrder();
    FRows = FModel.RowsOf(FGUIDs, FRows);
    FTaken = FModel.TakeRows(FRows);
    FGUIDs.clear();
    for (const TRepositoryEntry &Entry : FTaken.Entries)
        FGUIDs.push_back(Entry.GUID);
}

void TDeleteEntriesCommand::undo() {
    FModel.InsertRows(FRows, std::move(FTaken));
    FTaken = {};
    // Under the sort of the deletion every row is back where it was; the steps since have been
    // undone and sorting again could only have swapped equal rows.
    if (FModel.SortColumn() != FSortColumn || FModel.SortOrder() != FSortOrder) FModel.Resort();
}

TPropertiesCommand::TPropertiesCommand(TRepositoryDocument &Document, TRepositoryProperties Before,
                                       TRepositoryProperties After)
    : QUndoCommand(QStringLiteral("Edit properties")), FDocument(Document), FBefore(std::move(Before)),
      FAfter(std::move(After)) {}
