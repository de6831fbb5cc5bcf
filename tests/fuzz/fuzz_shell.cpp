// The shell's text helpers on any bytes: none crashes, a cleaned file name holds no forbidden
// byte, and a URL's parts put together give the URL back.
#include "FuzzSupport.h"

#include "ShellHelpers.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <string>

using namespace ShellHelpers;

namespace {

bool Forbidden(unsigned char C) {
    if (C == 0x1F || C == 0x2F || C == 0x3A || C == 0x3C || C == 0x3E || C == 0x3F || C == 0x80 || C == 0x8E)
        return true;
    return (C >= 0x21 && C <= 0x2D) || (C >= 0x7B && C <= 0x7F) || (C >= 0x82 && C <= 0x8C) ||
           (C >= 0x91 && C <= 0x9C) || C >= 0x9E;
}

void CheckCleanFileName(const std::string &Name) {
    const std::string Clean = CleanFileName(Name);
    // Each space becomes the one hyphen the name may hold; every other forbidden byte goes.
    FUZZ_CHECK(std::count(Clean.begin(), Clean.end(), '-') == std::count(Name.begin(), Name.end(), ' '));
    for (unsigned char C : Clean) {
        FUZZ_CHECK(C == '-' || !Forbidden(C));
        FUZZ_CHECK(C != ' ' && !(C >= 'A' && C <= 'Z'));
    }
}

// A URL with a scheme before "://" splits into pieces that join back to it; any URL's Path is
// its tail.
void CheckSplitURL(const std::string &URL) {
    const TURLParts Parts = SplitURL(URL);
    FUZZ_CHECK(URLHost(URL) == Parts.Host);
    FUZZ_CHECK(Parts.Path.size() <= URL.size() &&
               URL.compare(URL.size() - Parts.Path.size(), std::string::npos, Parts.Path) == 0);
    const std::size_t Sep = URL.find("://");
    if (Sep == std::string::npos || Sep == 0) return;
    for (std::size_t I = 0; I < Sep; ++I) {
        const char C = URL[I];
        if (!(C == '+' || C == '-' || C == '.' || (C >= '0' && C <= '9') || (C >= 'a' && C <= 'z'))) return;
    }
    const std::string Rest = URL.substr(Sep + 3, URL.size() - Sep - 3 - Parts.Path.size());
    const std::size_t At = Rest.rfind('@'), Colon = Rest.rfind(':');
    const bool HasAt = At != std::string::npos,
               HasPort = Colon != std::string::npos && (!HasAt || Colon > At);
    std::string Joined = Parts.Protocol + "://";
    if (HasAt) {
        const bool HasPassword = Rest.substr(0, At).find(':') != std::string::npos;
        Joined += Parts.User + (HasPassword ? ":" + Parts.Password : "") + "@";
    } else {
        FUZZ_CHECK(Parts.User.empty() && Parts.Password.empty());
    }
    Joined += Parts.Host + (HasPort ? ":" + Parts.Port : "") + Parts.Path;
    FUZZ_CHECK(Joined == URL);
    FUZZ_CHECK(HasPort || Parts.Port.empty());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, std::size_t Size) {
    FuzzedDataProvider In(Data, Size);
    const int32_t N = In.ConsumeIntegral<int32_t>(), From = In.ConsumeIntegral<int32_t>(),
                  To = In.ConsumeIntegral<int32_t>();
    const std::string A = In.ConsumeRandomLengthString(64), B = In.ConsumeRandomLengthString(16);
    const std::string Text = In.ConsumeRemainingBytesAsString();

    CheckSplitURL(Text);
    CheckCleanFileName(Text);
    (void)URLScheme(Text);
    const int32_t Pos = NthPos(A, Text, N);
    if (N < 0) FUZZ_CHECK(Pos >= 0 && static_cast<std::size_t>(Pos) <= Text.size());
    if (N > 0 && static_cast<std::size_t>(Pos) <= Text.size() && Pos > 0)
        FUZZ_CHECK(Text.compare(static_cast<std::size_t>(Pos - 1), A.size(), A) == 0);
    FUZZ_CHECK(CopyRangeTrimmed(Text, From, To).size() <= Text.size());
    const std::string Replaced = ReplaceAllText(Text, A, B);
    if (A.empty()) FUZZ_CHECK(Replaced == Text);
    (void)GroupThousands(N);
    const std::string WithSeparator = AddBackslash(Text);
    FUZZ_CHECK(WithSeparator.compare(0, Text.size(), Text) == 0);
    return 0;
}
