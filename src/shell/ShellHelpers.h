// ShellHelpers: small stateless routines for URLs, file names, paths and a few facts about the
// environment. None of them raises; each returns a text or a number. Positions count bytes from 1.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <system_error>

namespace ShellHelpers {
struct TURLParts {
    std::string Protocol, User, Password, Host, Port, Path;
};
TURLParts SplitURL(const std::string &URL);
std::string URLHost(const std::string &URL);
std::string URLScheme(const std::string &Link);
int32_t NthPos(const std::string &Pattern, const std::string &Text, int32_t N);
std::string CopyRangeTrimmed(const std::string &Text, int32_t From, int32_t To);
std::string ReplaceAllText(const std::string &Text, const std::string &OldPattern,
                           const std::string &NewPattern);
std::string CleanFileName(const std::string &FileName);
std::string GroupThousands(int32_t Value);
// The separator the system writes between folders: "\\" on Windows, "/" elsewhere.
#ifdef _WIN32
inline constexpr char PathSeparator = '\\';
#else
inline constexpr char PathSeparator = '/';
#endif

// Whether C separates folders: "/" on every system, and PathSeparator. Inline: file names are
// scanned with it byte by byte.
inline bool IsPathSeparator(char C) {
    return C == '/' || C == PathSeparator;
}

// Path with the platform's separator appended, unless it is empty or already ends in a separator.
std::string AddBackslash(const std::string &Path);
std::string NewGUIDText();
std::string LoginUserName();
std::string ShellFolder(const std::string &Name);
// The folder of the running program file, with a trailing separator; empty when unknown.
std::string ProgramFolder();
// Calls Each(Name, Regular) for every entry of Folder (UTF-8; empty for the working folder) but
// "." and "..": its name in UTF-8 and whether it is a regular file once links are followed.
// Returns no error when the whole folder was listed; std::errc::no_such_file_or_directory or
// std::errc::not_a_directory when Folder is missing; any other error when the listing failed or
// was cut short. The one reading of a folder that holds thousands of files.
std::error_code ListFolder(const std::string &Folder,
                           const std::function<void(std::string_view Name, bool Regular)> &Each);
} // namespace ShellHelpers
