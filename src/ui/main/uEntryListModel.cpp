/*
 * Presents the document's entry vector as a table and keeps several per-row records in step with
 * it: folded find texts, missing-file marks, and the rows of newly arrived entries. Every reorder
 * goes through ApplyOrder, which moves the entries and each active record by the same Order and
 * remaps the views' persistent indexes. Appends and edits tell the views row by row. Bulk take and
 * put-back run inside one model reset and carry each row's folded text and mark along. RowsOf
 * finds rows again by GUID, so callers can hold GUIDs across sorts.
 */
#include "uEntryListModel.h"

#include "uContentCommands.h"
#include "uDocumentFiles.h"
#include "uEntryOrder.h"
#include "uPictures.h"
#include "uUiCommon.h"

#include <QPixmap>
#include <QStringList>

#include <algorithm>
#include <array>
#include <unordered_map>

namespace {
// The index in EntryFields of each column's field.
constexpr std::array<std::size_t, TEntryListModel::ColumnCount> ColumnFields = [] {
    // Runs at compile time: the columns are the fields with a caption, in field order. For
    // example, if fields 0 and 2 have captions and field 1 has none, column 0 maps to field 0 and
    // column 1 to field 2.
    std::array<std::size_t, TEntryListModel::ColumnCount> Fields{};
    std::size_t Column = 0;
    for (std::size_t I = 0; I < EntryFieldCount; ++I)
        if (EntryFields[I].Caption) Fields[Column++] = I;
    return Fields;
}();

// The static_assert below uses this to fail the build if the enum names stop matching EntryFields.
constexpr bool Shows(TEntryListModel::TColumn Column, TEntryText TRepositoryEntry::*Member) {
    return ColumnFields[Column] == EntryFieldIndex(Member);
}
static_assert(Shows(TEntryListModel::colTitle, &TRepositoryEntry::Title) &&
                  Shows(TEntryListModel::colAuthor, &TRepositoryEntry::Author) &&
                  Shows(TEntryListModel::colSubject, &TRepositoryEntry::Subject) &&
                  Shows(TEntryListModel::colSummary, &TRepositoryEntry::Summary) &&
                  Shows(TEntryListModel::colCategory, &TRepositoryEntry::Category) &&
                  Shows(TEntryListModel::colSubCategory, &TRepositoryEntry::SubCategory) &&
                  Shows(TEntryListModel::colURL, &TRepositoryEntry::URL) &&
                  Shows(TEntryListModel::colLocalFile, &TRepositoryEntry::LocalFile),
              "the named columns follow EntryFields");

// No range check: Column must lie in [0, ColumnCount).
const TEntryField &ColumnField(int Column) {
    return EntryFields[ColumnFields[Column]];
}
} // namespace

// The pictures are made once and shared by every row. Only three kinds are loaded, matching the
// size of FKindPictures.
TEntryListModel::TEntryListModel(std::vector<TRepositoryEntry> &Entries, QObject *Parent)
    : QAbstractTableModel(Parent), FEntries(Entries) {
    for (TEntryIcon Kind : {TEntryIcon::MorvanScript, TEntryIcon::VexaProject, TEntryIcon::ZipArchive})
        FKindPictures[static_cast<int>(Kind)] = EntryKindPicture(Kind);
    FMissingPicture = MissingFilePicture();
    QPixmap Blank(16, 16);
    Blank.fill(Qt::transparent);
    FNoPicture = QIcon(Blank);
}

QString TEntryListModel::ColumnCaption(int Column) {
    return QString::fromLatin1(ColumnField(Column).Caption);
}

int TEntryListModel::ColumnWidth(int Column) {
    return ColumnField(Column).Width;
}

// A reference into Entry through the field's member pointer, so it lives only as long as Entry
// does.
const TEntryText &TEntryListModel::ColumnText(const TRepositoryEntry &Entry, int Column) {
    return Entry.*ColumnField(Column).Member;
}

// A flat table: only the invisible root has rows.
int TEntryListModel::rowCount(const QModelIndex &Parent) const {
    return Parent.isValid() ? 0 : static_cast<int>(FEntries.size());
}

int TEntryListModel::columnCount(const QModelIndex &Parent) const {
    return Parent.isValid() ? 0 : ColumnCount;
}

QVariant TEntryListModel::data(const QModelIndex &Index, int Role) const {
    if (!Index.isValid()) return {};
    const TRepositoryEntry &E = FEntries[Index.row()];
    if (Role == Qt::DisplayRole) return Q(ColumnText(E, Index.column()));
    if (Role == Qt::ToolTipRole) {
        QStringList Problems;
        // The tooltip gathers every problem of the row. A row with none falls through and gets no
        // tooltip.
        if (Missing(Index.row())) Problems << QStringLiteral("Local file missing: ") + Q(E.LocalFile);
        // Looked up by URL, so every row sharing a broken URL shows it, and a row whose URL has
        // since changed does not.
        if (const auto Broken = FBrokenLinks.find(E.URL); Broken != FBrokenLinks.end())
            Problems << QStringLiteral("Broken link (") + Q(Broken->second) + QStringLiteral("): ") +
                            Q(E.URL);
        if (!Problems.isEmpty()) return Problems.join(QLatin1Char('\n'));
    }
    // The missing-file picture takes precedence over the kind picture on the title column.
    if (Missing(Index.row()) && Role == Qt::DecorationRole && Index.column() == colTitle)
        return FMissingPicture;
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
    // Ignores an out-of-range column, such as -1, leaving the entries and the sort column as they
    // are.
    if (Column < 0 || Column >= ColumnCount) return;
    FSortColumn = Column;
    FSortOrder = Order;
    Resort();
}

void TEntryListModel::Resort() {
    ApplyOrder(SortedOrder(), true);
}

void TEntryListModel::MoveRow(int From, int To) {
    // Builds the order with From removed, then reinserts it at To. For example, with 5 rows,
    // From=1 and To=3 gives {0,2,3,1,4}, so new row 3 holds old row 1. To must not exceed
    // rowCount()-1.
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

void TEntryListModel::ReplaceEntries(std::vector<TRepositoryEntry> Entries) {
    // Every per-row record is dropped inside the reset, since the new entries share no rows with
    // the old ones. ApplyOrder is told not to announce because the reset already tells the views.
    Reset([&]() {
        FEntries = std::move(Entries);
        FFolded.Clear();
        FFolding = false;
        FMissing.clear();
        FChecked = false;
        FMissingCount = 0;
        FBrokenLinks.clear();
        FLinksChecked = FLinkCheckComplete = false;
        FBrokenLinkCount = 0;
        FArrived.clear();
        FArrivedRows.clear();
        ApplyOrder(SortedOrder(), false);
    });
}

// The rows in sort order, Order[new row] = old row.
std::vector<int> TEntryListModel::SortedOrder() const {
    // The views point into the entries' texts and stay valid only because nothing changes FEntries
    // before the sort returns.
    std::vector<std::string_view> Texts(FEntries.size());
    for (size_t Row = 0; Row < FEntries.size(); ++Row)
        Texts[Row] = ColumnText(FEntries[Row], FSortColumn);
    return EntryOrder::SortedOrder(Texts, FSortOrder == Qt::DescendingOrder);
}

void TEntryListModel::ApplyOrder(const std::vector<int> &Order, bool Announce) {
    // When EntryOrder::KeepsEveryRow holds for Order, no signal is sent and no record is touched.
    if (EntryOrder::KeepsEveryRow(Order)) return;
    if (Announce) emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // The entries, the folded texts and the marks must be reordered by the same Order, or rows
    // would get another row's find text or mark.
    EntryOrder::Reorder(FEntries, Order);
    if (FFolding) FFolded.Reorder(Order);
    if (FChecked) EntryOrder::Reorder(FMissing, Order);
    if (!Announce && FArrivedRows.empty()) return;
    // NewRows inverts Order. For example, Order={2,0,1} gives NewRow={1,2,0}, meaning old row 0 is
    // now row 1.
    const std::vector<int> NewRow = EntryOrder::NewRows(Order);
    const int Count = static_cast<int>(Order.size());
    // Arrived rows past the end are left as they are and are resolved by GUID in TakeArrived.
    for (int &Row : FArrivedRows)
        if (Row < Count) Row = NewRow[Row];
    if (!Announce) return;
    const QModelIndexList From = persistentIndexList();
    QModelIndexList To;
    To.reserve(From.size());
    for (const QModelIndex &I : From)
        To.append(I.row() < Count ? index(NewRow[I.row()], I.column()) : QModelIndex());
    changePersistentIndexList(From, To);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void TEntryListModel::AppendEntry(TRepositoryEntry Entry) {
    const int Row = rowCount();
    beginInsertRows({}, Row, Row);
    // Recorded before the push, while Entry has not yet been moved from.
    Arrived(Entry, Row);
    FEntries.push_back(std::move(Entry));
    if (FFolding) FFolded.Append(FoldedTexts(FEntries.back()));
    // The placeholder mark must exist before TrackFile indexes it. TrackFile then tests the file
    // and counts it.
    if (FChecked) FMissing.push_back(0);
    TrackFile(Row);
    endInsertRows();
}

void TEntryListModel::ReplaceEntry(int Row, TRepositoryEntry Entry) {
    // Read before the replace, so that FileFound fires only when a missing row now names an
    // existing file.
    const bool WasMissing = Missing(Row);
    FEntries[Row] = std::move(Entry);
    if (FFolding) FFolded.Replace(Row, FoldedTexts(FEntries[Row]));
    TrackFile(Row);
    // No roles are given, so listeners treat the row's texts as changed.
    emit dataChanged(index(Row, 0), index(Row, ColumnCount - 1));
    if (WasMissing && !Missing(Row)) emit FileFound(Row);
}

void TEntryListModel::Arrived(const TRepositoryEntry &Entry, int Row) {
    FArrived.push_back(Entry.GUID);
    FArrivedRows.push_back(Row);
}

std::vector<int> TEntryListModel::TakeArrived() {
    // The recorded rows serve only as hints. Entries that were deleted since are left out, and the
    // result is ascending with no duplicates.
    std::vector<int> Rows = RowsOf(FArrived, FArrivedRows);
    FArrived.clear();
    FArrivedRows.clear();
    return Rows;
}

void TEntryListModel::TrackFile(int Row) {
    if (!FChecked) return;
    const char Gone = DocumentFiles::FileExists(FEntries[Row].LocalFile) ? 0 : 1;
    // Gone - FMissing[Row] is -1, 0 or +1. For example, a row marked 1 whose file now exists
    // lowers the count by one.
    FMissingCount += Gone - FMissing[Row];
    FMissing[Row] = Gone;
}

void TEntryListModel::AppendFoldedTexts(std::string &Out, const TRepositoryEntry &Entry) {
    for (int Column = 0; Column < ColumnCount; ++Column) {
        AppendFindFolded(Out, ColumnText(Entry, Column));
        // Each column's text is followed by a line break, which no text holds, so a needle without
        // one cannot match across two columns.
        Out += '\n';
    }
}

std::string TEntryListModel::FoldedTexts(const TRepositoryEntry &Entry) {
    std::string Folded;
    AppendFoldedTexts(Folded, Entry);
    return Folded;
}

std::string_view TEntryListModel::FoldedText(int Row) {
    FoldTexts();
    return FFolded.Text(Row);
}

void TEntryListModel::FoldTexts() {
    // Built once. Afterwards every append, replace, take, insert and reorder keeps FFolded
    // current.
    if (FFolding) return;
    FFolded.Clear();
    FFolding = true;
    std::string Folded;
    for (const TRepositoryEntry &E : FEntries) {
        Folded.clear();
        AppendFoldedTexts(Folded, E);
        FFolded.Append(Folded);
    }
}

void TEntryListModel::CheckFiles() {
    FMissing.assign(FEntries.size(), 0);
    FChecked = true;
    // A new round makes marks held by taken rows out of date, so InsertRows tests those rows
    // again.
    ++FCheckRound;
    FMissingCount = 0;
    for (const auto &[First, Last] : MissingFileRanges(FEntries)) {
        // The ranges are inclusive, hence Last + 1.
        std::fill(FMissing.begin() + First, FMissing.begin() + Last + 1, 1);
        FMissingCount += Last - First + 1;
    }
    // One signal rather than a change of every row, which the filter and the view would each walk.
    emit MarksChanged();
}

std::vector<std::pair<int, int>> TEntryListModel::MissingRanges() const {
    std::vector<std::pair<int, int>> Ranges;
    if (!FChecked) return Ranges;
    for (int Row = 0; Row < rowCount(); ++Row)
        if (FMissing[Row]) AddRowToRanges(Ranges, Row);
    return Ranges;
}

void TEntryListModel::SetBrokenLinks(std::unordered_map<std::string, std::string> Broken, bool Complete) {
    FBrokenLinks = std::move(Broken);
    FLinksChecked = true;
    FLinkCheckComplete = Complete;
    FBrokenLinkCount = 0;
    // The count is taken from the rows as they are now and is not updated by later edits.
    for (const auto &[First, Last] : BrokenLinkRanges())
        FBrokenLinkCount += Last - First + 1;
    emit MarksChanged();
}

std::vector<std::pair<int, int>> TEntryListModel::BrokenLinkRanges() const {
    std::vector<std::pair<int, int>> Ranges;
    if (FBrokenLinks.empty()) return Ranges;
    for (int Row = 0; Row < rowCount(); ++Row)
        if (FBrokenLinks.count(FEntries[Row].URL)) AddRowToRanges(Ranges, Row);
    return Ranges;
}

// Many scattered rows are told as one reset: removing or inserting them range by range costs the
// views far more.
TEntryListModel::TTakenRows TEntryListModel::TakeRows(const std::vector<int> &Rows) {
    // CheckRound stays -1 when no check has run, which never equals a real round.
    TTakenRows Taken;
    Taken.Entries.reserve(Rows.size());
    if (FChecked) {
        Taken.Missing.reserve(Rows.size());
        Taken.CheckRound = FCheckRound;
    }
    Reset([&]() {
        for (int Row : Rows) {
            // The entries are moved out before EraseRows drops their now-empty slots. Rows must be
            // ascending, as the erase and the matching merge expect.
            Taken.Entries.push_back(std::move(FEntries[Row]));
            if (FChecked) {
                Taken.Missing.push_back(FMissing[Row]);
                FMissingCount -= FMissing[Row];
            }
        }
        EntryOrder::EraseRows(FEntries, Rows);
        if (FFolding) Taken.Folded = FFolded.Take(Rows);
        if (FChecked) EntryOrder::EraseRows(FMissing, Rows);
    });
    return Taken;
}

void TEntryListModel::InsertRows(const std::vector<int> &Rows, TTakenRows Taken) {
    const size_t Count = Taken.Entries.size();
    // The rows put back are where Rows says, or appended past the end.
    const int Total = rowCount() + static_cast<int>(Count);
    // Clamps each row so that the last ones append. For example, with 3 rows now, Count 2 and
    // Rows={5,9}: Total=5, so the entries land at rows 3 and 4.
    auto RowOf = [&](size_t I) { return std::min(Rows[I], Total - static_cast<int>(Count - I)); };
    for (size_t I = 0; I < Count; ++I)
        Arrived(Taken.Entries[I], RowOf(I));
    // Marks are reused only if they come from the current check round and one exists per entry.
    const bool KnowMarks = FChecked && Taken.CheckRound == FCheckRound && Taken.Missing.size() == Count;
    // Rows taken before the texts were folded carry none, so their texts are folded here.
    if (FFolding && Taken.Folded.size() != Count) {
        Taken.Folded.clear();
        for (const TRepositoryEntry &E : Taken.Entries)
            Taken.Folded.push_back(FoldedTexts(E));
    }
    Reset([&]() {
        EntryOrder::MergeRows(FEntries, Rows, std::move(Taken.Entries));
        if (FFolding) FFolded.Merge(Rows, Taken.Folded);
        if (FChecked) {
            if (KnowMarks)
                FMissingCount += static_cast<int>(std::count(Taken.Missing.begin(), Taken.Missing.end(), 1));
            // Unknown marks are merged as 0 and then set by TrackFile, which also adds them to
            // FMissingCount.
            EntryOrder::MergeRows(FMissing, Rows,
                                  KnowMarks ? std::move(Taken.Missing) : std::vector<char>(Count, 0));
        }
        if (!FChecked || KnowMarks) return;
        for (size_t I = 0; I < Count; ++I)
            TrackFile(RowOf(I));
    });
}

std::vector<int> TEntryListModel::RowsOf(const std::vector<std::string> &GUIDs,
                                         const std::vector<int> &Hints) const {
    std::vector<int> Rows;
    Rows.reserve(GUIDs.size());
    std::unordered_map<std::string, int> FirstRow; // built when a hint of many misses
    for (size_t I = 0; I < GUIDs.size(); ++I) {
        const int Hint = I < Hints.size() ? Hints[I] : -1;
        // A hint that still holds its GUID is used without a search.
        if (Hint >= 0 && Hint < rowCount() && FEntries[Hint].GUID == GUIDs[I]) {
            Rows.push_back(Hint);
            continue;
        }
        // For few GUIDs, a linear scan per miss is cheaper than building a map of every row.
        if (GUIDs.size() < 16) {
            const auto Found = std::find_if(FEntries.begin(), FEntries.end(),
                                            [&](const TRepositoryEntry &E) { return E.GUID == GUIDs[I]; });
            if (Found != FEntries.end()) Rows.push_back(static_cast<int>(Found - FEntries.begin()));
            continue;
        }
        // Filled from the last row to the first, so that the first row of a repeated GUID wins.
        // For example, rows 7 and then 2 leave 2.
        if (FirstRow.empty())
            for (int Row = rowCount() - 1; Row >= 0; --Row)
                FirstRow[FEntries[Row].GUID] = Row;
        const auto Found = FirstRow.find(GUIDs[I]);
        if (Found != FirstRow.end()) Rows.push_back(Found->second);
    }
    // The result may be shorter than GUIDs, because missing GUIDs are dropped and GUIDs that
    // resolve to the same row are merged.
    std::sort(Rows.begin(), Rows.end());
    Rows.erase(std::unique(Rows.begin(), Rows.end()), Rows.end());
    return Rows;
}
