/*
 * Paints and configures the entry list: a flat, sortable report view with whole-row extended
 * selection and a grid drawn by a delegate. TEntryListView caches which top-level rows are
 * selected in a per-row table, rebuilt lazily the first time a row is painted after the model, its
 * rows or the selection change, since every such signal only marks the table stale. drawRow reads
 * selection state from that table and paints each visible cell itself. It falls back to
 * QTreeView's painting for child rows and for any selection that is not made of whole rows.
 * ConfigureEntryList applies the settings that this painting relies on, such as row selection and
 * all-columns focus.
 */
#include "uEntryListView.h"

#include "uEntryListModel.h"

#include <QCursor>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPainter>
#include <QStyleOptionFocusRect>
#include <QStyledItemDelegate>

#include <algorithm>

// Set as the tooltip of both the view and its viewport, so it shows over the header as well as
// over the rows.
const char *const EntryListHint =
    "Multi Select with CTRL and SHIFT, press \"Download\" to get the scripts you have selected";

namespace {
// Draws each cell's right and bottom edge, which gives the report view its grid.
class TGridDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *Painter, const QStyleOptionViewItem &Option,
               const QModelIndex &Index) const override {
        // The grid lines are drawn over the standard cell, after it, so the cell's background
        // cannot hide them.
        QStyledItemDelegate::paint(Painter, Option, Index);
        // Saving and restoring keeps the Midlight pen from leaking into later painting with the
        // same painter.
        Painter->save();
        Painter->setPen(Option.palette.color(QPalette::Midlight));
        const QRect R = Option.rect;
        Painter->drawLine(R.topRight(), R.bottomRight());
        Painter->drawLine(R.bottomLeft(), R.bottomRight());
        Painter->restore();
    }
};
} // namespace

void TEntryListView::setModel(QAbstractItemModel *Model) {
    // Only this view's connections to the old model are cut, so other receivers keep theirs.
    if (model()) disconnect(model(), nullptr, this, nullptr);
    QTreeView::setModel(Model);
    // A new model has different rows, so the table is rebuilt on the next paint.
    Forget();
    if (!Model) return;
    // Rows that move, come or go keep their selection under other row numbers, without a signal
    // of the selection.
    connect(Model, &QAbstractItemModel::modelReset, this, &TEntryListView::Forget);
    connect(Model, &QAbstractItemModel::layoutChanged, this, &TEntryListView::Forget);
    connect(Model, &QAbstractItemModel::rowsInserted, this, &TEntryListView::Forget);
    connect(Model, &QAbstractItemModel::rowsRemoved, this, &TEntryListView::Forget);
    connect(Model, &QAbstractItemModel::rowsMoved, this, &TEntryListView::Forget);
}

void TEntryListView::setSelectionModel(QItemSelectionModel *Selection) {
    if (selectionModel()) disconnect(selectionModel(), nullptr, this, nullptr);
    QTreeView::setSelectionModel(Selection);
    // The new selection model's ranges are unrelated to the cached table.
    Forget();
    if (Selection) connect(Selection, &QItemSelectionModel::selectionChanged, this, &TEntryListView::Forget);
}

bool TEntryListView::KnowSelectedRows() const {
    // The cached answer holds until Forget runs; a false result is cached too, so partial
    // selections are not rescanned on every row.
    if (!FRowsStale) return FWholeRows;
    FRowsStale = false;
    FWholeRows = true;
    // Every row starts unselected; a table sized from the current row count lets ranges index it
    // directly.
    FSelectedRows.assign(static_cast<size_t>(model()->rowCount()), 0);
    const int LastColumn = model()->columnCount() - 1;
    for (const QItemSelectionRange &Range : selectionModel()->selection()) {
        // Only top-level ranges matter, since drawRow falls back for child rows.
        if (!Range.isValid() || Range.parent().isValid()) continue;
        // A range missing any column means per-cell selection, which the per-row table cannot
        // represent, so scanning stops. Example: with 5 columns, a range over columns 0 to 4
        // counts as whole rows, but one over columns 0 to 3 does not.
        if (Range.left() != 0 || Range.right() != LastColumn) {
            FWholeRows = false;
            break;
        }
        // A range over rows 3 to 5 sets entries 3, 4 and 5; bottom is inclusive, hence the +1.
        std::fill(FSelectedRows.begin() + Range.top(), FSelectedRows.begin() + Range.bottom() + 1, 1);
    }
    return FWholeRows;
}

// QTreeView's own drawing of a top-level row, with the selection read from the table of rows.
void TEntryListView::drawRow(QPainter *Painter, const QStyleOptionViewItem &Option,
                             const QModelIndex &Index) const {
    if (Index.parent().isValid() || !KnowSelectedRows()) {
        QTreeView::drawRow(Painter, Option, Index);
        return;
    }
    const int Row = Index.row();
    // The size check keeps a row beyond the table from reading past its end.
    const bool Selected = Row < static_cast<int>(FSelectedRows.size()) && FSelectedRows[Row];
    const QPoint Offset = dirtyRegionOffset();
    const int Y = Option.rect.y() + Offset.y();
    const int Height = Option.rect.height();
    const QHeaderView *Header = header();
    const QModelIndex Current = currentIndex();
    const bool HasFocus = hasFocus();
    // A focus frame across the whole row is drawn only when the focused index is on this top-level
    // row and all columns show focus.
    const bool RowHasFocus = allColumnsShowFocus() && HasFocus && Current.isValid() && Current.row() == Row &&
                             !Current.parent().isValid();
    const bool Hovered =
        viewport()->underMouse() && indexAt(viewport()->mapFromGlobal(QCursor::pos())).row() == Row;

    // Visual order lets the columns be laid out as the header shows them, with hidden sections
    // skipped.
    std::vector<int> Columns; // shown, in the order shown
    for (int Visual = 0; Visual < Header->count(); ++Visual) {
        const int Logical = Header->logicalIndex(Visual);
        if (!Header->isSectionHidden(Logical)) Columns.push_back(Logical);
    }
    for (size_t I = 0; I < Columns.size(); ++I) {
        const int Column = Columns[I];
        const QModelIndex Cell = model()->index(Row, Column);
        if (!Cell.isValid()) continue;
        QStyleOptionViewItem Opt = Option;
        Opt.showDecorationSelected = true; // whole rows are selected
        // The style uses the position to round or join the selection at the row's ends. Example:
        // with 3 shown columns, I = 0, 1 and 2 give Beginning, Middle and End.
        Opt.viewItemPosition = Columns.size() == 1       ? QStyleOptionViewItem::OnlyOne
                               : I == 0                  ? QStyleOptionViewItem::Beginning
                               : I + 1 == Columns.size() ? QStyleOptionViewItem::End
                                                         : QStyleOptionViewItem::Middle;
        Opt.state.setFlag(QStyle::State_Selected, Selected);
        if (HasFocus && Current == Cell && !allColumnsShowFocus()) Opt.state |= QStyle::State_HasFocus;
        Opt.state.setFlag(QStyle::State_MouseOver, Hovered);
        if (Option.state & QStyle::State_Enabled) {
            // The colour group is Inactive by default, Disabled for a cell the model disables, and
            // Active only when the window is active. The palette copied in ConfigureEntryList
            // keeps Inactive highlights visible.
            QPalette::ColorGroup Group = QPalette::Inactive;
            if (!(model()->flags(Cell) & Qt::ItemIsEnabled)) {
                Opt.state &= ~QStyle::State_Enabled;
                Group = QPalette::Disabled;
            } else if (Opt.state & QStyle::State_Active) {
                Group = QPalette::Active;
            }
            Opt.palette.setCurrentColorGroup(Group);
        }
        Opt.features.setFlag(QStyleOptionViewItem::Alternate, alternatingRowColors() && (Row & 1));
        Opt.rect = QRect(columnViewportPosition(Column) + Offset.x(), Y, Header->sectionSize(Column), Height);
        // The background of the cell (alternate rows); the delegate paints the selection.
        QStyleOptionViewItem Background = Opt;
        // The row background is drawn unselected so the delegate alone paints the highlight, never
        // twice.
        Background.state &= ~QStyle::State_Selected;
        style()->drawPrimitive(QStyle::PE_PanelItemViewRow, &Background, Painter, this);
        itemDelegateForIndex(Cell)->paint(Painter, Opt, Cell);
    }

    if (RowHasFocus) {
        QStyleOptionFocusRect Focus;
        // The base QStyleOption part (state, rect, palette) is copied from the row option.
        Focus.QStyleOption::operator=(Option);
        Focus.state |= QStyle::State_KeyboardFocusChange;
        const QPalette::ColorGroup Group =
            (Option.state & QStyle::State_Enabled) ? QPalette::Normal : QPalette::Disabled;
        Focus.backgroundColor =
            Option.palette.color(Group, Selected ? QPalette::Highlight : QPalette::Window);
        // The frame starts at the left edge or at the first section, then spans the header's
        // length, shifted by its scroll offset.
        const int X = Option.showDecorationSelected ? 0 : Header->sectionPosition(0);
        Focus.rect = style()->visualRect(layoutDirection(), viewport()->rect(),
                                         QRect(X - Header->offset(), Y, Header->length() - X, Height));
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &Focus, Painter);
    }
}

void ConfigureEntryList(QTreeView *View, QAbstractItemModel *Model) {
    View->setModel(Model);
    // The header gets its own, always empty selection: on every paint it asks whether each column is
    // wholly selected, which walks every selected row, only for a neighbour hint our styles ignore.
    View->header()->setSelectionModel(new QItemSelectionModel(Model, View->header()));
    View->setRootIsDecorated(false);
    View->setItemsExpandable(false);
    View->setUniformRowHeights(true);
    View->setAllColumnsShowFocus(true);
    View->setSelectionMode(QAbstractItemView::ExtendedSelection);
    View->setSelectionBehavior(QAbstractItemView::SelectRows);
    View->setEditTriggers(QAbstractItemView::NoEditTriggers);
    View->setIconSize(QSize(16, 16));
    View->setItemDelegate(new TGridDelegate(View));
    View->setToolTip(QString::fromUtf8(EntryListHint));
    View->viewport()->setToolTip(QString::fromUtf8(EntryListHint));

    QPalette Palette = View->palette();
    // Inactive highlight colours copied from Active keep the selection looking the same when the
    // view loses focus.
    for (QPalette::ColorRole Role : {QPalette::Highlight, QPalette::HighlightedText})
        Palette.setColor(QPalette::Inactive, Role, Palette.color(QPalette::Active, Role));
    View->setPalette(Palette);

    QHeaderView *Header = View->header();
    Header->setSectionsMovable(false);
    for (int Column = 0; Column < TEntryListModel::ColumnCount; ++Column)
        Header->resizeSection(Column, TEntryListModel::ColumnWidth(Column));
    // The indicator is set before sorting is enabled, because enabling sorting sorts at once by
    // the indicator's column and order.
    Header->setSortIndicator(TEntryListModel::colTitle, Qt::AscendingOrder);
    Header->setSortIndicatorShown(true);
    View->setSortingEnabled(true);
}
