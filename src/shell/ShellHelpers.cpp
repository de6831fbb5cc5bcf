// The text routines of ShellHelpers: URLs, positions, replace-all, file names and numbers.
// They work on bytes; letters are compared and changed only in the ASCII range.
#include "ShellHelpers.h"

#include "uAsciiText.h"

#include <array>
#include <cstdint>
#include <limits>

namespace ShellHelpers {
namespace {

// The first Count bytes of Text (fewer when it is shorter), with A to Z folded to lower case.
std::string LowerPrefix(const std::string &Text, size_t Count) {
    return AsciiText::Lower(Text.substr(0, Count));
}

bool IsSchemeChar(char C) {
    return C == '+' || C == '-' || C == '.' || (C >= '0' && C <= '9') || (C >= 'a' && C <= 'z');
}

bool AllSchemeChars(const std::string &Text, size_t Count) {
    for (size_t I = 0; I < Count; ++I)
        if (!IsSchemeChar(Text[I])) return false;
    return true;
}

// Bytes from the 1-based position From on; empty when From lies beyond the text.
std::string FromPos(const std::string &Text, size_t From) {
    return From >= 1 && From <= Text.size() ? Text.substr(From - 1) : std::string();
}

int32_t SaturatedPos(int64_t Value) {
    const int64_t Max = std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(Value > Max ? Max : Value);
}

constexpr std::array<bool, 256> MakeForbiddenSet() {
    std::array<bool, 256> Set{};
    auto Mark = [&Set](int From, int To) {
        for (int B = From; B <= To; ++B)
            Set[static_cast<size_t>(B)] = true;
    };
    Mark(0x1F, 0x1F);
    Mark(0x21, 0x2D);
    Mark(0x2F, 0x2F);
    Mark(0x3A, 0x3A);
    Mark(0x3C, 0x3C);
    Mark(0x3E, 0x3F);
    Mark(0x7B, 0x80);
    Mark(0x82, 0x8C);
    Mark(0x8E, 0x8E);
    Mark(0x91, 0x9C);
    Mark(0x9E, 0xFF);
    return Set;
}

// Bytes deleted from a copied script's file name: punctuation that upsets shells and web servers,
// and every byte that Windows-1252 defines above the ASCII range.
constexpr std::array<bool, 256> ForbiddenFileNameChars = MakeForbiddenSet();

// Splits the part after the scheme (steps 5 to 10 of the URL split) into path, host, port and user.
void SplitAuthority(const std::string &URL, size_t K, TURLParts &Parts) {
    std::string Rest = FromPos(URL, K + 1);
    const size_t Slash = Rest.find('/');
    if (Slash != std::string::npos) {
        Parts.Path = Rest.substr(Slash);
        Rest.resize(Slash);
    }
    const int32_t C = NthPos(":", Rest, -1);
    const int32_t A = NthPos("@", Rest, -1);
    if (C == 0 && A == 0) {
        Parts.Host = Rest;
        return;
    }
    if (A < C) {
        Parts.Port = Rest.substr(static_cast<size_t>(C));
        Parts.Host = Rest.substr(static_cast<size_t>(A), static_cast<size_t>(C - A - 1));
        if (A == 0) return;
    } else {
        Parts.Host = Rest.substr(static_cast<size_t>(A));
    }
    const std::string UserInfo = Rest.substr(0, static_cast<size_t>(A - 1));
    const size_t Colon = UserInfo.find(':');
    if (Colon == std::string::npos) {
        Parts.User = UserInfo;
    } else {
        Parts.User = UserInfo.substr(0, Colon);
        Parts.Password = UserInfo.substr(Colon + 1);
    }
}

} // namespace

TURLParts SplitURL(const std::string &URL) {
    TURLParts Parts;
    if (URL.empty()) return Parts;
    const size_t Found = URL.find("://");
    size_t P = Found == std::string::npos ? 0 : Found + 1;
    if (P > 0 && !AllSchemeChars(URL, P - 1)) {
        Parts.Protocol = "http";
        P = 0;
    }
    size_t K = 0;
    if (P > 0) {
        Parts.Protocol = URL.substr(0, P - 1);
        K = P + 2;
    } else if (URL[0] == '/') {
        Parts.Protocol = "http";
        if (URL.size() > 1 && URL[1] != '/') {
            Parts.Path = URL;
            return Parts;
        }
        K = 1;
    } else if (LowerPrefix(URL, 5) == "http:") {
        Parts.Protocol = "http";
        if (URL.size() > 6 && URL[6] != '/') {
            Parts.Path = URL.substr(5);
            return Parts;
        }
        K = 6;
    } else if (LowerPrefix(URL, 7) == "mailto:") {
        Parts.Protocol = "mailto";
        K = URL.find(':') + 1;
    }
    SplitAuthority(URL, K, Parts);
    return Parts;
}

std::string URLHost(const std::string &URL) {
    return SplitURL(URL).Host;
}

std::string URLScheme(const std::string &Link) {
    const size_t Colon = Link.find(':');
    return Colon == std::string::npos ? std::string() : AsciiText::Trimmed(Link.substr(0, Colon + 1));
}

int32_t NthPos(const std::string &Pattern, const std::string &Text, int32_t N) {
    if (N == 0) return 0;
    int64_t Hits = 0;
    if (N > 0) {
        // Once a search fails every later one fails too, so the misses need not be searched for.
        size_t From = 0;
        while (!Pattern.empty()) {
            const size_t Hit = Text.find(Pattern, From);
            if (Hit == std::string::npos) break;
            if (++Hits == N) return SaturatedPos(static_cast<int64_t>(Hit) + 1);
            From = Hit + 1;
        }
        return SaturatedPos(static_cast<int64_t>(Text.size()) + (N - Hits));
    }
    if (Pattern.empty() || Pattern.size() > Text.size()) return 0;
    const int64_t Wanted = -static_cast<int64_t>(N);
    size_t Start = Text.size() - Pattern.size();
    for (;;) {
        const size_t Hit = Text.rfind(Pattern, Start);
        if (Hit == std::string::npos) return 0;
        if (++Hits == Wanted) return SaturatedPos(static_cast<int64_t>(Hit) + 1);
        if (Hit == 0) return 0;
        Start = Hit - 1;
    }
}

std::string CopyRangeTrimmed(const std::string &Text, int32_t From, int32_t To) {
    // A range reaching outside the text keeps only the bytes it shares with the text.
    const int64_t First = From < 1 ? 1 : From;
    const int64_t Last = To > static_cast<int64_t>(Text.size()) ? static_cast<int64_t>(Text.size()) : To;
    if (Last < First) return std::string();
    return AsciiText::Trimmed(
        Text.substr(static_cast<size_t>(First - 1), static_cast<size_t>(Last - First + 1)));
}

std::string ReplaceAllText(const std::string &Text, const std::string &OldPattern,
                           const std::string &NewPattern) {
    if (OldPattern.empty()) return Text;
    const std::string UpperText = AsciiText::Upper(Text);
    const std::string UpperOld = AsciiText::Upper(OldPattern);
    std::string Result;
    size_t Done = 0;
    while (Done < Text.size()) {
        const size_t Hit = UpperText.find(UpperOld, Done);
        if (Hit == std::string::npos) break;
        Result.append(Text, Done, Hit - Done);
        Result += NewPattern;
        Done = Hit + UpperOld.size();
    }
    if (Done < Text.size()) Result.append(Text, Done, std::string::npos);
    return Result;
}

std::string CleanFileName(const std::string &FileName) {
    std::string Kept;
    Kept.reserve(FileName.size());
    for (char C : FileName)
        if (!ForbiddenFileNameChars[static_cast<unsigned char>(C)]) Kept += C;
    return AsciiText::Lower(ReplaceAllText(Kept, " ", "-"));
}

std::string GroupThousands(int32_t Value) {
    // Negative values are never passed; they get a sign in front of the grouped magnitude.
    const int64_t Wide = Value;
    const std::string Digits = std::to_string(Wide < 0 ? -Wide : Wide);
    std::string Result = Wide < 0 ? "-" : "";
    for (size_t I = 0; I < Digits.size(); ++I) {
        if (I > 0 && (Digits.size() - I) % 3 == 0) Result += ',';
        Result += Digits[I];
    }
    return Result;
}

} // namespace ShellHelpers
