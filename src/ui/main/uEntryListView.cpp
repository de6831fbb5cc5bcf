#include "uEntryListView.h"

#include "uEntryListModel.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTreeView>

const char *const EntryListHint =
    "Multi Select with CTRL and SHIFT, press \"Download\" to get the scripts you have selected";

namespace {
// Draws each cell's right and bottom edge, which gives the report view its grid.
class TGridDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *Painter, const QStyleOptionViewItem &Option,
               const QModelIndex &Index) const override {
        QStyledItemDelegate::paint(Painter, Option, Index);
        Painter->save();
        Painter->setPen(Option.palette.color(QPalette::Midlight));
        const QRect R = Option.rect;
        Painter->drawLine(R.topRight(), R.bottomRight());
        Painter->drawLine(R.bottomLeft(), R.bottomRight());
        Painter->restore();
    }
};
} // namespace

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
    for (QPalette::ColorRole Role : {QPalette::Highlight, QPalette::HighlightedText})
        Palette.setColor(QPalette::Inactive, Role, Palette.color(QPalette::Active, Role));
    View->setPalette(Palette);

    QHeaderView *Header = View->header();
    Header->setSectionsMovable(false);
    for (int Column = 0; Column < TEntryListModel::ColumnCount; ++Column)
        Header->resizeSection(Column, TEntryListModel::ColumnWidth(Column));
    Header->setSortIndicator(TEntryListModel::colTitle, Qt::AscendingOrder);
    Header->setSortIndicatorShown(true);
    View->setSortingEnabled(true);
}
