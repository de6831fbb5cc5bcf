// The platform side of the environment helpers, one implementation per system
// (ShellPlatformPosix.cpp, ShellPlatformWindows.cpp), and the pieces that do not touch the
// environment, kept apart so they can be checked with fixed inputs.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>

namespace ShellHelpers {
namespace Platform {
// Longest login name that fits the 21-byte name buffer with its terminator.
constexpr size_t MaxLoginNameLength = 20;

// The name as LoginUserName reports it: empty when missing or longer than MaxLoginNameLength.
std::string FittedLoginName(const char *Name);

// Marks 16 random bytes as a version-4 GUID and writes it as "{XXXXXXXX-XXXX-4XXX-YXXX-XXXXXXXXXXXX}".
std::string FormatGUID(std::array<uint8_t, 16> Bytes);

// Fills Bytes from the system's random source; false when it fails.
bool SystemRandomBytes(std::array<uint8_t, 16> &Bytes);
// The per-user configuration folder as the system names it (see ShellFolder), or empty.
std::string AppDataFolder();
// The name the system gives the user running the program, uncut, or empty.
std::string SystemLoginName();
// The running program's file, or an empty path.
std::filesystem::path ExecutablePath();
} // namespace Platform
} // namespace ShellHelpers
