// uFileHandle: what the file reader and the file writers share: a descriptor closed at the end of
// its scope, the errors they raise, the reader's platform calls, and the folder where in-place
// writes keep old content.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <system_error>

// A file descriptor, closed when it goes out of scope.
struct TFd {
    int Fd = -1;
    ~TFd();
};

// Raises std::system_error for Error with the message: What "FileName".
[[noreturn]] void RaiseFileError(int Error, const char *What, const std::string &FileName);

// An in-place write refused because the copy of the old content could not be made: what() names
// the file, the cache folder and the reason.
class TBackupError : public std::system_error {
public:
    using std::system_error::system_error;
};

// Where an in-place write keeps the old content of its target: the user's cache folder
// ($XDG_CACHE_HOME, else ~/.cache; %LOCALAPPDATA% on Windows) and in it "zel-editor/", with a
// trailing separator.
std::string BackupFolder();

namespace FileHandle {

// What the reader needs to know of a file, links followed.
struct TFileStat {
    bool Regular = false;
    std::uint64_t Size = 0;
    // Which file this is and when its content and its status last changed, in nanoseconds since
    // 1970; Stamped is false where the system gives no such figures.
    bool Stamped = false;
    std::uint64_t Device = 0, Inode = 0;
    std::int64_t ModifiedNs = 0, ChangedNs = 0;
};

// Each returns 0 (a descriptor for OpenToRead, a byte count for ReadSome), or -1 with errno set.
// Paths are UTF-8.
int StatFile(const std::string &Name, TFileStat &Info);
int StatOpen(int Fd, TFileStat &Info);
int OpenToRead(const std::string &Name);
long ReadSome(int Fd, char *Data, std::size_t Size);

// Memory for Size bytes of a file to be read, given back with FreeReadBuffer; throws
// std::bad_alloc. Where the system gives huge pages on request, a large one asks for them, so
// that filling it faults once per 2 MiB rather than once per 4 KiB.
char *NewReadBuffer(std::size_t Size);
void FreeReadBuffer(char *Data);

} // namespace FileHandle
