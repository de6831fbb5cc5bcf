// The texts the list's find searches, one per row, folded: kept in one block in the order they
// were made, so that a search of every row reads memory front to back and folding 100,000 rows
// makes no 100,000 separate strings.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class TFoldedTexts {
public:
    void Clear();
    int RowCount() const { return static_cast<int>(FSlotOfRow.size()); }
    std::string_view Text(int Row) const;

    // The changes of rows, as the entries change.
    void Append(std::string_view Text);
    void Replace(int Row, std::string_view Text);
    // Order[new row] = old row, a permutation of the rows.
    void Reorder(const std::vector<int> &Order);
    // Removes Rows (ascending, each valid) and returns their texts in row order.
    std::vector<std::string> Take(const std::vector<int> &Rows);
    // Puts Texts[I] at row Rows[I] (ascending); rows past the end append.
    void Merge(const std::vector<int> &Rows, const std::vector<std::string> &Texts);

    // Calls Found(row) for each row whose text contains Needle, in no particular order.
    template <typename F> void ForEachContaining(std::string_view Needle, F Found) const {
        for (const TSlot &Slot : FSlots)
            if (Slot.Row >= 0 && std::string_view(FBlock.data() + Slot.Offset, Slot.Length).find(Needle) !=
                                     std::string_view::npos)
                Found(Slot.Row);
    }

private:
    struct TSlot {
        size_t Offset;
        std::uint32_t Length;
        int Row; // -1 once the row's text was replaced or removed
    };
    int AddSlot(int Row, std::string_view Text);
    void Drop(int Slot);
    // Tells each slot its row again after rows moved.
    void Renumber();
    // Rewrites the block in row order once replaced and removed texts fill half of it.
    void Compact();

    std::string FBlock;
    std::vector<TSlot> FSlots;   // in the order of FBlock
    std::vector<int> FSlotOfRow; // by row
    size_t FDropped = 0;         // bytes of FBlock no row uses
};
