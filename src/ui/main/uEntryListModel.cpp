#include "uEntryListModel.h"

#include "uContentCommands.h"
#include "uEntryOrder.h"
#include "uPictures.h"
#include "uUiCommon.h"

namespace {
struct TColumnInfo {
    const char *Caption;
    int Width;
    std::string RepositoryEntry::*Field;
};

const TColumnInfo Columns[TEntryListModel::ColumnCount] = {
    {"Title", 200, &RepositoryEntry::Title},       {"Author", 150, &RepositoryEntry::Author},
    {"Subject", 150, &RepositoryEntry::Subject},   {"Summary", 366, &RepositoryEntry::Summary},
    {"Category", 150, &RepositoryEntry::Category}, {"Sub-Category", 150, &RepositoryEntry::SubCategory},
    {"URL", 150, &RepositoryEntry::URL},           {"Local File", 250, &RepositoryEntry::LocalFile},
};
} // namespace

TEntryListModel::TEntryListModel(std::vector<RepositoryEntry> &Entries, QObject *Parent)
    : QAbstractTableModel(Parent), FEntries(Entries), FRowCount(static_cast<int>(Entries.size())) {
    for (TEntryIcon Kind : {TEntryIcon::MorvanScript, TEntryIcon::VexaProject, TEntryIcon::ZipArchive})
        FKindPictures[static_cast<int>(Kind)] = EntryKindPicture(Kind);
}

QString TEntryListModel::ColumnCaption(int Column) {
    return QString::fromLatin1(Columns[Column].Caption);
}

int TEntryListModel::ColumnWidth(int Column) {
    return Columns[Column].Width;
}

const std::string &TEntryListModel::ColumnText(const RepositoryEntry &Entry, int Column) {
    return Entry.*Columns[Column].Field;
}

int TEntryListModel::rowCount(const QModelIndex &Parent) const {
    return Parent.isValid() ? 0 : FRowCount;
}

int TEntryListModel::columnCount(const QModelIndex &Parent) const {
    return Parent.isValid() ? 0 : ColumnCount;
}

QVariant TEntryListModel::data(const QModelIndex &Index, int Role) const {
    if (!Index.isValid() || Index.row() >= FRowCount || static_cast<size_t>(Index.row()) >= FEntries.size())
        return {};
    const RepositoryEntry &E = FEntries[Index.row()];
    if (Role == Qt::DisplayRole) return Q(ColumnText(E, Index.column()));
    if (Role == Qt::DecorationRole && Index.column() == colTitle && E.EntryIcon != TEntryIcon::None)
        return FKindPictures[static_cast<int>(E.EntryIcon)];
    return {};
}

QVariant TEntryListModel::headerData(int Section, Qt::Orientation Orientation, int Role) const {
    if (Orientation == Qt::Horizontal && Role == Qt::DisplayRole && Section >= 0 && Section < ColumnCount)
        return ColumnCaption(Section);
    return QAbstractTableModel::headerData(Section, Orientation, Role);
}

Qt::ItemFlags TEntryListModel::flags(const QModelIndex &Index) const {
    if (!Index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

void TEntryListModel::sort(int Column, Qt::SortOrder Order) {
    if (Column < 0 || Column >= ColumnCount) return;
    FSortColumn = Column;
    FSortOrder = Order;
    Resort();
}

void TEntryListModel::Resort() {
    if (FRowCount != static_cast<int>(FEntries.size())) {
        Reload();
        return;
    }
    ApplyOrder(SortedOrder(), true);
}

void TEntryListModel::Reload() {
    beginResetModel();
    FRowCount = static_cast<int>(FEntries.size());
    ApplyOrder(SortedOrder(), false);
    endResetModel();
}

// The rows in sort order, Order[new row] = old row.
std::vector<int> TEntryListModel::SortedOrder() const {
    std::vector<const std::string *> Texts(FRowCount);
    for (int Row = 0; Row < FRowCount; ++Row)
        Texts[Row] = &ColumnText(FEntries[Row], FSortColumn);
    return EntryOrder::SortedOrder(Texts, FSortOrder == Qt::DescendingOrder);
}

void TEntryListModel::ApplyOrder(const std::vector<int> &Order, bool Announce) {
    if (EntryOrder::KeepsEveryRow(Order)) return;
    if (Announce) emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    EntryOrder::Reorder(FEntries, Order);
    if (!Announce) return;
    const std::vector<int> NewRow = EntryOrder::NewRows(Order);
    const int Count = static_cast<int>(Order.size());
    const QModelIndexList From = persistentIndexList();
    QModelIndexList To;
    To.reserve(From.size());
    for (const QModelIndex &I : From)
        To.append(I.row() < Count ? index(NewRow[I.row()], I.column()) : QModelIndex());
    changePersistentIndexList(From, To);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void TEntryListModel::BeginReplace() {
    beginResetModel();
}

void TEntryListModel::EndReplace() {
    FRowCount = static_cast<int>(FEntries.size());
    endResetModel();
}

void TEntryListModel::AppendEntry(RepositoryEntry Entry) {
    FEntries.push_back(std::move(Entry));
    EntriesAppended(FRowCount);
}

void TEntryListModel::EntriesAppended(int OldCount) {
    const int Count = static_cast<int>(FEntries.size());
    if (OldCount != FRowCount || Count < OldCount) {
        BeginReplace();
        EndReplace();
        return;
    }
    if (Count == OldCount) return;
    beginInsertRows({}, OldCount, Count - 1);
    FRowCount = Count;
    endInsertRows();
}

void TEntryListModel::EntryChanged(int Row) {
    if (Row >= 0 && Row < FRowCount) emit dataChanged(index(Row, 0), index(Row, ColumnCount - 1));
}

void TEntryListModel::DeleteRows(const std::vector<int> &Rows) {
    beginResetModel();
    DeleteEntries(FEntries, Rows);
    FRowCount = static_cast<int>(FEntries.size());
    endResetModel();
}
