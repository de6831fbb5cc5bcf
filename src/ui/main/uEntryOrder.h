// uEntryOrder: the entry list's order. A stable sort of the rows by one text each, case-insensitive
// and by the user's collation, and the in-place reordering of the entries it yields.
#pragma once

#include "uRepository.h"

#include <string>
#include <vector>

namespace EntryOrder {

// The rows in sort order, Order[new row] = old row, for row texts Texts[row]; rows of equal text
// keep their order in either direction. Under the C locale, byte order with A to Z folded.
std::vector<int> SortedOrder(const std::vector<const std::string *> &Texts, bool Descending);

// Whether Order leaves every row where it is.
bool KeepsEveryRow(const std::vector<int> &Order);

// Moves Entries[Order[I]] to Entries[I] for every I; Order is a permutation of Entries' indexes.
void Reorder(std::vector<RepositoryEntry> &Entries, const std::vector<int> &Order);

// The inverse of Order: NewRow[old row] = new row.
std::vector<int> NewRows(const std::vector<int> &Order);

} // namespace EntryOrder
