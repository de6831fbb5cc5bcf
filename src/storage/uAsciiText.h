// uAsciiText: the program's one rule for letter case and blanks. Names, extensions and paths
// compare with only A to Z folded; every other byte, UTF-8 included, counts as it is. A blank is
// any byte below 33 (space and the control characters).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace AsciiText {

template <class TChar> constexpr TChar LowerChar(TChar C) {
    return C >= TChar('A') && C <= TChar('Z') ? static_cast<TChar>(C - 'A' + 'a') : C;
}
template <class TChar> constexpr TChar UpperChar(TChar C) {
    return C >= TChar('a') && C <= TChar('z') ? static_cast<TChar>(C - 'a' + 'A') : C;
}

// Text with A to Z turned to a to z (Lower) or the reverse (Upper); for narrow and wide strings.
template <class TString> TString Lower(TString Text) {
    for (auto &C : Text)
        C = LowerChar(C);
    return Text;
}
template <class TString> TString Upper(TString Text) {
    for (auto &C : Text)
        C = UpperChar(C);
    return Text;
}

// Eight bytes at once with every byte from A to Z turned to lower case.
inline std::uint64_t FoldWord(std::uint64_t W) {
    constexpr std::uint64_t Ones = 0x0101010101010101ULL, High = Ones * 0x80;
    const std::uint64_t Low7 = W & ~High;
    const std::uint64_t AtLeastA = Low7 + Ones * (0x80 - 'A');
    const std::uint64_t AboveZ = Low7 + Ones * (0x80 - 'Z' - 1);
    const std::uint64_t Upper = AtLeastA & ~AboveZ & ~W & High;
    return W | (Upper >> 2);
}

// Up to eight bytes from P as one word, the missing ones zero.
inline std::uint64_t LoadWord(const char *P, std::size_t Size = 8) {
    std::uint64_t W = 0;
    std::memcpy(&W, P, Size < 8 ? Size : 8);
    return W;
}

bool SameTextSlow(std::string_view A, std::string_view B);
// Whether A and B are equal with A to Z folded. Most texts that match are spelt alike.
inline bool SameText(std::string_view A, std::string_view B) {
    if (A.size() != B.size()) return false;
    if (A.empty() || std::memcmp(A.data(), B.data(), A.size()) == 0) return true;
    return SameTextSlow(A, B);
}

// Byte order with A to Z folded: how texts sort where no locale collates them.
int CompareFolded(std::string_view A, std::string_view B);

constexpr bool IsBlank(char C) {
    return static_cast<unsigned char>(C) < 33;
}

// Text without its leading and trailing blanks.
std::string_view Trim(std::string_view Text);
inline std::string Trimmed(std::string_view Text) {
    return std::string(Trim(Text));
}

} // namespace AsciiText
