// uEntryOrder: the entry list's order. A stable sort of the rows by one text each, case-insensitive
// and by the user's collation with numbers by value, and the in-place reordering it yields.
#pragma once

#include "uRepository.h"

#include <QCollator>

#include <string>
#include <string_view>
#include <vector>

namespace EntryOrder {

// The collation of the list: the user's locale (English under the C locale), case-insensitive,
// digits compared as numbers.
QCollator ListCollator();

// The rows in sort order, Order[new row] = old row, for row texts Texts[row] as ListCollator
// orders them; rows of equal text keep their order in either direction.
std::vector<int> SortedOrder(const std::vector<std::string_view> &Texts, bool Descending);

// Whether Order leaves every row where it is.
bool KeepsEveryRow(const std::vector<int> &Order);

// Moves Items[Order[I]] to Items[I] for every I; Order is a permutation of Items' indexes. Cycle by
// cycle, so that a large document is never held twice.
template <typename T> void Reorder(std::vector<T> &Items, const std::vector<int> &Order) {
    const int Count = static_cast<int>(Order.size());
    std::vector<char> Placed(Count, 0);
    for (int First = 0; First < Count; ++First) {
        if (Placed[First]) continue;
        T Held = std::move(Items[First]);
        int Slot = First;
        while (Order[Slot] != First) {
            Items[Slot] = std::move(Items[Order[Slot]]);
            Placed[Slot] = 1;
            Slot = Order[Slot];
        }
        Items[Slot] = std::move(Held);
        Placed[Slot] = 1;
    }
}

// Removes Items[Row] for every row of Rows (ascending, each valid), keeping the others' order.
template <typename T> void EraseRows(std::vector<T> &Items, const std::vector<int> &Rows) {
    size_t Kept = 0, Next = 0;
    for (size_t I = 0; I < Items.size(); ++I) {
        if (Next < Rows.size() && static_cast<size_t>(Rows[Next]) == I) {
            ++Next;
            continue;
        }
        if (Kept != I) Items[Kept] = std::move(Items[I]);
        ++Kept;
    }
    Items.resize(Kept);
}

// Puts Added into Items so that Added[I] lands at Rows[I] (ascending); rows past the end append.
template <typename T>
void MergeRows(std::vector<T> &Items, const std::vector<int> &Rows, std::vector<T> Added) {
    std::vector<T> Merged;
    Merged.reserve(Items.size() + Added.size());
    size_t Old = 0, New = 0;
    while (Old < Items.size() || New < Added.size()) {
        const bool TakeNew =
            New < Added.size() && (Old == Items.size() || static_cast<size_t>(Rows[New]) <= Merged.size());
        Merged.push_back(std::move(TakeNew ? Added[New++] : Items[Old++]));
    }
    Items.swap(Merged);
}

// The inverse of Order: NewRow[old row] = new row.
std::vector<int> NewRows(const std::vector<int> &Order);

} // namespace EntryOrder
