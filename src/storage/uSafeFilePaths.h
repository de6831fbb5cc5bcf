// The path rules the safe writers of every platform share. Paths are UTF-8.
#pragma once

#include <string>

namespace SafeFilePaths {

// The file a path names once symbolic links are followed; it need not exist.
std::string FollowLinks(const std::string &Path);

// The folder that holds Path; "." for a bare name.
std::string FolderOf(const std::string &Path);

// A fresh name for a temporary file beside Target: ".NAME.XXXXXXXX.tmp" in its folder.
std::string TempNameBeside(const std::string &Target);

} // namespace SafeFilePaths
