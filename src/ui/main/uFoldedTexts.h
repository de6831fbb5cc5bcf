// The texts the list's find searches, one per row, folded: kept in one block in the order they
// were made, so that a search of every row reads memory front to back and folding 100,000 rows
// makes no 100,000 separate strings.
#pragma once

#include "uAsciiText.h"
#include "uCores.h"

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

    // Calls Found(row) for each row whose text contains Needle, in no particular order, from
    // several threads at once (never twice for one row). Each thread searches its share of the
    // block as one stretch, with no search started for each text.
    template <typename F> void ForEachContaining(std::string_view Needle, F Found) const {
        const size_t Count = FSlots.size();
        Cores::Run(Cores::For(Count), [&](int Part, int Parts) {
            size_t Slot = Cores::Start(Count, Part, Parts);
            const size_t End = Cores::Start(Count, Part + 1, Parts);
            if (Slot >= End) return;
            const std::string_view Block(FBlock.data(), FSlots[End - 1].Offset + FSlots[End - 1].Length);
            size_t From = FSlots[Slot].Offset;
            while (Slot < End) {
                const size_t At = AsciiText::Find(Block, Needle, From);
                if (At == std::string_view::npos) return;
                while (Slot < End && FSlots[Slot].Offset + FSlots[Slot].Length <= At)
                    ++Slot;
                if (Slot == End) return;
                const TSlot &Hit = FSlots[Slot];
                if (At + Needle.size() > Hit.Offset + Hit.Length) {
                    From = At + 1; // runs on into the next text: no match of this one
                    continue;
                }
                if (Hit.Row >= 0) Found(Hit.Row);
                From = Hit.Offset + Hit.Length;
                ++Slot;
            }
        });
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
