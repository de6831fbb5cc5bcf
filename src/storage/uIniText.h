// uIniText: the small text pieces of the INI engine: stored lines, name hashes, keys.
#pragma once

#include "uAsciiText.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace IniText {

// A stored line or section name: a view of bytes the engine keeps until it goes, in the file
// buffer as it was read or in its text store. Sixteen bytes, because a large file holds millions
// of them.
class TText {
public:
    TText() = default;
    // Refers to bytes that outlive the text.
    static TText View(const char *Data, std::size_t Size) {
        TText T;
        T.P = Data, T.N = Size;
        return T;
    }

    std::string_view Str() const { return {P, N}; }
    std::size_t Size() const { return N; }

private:
    const char *P = nullptr;
    std::size_t N = 0;
};

// The texts one engine makes, kept in large blocks until the engine goes: a text costs no
// allocation of its own, and a replaced one stays until then.
class TTextStore {
public:
    TText Copy(std::string_view Text);
    // Head, '=' and Tail (a key line).
    TText Join(std::string_view Head, std::string_view Tail);

private:
    char *Take(std::size_t Size);
    std::vector<std::unique_ptr<char[]>> FBlocks;
    char *FNext = nullptr;
    std::size_t FLeft = 0;
};

// Hash of a name with the letters A to Z folded to lower case; other bytes count as they are.
std::uint64_t FoldHash(std::string_view Text);

// The key of a key line: the text before its first '='. False for a line without '='.
inline bool KeyOf(std::string_view Line, std::string_view &Key) {
    std::size_t Eq = Line.find('=');
    if (Eq == std::string_view::npos) return false;
    Key = Line.substr(0, Eq);
    return true;
}

// Whether Line's key equals Key without regard to case. KeyHasEq tells that Key holds an '=',
// which no line's key can.
inline bool LineHasKey(std::string_view Line, std::string_view Key, bool KeyHasEq) {
    return !KeyHasEq && Line.size() > Key.size() && Line[Key.size()] == '=' &&
           AsciiText::SameText(Line.substr(0, Key.size()), Key);
}

// The number i that Line's key spells as a numbered-list key (the decimal digits of i, 1 to
// 2147483647, no sign, no leading zero); 0 when its key is no such key.
std::uint32_t NumberedKey(std::string_view Line);

// ReadInteger's conversion: blanks and tabs, a sign, a base mark ($, x, X, 0x, 0X, %, &) and
// digits, nothing after; a leading "0x" counts as "$" with at most 255 characters after it.
// False for any other text, for 256 characters or more, and for values outside int32.
bool ParseInteger(std::string_view Text, std::int32_t &Value);

} // namespace IniText
