// uPosixFiles: the POSIX pieces of the safe writer that keep a file's metadata and its old content.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace PosixFiles {

// Gives the file open as To the extended attributes of the file From (its POSIX ACLs included);
// an attribute the file system or the user's rights refuse is left out.
void CopyExtendedAttributes(const std::string &From, int To);

// Copies the regular file Source into BackupFolder() under a new name that starts with
// SafeFilePaths::BackupPrefix(Source) and returns that name. The copy is made under a partial name
// and renamed once whole; the copy, its folder and every folder made for it up to the first that
// existed are flushed to disk before it returns. Raises TBackupError naming DisplayName, the cache
// folder and the reason when it cannot.
std::string KeepBackup(const std::string &Source, const std::string &DisplayName);

// Flushes the folder Folder to disk; 0 or the error.
int SyncFolder(const std::string &Folder);

// A test seam: told of each file and folder the backup copy flushes, when set.
extern std::function<void(const std::string &Path)> Synced;

// Reserves room for Size bytes in the file open as Fd, which holds OldSize bytes, without
// changing what it holds; 0, or the error that left it unchanged.
int ReserveSpace(int Fd, std::uint64_t OldSize, std::uint64_t Size);

// An unnamed new file in Folder, opened for writing, or -1 with errno set; errno EOPNOTSUPP when
// the system cannot make one there.
int OpenUnnamed(const std::string &Folder);

// Gives the unnamed file open as Fd the name Path, which must not exist; false with errno set.
bool NameUnnamed(int Fd, const std::string &Path);

} // namespace PosixFiles
