// The look and behaviour of the entry list: a report view with grid lines, whole-row multiple
// selection that stays visible without the focus, and click-to-sort headers.
#pragma once

#include <QTreeView>

#include <vector>

class QAbstractItemModel;

// The list's view. Paints which rows are selected from a table of rows made once per change of
// the selection or the rows: Qt tests each painted cell against every selected range, which costs
// a noticeable pause per paint once Check Files or an undo has selected thousands of scattered rows.
class TEntryListView : public QTreeView {
    Q_OBJECT
public:
    using QTreeView::QTreeView;
    void setModel(QAbstractItemModel *Model) override;
    void setSelectionModel(QItemSelectionModel *Selection) override;

protected:
    void drawRow(QPainter *Painter, const QStyleOptionViewItem &Option,
                 const QModelIndex &Index) const override;

private:
    void Forget() { FRowsStale = true; }
    // Remakes FSelectedRows when stale; false when the selection is not whole rows, which the
    // table cannot tell.
    bool KnowSelectedRows() const;

    mutable std::vector<char> FSelectedRows; // by shown row
    mutable bool FRowsStale = true;
    mutable bool FWholeRows = true;
};

extern const char *const EntryListHint; // the list's tooltip

// Puts Model (the entry model or a view of it) into View and sorts it by Title, ascending.
void ConfigureEntryList(QTreeView *View, QAbstractItemModel *Model);
