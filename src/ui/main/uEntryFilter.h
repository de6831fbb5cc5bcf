// The entry list's find filter: sits between the entry model and the view, shows the rows whose
// texts contain the find text with Unicode case folding (and, when asked, only the rows marked
// missing), and leaves sorting to the entry model, so the shown order stays the document's order.
#pragma once

#include <QSortFilterProxyModel>

#include <string>
#include <vector>

class TEntryListModel;

class TEntryFilterModel : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit TEntryFilterModel(TEntryListModel *Source, QObject *Parent = nullptr);

    // Shows the rows that contain Text in any column; an empty text shows every row.
    void SetFindText(const QString &Text);
    // Shows only the rows Check Files marked missing, or lifts that limit.
    void SetOnlyMissing(bool Only);
    bool OnlyMissing() const { return FOnlyMissing; }
    // Gathers the texts a find searches, so that the first keystroke need not.
    void Prepare();
    bool Filtering() const { return !FNeedle.empty() || FOnlyMissing; }
    // The document row behind a shown row.
    int SourceRow(int Row) const;

    // Sorts the entries themselves; the filter keeps their order.
    void sort(int Column, Qt::SortOrder Order = Qt::AscendingOrder) override;
    // Every row is top-level. Answered without the proxy's mapping: a selection of many ranges asks
    // it for every range each time it tests a cell.
    QModelIndex parent(const QModelIndex &Child) const override;
    using QSortFilterProxyModel::parent;
    // The entry model's flags, which are the same for every row; answered without the mapping for
    // the same reason.
    Qt::ItemFlags flags(const QModelIndex &Index) const override;

protected:
    bool filterAcceptsRow(int SourceRow, const QModelIndex &SourceParent) const override;

private:
    void Match(bool Narrow) const;
    bool MatchRow(int Row) const;

    TEntryListModel *FSource;
    std::string FNeedle; // the find text, folded as FindFolded folds
    bool FOnlyMissing = false;
    mutable std::vector<char> FMatches; // by document row
    mutable bool FStale = true;         // rows came, went or moved since FMatches was made
};
