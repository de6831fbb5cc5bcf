/*
 * Implements the engine's text pieces: a store that hands out stored lines, a case-folding name
 * hash, the numbered-list key test and ReadInteger's number parsing. Copy and Join carve their
 * bytes from Take, and the TText views they return stay valid while the store's blocks live.
 * ParseInteger reads blanks, sign and base mark, then passes the digits to ParseDigits and the
 * magnitude to ToInt32.
 */
#include "uIniText.h"

#include <cstring>

namespace IniText {

// A text over 64 KiB gets a block of its own. A smaller one is carved from the current block. When
// it does not fit, the rest of that block is left unused and a new block starts: with 100 bytes
// left and Size 200, FLeft becomes 262144 - 200.
char *TTextStore::Take(std::size_t Size) {
    constexpr std::size_t BlockSize = 256 * 1024;
    if (Size > BlockSize / 4) {
        // A long text gets a block of its own, so the current block is not cut short.
        FBlocks.emplace_back(new char[Size]);
        return FBlocks.back().get();
    }
    if (Size > FLeft) {
        FBlocks.emplace_back(new char[BlockSize]);
        FNext = FBlocks.back().get(), FLeft = BlockSize;
    }
    char *At = FNext;
    FNext += Size, FLeft -= Size;
    return At;
}

TText TTextStore::Copy(std::string_view Text) {
    // An empty text takes no bytes from the store.
    if (Text.empty()) return TText();
    char *At = Take(Text.size());
    std::memcpy(At, Text.data(), Text.size());
    return TText::View(At, Text.size());
}

TText TTextStore::Join(std::string_view Head, std::string_view Tail) {
    // For example, Head "a" and Tail "bc" take 4 bytes that spell "a=bc".
    const std::size_t Size = Head.size() + 1 + Tail.size();
    char *At = Take(Size);
    std::memcpy(At, Head.data(), Head.size());
    At[Head.size()] = '=';
    if (!Tail.empty()) std::memcpy(At + Head.size() + 1, Tail.data(), Tail.size());
    return TText::View(At, Size);
}

namespace {

// Spreads the high bits of H into its low bits after the last word is added.
inline std::uint64_t Mix(std::uint64_t H) {
    H ^= H >> 33;
    H *= 0xFF51AFD7ED558CCDULL;
    H ^= H >> 33;
    return H;
}

} // namespace

std::uint64_t FoldHash(std::string_view Text) {
    const char *P = Text.data();
    std::size_t Size = Text.size();
    // Seeding with the length keeps texts of different lengths apart even when their words fold
    // alike.
    std::uint64_t H = 0x9E3779B97F4A7C15ULL ^ Size;
    for (; Size >= 8; P += 8, Size -= 8)
        H = (H ^ AsciiText::FoldWord(AsciiText::LoadWord(P))) * 0x9FB21C651E98DF25ULL, H ^= H >> 29;
    // The last 1 to 7 bytes are loaded as a short word: an 11-byte name hashes one full word and
    // then 3 bytes.
    if (Size > 0) H = (H ^ AsciiText::FoldWord(AsciiText::LoadWord(P, Size))) * 0x9FB21C651E98DF25ULL;
    return Mix(H);
}

std::uint32_t NumberedKey(std::string_view Line) {
    if (Line.empty() || Line[0] < '1' || Line[0] > '9') return 0;
    std::uint64_t Value = 0;
    // Only 11 characters are looked at, so a key of more than ten digits returns 0: "12=x" gives
    // 12, "2147483648=" gives 0.
    for (std::size_t I = 0; I < Line.size() && I <= 10; ++I) {
        char C = Line[I];
        if (C == '=') return Value <= 0x7FFFFFFF ? static_cast<std::uint32_t>(Value) : 0;
        if (C < '0' || C > '9') return 0;
        Value = Value * 10 + static_cast<std::uint64_t>(C - '0');
    }
    return 0;
}

namespace {

int DigitValue(char C) {
    if (C >= '0' && C <= '9') return C - '0';
    if (C >= 'a' && C <= 'f') return C - 'a' + 10;
    if (C >= 'A' && C <= 'F') return C - 'A' + 10;
    // 99 is above every base, so ParseDigits rejects any other character.
    return 99;
}

// One or more digits of Base up to the end of Text; the magnitude saturates above 2^32.
bool ParseDigits(std::string_view Text, int Base, std::uint64_t &Magnitude) {
    if (Text.empty()) return false;
    Magnitude = 0;
    for (char C : Text) {
        int Digit = DigitValue(C);
        if (Digit >= Base) return false;
        Magnitude = Magnitude * static_cast<std::uint64_t>(Base) + static_cast<std::uint64_t>(Digit);
        // Saturating keeps the uint64 from overflowing, and 0x100000001 fails both limits in
        // ToInt32.
        if (Magnitude > 0x100000000ULL) Magnitude = 0x100000001ULL;
    }
    return true;
}

bool ToInt32(std::uint64_t Magnitude, bool Negative, std::int32_t &Value) {
    // A negative value may reach 2^31, so "-2147483648" fits.
    if (Negative ? Magnitude > 0x80000000ULL : Magnitude > 0x7FFFFFFFULL) return false;
    std::int64_t Signed =
        Negative ? -static_cast<std::int64_t>(Magnitude) : static_cast<std::int64_t>(Magnitude);
    Value = static_cast<std::int32_t>(Signed);
    return true;
}

} // namespace

bool ParseInteger(std::string_view Text, std::int32_t &Value) {
    std::uint64_t Magnitude = 0;
    if (Text.size() >= 2 && Text[0] == '0' && (Text[1] == 'x' || Text[1] == 'X')) {
        // The text becomes "$" and at most 255 characters: 256 in all is already too long.
        std::string_view Digits = Text.substr(2, 255);
        // "0x" followed by 255 characters gives 1 + 255 = 256 and is refused.
        if (1 + Digits.size() >= 256) return false;
        return ParseDigits(Digits, 16, Magnitude) && ToInt32(Magnitude, false, Value);
    }
    if (Text.size() >= 256) return false;
    std::size_t I = 0;
    while (I < Text.size() && (Text[I] == ' ' || Text[I] == '\t'))
        ++I;
    bool Negative = false;
    if (I < Text.size() && (Text[I] == '-' || Text[I] == '+')) Negative = Text[I++] == '-';
    int Base = 10;
    if (I < Text.size()) {
        char C = Text[I];
        if (C == '$' || C == 'x' || C == 'X')
            Base = 16, I += 1;
        else if (C == '0' && I + 1 < Text.size() && (Text[I + 1] == 'x' || Text[I + 1] == 'X'))
            Base = 16, I += 2;
        else if (C == '%')
            Base = 2, I += 1;
        else if (C == '&')
            Base = 8, I += 1;
    }
    // An empty remainder fails, so "-" or "$" alone is false, and so are trailing blanks.
    return ParseDigits(Text.substr(I), Base, Magnitude) && ToInt32(Magnitude, Negative, Value);
}

} // namespace IniText
