// File-system and text routines shared by the document layer.
#pragma once

#include <string>

namespace DocumentFiles {

// The existence test used throughout the program: a regular file, symbolic links followed; a
// folder, an empty text or any error counts as no file.
bool FileExists(const std::string &Path);

// Creates the folder that will hold Path when it is missing. Raises std::system_error naming the
// folder when it cannot be created.
void EnsureParentFolder(const std::string &Path);

// Text without the leading and trailing characters whose code is below 33.
std::string TrimControl(const std::string &Text);

// A to Z folded to lower case (Lower) or a to z to upper case (Upper); other bytes unchanged.
std::string LowerAscii(std::string Text);
std::string UpperAscii(std::string Text);
bool SameTextAscii(const std::string &A, const std::string &B);

bool IsPathSeparator(char C);

} // namespace DocumentFiles
