// The look and behaviour of the entry list: a report view with grid lines, whole-row multiple
// selection that stays visible without the focus, and click-to-sort headers.
#pragma once

class QAbstractItemModel;
class QTreeView;

extern const char *const EntryListHint; // the list's tooltip

// Puts Model (the entry model or a view of it) into View and sorts it by Title, ascending.
void ConfigureEntryList(QTreeView *View, QAbstractItemModel *Model);
