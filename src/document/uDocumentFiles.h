// File-system routines shared by the document layer and the program above it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace DocumentFiles {

// The existence test used throughout the program: a regular file, symbolic links followed; a
// folder, an empty text or any error counts as no file.
bool FileExists(const std::string &Path);

// Creates the folder that will hold Path when it is missing. Raises std::system_error naming the
// folder when it cannot be created.
void EnsureParentFolder(const std::string &Path);

// Raises std::system_error naming Path when it exists but is no regular file (a folder, a device,
// a pipe), symbolic links followed; a missing file passes.
void RequireRegularFile(const std::string &Path);

// Where the file name of Path begins: just after its last path separator, else 0.
size_t FileNameStart(std::string_view Path);

// The text after the last path separator.
std::string FileNamePart(const std::string &Path);
// FileNamePart without its last extension.
std::string FileNameWithoutExtension(const std::string &Path);

} // namespace DocumentFiles
