// The environment helpers of ShellHelpers: path separator, GUIDs, login name, per-user folders.
#include "ShellPlatform.h"
#include "ShellHelpers.h"
#include "uAsciiText.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#ifdef _WIN32
#include <windows.h>

#include <bcrypt.h>
#include <knownfolders.h>
#include <shlobj.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <pwd.h>
#include <sys/random.h>
#include <unistd.h>
#include <vector>
#endif

namespace ShellHelpers {
namespace {

constexpr char Separator = PathSeparator;

// Last resort when the system's random source fails: distinct per call and per process, not secret.
void FallbackBytes(std::array<uint8_t, 16> &Bytes) {
    static uint64_t Counter = 0;
    uint64_t State =
        static_cast<uint64_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count()) ^
        (reinterpret_cast<uintptr_t>(&Counter) << 16) ^ (++Counter * 0x9E3779B97F4A7C15ull);
    for (size_t I = 0; I < Bytes.size(); ++I) {
        if (I % 8 == 0) {
            State += 0x9E3779B97F4A7C15ull;
            uint64_t Z = State;
            Z = (Z ^ (Z >> 30)) * 0xBF58476D1CE4E5B9ull;
            Z = (Z ^ (Z >> 27)) * 0x94D049BB133111EBull;
            State = Z ^ (Z >> 31);
        }
        Bytes[I] = static_cast<uint8_t>(State >> (8 * (I % 8)));
    }
}

#ifdef _WIN32

bool SystemRandomBytes(std::array<uint8_t, 16> &Bytes) {
    return BCryptGenRandom(nullptr, Bytes.data(), static_cast<ULONG>(Bytes.size()),
                           BCRYPT_USE_SYSTEM_PREFERRED_RNG) == 0;
}

// %APPDATA% when it names an absolute folder, as XDG_CONFIG_HOME does on POSIX systems (Windows
// sets it to the same folder), else the system's known folder.
std::string RoamingAppDataFolder() {
    const wchar_t *Variable = _wgetenv(L"APPDATA");
    if (Variable != nullptr && std::filesystem::path(Variable).is_absolute())
        return std::filesystem::path(Variable).u8string();
    PWSTR Wide = nullptr;
    std::string Result;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, &Wide)))
        Result = std::filesystem::path(Wide).u8string();
    CoTaskMemFree(Wide);
    return Result;
}

#else

bool SystemRandomBytes(std::array<uint8_t, 16> &Bytes) {
    size_t Got = 0;
    while (Got < Bytes.size()) {
        const ssize_t Count = getrandom(Bytes.data() + Got, Bytes.size() - Got, 0);
        if (Count < 0 && errno == EINTR) continue;
        if (Count <= 0) break;
        Got += static_cast<size_t>(Count);
    }
    if (Got == Bytes.size()) return true;
    const int File = open("/dev/urandom", O_RDONLY | O_CLOEXEC);
    if (File < 0) return false;
    Got = 0;
    while (Got < Bytes.size()) {
        const ssize_t Count = read(File, Bytes.data() + Got, Bytes.size() - Got);
        if (Count < 0 && errno == EINTR) continue;
        if (Count <= 0) break;
        Got += static_cast<size_t>(Count);
    }
    close(File);
    return Got == Bytes.size();
}

// Calls Use with the password-database entry of the effective user, when there is one.
template <typename Fn> void WithOwnPasswdEntry(Fn Use) {
    std::vector<char> Buffer(1024);
    passwd Entry{};
    passwd *Found = nullptr;
    for (;;) {
        const int Error = getpwuid_r(geteuid(), &Entry, Buffer.data(), Buffer.size(), &Found);
        if (Error == ERANGE && Buffer.size() < (1u << 20)) {
            Buffer.resize(Buffer.size() * 2);
            continue;
        }
        if (Error == 0 && Found != nullptr) Use(*Found);
        return;
    }
}

bool IsAbsolute(const char *Path) {
    return Path != nullptr && Path[0] == '/';
}

std::string ConfigHomeFolder() {
    const char *ConfigHome = std::getenv("XDG_CONFIG_HOME");
    if (IsAbsolute(ConfigHome)) return ConfigHome;
    std::string Home;
    const char *HomeVar = std::getenv("HOME");
    if (IsAbsolute(HomeVar))
        Home = HomeVar;
    else
        WithOwnPasswdEntry([&Home](const passwd &Entry) {
            if (IsAbsolute(Entry.pw_dir)) Home = Entry.pw_dir;
        });
    return Home.empty() ? std::string() : AddBackslash(Home) + ".config";
}

#endif

} // namespace

namespace Platform {

std::string FittedLoginName(const char *Name) {
    if (Name == nullptr) return std::string();
    std::string Result(Name);
    return Result.size() > MaxLoginNameLength ? std::string() : Result;
}

std::string FormatGUID(std::array<uint8_t, 16> Bytes) {
    Bytes[6] = static_cast<uint8_t>((Bytes[6] & 0x0F) | 0x40);
    Bytes[8] = static_cast<uint8_t>((Bytes[8] & 0x3F) | 0x80);
    static const char Hex[] = "0123456789ABCDEF";
    std::string Text = "{";
    for (size_t I = 0; I < Bytes.size(); ++I) {
        if (I == 4 || I == 6 || I == 8 || I == 10) Text += '-';
        Text += Hex[Bytes[I] >> 4];
        Text += Hex[Bytes[I] & 0x0F];
    }
    Text += '}';
    return Text;
}

} // namespace Platform

std::string AddBackslash(const std::string &Path) {
    if (Path.empty() || IsPathSeparator(Path.back())) return Path;
    return Path + Separator;
}

std::string NewGUIDText() {
    std::array<uint8_t, 16> Bytes{};
    if (!SystemRandomBytes(Bytes)) FallbackBytes(Bytes);
    return Platform::FormatGUID(Bytes);
}

std::string LoginUserName() {
#ifdef _WIN32
    // Any length the system allows, so that a long name is refused by the one rule, not cut.
    wchar_t Buffer[257];
    DWORD Size = 257;
    if (!GetUserNameW(Buffer, &Size)) return std::string();
    return Platform::FittedLoginName(std::filesystem::path(Buffer).u8string().c_str());
#else
    std::string Name;
    WithOwnPasswdEntry([&Name](const passwd &Entry) { Name = Platform::FittedLoginName(Entry.pw_name); });
    return Name;
#endif
}

std::string ShellFolder(const std::string &Name) {
    // Folder names are matched without regard to case, as the registry matches its value names.
    std::string Folder;
    if (AsciiText::SameText(Name, "AppData")) {
#ifdef _WIN32
        Folder = RoamingAppDataFolder();
#else
        Folder = ConfigHomeFolder();
#endif
    }
    return Folder.empty() ? std::string(1, Separator) : AddBackslash(Folder);
}

std::string ProgramFolder() {
#ifdef _WIN32
    wchar_t Buffer[32768];
    const DWORD Size = GetModuleFileNameW(nullptr, Buffer, 32768);
    if (Size == 0 || Size >= 32768) return std::string();
    const std::filesystem::path Exe(std::wstring(Buffer, Size));
#else
    std::error_code Error;
    const std::filesystem::path Exe = std::filesystem::read_symlink("/proc/self/exe", Error);
    if (Error) return std::string();
#endif
    return AddBackslash(Exe.parent_path().u8string());
}

} // namespace ShellHelpers
