// The disk side of the INI engine: reading a whole file and replacing it atomically.
#include "uBigIni.h"

#include "uIniSections.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <random>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

[[noreturn]] void Fail(int Error, const char *What, const std::string &FileName) {
    throw std::system_error(Error, std::generic_category(), std::string(What) + " \"" + FileName + "\"");
}

// Closes a descriptor when it goes out of scope, unless released.
struct TFd {
    int Fd = -1;
    ~TFd() {
        if (Fd >= 0) ::close(Fd);
    }
    int Release() { return std::exchange(Fd, -1); }
};

// The file a path names once symbolic links are followed; it need not exist.
std::string FollowLinks(const std::string &Path) {
    fs::path Current(Path);
    for (int Hops = 0; Hops < 40; ++Hops) {
        std::error_code Error;
        if (!fs::is_symlink(fs::symlink_status(Current, Error))) break;
        fs::path Link = fs::read_symlink(Current, Error);
        if (Error) break;
        Current = Link.is_absolute() ? Link : Current.parent_path() / Link;
    }
    return Current.string();
}

std::string FolderOf(const std::string &Path) {
    fs::path Folder = fs::path(Path).parent_path();
    return Folder.empty() ? std::string(".") : Folder.string();
}

void SyncFolder(const std::string &Folder) {
    int Fd = ::open(Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (Fd < 0) return;
    ::fsync(Fd);
    ::close(Fd);
}

} // namespace

void TBigIniFile::ReadFile() {
    struct stat Info;
    if (::stat(FFileName.c_str(), &Info) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) return;
        Fail(errno, "Cannot read", FFileName);
    }
    // A folder, a device or a pipe is no INI file: the document starts empty.
    if (!S_ISREG(Info.st_mode)) return;
    TFd File{::open(FFileName.c_str(), O_RDONLY | O_CLOEXEC)};
    if (File.Fd < 0) {
        if (errno == ENOENT) return;
        Fail(errno, "Cannot read", FFileName);
    }
    if (::fstat(File.Fd, &Info) != 0) Fail(errno, "Cannot read", FFileName);
    std::size_t Capacity = static_cast<std::size_t>(Info.st_size) + 1, Size = 0;
    std::unique_ptr<char[]> Buffer(new char[Capacity]);
    for (;;) {
        if (Size == Capacity) {
            // The file grew while it was read; take the rest as well.
            std::unique_ptr<char[]> Larger(new char[Capacity * 2]);
            std::copy(Buffer.get(), Buffer.get() + Size, Larger.get());
            Buffer = std::move(Larger), Capacity *= 2;
        }
        ssize_t Got = ::read(File.Fd, Buffer.get() + Size, Capacity - Size);
        if (Got < 0 && errno == EINTR) continue;
        if (Got < 0) Fail(errno, "Cannot read", FFileName);
        if (Got == 0) break;
        Size += static_cast<std::size_t>(Got);
    }
    FBuffer = std::move(Buffer);
    Parse(FBuffer.get(), Size);
}

int TBigIniFile::CreateTempFile(const std::string &Target, std::string &TempPath) {
    std::random_device Random;
    std::string Prefix = FolderOf(Target) + "/." + fs::path(Target).filename().string().substr(0, 64) + ".";
    for (int Attempt = 0; Attempt < 100; ++Attempt) {
        char Suffix[24];
        std::snprintf(Suffix, sizeof Suffix, "%08x.tmp", static_cast<unsigned>(Random()));
        TempPath = Prefix + Suffix;
        int Fd = ::open(TempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (Fd >= 0 || errno != EEXIST) return Fd;
    }
    return -1;
}

void TBigIniFile::WriteFileBytes(int Fd, const char *Data, std::size_t Size) {
    while (Size > 0) {
        ssize_t Done = ::write(Fd, Data, Size);
        if (Done < 0 && errno == EINTR) continue;
        if (Done < 0) Fail(errno, "Cannot write", FFileName);
        Data += Done, Size -= static_cast<std::size_t>(Done);
    }
}

void TBigIniFile::WriteFile() {
    const std::string Target = FollowLinks(FFileName);
    struct stat Info;
    bool Exists = ::stat(Target.c_str(), &Info) == 0;
    // Only a regular file is replaced; anything else (a device, a pipe) is written as it stands.
    if (Exists && !S_ISREG(Info.st_mode)) return WriteInPlace(Target);
    // Replacing the file must not get round its own protection: a read-only file stays unwritten.
    if (Exists && ::access(Target.c_str(), W_OK) != 0) Fail(errno, "Cannot write", FFileName);
    std::string TempPath;
    TFd Temp{CreateTempFile(Target, TempPath)};
    if (Temp.Fd < 0) {
        int Error = errno;
        // A folder we may not add to, holding a file we may change: the file is written in place.
        if (Error == EACCES || Error == EPERM || Error == EROFS) return WriteInPlace(Target);
        Fail(Error, "Cannot write", FFileName);
    }
    try {
        if (Exists) {
            // Best effort: some file systems keep no owners or modes.
            if (Info.st_uid != ::geteuid() || Info.st_gid != ::getegid())
                (void)!::fchown(Temp.Fd, Info.st_uid, Info.st_gid);
            ::fchmod(Temp.Fd, Info.st_mode & 07777);
        }
        WriteTo(Temp.Fd);
        if (::fsync(Temp.Fd) != 0) Fail(errno, "Cannot write", FFileName);
        if (::close(Temp.Release()) != 0) Fail(errno, "Cannot write", FFileName);
        if (::rename(TempPath.c_str(), Target.c_str()) != 0) Fail(errno, "Cannot write", FFileName);
    } catch (...) {
        ::unlink(TempPath.c_str());
        throw;
    }
    SyncFolder(FolderOf(Target));
}

void TBigIniFile::WriteInPlace(const std::string &Target) {
    TFd File{::open(Target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666)};
    if (File.Fd < 0) Fail(errno, "Cannot write", FFileName);
    WriteTo(File.Fd);
    if (::fsync(File.Fd) != 0 && errno != EINVAL && errno != EROFS) Fail(errno, "Cannot write", FFileName);
    if (::close(File.Release()) != 0) Fail(errno, "Cannot write", FFileName);
}
