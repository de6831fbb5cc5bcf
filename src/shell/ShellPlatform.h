// Pieces of the environment helpers that do not touch the environment, kept apart so they can be
// checked with fixed inputs.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace ShellHelpers {
namespace Platform {
// Longest login name that fits the 21-byte name buffer with its terminator.
constexpr size_t MaxLoginNameLength = 20;

// The name as LoginUserName reports it: empty when missing or longer than MaxLoginNameLength.
std::string FittedLoginName(const char *Name);

// Marks 16 random bytes as a version-4 GUID and writes it as "{XXXXXXXX-XXXX-4XXX-YXXX-XXXXXXXXXXXX}".
std::string FormatGUID(std::array<uint8_t, 16> Bytes);
} // namespace Platform
} // namespace ShellHelpers
