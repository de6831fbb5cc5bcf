// The look and behaviour of the entry list: a report view with grid lines, whole-row multiple
// selection that stays visible without the focus, and click-to-sort headers.
#pragma once

class QTreeView;
class TEntryListModel;

extern const char *const EntryListHint; // the list's tooltip

// Puts Model into View and sorts it by Title, ascending.
void ConfigureEntryList(QTreeView *View, TEntryListModel *Model);
