#include "uSafeFile.h"
#include "uSafeFilePaths.h"

#include "uPosixFiles.h"

#include <cerrno>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using SafeFilePaths::FolderOf;
using SafeFilePaths::FollowLinks;
using SafeFilePaths::TempNameBeside;

TSafeFile::~TSafeFile() {
    if (FFd >= 0) ::close(FFd);
    if (!FTempPath.empty()) ::unlink(FTempPath.c_str());
    if (!FWriting) DropBackup();
}

void TSafeFile::AbandonTempFile() {
    ::close(std::exchange(FFd, -1));
    if (!FTempPath.empty()) ::unlink(FTempPath.c_str());
    FTempPath.clear();
}

void TSafeFile::Cleanup() {
    SafeFilePaths::RemoveBackupsOf(FTarget);
    SafeFilePaths::RemoveOwnTempFiles(FTarget);
}

void TSafeFile::DropBackup() {
    if (!FBackup.empty()) ::unlink(FBackup.c_str());
    FBackup.clear();
}

// The one choice between the modes, made before anything is written: atomic whenever the
// temporary file could be made (Obstacle 0). A fallback covers two obstacles only: a target with
// several hard links (EMLINK), which a rename would split, and a folder that refuses new files
// (EACCES, EPERM, EROFS), whose file its own permission may still let us change. Any other
// obstacle raises.
TWriteMode TSafeFile::ChooseMode(int Obstacle) const {
    if (Obstacle == 0) return TWriteMode::Atomic;
    const bool FolderRefuses = Obstacle == EACCES || Obstacle == EPERM || Obstacle == EROFS;
    if (FFallback == TFallback::InPlace && (Obstacle == EMLINK || FolderRefuses)) return TWriteMode::InPlace;
    RaiseFileError(Obstacle, "Cannot write", FFileName);
}

void TSafeFile::Open() {
    FTarget = FollowLinks(FFileName);
    struct stat Info;
    FReplaces = ::stat(FTarget.c_str(), &Info) == 0;
    // Opening a pipe for writing blocks until someone reads it, and a device or a folder holds no
    // file to replace.
    if (FReplaces && !S_ISREG(Info.st_mode))
        throw std::system_error(S_ISDIR(Info.st_mode) ? EISDIR : EINVAL, std::generic_category(),
                                "Cannot write \"" + FFileName + "\", which is not a regular file");
    // Replacing the file must not get round its own protection: a read-only file stays unwritten,
    // whoever runs the program (access() lets root write anything).
    if (FReplaces && (Info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        throw std::system_error(EACCES, std::generic_category(),
                                "Cannot write \"" + FFileName + "\", which is read-only");
    if (FReplaces && ::access(FTarget.c_str(), W_OK) != 0) RaiseFileError(errno, "Cannot write", FFileName);
    int Obstacle = 0;
    if (FReplaces && Info.st_nlink > 1 && FFallback == TFallback::InPlace)
        Obstacle = EMLINK;
    else if ((FFd = CreateTempFile(FTarget, FTempPath)) < 0)
        Obstacle = errno, FTempPath.clear();
    FMode = ChooseMode(Obstacle);
    if (FMode == TWriteMode::InPlace)
        return OpenInPlace(FReplaces ? static_cast<std::uint64_t>(Info.st_size) : 0);
    if (!FReplaces) return;
    // Best effort: some file systems keep no owners or modes, and only root gives a file away.
    if (Info.st_uid != ::geteuid() || Info.st_gid != ::getegid())
        if (::fchown(FFd, Info.st_uid, Info.st_gid) != 0)
            (void)!::fchown(FFd, static_cast<uid_t>(-1), Info.st_gid);
    // A group the user is no member of cannot be given to a new file; writing in place keeps it.
    struct stat New;
    if (FFallback == TFallback::InPlace && ::fstat(FFd, &New) == 0 && New.st_gid != Info.st_gid) {
        AbandonTempFile();
        FMode = TWriteMode::InPlace;
        return OpenInPlace(static_cast<std::uint64_t>(Info.st_size));
    }
    ::fchmod(FFd, Info.st_mode & 07777);
    // After the mode: an access ACL sets the group bits to its mask.
    PosixFiles::CopyExtendedAttributes(FTarget, FFd);
}

void TSafeFile::OpenInPlace(std::uint64_t OldSize) {
    if (FReplaces) FBackup = PosixFiles::KeepBackup(FTarget, FFileName);
    FOldSize = OldSize;
    FFd = ::open(FTarget.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (FFd < 0) {
        const int Error = errno;
        DropBackup();
        RaiseFileError(Error, "Cannot write", FFileName);
    }
}

int TSafeFile::CreateTempFile(const std::string &Target, std::string &TempPath) {
    TempPath.clear();
    // An unnamed file leaves nothing behind when the process dies before the rename.
    const int Fd = PosixFiles::OpenUnnamed(FolderOf(Target));
    if (Fd >= 0 || errno != EOPNOTSUPP) return Fd;
    for (int Attempt = 0; Attempt < 100; ++Attempt) {
        TempPath = TempNameBeside(Target);
        const int Named = ::open(TempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (Named >= 0 || errno != EEXIST) return Named;
    }
    return -1;
}

void TSafeFile::Reserve(std::uint64_t Size) {
    if (FMode != TWriteMode::InPlace || FWriting) return;
    if (const int Error = PosixFiles::ReserveSpace(FFd, FOldSize, Size)) {
        DropBackup();
        RaiseFileError(Error, "Cannot write", FFileName);
    }
}

void TSafeFile::Write(const char *Data, std::size_t Size) {
    FWriting = true;
    while (Size > 0) {
        ssize_t Done = ::write(FFd, Data, Size);
        if (Done < 0 && errno == EINTR) continue;
        if (Done < 0) RaiseFileError(errno, "Cannot write", FFileName);
        Data += Done, Size -= static_cast<std::size_t>(Done);
        FWritten += static_cast<std::uint64_t>(Done);
    }
}

void TSafeFile::CommitInPlace() {
    // A file system without fsync (EINVAL) has nothing to flush.
    if (::ftruncate(FFd, static_cast<off_t>(FWritten)) != 0 || (::fsync(FFd) != 0 && errno != EINVAL))
        RaiseFileError(errno, "Cannot write", FFileName);
    if (::close(std::exchange(FFd, -1)) != 0) RaiseFileError(errno, "Cannot write", FFileName);
    FWriting = false;
    DropBackup();
    Cleanup();
}

void TSafeFile::Commit() {
    if (FMode == TWriteMode::InPlace) return CommitInPlace();
    if (::fsync(FFd) != 0) RaiseFileError(errno, "Cannot write", FFileName);
    for (int Attempt = 0; FTempPath.empty() && Attempt < 100; ++Attempt) {
        std::string Name = TempNameBeside(FTarget);
        if (PosixFiles::NameUnnamed(FFd, Name))
            FTempPath = std::move(Name);
        else if (errno != EEXIST)
            RaiseFileError(errno, "Cannot write", FFileName);
    }
    // Renamed before it is closed (its data is on disk already), so that nothing but the rename
    // lies between the moment it has a name and the moment that name is the target's.
    if (::rename(FTempPath.c_str(), FTarget.c_str()) != 0) RaiseFileError(errno, "Cannot write", FFileName);
    FTempPath.clear();
    ::close(std::exchange(FFd, -1));
    PosixFiles::SyncFolder(FolderOf(FTarget));
    Cleanup();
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
