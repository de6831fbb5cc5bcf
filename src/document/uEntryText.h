// uEntryText: one text of an entry, held as one line of a file: a line end never enters it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

// A text of an entry. It either owns a copy of its bytes or, inside an entry that a load made,
// views bytes of the loaded file that the entry keeps alive (TRepositoryEntry::Keep); only the
// entry itself shares such a view. Every text that comes from elsewhere is copied, and a CR or LF
// in it becomes a space, so that no text can break a line of the file it is written to. Sixteen
// bytes, because a large repository holds millions of them.
class TEntryText {
public:
    TEntryText() = default;
    TEntryText(std::string_view Text) { Assign(Text); }
    TEntryText(const std::string &Text) : TEntryText(std::string_view(Text)) {}
    TEntryText(const char *Text) : TEntryText(std::string_view(Text)) {}
    // A copy, or a move that leaves a view's entry, owns its bytes.
    TEntryText(const TEntryText &Other) : TEntryText(Other.View()) {}
    TEntryText(TEntryText &&Other) { Take(Other); }
    ~TEntryText() { Release(); }
    TEntryText &operator=(const TEntryText &Other) {
        if (this != &Other) Assign(Other.View());
        return *this;
    }
    TEntryText &operator=(TEntryText &&Other) {
        if (this != &Other) {
            Release();
            Take(Other);
        }
        return *this;
    }
    TEntryText &operator=(std::string_view Text) {
        Assign(Text);
        return *this;
    }
    TEntryText &operator=(const std::string &Text) { return *this = std::string_view(Text); }
    TEntryText &operator=(const char *Text) { return *this = std::string_view(Text); }

    std::string_view View() const { return {P, N}; }
    operator std::string_view() const { return View(); }
    operator std::string() const { return Str(); }
    std::string Str() const { return std::string(P, N); }
    const char *data() const { return P; }
    std::size_t size() const { return N; }
    bool empty() const { return N == 0; }

    friend bool operator==(const TEntryText &A, const TEntryText &B) { return A.View() == B.View(); }
    friend bool operator!=(const TEntryText &A, const TEntryText &B) { return !(A == B); }
    friend bool operator==(const TEntryText &A, std::string_view B) { return A.View() == B; }
    friend bool operator!=(const TEntryText &A, std::string_view B) { return A.View() != B; }
    friend bool operator==(std::string_view A, const TEntryText &B) { return A == B.View(); }
    friend bool operator!=(std::string_view A, const TEntryText &B) { return A != B.View(); }
    friend bool operator==(const TEntryText &A, const char *B) { return A.View() == B; }
    friend bool operator!=(const TEntryText &A, const char *B) { return A.View() != B; }
    friend bool operator==(const char *A, const TEntryText &B) { return A == B.View(); }
    friend bool operator!=(const char *A, const TEntryText &B) { return A != B.View(); }
    friend bool operator==(const TEntryText &A, const std::string &B) { return A.View() == B; }
    friend bool operator!=(const TEntryText &A, const std::string &B) { return A.View() != B; }
    friend bool operator==(const std::string &A, const TEntryText &B) { return A == B.View(); }
    friend bool operator!=(const std::string &A, const TEntryText &B) { return A != B.View(); }

    // Makes this text a view of Text, which the caller keeps alive as long as this text views it;
    // Text must hold no line end. For the entry that keeps the loaded file.
    void SetView(std::string_view Text) {
        Release();
        P = Text.data(), N = static_cast<std::uint32_t>(Text.size());
    }
    // Makes this text a copy of Other that shares Other's view; for the entry that keeps the bytes.
    void ShareFrom(const TEntryText &Other) {
        if (Other.FOwned) {
            Assign(Other.View());
        } else if (this != &Other) {
            Release();
            P = Other.P, N = Other.N, FOwned = 0;
        }
    }
    // Moves Other into this text, a view staying a view; for the entry that keeps the bytes.
    void MoveShared(TEntryText &Other) noexcept {
        if (this == &Other) return;
        Release();
        P = Other.P, N = Other.N, FOwned = Other.FOwned;
        Other.P = "", Other.N = 0, Other.FOwned = 0;
    }

private:
    void Assign(std::string_view Text);
    // Lets the owned bytes go, leaving an empty text.
    void Release() noexcept {
        if (FOwned) delete[] P;
        P = "", N = 0, FOwned = 0;
    }
    // Moves Other's bytes here; a view is copied, since it leaves the entry that keeps its bytes.
    void Take(TEntryText &Other);

    const char *P = "";
    std::uint32_t N = 0;
    std::uint32_t FOwned = 0;
};

// Makes each CR and LF of the Size bytes at Data a space, so that they are one line of a file.
void MakeOneLine(char *Data, std::size_t Size);
inline void MakeOneLine(std::string &Text) {
    MakeOneLine(Text.data(), Text.size());
}

std::ostream &operator<<(std::ostream &Out, const TEntryText &Text);
std::string operator+(const std::string &A, const TEntryText &B);
std::string operator+(const TEntryText &A, const std::string &B);
std::string operator+(const char *A, const TEntryText &B);
std::string operator+(const TEntryText &A, const char *B);
