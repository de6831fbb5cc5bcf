// The entry list's model: one row per entry of the document, eight columns, sorted by reordering
// the entries themselves so that the shown order is the saved order.
#pragma once

#include "uRepository.h"

#include <QAbstractTableModel>
#include <QIcon>

#include <vector>

class TEntryListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum TColumn {
        colTitle,
        colAuthor,
        colSubject,
        colSummary,
        colCategory,
        colSubCategory,
        colURL,
        colLocalFile
    };
    static constexpr int ColumnCount = 8;

    // Entries is the document's entry sequence; it must outlive the model.
    explicit TEntryListModel(std::vector<RepositoryEntry> &Entries, QObject *Parent = nullptr);

    static QString ColumnCaption(int Column);
    static int ColumnWidth(int Column);
    static const std::string &ColumnText(const RepositoryEntry &Entry, int Column);

    int rowCount(const QModelIndex &Parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &Parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &Index, int Role = Qt::DisplayRole) const override;
    QVariant headerData(int Section, Qt::Orientation Orientation, int Role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &Index) const override;

    // Makes Column the sort column and reorders the entries (a stable, case-insensitive,
    // locale-aware sort); the selection follows its rows.
    void sort(int Column, Qt::SortOrder Order = Qt::AscendingOrder) override;
    // Sorts again by the current sort column and order.
    void Resort();
    int SortColumn() const { return FSortColumn; }
    Qt::SortOrder SortOrder() const { return FSortOrder; }

    // Shows the entries anew, sorted; for after they were replaced wholesale (a load).
    void Reload();
    // Brackets a wholesale change of the entries (New, a load).
    void BeginReplace();
    void EndReplace();
    void AppendEntry(RepositoryEntry Entry);
    // Announces entries that were appended behind the model's back (after OldCount).
    void EntriesAppended(int OldCount);
    void EntryChanged(int Row);
    // Removes the rows in one pass.
    void DeleteRows(const std::vector<int> &Rows);
    const RepositoryEntry &Entry(int Row) const { return FEntries[Row]; }
    RepositoryEntry &Entry(int Row) { return FEntries[Row]; }

private:
    std::vector<int> SortedOrder() const;
    // Order[new row] = old row; Announce: tell the views (outside a reset).
    void ApplyOrder(const std::vector<int> &Order, bool Announce);

    std::vector<RepositoryEntry> &FEntries;
    int FRowCount = 0; // the count the views know, so appends behind our back stay unseen
    int FSortColumn = colTitle;
    Qt::SortOrder FSortOrder = Qt::AscendingOrder;
    QIcon FKindPictures[3]; // indexed by TEntryIcon
};
