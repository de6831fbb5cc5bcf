#include "uPosixFiles.h"

#include "uFileHandle.h"
#include "uSafeFilePaths.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <pwd.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The value of the attribute Name of File; false when it cannot be read.
bool ReadAttribute(const std::string &File, const char *Name, std::string &Value) {
    for (int Attempt = 0; Attempt < 3; ++Attempt) {
        const ssize_t Size = ::getxattr(File.c_str(), Name, nullptr, 0);
        if (Size < 0) return false;
        Value.resize(static_cast<std::size_t>(Size));
        const ssize_t Got = ::getxattr(File.c_str(), Name, Value.data(), Value.size());
        if (Got >= 0) return Value.resize(static_cast<std::size_t>(Got)), true;
        if (errno != ERANGE) return false; // ERANGE: it grew in between
    }
    return false;
}

// Copies the whole of In to Out; 0 or the error.
int CopyAll(int In, int Out) {
    for (;;) {
        const ssize_t Sent = ::sendfile(Out, In, nullptr, 1 << 30);
        if (Sent == 0) return 0;
        if (Sent < 0 && errno != EINTR) return errno;
    }
}

} // namespace

namespace PosixFiles {

void CopyExtendedAttributes(const std::string &From, int To) {
    std::string Names;
    for (int Attempt = 0; Attempt < 3; ++Attempt) {
        const ssize_t Size = ::listxattr(From.c_str(), nullptr, 0);
        if (Size <= 0) return;
        Names.resize(static_cast<std::size_t>(Size));
        const ssize_t Got = ::listxattr(From.c_str(), Names.data(), Names.size());
        if (Got >= 0) {
            Names.resize(static_cast<std::size_t>(Got));
            break;
        }
        if (errno != ERANGE) return;
        Names.clear();
    }
    std::string Value;
    // The names follow one another, each ended by a NUL.
    for (std::size_t At = 0; At < Names.size(); At += std::strlen(Names.c_str() + At) + 1) {
        const char *Name = Names.c_str() + At;
        if (ReadAttribute(From, Name, Value)) (void)::fsetxattr(To, Name, Value.data(), Value.size(), 0);
    }
}

// Flushes the folder Folder, so that the names it holds survive a power cut; 0 or the error.
int SyncFolder(const std::string &Folder) {
    const int Fd = ::open(Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (Fd < 0) return errno;
    // A file system without fsync on folders (EINVAL) keeps its names as it can.
    const int Error = ::fsync(Fd) != 0 && errno != EINVAL ? errno : 0;
    ::close(Fd);
    if (Synced) Synced(Folder);
    return Error;
}

std::function<void(const std::string &Path)> Synced;

std::string KeepBackup(const std::string &Source, const std::string &DisplayName) {
    const std::string Folder = BackupFolder();
    auto Fail = [&](int Error, const std::string &Why) {
        throw TBackupError(Error, std::generic_category(),
                           "Cannot write \"" + DisplayName +
                               "\" in place: no copy of it could be kept in the cache folder \"" + Folder +
                               "\" (" + Why + ")");
    };
    // The folders made here, deepest last: each must be flushed in the folder that names it.
    std::vector<std::string> Made;
    {
        std::vector<fs::path> Missing;
        std::error_code Error;
        for (fs::path P = fs::path(Folder).parent_path(); !P.empty() && !fs::exists(P, Error);
             P = P.parent_path()) {
            Missing.push_back(P);
            if (P == P.parent_path()) break;
        }
        for (auto P = Missing.rbegin(); P != Missing.rend(); ++P) {
            if (::mkdir(P->c_str(), 0700) != 0 && errno != EEXIST)
                Fail(errno, "cannot create \"" + P->string() + "\": " + std::strerror(errno));
            Made.push_back(P->string());
        }
    }
    TFd In{::open(Source.c_str(), O_RDONLY | O_CLOEXEC)};
    if (In.Fd < 0) Fail(errno, std::string("cannot read the file: ") + std::strerror(errno));
    std::random_device Random;
    const std::string Prefix = SafeFilePaths::BackupPrefix(Source);
    for (int Attempt = 0; Attempt < 100; ++Attempt) {
        char Suffix[16];
        std::snprintf(Suffix, sizeof Suffix, "%08x", static_cast<unsigned>(Random()));
        const std::string Copy = Prefix + Suffix, Partial = Copy + SafeFilePaths::PartialBackupSuffix;
        if (::access(Copy.c_str(), F_OK) == 0) continue;
        // Made under another name until it is whole on disk, so that a copy cut short by a kill is
        // known for what it is.
        TFd Out{::open(Partial.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600)};
        if (Out.Fd < 0 && errno == EEXIST) continue;
        if (Out.Fd < 0) Fail(errno, std::strerror(errno));
        int Error = CopyAll(In.Fd, Out.Fd);
        if (Error == 0 && ::fsync(Out.Fd) != 0) Error = errno;
        if (Error == 0 && Synced) Synced(Partial);
        if (Error == 0 && ::rename(Partial.c_str(), Copy.c_str()) != 0) Error = errno;
        // The copy's name must be on disk before the target is touched, and so must the name of
        // every folder made for it, up to the first that was there before.
        if (Error == 0) Error = SyncFolder(Folder);
        for (auto P = Made.rbegin(); Error == 0 && P != Made.rend(); ++P)
            Error = SyncFolder(SafeFilePaths::FolderOf(*P));
        if (Error == 0) return Copy;
        ::unlink(Partial.c_str());
        ::unlink(Copy.c_str());
        Fail(Error, std::strerror(Error));
    }
    Fail(EEXIST, std::strerror(EEXIST));
    return {};
}

int ReserveSpace(int Fd, std::uint64_t OldSize, std::uint64_t Size) {
    // Reserving past the end without growing the file keeps it whole should the process die here.
    if (::fallocate(Fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(Size)) == 0) return 0;
    if (errno != EOPNOTSUPP && errno != ENOSYS) return errno;
    if (Size <= OldSize) return 0;
    const int Error = ::posix_fallocate(Fd, static_cast<off_t>(OldSize), static_cast<off_t>(Size - OldSize));
    if (Error != 0) (void)!::ftruncate(Fd, static_cast<off_t>(OldSize));
    return Error;
}

int OpenUnnamed(const std::string &Folder) {
    // Naming it later goes through /proc.
    if (::access("/proc/self/fd", X_OK) != 0) return errno = EOPNOTSUPP, -1;
    const int Fd = ::open(Folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (Fd < 0 && errno == EISDIR) errno = EOPNOTSUPP; // a kernel that predates O_TMPFILE
    return Fd;
}

bool NameUnnamed(int Fd, const std::string &Path) {
    const std::string Self = "/proc/self/fd/" + std::to_string(Fd);
    return ::linkat(AT_FDCWD, Self.c_str(), AT_FDCWD, Path.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

} // namespace PosixFiles
