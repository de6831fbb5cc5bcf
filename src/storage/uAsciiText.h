// uAsciiText: the program's one rule for letter case and blanks. Names, extensions and paths
// compare with only A to Z folded; every other byte, UTF-8 included, counts as it is. A blank is
// any byte below 33 (space and the control characters).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#if defined(__SSE2__) && defined(__GNUC__)
#include <emmintrin.h>
#endif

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

// Where the line that goes on at From ends in Data[0, Size): the position of the first CR or LF
// from From on, or Size. Nul becomes true when a NUL byte comes before that end; other bytes pass.
inline std::size_t FindLineEnd(const char *Data, std::size_t From, std::size_t Size, bool &Nul) {
    std::size_t I = From;
#if defined(__SSE2__) && defined(__GNUC__)
    const __m128i Cr = _mm_set1_epi8('\r'), Lf = _mm_set1_epi8('\n'), Zero = _mm_setzero_si128();
    for (; I + 16 <= Size; I += 16) {
        __m128i Chunk = _mm_loadu_si128(reinterpret_cast<const __m128i *>(Data + I));
        unsigned Mask = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(Chunk, Cr), _mm_cmpeq_epi8(Chunk, Lf))));
        unsigned Nuls = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(Chunk, Zero)));
        if (Mask != 0) {
            const unsigned End = static_cast<unsigned>(__builtin_ctz(Mask));
            if (Nuls & ((1u << End) - 1)) Nul = true;
            return I + End;
        }
        if (Nuls) Nul = true;
    }
#endif
    for (; I < Size; ++I) {
        if (Data[I] == '\r' || Data[I] == '\n') return I;
        if (Data[I] == '\0') Nul = true;
    }
    return Size;
}

// Whether Text holds a CR or an LF.
inline bool HasLineEnd(std::string_view Text) {
    const std::size_t Size = Text.size();
#if defined(__SSE2__) && defined(__GNUC__)
    // Most texts are short: their last sixteen bytes are one more look, overlapping the ones
    // before, instead of a loop over the bytes left.
    if (Size >= 16) {
        const __m128i Cr = _mm_set1_epi8('\r'), Lf = _mm_set1_epi8('\n');
        auto Holds = [&](std::size_t At) {
            const __m128i Chunk = _mm_loadu_si128(reinterpret_cast<const __m128i *>(Text.data() + At));
            return _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(Chunk, Cr), _mm_cmpeq_epi8(Chunk, Lf))) != 0;
        };
        for (std::size_t I = 0; I + 16 <= Size; I += 16)
            if (Holds(I)) return true;
        return Holds(Size - 16);
    }
#endif
    for (std::size_t I = 0; I < Size; ++I)
        if (Text[I] == '\r' || Text[I] == '\n') return true;
    return false;
}

// The position of the first Needle in Text from From on, or npos: std::string_view::find, only
// quicker where Needle's first letter is common, as it tries sixteen places at once by Needle's
// first and last bytes before it compares the rest.
inline std::size_t Find(std::string_view Text, std::string_view Needle, std::size_t From) {
    const std::size_t N = Needle.size(), Size = Text.size();
    if (N < 2 || N > Size || From > Size - N) return Text.find(Needle, From);
    std::size_t I = From;
#if defined(__SSE2__) && defined(__GNUC__)
    const __m128i First = _mm_set1_epi8(Needle[0]), Last = _mm_set1_epi8(Needle[N - 1]);
    for (; I + N + 15 <= Size; I += 16) {
        const __m128i Starts = _mm_loadu_si128(reinterpret_cast<const __m128i *>(Text.data() + I));
        const __m128i Ends = _mm_loadu_si128(reinterpret_cast<const __m128i *>(Text.data() + I + N - 1));
        unsigned Mask = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(Starts, First), _mm_cmpeq_epi8(Ends, Last))));
        for (; Mask != 0; Mask &= Mask - 1) {
            const std::size_t At = I + static_cast<std::size_t>(__builtin_ctz(Mask));
            if (std::memcmp(Text.data() + At + 1, Needle.data() + 1, N - 2) == 0) return At;
        }
    }
#endif
    return Text.find(Needle, I);
}

} // namespace AsciiText
