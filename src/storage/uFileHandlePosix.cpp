/*
 * Gives the file layer its POSIX form: stat results copied into TFileStat with nanosecond times,
 * open and read passed straight through with errno left for the caller, the cache folder taken
 * from the environment, and read buffers that on Linux ask for huge pages once they are large.
 */
#include "uFileHandle.h"

#include <cstdlib>
#include <new>

#include <fcntl.h>
#include <pwd.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
std::string HomeFolder() {
    if (const char *Home = std::getenv("HOME"); Home && *Home) return Home;
    const struct passwd *User = ::getpwuid(::getuid());
    // Without HOME the password entry gives the home folder; with neither, the result is empty.
    return User && User->pw_dir ? User->pw_dir : "";
}
} // namespace

std::string BackupFolder() {
    const char *Cache = std::getenv("XDG_CACHE_HOME");
    // XDG_CACHE_HOME counts only as an absolute path; otherwise the folder is .cache under the
    // home folder.
    const std::string Base = Cache && Cache[0] == '/' ? Cache : HomeFolder() + "/.cache";
    return Base + "/zel-editor/";
}

TFd::~TFd() {
    if (Fd >= 0) ::close(Fd);
}

namespace FileHandle {

namespace {
void Fill(const struct stat &From, TFileStat &Info) {
    Info.Regular = S_ISREG(From.st_mode);
    Info.Size = static_cast<std::uint64_t>(From.st_size);
    Info.Stamped = true;
    Info.Device = static_cast<std::uint64_t>(From.st_dev);
    Info.Inode = static_cast<std::uint64_t>(From.st_ino);
    auto Ns = [](const struct timespec &T) {
        return static_cast<std::int64_t>(T.tv_sec) * 1000000000 + static_cast<std::int64_t>(T.tv_nsec);
    };
    Info.ModifiedNs = Ns(From.st_mtim), Info.ChangedNs = Ns(From.st_ctim);
}
} // namespace

int StatFile(const std::string &Name, TFileStat &Info) {
    struct stat Got;
    if (::stat(Name.c_str(), &Got) != 0) return -1;
    Fill(Got, Info);
    return 0;
}

int StatOpen(int Fd, TFileStat &Info) {
    struct stat Got;
    if (::fstat(Fd, &Got) != 0) return -1;
    Fill(Got, Info);
    return 0;
}

int OpenToRead(const std::string &Name) {
    return ::open(Name.c_str(), O_RDONLY | O_CLOEXEC);
}

long ReadSome(int Fd, char *Data, std::size_t Size) {
    return ::read(Fd, Data, Size);
}

} // namespace FileHandle

char *FileHandle::NewReadBuffer(std::size_t Size) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    constexpr std::size_t Huge = std::size_t{2} << 20;
    if (Size >= 2 * Huge) {
        // aligned_alloc needs a size that is a multiple of the alignment, so 5 MiB rounds up to 6
        // MiB; only 4 MiB or more comes here, and a failed allocation falls through to malloc.
        const std::size_t Whole = (Size + Huge - 1) / Huge * Huge;
        if (void *Data = std::aligned_alloc(Huge, Whole)) {
            // Advice only: without huge pages the buffer works the same.
            ::madvise(Data, Whole, MADV_HUGEPAGE);
            return static_cast<char *>(Data);
        }
    }
#endif
    // A zero size asks for one byte, so a null result always means failure.
    if (void *Data = std::malloc(Size ? Size : 1)) return static_cast<char *>(Data);
    throw std::bad_alloc();
}

void FileHandle::FreeReadBuffer(char *Data) {
    std::free(Data);
}
