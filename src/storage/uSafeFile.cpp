#include "uSafeFile.h"
#include "uSafeFilePaths.h"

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
using SafeFilePaths::FolderOf;
using SafeFilePaths::FollowLinks;

namespace {

void SyncFolder(const std::string &Folder) {
    int Fd = ::open(Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (Fd < 0) return;
    ::fsync(Fd);
    ::close(Fd);
}

} // namespace

TFd::~TFd() {
    if (Fd >= 0) ::close(Fd);
}

TSafeFile::~TSafeFile() {
    if (FFd >= 0) ::close(FFd);
    if (!FTempPath.empty()) ::unlink(FTempPath.c_str());
}

// The one choice between the modes, made before anything is written: atomic whenever the
// temporary file could be made (Obstacle 0). A fallback covers two obstacles only: a target that
// is no regular file (a device or a pipe is written as it stands) and a folder that refuses new
// files (EACCES, EPERM, EROFS), whose file its own permission may still let us change. Any
// other obstacle raises.
TWriteMode TSafeFile::ChooseMode(bool TargetIsRegular, int Obstacle) const {
    if (Obstacle == 0) return TWriteMode::Atomic;
    const bool FolderRefuses = Obstacle == EACCES || Obstacle == EPERM || Obstacle == EROFS;
    if (FFallback == TFallback::InPlace && (!TargetIsRegular || FolderRefuses)) return TWriteMode::InPlace;
    RaiseFileError(Obstacle, "Cannot write", FFileName);
}

void TSafeFile::Open() {
    FTarget = FollowLinks(FFileName);
    struct stat Info;
    FReplaces = ::stat(FTarget.c_str(), &Info) == 0;
    const bool Regular = !FReplaces || S_ISREG(Info.st_mode);
    // Replacing the file must not get round its own protection: a read-only file stays unwritten.
    if (FReplaces && Regular && ::access(FTarget.c_str(), W_OK) != 0)
        RaiseFileError(errno, "Cannot write", FFileName);
    int Obstacle = 0;
    if (!Regular)
        Obstacle = S_ISDIR(Info.st_mode) ? EISDIR : EINVAL;
    else if ((FFd = CreateTempFile(FTarget, FTempPath)) < 0)
        Obstacle = errno, FTempPath.clear();
    FMode = ChooseMode(Regular, Obstacle);
    if (FMode == TWriteMode::InPlace) return OpenInPlace();
    if (FReplaces) {
        // Best effort: some file systems keep no owners or modes.
        if (Info.st_uid != ::geteuid() || Info.st_gid != ::getegid())
            (void)!::fchown(FFd, Info.st_uid, Info.st_gid);
        ::fchmod(FFd, Info.st_mode & 07777);
    }
}

void TSafeFile::OpenInPlace() {
    FFd = ::open(FTarget.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (FFd < 0) RaiseFileError(errno, "Cannot write", FFileName);
}

int TSafeFile::CreateTempFile(const std::string &Target, std::string &TempPath) {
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

void TSafeFile::Write(const char *Data, std::size_t Size) {
    while (Size > 0) {
        ssize_t Done = ::write(FFd, Data, Size);
        if (Done < 0 && errno == EINTR) continue;
        if (Done < 0) RaiseFileError(errno, "Cannot write", FFileName);
        Data += Done, Size -= static_cast<std::size_t>(Done);
    }
}

void TSafeFile::Commit() {
    // A device or a file system without fsync has nothing to flush in place.
    if (::fsync(FFd) != 0 && (FMode == TWriteMode::Atomic || (errno != EINVAL && errno != EROFS)))
        RaiseFileError(errno, "Cannot write", FFileName);
    if (::close(std::exchange(FFd, -1)) != 0) RaiseFileError(errno, "Cannot write", FFileName);
    if (FMode == TWriteMode::InPlace) return;
    if (::rename(FTempPath.c_str(), FTarget.c_str()) != 0) RaiseFileError(errno, "Cannot write", FFileName);
    FTempPath.clear();
    SyncFolder(FolderOf(FTarget));
}

void CopyFileSafely(const std::string &Source, const std::string &Target) {
    // A pipe must not block the open.
    TFd In{::open(Source.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
    struct stat Info;
    if (In.Fd < 0 || ::fstat(In.Fd, &Info) != 0) RaiseFileError(errno, "Cannot read", Source);
    if (!S_ISREG(Info.st_mode)) RaiseFileError(EINVAL, "Cannot read", Source);
    TSafeFile Out(Target, TFallback::None);
    Out.Open();
    // A new file gets the source's permissions, as a copy does; best effort, as for any mode.
    if (!Out.FReplaces) ::fchmod(Out.FFd, Info.st_mode & 07777);
    char Buffer[64 * 1024];
    for (;;) {
        ssize_t Got = ::read(In.Fd, Buffer, sizeof Buffer);
        if (Got < 0 && errno == EINTR) continue;
        if (Got < 0) RaiseFileError(errno, "Cannot read", Source);
        if (Got == 0) break;
        Out.Write(Buffer, static_cast<std::size_t>(Got));
    }
    const struct timespec Times[2] = {{0, UTIME_OMIT}, Info.st_mtim};
    if (::futimens(Out.FFd, Times) != 0) RaiseFileError(errno, "Cannot write", Target);
    Out.Commit();
}
