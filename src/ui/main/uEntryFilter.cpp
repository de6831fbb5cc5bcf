#include "uEntryFilter.h"

#include "uAsciiText.h"
#include "uEntryListModel.h"
#include "uUiCommon.h"

#include <string_view>

TEntryFilterModel::TEntryFilterModel(TEntryListModel *Source, QObject *Parent)
    : QSortFilterProxyModel(Parent), FSource(Source) {
    // Connected before the proxy's own handlers, which ask filterAcceptsRow about the new rows.
    auto Stale = [this]() { FStale = true; };
    connect(Source, &QAbstractItemModel::rowsInserted, this, Stale);
    connect(Source, &QAbstractItemModel::rowsRemoved, this, Stale);
    connect(Source, &QAbstractItemModel::rowsMoved, this, Stale);
    connect(Source, &QAbstractItemModel::modelReset, this, Stale);
    connect(Source, &QAbstractItemModel::layoutChanged, this, Stale);
    connect(Source, &QAbstractItemModel::dataChanged, this, Stale);
    setSourceModel(Source);
}

void TEntryFilterModel::sort(int Column, Qt::SortOrder Order) {
    FSource->sort(Column, Order);
}

QModelIndex TEntryFilterModel::parent(const QModelIndex &) const {
    return {};
}

Qt::ItemFlags TEntryFilterModel::flags(const QModelIndex &Index) const {
    return FSource->flags(Index.isValid() ? FSource->index(0, 0) : QModelIndex());
}

void TEntryFilterModel::SetFindText(const QString &Text) {
    std::string Needle = AsciiText::Lower(S(Text));
    if (Needle == FNeedle) return;
    const bool Narrow = !FNeedle.empty() && !FStale && Needle.find(FNeedle) != std::string::npos;
    FNeedle = std::move(Needle);
    if (!FNeedle.empty()) {
        if (FStale) Refresh();
        Match(Narrow);
    }
    // A layout change rather than a refilter: the view lays out its rows once instead of once for
    // every range of rows that came or went.
    invalidate();
}

void TEntryFilterModel::Prepare() {
    if (FStale) Refresh();
}

int TEntryFilterModel::SourceRow(int Row) const {
    if (!Filtering()) return Row;
    return mapToSource(index(Row, 0)).row();
}

bool TEntryFilterModel::filterAcceptsRow(int SourceRow, const QModelIndex &) const {
    if (FNeedle.empty()) return true;
    if (FStale) {
        Refresh();
        Match(false);
    }
    return SourceRow < static_cast<int>(FMatches.size()) && FMatches[SourceRow];
}

void TEntryFilterModel::Refresh() const {
    const int Count = FSource->rowCount();
    FHaystack.clear();
    FStarts.assign(1, 0);
    FStarts.reserve(Count + 1);
    for (int Row = 0; Row < Count; ++Row) {
        const RepositoryEntry &Entry = FSource->Entry(Row);
        for (int Column = 0; Column < TEntryListModel::ColumnCount; ++Column) {
            FHaystack += TEntryListModel::ColumnText(Entry, Column);
            FHaystack += '\n';
        }
        FStarts.push_back(FHaystack.size());
    }
    for (char &C : FHaystack)
        C = AsciiText::LowerChar(C);
    FStale = false;
}

// Narrow: only the rows that matched a shorter text contained in this one can match it.
void TEntryFilterModel::Match(bool Narrow) const {
    const std::string_view Hay(FHaystack);
    const size_t Count = FStarts.size() - 1;
    if (Narrow) {
        for (size_t Row = 0; Row < Count; ++Row)
            if (FMatches[Row])
                FMatches[Row] = Hay.substr(FStarts[Row], FStarts[Row + 1] - FStarts[Row]).find(FNeedle) !=
                                std::string_view::npos;
        return;
    }
    FMatches.assign(Count, 0);
    // The needle holds no line break, so a hit never spans two columns or two entries.
    size_t Row = 0;
    for (size_t At = Hay.find(FNeedle); At != std::string_view::npos; At = Hay.find(FNeedle, At)) {
        while (FStarts[Row + 1] <= At)
            ++Row;
        FMatches[Row] = 1;
        At = FStarts[Row + 1];
    }
}
