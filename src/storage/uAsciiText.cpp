/*
 * Out-of-line parts of the ASCII case rule: case-folded equality and ordering, which compare eight
 * bytes per step through FoldWord, and blank trimming. SameTextSlow is reached from SameText only
 * after the sizes match and memcmp has found a difference, so A and B always have one size here.
 * CompareFolded steps over words that fold alike, then goes byte by byte with LowerChar from the
 * first differing word, so the sign comes from the first differing byte.
 */
#include "uAsciiText.h"

#include <algorithm>

namespace AsciiText {

bool SameTextSlow(std::string_view A, std::string_view B) {
    const char *P = A.data(), *Q = B.data();
    const std::size_t Size = A.size();
    // Under eight bytes, LoadWord fills the rest of both words with zeros, so the padding always
    // compares equal.
    if (Size < 8) return FoldWord(LoadWord(P, Size)) == FoldWord(LoadWord(Q, Size));
    for (std::size_t I = 0; I + 8 <= Size; I += 8)
        if (FoldWord(LoadWord(P + I)) != FoldWord(LoadWord(Q + I))) return false;
    // The last eight bytes, overlapping what was compared already.
    return FoldWord(LoadWord(P + Size - 8)) == FoldWord(LoadWord(Q + Size - 8));
}

int CompareFolded(std::string_view A, std::string_view B) {
    const std::size_t Common = std::min(A.size(), B.size());
    std::size_t I = 0;
    for (; I + 8 <= Common; I += 8) {
        const std::uint64_t X = LoadWord(A.data() + I), Y = LoadWord(B.data() + I);
        if (X != Y && FoldWord(X) != FoldWord(Y)) break;
    }
    for (; I < Common; ++I) {
        const int X = LowerChar(static_cast<unsigned char>(A[I]));
        const int Y = LowerChar(static_cast<unsigned char>(B[I]));
        if (X != Y) return X < Y ? -1 : 1;
    }
    return A.size() < B.size() ? -1 : A.size() > B.size() ? 1 : 0;
}

std::string_view Trim(std::string_view Text) {
    std::size_t First = 0, Last = Text.size();
    while (First < Last && IsBlank(Text[First]))
        ++First;
    while (Last > First && IsBlank(Text[Last - 1]))
        --Last;
    return Text.substr(First, Last - First);
}

} // namespace AsciiText
