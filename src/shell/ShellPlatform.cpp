// The environment helpers of ShellHelpers: path separator, GUIDs, login name, per-user folders.
#include "ShellPlatform.h"
#include "ShellHelpers.h"
#include "uAsciiText.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace ShellHelpers {
namespace {

// AddBackslash appends this, and ShellFolder returns it alone when no folder is known.
constexpr char Separator = PathSeparator;

// Last resort when the system's random source fails: distinct per call and per process, not secret.
void FallbackBytes(std::array<uint8_t, 16> &Bytes) {
    // The counter changes on every call, so two calls within one clock tick still differ; its
    // address, shifted in, sets apart processes whose data lies at different addresses.
    static uint64_t Counter = 0;
    uint64_t State =
        static_cast<uint64_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count()) ^
        (reinterpret_cast<uintptr_t>(&Counter) << 16) ^ (++Counter * 0x9E3779B97F4A7C15ull);
    for (size_t I = 0; I < Bytes.size(); ++I) {
        // Every eighth byte the state is advanced and remixed, so bytes 0 to 7 come from one
        // 64-bit value and bytes 8 to 15 from the next, each lowest byte first.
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

} // namespace

namespace Platform {

// A 20-byte name is kept; a 21-byte name gives an empty text rather than a cut one.
std::string FittedLoginName(const char *Name) {
    if (Name == nullptr) return std::string();
    std::string Result(Name);
    return Result.size() > MaxLoginNameLength ? std::string() : Result;
}

std::string FormatGUID(std::array<uint8_t, 16> Bytes) {
    // Version and variant bits: 0xA7 in byte 6 becomes 0x47, and 0xFF in byte 8 becomes 0xBF, so
    // the Y digit is 8, 9, A or B.
    Bytes[6] = static_cast<uint8_t>((Bytes[6] & 0x0F) | 0x40);
    Bytes[8] = static_cast<uint8_t>((Bytes[8] & 0x3F) | 0x80);
    static const char Hex[] = "0123456789ABCDEF";
    std::string Text = "{";
    for (size_t I = 0; I < Bytes.size(); ++I) {
        // Dashes before bytes 4, 6, 8 and 10 give groups of 8, 4, 4, 4 and 12 hex digits, 38
        // characters with the braces.
        if (I == 4 || I == 6 || I == 8 || I == 10) Text += '-';
        Text += Hex[Bytes[I] >> 4];
        Text += Hex[Bytes[I] & 0x0F];
    }
    Text += '}';
    return Text;
}

} // namespace Platform

std::string AddBackslash(const std::string &Path) {
    // IsPathSeparator also accepts '/', so on Windows "C:/x/" gets no backslash.
    if (Path.empty() || IsPathSeparator(Path.back())) return Path;
    return Path + Separator;
}

std::string NewGUIDText() {
    std::array<uint8_t, 16> Bytes{};
    // FallbackBytes overwrites all 16 bytes, so bytes left by a partial system read do not matter.
    if (!Platform::SystemRandomBytes(Bytes)) FallbackBytes(Bytes);
    return Platform::FormatGUID(Bytes);
}

std::string LoginUserName() {
    // c_str is never null here, so only the length rule applies.
    return Platform::FittedLoginName(Platform::SystemLoginName().c_str());
}

std::string ShellFolder(const std::string &Name) {
    // Folder names are matched without regard to case, as the registry matches its value names.
    std::string Folder;
    // Only "AppData" is known; any other name, or an unknown folder, gives the lone separator.
    if (AsciiText::SameText(Name, "AppData")) Folder = Platform::AppDataFolder();
    return Folder.empty() ? std::string(1, Separator) : AddBackslash(Folder);
}

std::string ProgramFolder() {
    const std::filesystem::path Exe = Platform::ExecutablePath();
    if (Exe.empty()) return std::string();
    return AddBackslash(Exe.parent_path().u8string());
}

} // namespace ShellHelpers
