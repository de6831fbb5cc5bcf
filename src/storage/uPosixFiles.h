// uPosixFiles: the POSIX pieces of the safe writer that keep a file's metadata and its old content.
#pragma once

#include <cstdint>
#include <string>

namespace PosixFiles {

// Gives the file open as To the extended attributes of the file From (its POSIX ACLs included);
// an attribute the file system or the user's rights refuse is left out.
void CopyExtendedAttributes(const std::string &From, int To);

// Copies the regular file Source into BackupFolder() under a new name and returns that name,
// flushed to disk. Raises std::system_error naming DisplayName and the folder when it cannot.
std::string KeepBackup(const std::string &Source, const std::string &DisplayName);

// Reserves room for Size bytes in the file open as Fd, which holds OldSize bytes, without
// changing what it holds; 0, or the error that left it unchanged.
int ReserveSpace(int Fd, std::uint64_t OldSize, std::uint64_t Size);

// An unnamed new file in Folder, opened for writing, or -1 with errno set; errno EOPNOTSUPP when
// the system cannot make one there.
int OpenUnnamed(const std::string &Folder);

// Gives the unnamed file open as Fd the name Path, which must not exist; false with errno set.
bool NameUnnamed(int Fd, const std::string &Path);

} // namespace PosixFiles
