/*
 * Out-of-line parts of TEntryText. Assign copies incoming text into owned bytes with each line end
 * made a space. Take moves owned bytes and copies a view, and the stream and concatenation
 * operators go through View.
 */
#include "uEntryText.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <ostream>
#include <stdexcept>

void TEntryText::Assign(std::string_view Text) {
    if (Text.empty()) {
        Release();
        return;
    }
    if (Text.size() > std::numeric_limits<std::uint32_t>::max())
        throw std::length_error("A text of an entry is longer than 4 GiB");
    // The copy is made before Release, so Text may view this text's own bytes. For "a\r\nb" the
    // copy holds "a" followed by two spaces and "b".
    char *Copy = new char[Text.size()];
    std::memcpy(Copy, Text.data(), Text.size());
    MakeOneLine(Copy, Text.size());
    Release();
    P = Copy, N = static_cast<std::uint32_t>(Text.size()), FOwned = 1;
}

void TEntryText::Take(TEntryText &Other) {
    if (Other.FOwned) {
        P = Other.P, N = Other.N, FOwned = 1;
        // Other is left viewing an empty literal, so its Release frees nothing.
        Other.P = "", Other.N = 0, Other.FOwned = 0;
    } else {
        Assign(Other.View());
    }
}

void MakeOneLine(char *Data, std::size_t Size) {
    std::replace_if(
        Data, Data + Size, [](char C) { return C == '\r' || C == '\n'; }, ' ');
}

std::ostream &operator<<(std::ostream &Out, const TEntryText &Text) {
    return Out << Text.View();
}

std::string operator+(const std::string &A, const TEntryText &B) {
    return A + std::string(B.View());
}

std::string operator+(const TEntryText &A, const std::string &B) {
    return std::string(A.View()) + B;
}

std::string operator+(const char *A, const TEntryText &B) {
    return A + std::string(B.View());
}

std::string operator+(const TEntryText &A, const char *B) {
    return std::string(A.View()) + B;
}
