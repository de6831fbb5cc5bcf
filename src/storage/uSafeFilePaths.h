// The path rules the safe writers of every platform share. Paths are UTF-8.
#pragma once

#include <string>
#include <vector>

namespace SafeFilePaths {

// The file a path names once symbolic links are followed; it need not exist.
std::string FollowLinks(const std::string &Path);

// The folder that holds Path; "." for a bare name.
std::string FolderOf(const std::string &Path);

// A fresh name for a temporary file beside Target: ".NAME.XXXXXXXX.tmp" in its folder.
std::string TempNameBeside(const std::string &Target);

// Removes the files beside Target whose names TempNameBeside(Target) could have given (left by a
// process killed between naming its temporary file and renaming it), and nothing else.
void RemoveOwnTempFiles(const std::string &Target);

// The start of the name of every copy an in-place write of Target keeps: BackupFolder(), the
// file's name and a hash of its absolute path, so that copies of two files of one name differ.
// Target is a path with its links followed (FollowLinks).
std::string BackupPrefix(const std::string &Target);

// What a copy is called while it is being made; renamed to its name once it is whole on disk.
extern const char *const PartialBackupSuffix; // ".part"

// Whether Text ends with End (a partial copy's name with PartialBackupSuffix, for one).
bool EndsWith(const std::string &Text, const std::string &End);

// The copies of Target in BackupFolder(), whole ones and partial ones.
std::vector<std::string> BackupsOf(const std::string &Target);

// Removes every copy of Target from BackupFolder(): a completed save needs none.
void RemoveBackupsOf(const std::string &Target);

} // namespace SafeFilePaths
