#include "uEntryListModel.h"

#include "uContentCommands.h"
#include "uPictures.h"
#include "uUiCommon.h"

#include <QCollator>
#include <QCollatorSortKey>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <numeric>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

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

namespace {
// Eight bytes with the letters A to Z turned to lower case, all at once.
inline uint64_t FoldAscii8(uint64_t X) {
    constexpr uint64_t Ones = 0x0101010101010101ULL, High = 0x8080808080808080ULL;
    const uint64_t Low7 = X & ~High;
    const uint64_t AboveZ = Low7 + Ones * (0x7F - 'Z'); // high bit: byte > 'Z'
    const uint64_t FromA = Low7 + Ones * (0x80 - 'A');  // high bit: byte >= 'A'
    const uint64_t Upper = (FromA ^ AboveZ) & ~X & High;
    return X | (Upper >> 2);
}

inline int FoldAscii(unsigned char C) {
    return C >= 'A' && C <= 'Z' ? C + ('a' - 'A') : C;
}

// Byte order with the letters A to Z folded to lower case: the order under the C locale, which
// has no collation of its own. Needs no key.
int CompareFoldingAscii(std::string_view A, std::string_view B) {
    const size_t Common = std::min(A.size(), B.size());
    size_t I = 0;
    for (; I + 8 <= Common; I += 8) {
        uint64_t X, Y;
        std::memcpy(&X, A.data() + I, 8);
        std::memcpy(&Y, B.data() + I, 8);
        if (X != Y && FoldAscii8(X) != FoldAscii8(Y)) break;
    }
    for (; I < Common; ++I) {
        const int X = FoldAscii(static_cast<unsigned char>(A[I])),
                  Y = FoldAscii(static_cast<unsigned char>(B[I]));
        if (X != Y) return X < Y ? -1 : 1;
    }
    return A.size() < B.size() ? -1 : A.size() > B.size() ? 1 : 0;
}

// True when a sample of Texts repeats enough to make one key per distinct text pay.
bool RepeatsTexts(const std::vector<const std::string *> &Texts) {
    const size_t Samples = std::min<size_t>(Texts.size(), 512);
    std::unordered_set<std::string_view> Seen;
    for (size_t I = 0; I < Samples; ++I)
        Seen.insert(*Texts[I * Texts.size() / Samples]);
    return Seen.size() * 4 < Samples * 3;
}

// Ranks Texts by their keys: equal keys share a rank, ranks ascend with the keys.
template <typename TKey, typename TMakeKey, typename TCompare>
std::vector<int> RankTexts(const std::vector<const std::string *> &Texts, TMakeKey MakeKey,
                           TCompare Compare) {
    const int Count = static_cast<int>(Texts.size());
    std::vector<int> Ranks(Count);
    std::vector<TKey> Keys;
    if (RepeatsTexts(Texts)) { // columns such as Author or Category: one key per distinct text
        std::unordered_map<std::string_view, int> Distinct;
        for (int Row = 0; Row < Count; ++Row) {
            const auto Found = Distinct.try_emplace(*Texts[Row], static_cast<int>(Keys.size()));
            if (Found.second) Keys.push_back(MakeKey(*Texts[Row]));
            Ranks[Row] = Found.first->second;
        }
    } else {
        Keys.reserve(Count);
        for (int Row = 0; Row < Count; ++Row) {
            Keys.push_back(MakeKey(*Texts[Row]));
            Ranks[Row] = Row;
        }
    }
    std::vector<int> ByKey(Keys.size());
    std::iota(ByKey.begin(), ByKey.end(), 0);
    std::sort(ByKey.begin(), ByKey.end(), [&](int A, int B) { return Compare(Keys[A], Keys[B]) < 0; });
    std::vector<int> RankOfKey(Keys.size());
    int Rank = -1;
    for (size_t I = 0; I < ByKey.size(); ++I) {
        if (I == 0 || Compare(Keys[ByKey[I - 1]], Keys[ByKey[I]]) != 0) ++Rank;
        RankOfKey[ByKey[I]] = Rank;
    }
    for (int &R : Ranks)
        R = RankOfKey[R];
    return Ranks;
}
} // namespace

// Case-insensitive and locale-aware: the user's collation; under the C locale byte order.
std::vector<int> TEntryListModel::TextRanks() const {
    std::vector<const std::string *> Texts(FRowCount);
    for (int Row = 0; Row < FRowCount; ++Row)
        Texts[Row] = &ColumnText(FEntries[Row], FSortColumn);
    QCollator Collator;
    Collator.setCaseSensitivity(Qt::CaseInsensitive);
    if (Collator.locale().language() == QLocale::C)
        return RankTexts<std::string_view>(
            Texts, [](const std::string &Text) { return std::string_view(Text); }, CompareFoldingAscii);
    return RankTexts<QCollatorSortKey>(
        Texts, [&Collator](const std::string &Text) { return Collator.sortKey(Q(Text)); },
        [](const QCollatorSortKey &A, const QCollatorSortKey &B) { return A.compare(B); });
}

// The rows in sort order, Order[new row] = old row; rows of equal text keep their order.
std::vector<int> TEntryListModel::SortedOrder() const {
    const int Count = FRowCount;
    std::vector<int> Order(Count);
    if (Count < 2) {
        std::iota(Order.begin(), Order.end(), 0);
        return Order;
    }
    std::vector<int> Ranks = TextRanks();
    const int RankCount = *std::max_element(Ranks.begin(), Ranks.end()) + 1;
    if (FSortOrder == Qt::DescendingOrder)
        for (int &R : Ranks)
            R = RankCount - 1 - R;
    // A counting sort by rank: linear and stable.
    std::vector<int> Start(RankCount + 1, 0);
    for (int R : Ranks)
        ++Start[R + 1];
    std::partial_sum(Start.begin(), Start.end(), Start.begin());
    for (int Row = 0; Row < Count; ++Row)
        Order[Start[Ranks[Row]]++] = Row;
    return Order;
}

void TEntryListModel::ApplyOrder(const std::vector<int> &Order, bool Announce) {
    const int Count = static_cast<int>(Order.size());
    bool Unchanged = true;
    for (int I = 0; I < Count && Unchanged; ++I)
        Unchanged = Order[I] == I;
    if (Unchanged) return;
    if (Announce) emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Permuted in place, cycle by cycle: no second copy of a large document.
    std::vector<char> Placed(Count, 0);
    for (int First = 0; First < Count; ++First) {
        if (Placed[First]) continue;
        RepositoryEntry Held = std::move(FEntries[First]);
        int Slot = First;
        while (Order[Slot] != First) {
            FEntries[Slot] = std::move(FEntries[Order[Slot]]);
            Placed[Slot] = 1;
            Slot = Order[Slot];
        }
        FEntries[Slot] = std::move(Held);
        Placed[Slot] = 1;
    }
    if (!Announce) return;
    std::vector<int> NewRow(Count);
    for (int I = 0; I < Count; ++I)
        NewRow[Order[I]] = I;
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
