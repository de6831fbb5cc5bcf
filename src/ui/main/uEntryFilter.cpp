#include "uEntryFilter.h"

#include "uEntryListModel.h"
#include "uUiCommon.h"

#include <algorithm>
#include <string_view>

TEntryFilterModel::TEntryFilterModel(TEntryListModel *Source, QObject *Parent)
    : QSortFilterProxyModel(Parent), FSource(Source) {
    // Connected before the proxy's own handlers, which ask filterAcceptsRow about the rows.
    auto Stale = [this]() { FStale = true; };
    connect(Source, &QAbstractItemModel::rowsRemoved, this, Stale);
    connect(Source, &QAbstractItemModel::rowsMoved, this, Stale);
    connect(Source, &QAbstractItemModel::modelReset, this, Stale);
    connect(Source, &QAbstractItemModel::layoutChanged, this, Stale);
    connect(Source, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex &, int First, int Last) {
                if (FStale || FNeedle.empty() || First != static_cast<int>(FMatches.size())) {
                    FStale = true;
                    return;
                }
                for (int Row = First; Row <= Last; ++Row)
                    FMatches.push_back(MatchRow(Row));
            });
    connect(Source, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &TopLeft, const QModelIndex &BottomRight, const QList<int> &Roles) {
                const bool Texts = Roles.isEmpty() || Roles.contains(Qt::DisplayRole);
                if (FStale || FNeedle.empty() || !Texts) return;
                for (int Row = TopLeft.row(); Row <= BottomRight.row(); ++Row)
                    FMatches[Row] = MatchRow(Row);
            });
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
    std::string Needle = FindFolded(S(Text));
    if (Needle == FNeedle) return;
    const bool Narrow = !FNeedle.empty() && !FStale && Needle.find(FNeedle) != std::string::npos;
    FNeedle = std::move(Needle);
    if (!FNeedle.empty()) Match(Narrow);
    // A layout change rather than a refilter: the view lays out its rows once instead of once for
    // every range of rows that came or went.
    invalidate();
}

void TEntryFilterModel::SetOnlyMissing(bool Only) {
    if (Only == FOnlyMissing) return;
    FOnlyMissing = Only;
    invalidate();
}

void TEntryFilterModel::Prepare() {
    FSource->FoldTexts();
}

int TEntryFilterModel::SourceRow(int Row) const {
    if (!Filtering()) return Row;
    return mapToSource(index(Row, 0)).row();
}

bool TEntryFilterModel::filterAcceptsRow(int SourceRow, const QModelIndex &) const {
    if (FOnlyMissing && !FSource->Missing(SourceRow)) return false;
    if (FNeedle.empty()) return true;
    if (FStale) Match(false);
    return SourceRow < static_cast<int>(FMatches.size()) && FMatches[SourceRow];
}

bool TEntryFilterModel::MatchRow(int Row) const {
    return FSource->FoldedText(Row).find(FNeedle) != std::string::npos;
}

// Narrow: only the rows that matched a shorter text contained in this one can match it. When
// many still do, one search through every text in the order they lie in memory beats looking up
// each row's text.
void TEntryFilterModel::Match(bool Narrow) const {
    const int Count = FSource->rowCount();
    if (Narrow && std::count(FMatches.begin(), FMatches.end(), 1) * 8 < Count) {
        for (int Row = 0; Row < Count; ++Row)
            if (FMatches[Row]) FMatches[Row] = MatchRow(Row);
    } else {
        std::vector<char> Found(Count, 0);
        FSource->ForEachContaining(FNeedle, [&Found](int Row) { Found[Row] = 1; });
        if (Narrow)
            for (int Row = 0; Row < Count; ++Row)
                FMatches[Row] = static_cast<char>(FMatches[Row] & Found[Row]);
        else
            FMatches.swap(Found);
    }
    FStale = false;
}
