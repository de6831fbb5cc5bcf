// The entry list's model: one row per entry of the document, a column for each entry field with a
// caption, sorted by reordering the entries themselves so that the shown order is the saved order.
#pragma once

#include "uEntryFields.h"
#include "uFoldedTexts.h"
#include "uRepository.h"

#include <QAbstractTableModel>
#include <QIcon>

#include <string>
#include <unordered_map>
#include <vector>

class TEntryListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // The columns the window names, in the order of EntryFields.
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
    static constexpr int ColumnCount = EntryColumnCount();

    // Entries is the document's entry sequence; it must outlive the model.
    explicit TEntryListModel(std::vector<TRepositoryEntry> &Entries, QObject *Parent = nullptr);

    static QString ColumnCaption(int Column);
    static int ColumnWidth(int Column);
    static const TEntryText &ColumnText(const TRepositoryEntry &Entry, int Column);

    int rowCount(const QModelIndex &Parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &Parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &Index, int Role = Qt::DisplayRole) const override;
    QVariant headerData(int Section, Qt::Orientation Orientation, int Role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &Index) const override;

    // Makes Column the sort column and reorders the entries (a stable, case-insensitive,
    // locale-aware sort); the selection follows its rows.
    void sort(int Column, Qt::SortOrder Order = Qt::AscendingOrder) override;
    int SortColumn() const { return FSortColumn; }
    Qt::SortOrder SortOrder() const { return FSortOrder; }

    // The owner's operations: each changes the document's entries and tells the views as it does,
    // so rowCount() is always the document's size. Only ReplaceEntries and sorting reorder.
    // Takes Entries as the whole list (a load, New), sorted.
    void ReplaceEntries(std::vector<TRepositoryEntry> Entries);
    void AppendEntry(TRepositoryEntry Entry);
    void ReplaceEntry(int Row, TRepositoryEntry Entry);
    // Rows taken out of the list: their entries in row order, with what the list knew of them, so
    // that putting them back need not fold their texts or test their files again.
    struct TTakenRows {
        std::vector<TRepositoryEntry> Entries;
        std::vector<std::string> Folded; // empty unless the texts were folded
        std::vector<char> Missing;       // the marks of check CheckRound, or empty
        int CheckRound = -1;
    };
    // Removes the rows (ascending, each valid) in one pass.
    TTakenRows TakeRows(const std::vector<int> &Rows);
    // Puts Taken back so that Taken.Entries[I] lands at Rows[I] (ascending); rows past the end
    // append. Their marks are kept when no Check Files ran since they were taken.
    void InsertRows(const std::vector<int> &Rows, TTakenRows Taken);
    // Sorts again by the current sort column and order, after an append or a replaced entry.
    void Resort();
    // Moves the entry at row From to row To, the others keeping their order; the selection follows.
    void MoveRow(int From, int To);

    // The row of each GUID, ascending: Hints[I] when that row holds GUIDs[I], else the first row
    // with that GUID; a GUID no row holds is left out.
    std::vector<int> RowsOf(const std::vector<std::string> &GUIDs, const std::vector<int> &Hints) const;
    const TRepositoryEntry &Entry(int Row) const { return FEntries[Row]; }

    // Row's column texts as find compares them (FindFolded), joined by line breaks. Made for every
    // row at the first call after a load or New and kept in step with the entries from then on.
    std::string_view FoldedText(int Row);
    // Makes the folded texts now, so that the first keystroke of a find need not.
    void FoldTexts();
    // Calls Found(row) for each row whose folded texts contain Needle (folded), in no order.
    template <typename F> void ForEachContaining(std::string_view Needle, F Found) {
        FoldTexts();
        FFolded.ForEachContaining(Needle, Found);
    }

    // Check Files: tests every row's local file and marks the rows whose file is missing. The
    // marks stay in step with the entries: an added or changed row is tested again, a deleted one
    // takes its mark with it; a load or New clears them.
    void CheckFiles();
    bool Checked() const { return FChecked; }
    bool Missing(int Row) const { return FChecked && FMissing[Row]; }
    // How many rows are marked missing; 0 before Check Files.
    int MissingCount() const { return FMissingCount; }
    // The marked rows as ranges [first, last], ascending.
    std::vector<std::pair<int, int>> MissingRanges() const;

    // Check Links: the reason each broken download URL failed, by URL, shown as the tooltip of the
    // rows with that URL while it stays theirs. Complete is false for a check that was cancelled.
    // A load or New clears them.
    void SetBrokenLinks(std::unordered_map<std::string, std::string> Broken, bool Complete);
    bool LinksChecked() const { return FLinksChecked; }
    bool LinkCheckComplete() const { return FLinkCheckComplete; }
    // The rows whose URL the last Check Links found broken, as ranges [first, last], ascending.
    std::vector<std::pair<int, int>> BrokenLinkRanges() const;
    // How many rows had a broken URL when Check Links ended.
    int BrokenLinkCount() const { return FBrokenLinkCount; }

    // The rows (ascending) of the entries added or put back since the last call (Add, a drop, an
    // undo of a Delete, a redo of an Add), for the window to select them; a load or New forgets them.
    std::vector<int> TakeArrived();

signals:
    // Row, marked missing, was changed to name a file that exists.
    void FileFound(int Row);
    // Check Files marked the rows anew.
    void MarksChanged();

private:
    // Tests the file of Row again when the rows are marked.
    void TrackFile(int Row);
    void Arrived(const TRepositoryEntry &Entry, int Row);
    // Entry's column texts as find compares them, joined by line breaks, which no text holds.
    static void AppendFoldedTexts(std::string &Out, const TRepositoryEntry &Entry);
    static std::string FoldedTexts(const TRepositoryEntry &Entry);
    std::vector<int> SortedOrder() const;
    // Order[new row] = old row; Announce: tell the views (outside a reset).
    void ApplyOrder(const std::vector<int> &Order, bool Announce);
    // Runs Change, which may replace the entries wholesale, inside a reset of the views.
    template <typename F> void Reset(F Change);

    std::vector<TRepositoryEntry> &FEntries;
    int FSortColumn = colTitle;
    Qt::SortOrder FSortOrder = Qt::AscendingOrder;
    TFoldedTexts FFolded; // while FFolding
    bool FFolding = false;
    std::vector<char> FMissing; // by row, while FChecked
    bool FChecked = false;
    int FCheckRound = 0; // counts the checks, so that marks taken out can tell theirs from later ones
    int FMissingCount = 0;
    std::vector<std::string> FArrived;
    std::vector<int> FArrivedRows; // where each arrived, which later sorts may have changed
    std::unordered_map<std::string, std::string> FBrokenLinks; // reason by URL
    bool FLinksChecked = false, FLinkCheckComplete = false;
    int FBrokenLinkCount = 0;
    QIcon FMissingPicture;
    QIcon FKindPictures[3]; // indexed by TEntryIcon
    QIcon FNoPicture;       // transparent, so titles without a picture line up with the others
};
