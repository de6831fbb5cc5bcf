#include "uEntryListModel.h"

#include "uContentCommands.h"
#include "uDocumentFiles.h"
#include "uEntryOrder.h"
#include "uPictures.h"
#include "uUiCommon.h"

#include <QPixmap>

#include <algorithm>
#include <unordered_map>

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
    : QAbstractTableModel(Parent), FEntries(Entries) {
    for (TEntryIcon Kind : {TEntryIcon::MorvanScript, TEntryIcon::VexaProject, TEntryIcon::ZipArchive})
        FKindPictures[static_cast<int>(Kind)] = EntryKindPicture(Kind);
    FMissingPicture = MissingFilePicture();
    QPixmap Blank(16, 16);
    Blank.fill(Qt::transparent);
    FNoPicture = QIcon(Blank);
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
    return Parent.isValid() ? 0 : static_cast<int>(FEntries.size());
}

int TEntryListModel::columnCount(const QModelIndex &Parent) const {
    return Parent.isValid() ? 0 : ColumnCount;
}

QVariant TEntryListModel::data(const QModelIndex &Index, int Role) const {
    if (!Index.isValid()) return {};
    const RepositoryEntry &E = FEntries[Index.row()];
    if (Role == Qt::DisplayRole) return Q(ColumnText(E, Index.column()));
    if (Missing(Index.row())) {
        if (Role == Qt::DecorationRole && Index.column() == colTitle) return FMissingPicture;
        if (Role == Qt::ToolTipRole) return QStringLiteral("Local file missing: ") + Q(E.LocalFile);
    }
    if (Role == Qt::DecorationRole && Index.column() == colTitle)
        return E.EntryIcon == TEntryIcon::None ? FNoPicture : FKindPictures[static_cast<int>(E.EntryIcon)];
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
    ApplyOrder(SortedOrder(), true);
}

void TEntryListModel::MoveRow(int From, int To) {
    if (From == To) return;
    std::vector<int> Order;
    Order.reserve(FEntries.size());
    for (int Row = 0; Row < rowCount(); ++Row)
        if (Row != From) Order.push_back(Row);
    Order.insert(Order.begin() + To, From);
    ApplyOrder(Order, true);
}

template <typename F> void TEntryListModel::Reset(F Change) {
    beginResetModel();
    Change();
    endResetModel();
}

void TEntryListModel::ReplaceEntries(std::vector<RepositoryEntry> Entries) {
    Reset([&]() {
        FEntries = std::move(Entries);
        FFolded.clear();
        FFolding = false;
        FMissing.clear();
        FChecked = false;
        FMissingCount = 0;
        FArrived.clear();
        ApplyOrder(SortedOrder(), false);
    });
}

// The rows in sort order, Order[new row] = old row.
std::vector<int> TEntryListModel::SortedOrder() const {
    std::vector<const std::string *> Texts(FEntries.size());
    for (size_t Row = 0; Row < FEntries.size(); ++Row)
        Texts[Row] = &ColumnText(FEntries[Row], FSortColumn);
    return EntryOrder::SortedOrder(Texts, FSortOrder == Qt::DescendingOrder);
}

void TEntryListModel::ApplyOrder(const std::vector<int> &Order, bool Announce) {
    if (EntryOrder::KeepsEveryRow(Order)) return;
    if (Announce) emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    EntryOrder::Reorder(FEntries, Order);
    if (FFolding) EntryOrder::Reorder(FFolded, Order);
    if (FChecked) EntryOrder::Reorder(FMissing, Order);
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

void TEntryListModel::AppendEntry(RepositoryEntry Entry) {
    const int Row = rowCount();
    beginInsertRows({}, Row, Row);
    Arrived(Entry);
    FEntries.push_back(std::move(Entry));
    if (FFolding) FFolded.emplace_back();
    if (FChecked) FMissing.push_back(0);
    Track(Row, Row);
    endInsertRows();
}

void TEntryListModel::ReplaceEntry(int Row, RepositoryEntry Entry) {
    const bool WasMissing = Missing(Row);
    FEntries[Row] = std::move(Entry);
    Track(Row, Row);
    emit dataChanged(index(Row, 0), index(Row, ColumnCount - 1));
    if (WasMissing && !Missing(Row)) emit FileFound(Row);
}

void TEntryListModel::Arrived(const RepositoryEntry &Entry) {
    FArrived.push_back(Entry.GUID);
}

std::vector<std::string> TEntryListModel::TakeArrived() {
    std::vector<std::string> Taken;
    Taken.swap(FArrived);
    return Taken;
}

void TEntryListModel::Track(int First, int Last) {
    for (int Row = First; Row <= Last; ++Row) {
        const RepositoryEntry &E = FEntries[Row];
        if (FFolding) FFolded[Row] = FindFolded(JoinedTexts(E));
        if (!FChecked) continue;
        const char Gone = DocumentFiles::FileExists(E.LocalFile) ? 0 : 1;
        FMissingCount += Gone - FMissing[Row];
        FMissing[Row] = Gone;
    }
}

std::string TEntryListModel::JoinedTexts(const RepositoryEntry &Entry) {
    std::string Joined;
    for (int Column = 0; Column < ColumnCount; ++Column) {
        Joined += ColumnText(Entry, Column);
        Joined += '\n';
    }
    return Joined;
}

const std::string &TEntryListModel::FoldedText(int Row) {
    FoldTexts();
    return FFolded[Row];
}

void TEntryListModel::FoldTexts() {
    if (FFolding) return;
    FFolded.assign(FEntries.size(), std::string());
    FFolding = true;
    for (size_t Row = 0; Row < FEntries.size(); ++Row)
        FFolded[Row] = FindFolded(JoinedTexts(FEntries[Row]));
}

void TEntryListModel::CheckFiles() {
    FMissing.assign(FEntries.size(), 0);
    FChecked = true;
    FMissingCount = 0;
    for (const auto &[First, Last] : MissingFileRanges(FEntries)) {
        std::fill(FMissing.begin() + First, FMissing.begin() + Last + 1, 1);
        FMissingCount += Last - First + 1;
    }
    // One signal rather than a change of every row, which the filter and the view would each walk.
    emit MarksChanged();
}

std::vector<std::pair<int, int>> TEntryListModel::MissingRanges() const {
    std::vector<std::pair<int, int>> Ranges;
    if (!FChecked) return Ranges;
    for (int Row = 0; Row < rowCount(); ++Row) {
        if (!FMissing[Row]) continue;
        if (!Ranges.empty() && Ranges.back().second == Row - 1)
            Ranges.back().second = Row;
        else
            Ranges.emplace_back(Row, Row);
    }
    return Ranges;
}

// Many scattered rows are told as one reset: removing or inserting them range by range costs the
// views far more.
std::vector<RepositoryEntry> TEntryListModel::TakeRows(const std::vector<int> &Rows) {
    std::vector<RepositoryEntry> Taken;
    Taken.reserve(Rows.size());
    Reset([&]() {
        for (int Row : Rows) {
            Taken.push_back(std::move(FEntries[Row]));
            if (FChecked) FMissingCount -= FMissing[Row];
        }
        EntryOrder::EraseRows(FEntries, Rows);
        if (FFolding) EntryOrder::EraseRows(FFolded, Rows);
        if (FChecked) EntryOrder::EraseRows(FMissing, Rows);
    });
    return Taken;
}

void TEntryListModel::InsertRows(const std::vector<int> &Rows, std::vector<RepositoryEntry> Entries) {
    for (const RepositoryEntry &E : Entries)
        Arrived(E);
    const size_t Count = Entries.size();
    Reset([&]() {
        EntryOrder::MergeRows(FEntries, Rows, std::move(Entries));
        if (FFolding) EntryOrder::MergeRows(FFolded, Rows, std::vector<std::string>(Count));
        if (FChecked) EntryOrder::MergeRows(FMissing, Rows, std::vector<char>(Count, 0));
        // The rows put back are where Rows says, or appended past the end.
        const int Total = rowCount();
        for (size_t I = 0; I < Count; ++I) {
            const int Row = std::min(Rows[I], Total - static_cast<int>(Count - I));
            Track(Row, Row);
        }
    });
}

std::vector<int> TEntryListModel::RowsOf(const std::vector<std::string> &GUIDs,
                                         const std::vector<int> &Hints) const {
    std::vector<int> Rows;
    Rows.reserve(GUIDs.size());
    std::unordered_map<std::string, int> FirstRow; // built when a hint of many misses
    for (size_t I = 0; I < GUIDs.size(); ++I) {
        const int Hint = I < Hints.size() ? Hints[I] : -1;
        if (Hint >= 0 && Hint < rowCount() && FEntries[Hint].GUID == GUIDs[I]) {
            Rows.push_back(Hint);
            continue;
        }
        if (GUIDs.size() < 16) {
            const auto Found = std::find_if(FEntries.begin(), FEntries.end(),
                                            [&](const RepositoryEntry &E) { return E.GUID == GUIDs[I]; });
            if (Found != FEntries.end()) Rows.push_back(static_cast<int>(Found - FEntries.begin()));
            continue;
        }
        if (FirstRow.empty())
            for (int Row = rowCount() - 1; Row >= 0; --Row)
                FirstRow[FEntries[Row].GUID] = Row;
        const auto Found = FirstRow.find(GUIDs[I]);
        if (Found != FirstRow.end()) Rows.push_back(Found->second);
    }
    std::sort(Rows.begin(), Rows.end());
    Rows.erase(std::unique(Rows.begin(), Rows.end()), Rows.end());
    return Rows;
}
