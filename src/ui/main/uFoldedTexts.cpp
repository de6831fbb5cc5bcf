/*
 * Keeps each row's text as a slice of the single string FBlock. FSlots holds each slice's offset,
 * length and row in block order, and FSlotOfRow maps a row to its slot. A replaced or removed text
 * is never rewritten in place. Its slot gets row -1 and its bytes are added to FDropped, and any
 * new text is appended at the end. Moving rows only permutes FSlotOfRow, and Renumber then writes
 * the new rows back into the slots. Compact rebuilds the block once the dropped bytes grow large.
 */
#include "uFoldedTexts.h"

#include "uEntryOrder.h"

void TFoldedTexts::Clear() {
    FBlock.clear();
    // clear keeps the capacity; this hands the memory back.
    FBlock.shrink_to_fit();
    FSlots.clear();
    FSlotOfRow.clear();
    FDropped = 0;
}

std::string_view TFoldedTexts::Text(int Row) const {
    const TSlot &Slot = FSlots[FSlotOfRow[Row]];
    return std::string_view(FBlock.data() + Slot.Offset, Slot.Length);
}

int TFoldedTexts::AddSlot(int Row, std::string_view Text) {
    // The offset is the block's length before the append: a 10-byte block plus "abc" gives the
    // slot {10, 3, Row}.
    FSlots.push_back({FBlock.size(), static_cast<std::uint32_t>(Text.size()), Row});
    FBlock.append(Text);
    return static_cast<int>(FSlots.size()) - 1;
}

void TFoldedTexts::Drop(int Slot) {
    FSlots[Slot].Row = -1;
    FDropped += FSlots[Slot].Length;
}

void TFoldedTexts::Append(std::string_view Text) {
    // The new row's number is RowCount before the push, so row and slot are made together.
    FSlotOfRow.push_back(AddSlot(RowCount(), Text));
}

void TFoldedTexts::Replace(int Row, std::string_view Text) {
    Drop(FSlotOfRow[Row]);
    FSlotOfRow[Row] = AddSlot(Row, Text);
    Compact();
}

void TFoldedTexts::Reorder(const std::vector<int> &Order) {
    EntryOrder::Reorder(FSlotOfRow, Order);
    Renumber();
}

std::vector<std::string> TFoldedTexts::Take(const std::vector<int> &Rows) {
    std::vector<std::string> Taken;
    Taken.reserve(Rows.size());
    for (int Row : Rows) {
        Taken.emplace_back(Text(Row));
        Drop(FSlotOfRow[Row]);
    }
    EntryOrder::EraseRows(FSlotOfRow, Rows);
    Renumber();
    Compact();
    return Taken;
}

void TFoldedTexts::Merge(const std::vector<int> &Rows, const std::vector<std::string> &Texts) {
    std::vector<int> Added;
    Added.reserve(Texts.size());
    for (const std::string &T : Texts)
        Added.push_back(AddSlot(-1, T));
    EntryOrder::MergeRows(FSlotOfRow, Rows, std::move(Added));
    Renumber();
}

void TFoldedTexts::Renumber() {
    for (int Row = 0; Row < RowCount(); ++Row)
        FSlots[FSlotOfRow[Row]].Row = Row;
}

void TFoldedTexts::Compact() {
    // Both must hold: 1.5 MiB dropped in a 2 MiB block compacts; 1.5 MiB in a 4 MiB block, or 600
    // KiB in 1 MiB, does not.
    if (FDropped < 1024 * 1024 || FDropped * 2 < FBlock.size()) return;
    std::string Block;
    Block.reserve(FBlock.size() - FDropped);
    std::vector<TSlot> Slots;
    Slots.reserve(FSlotOfRow.size());
    for (int Row = 0; Row < RowCount(); ++Row) {
        const TSlot &Old = FSlots[FSlotOfRow[Row]];
        Slots.push_back({Block.size(), Old.Length, Row});
        Block.append(FBlock, Old.Offset, Old.Length);
        // After the rewrite, slot N belongs to row N.
        FSlotOfRow[Row] = Row;
    }
    FBlock.swap(Block);
    FSlots.swap(Slots);
    FDropped = 0;
}
