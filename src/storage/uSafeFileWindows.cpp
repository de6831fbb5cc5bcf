// The Windows writer of whole files: a temporary file beside the target, FlushFileBuffers, then
// ReplaceFileW over an existing file (which keeps its attributes and ACLs) or MoveFileExW for a
// new one. In place, as on POSIX: a copy in the cache folder first, the new size reserved before
// any byte changes, the file cut to length only at the commit. Names are UTF-8 in the program and
// wide at every system call.
#include "uSafeFile.h"
#include "uSafeFilePaths.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

namespace fs = std::filesystem;
using SafeFilePaths::FolderOf;
using SafeFilePaths::FollowLinks;

namespace {

std::wstring Wide(const std::string &Path) {
    return fs::u8path(Path).wstring();
}

// The errno value closest to a Windows error, so that every layer sees one kind of code.
int ErrnoOf(DWORD Error) {
    switch (Error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
        return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return EACCES;
    case ERROR_WRITE_PROTECT:
        return EROFS;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ENOSPC;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return EEXIST;
    case ERROR_NOT_SAME_DEVICE:
        return EXDEV;
    default:
        return EIO;
    }
}

[[noreturn]] void RaiseLastError(const char *What, const std::string &FileName) {
    RaiseFileError(ErrnoOf(GetLastError()), What, FileName);
}

// Whether an existing file can be opened for writing: its read-only attribute, its ACL and any
// process holding it without sharing all answer here, before anything is written.
bool Writable(const std::string &Path) {
    HANDLE File =
        CreateFileW(Wide(Path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (File == INVALID_HANDLE_VALUE) return false;
    CloseHandle(File);
    return true;
}

// Replaces Target by Temp. The old file goes to a backup name first, so that whichever step of
// the replacement fails, the target can be put back as it was.
bool ReplaceKeepingTarget(const std::string &Temp, const std::string &Target) {
    const std::wstring WideTarget = Wide(Target), WideTemp = Wide(Temp), Backup = WideTemp + L".old";
    // ReplaceFileW keeps them on Windows itself, not under every emulation of it; best effort.
    const DWORD Kept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                       FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
    const DWORD Attributes = GetFileAttributesW(WideTarget.c_str());
    if (Attributes != INVALID_FILE_ATTRIBUTES && (Attributes & Kept))
        SetFileAttributesW(WideTemp.c_str(), Attributes & Kept);
    if (ReplaceFileW(WideTarget.c_str(), WideTemp.c_str(), Backup.c_str(), REPLACEFILE_IGNORE_MERGE_ERRORS,
                     nullptr, nullptr)) {
        DeleteFileW(Backup.c_str());
        return true;
    }
    const DWORD Error = GetLastError();
    if (Error == ERROR_UNABLE_TO_MOVE_REPLACEMENT_2)
        MoveFileExW(Backup.c_str(), WideTarget.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    SetLastError(Error);
    return false;
}

// Copies Source into BackupFolder() as KeepBackup does on POSIX: under a partial name until it is
// whole and flushed, then renamed with MOVEFILE_WRITE_THROUGH. Raises TBackupError naming the
// cache folder.
std::string KeepBackup(const std::string &Source, const std::string &DisplayName) {
    const std::string Folder = BackupFolder();
    auto Failure = [&](DWORD Error, const std::string &Why) {
        return TBackupError(ErrnoOf(Error), std::generic_category(),
                            "Cannot write \"" + DisplayName +
                                "\" in place: no copy of it could be kept in the cache folder \"" + Folder +
                                "\" (" + Why + ")");
    };
    std::error_code Error;
    fs::create_directories(fs::u8path(Folder), Error);
    if (Error) throw Failure(ERROR_PATH_NOT_FOUND, "cannot create it: " + Error.message());
    const std::string Prefix = SafeFilePaths::BackupPrefix(Source);
    for (int Attempt = 0; Attempt < 100; ++Attempt) {
        char Suffix[16];
        std::snprintf(Suffix, sizeof Suffix, "%08x",
                      static_cast<unsigned>(GetTickCount() * 2654435761u + Attempt));
        const std::string Copy = Prefix + Suffix, Partial = Copy + SafeFilePaths::PartialBackupSuffix;
        if (GetFileAttributesW(Wide(Copy).c_str()) != INVALID_FILE_ATTRIBUTES) continue;
        if (!CopyFileW(Wide(Source).c_str(), Wide(Partial).c_str(), TRUE)) {
            const DWORD Last = GetLastError();
            if (Last == ERROR_FILE_EXISTS) continue;
            throw Failure(Last, "cannot copy the file into it");
        }
        // The copy must be on disk before the target is touched.
        HANDLE Out = CreateFileW(Wide(Partial).c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
        const bool Flushed = Out != INVALID_HANDLE_VALUE && FlushFileBuffers(Out);
        const DWORD Last = GetLastError();
        if (Out != INVALID_HANDLE_VALUE) CloseHandle(Out);
        if (Flushed && MoveFileExW(Wide(Partial).c_str(), Wide(Copy).c_str(), MOVEFILE_WRITE_THROUGH))
            return Copy;
        const DWORD MoveError = Flushed ? GetLastError() : Last;
        DeleteFileW(Wide(Partial).c_str());
        throw Failure(MoveError, "cannot flush the copy to disk");
    }
    throw Failure(ERROR_FILE_EXISTS, "no free name");
}

} // namespace

TSafeFile::~TSafeFile() {
    if (FFd >= 0) ::_close(FFd);
    if (!FTempPath.empty()) DeleteFileW(Wide(FTempPath).c_str());
    if (!FWriting) DropBackup();
}

void TSafeFile::DropBackup() {
    if (!FBackup.empty()) DeleteFileW(Wide(FBackup).c_str());
    FBackup.clear();
}

void TSafeFile::AbandonTempFile() {
    ::_close(std::exchange(FFd, -1));
    if (!FTempPath.empty()) DeleteFileW(Wide(FTempPath).c_str());
    FTempPath.clear();
}

void TSafeFile::Cleanup() {
    SafeFilePaths::RemoveBackupsOf(FTarget);
    SafeFilePaths::RemoveOwnTempFiles(FTarget);
}

// A folder that refuses new files (EACCES, EPERM, EROFS) is the one obstacle a fallback covers;
// any other raises.
TWriteMode TSafeFile::ChooseMode(int Obstacle) const {
    if (Obstacle == 0) return TWriteMode::Atomic;
    const bool FolderRefuses = Obstacle == EACCES || Obstacle == EPERM || Obstacle == EROFS;
    if (FFallback == TFallback::InPlace && FolderRefuses) return TWriteMode::InPlace;
    RaiseFileError(Obstacle, "Cannot write", FFileName);
}

void TSafeFile::Open() {
    FTarget = FollowLinks(FFileName);
    const DWORD Attributes = GetFileAttributesW(Wide(FTarget).c_str());
    FReplaces = Attributes != INVALID_FILE_ATTRIBUTES;
    // Windows has no pipes or devices among ordinary names; a folder holds no file to replace.
    if (FReplaces && (Attributes & FILE_ATTRIBUTE_DIRECTORY))
        throw std::system_error(EISDIR, std::generic_category(),
                                "Cannot write \"" + FFileName + "\", which is not a regular file");
    // Replacing the file must not get round its own protection: a read-only file stays unwritten.
    if (FReplaces && ((Attributes & FILE_ATTRIBUTE_READONLY) || !Writable(FTarget)))
        RaiseFileError(EACCES, "Cannot write", FFileName);
    int Obstacle = 0;
    if ((FFd = CreateTempFile(FTarget, FTempPath)) < 0) Obstacle = errno, FTempPath.clear();
    FMode = ChooseMode(Obstacle);
    if (FMode != TWriteMode::InPlace) return;
    WIN32_FILE_ATTRIBUTE_DATA Data;
    std::uint64_t OldSize = 0;
    if (FReplaces && GetFileAttributesExW(Wide(FTarget).c_str(), GetFileExInfoStandard, &Data))
        OldSize = (static_cast<std::uint64_t>(Data.nFileSizeHigh) << 32) | Data.nFileSizeLow;
    OpenInPlace(OldSize);
}

// The target is opened without truncation: until the first Write it holds what it held.
void TSafeFile::OpenInPlace(std::uint64_t OldSize) {
    if (FReplaces) FBackup = KeepBackup(FTarget, FFileName);
    FOldSize = OldSize;
    FFd = ::_wopen(Wide(FTarget).c_str(), _O_WRONLY | _O_CREAT | _O_BINARY | _O_NOINHERIT,
                   _S_IREAD | _S_IWRITE);
    if (FFd < 0) {
        const int Error = errno;
        DropBackup();
        RaiseFileError(Error, "Cannot write", FFileName);
    }
}

// Asks for the room as allocation first, which leaves the file's length and bytes alone; where the
// file system or its emulation refuses that, the file is extended (its old bytes stay) and cut back
// should the extension fail.
void TSafeFile::Reserve(std::uint64_t Size) {
    if (FMode != TWriteMode::InPlace || FWriting) return;
    const HANDLE File = reinterpret_cast<HANDLE>(::_get_osfhandle(FFd));
    FILE_ALLOCATION_INFO Allocation;
    Allocation.AllocationSize.QuadPart = static_cast<LONGLONG>(Size);
    if (SetFileInformationByHandle(File, FileAllocationInfo, &Allocation, sizeof Allocation)) return;
    if (Size <= FOldSize) return;
    LARGE_INTEGER End, Start;
    End.QuadPart = static_cast<LONGLONG>(Size);
    Start.QuadPart = 0;
    if (SetFilePointerEx(File, End, nullptr, FILE_BEGIN) && SetEndOfFile(File) &&
        SetFilePointerEx(File, Start, nullptr, FILE_BEGIN))
        return;
    const DWORD Error = GetLastError();
    End.QuadPart = static_cast<LONGLONG>(FOldSize);
    if (SetFilePointerEx(File, End, nullptr, FILE_BEGIN)) SetEndOfFile(File);
    SetFilePointerEx(File, Start, nullptr, FILE_BEGIN);
    DropBackup();
    RaiseFileError(ErrnoOf(Error), "Cannot write", FFileName);
}

int TSafeFile::CreateTempFile(const std::string &Target, std::string &TempPath) {
    for (int Attempt = 0; Attempt < 100; ++Attempt) {
        TempPath = SafeFilePaths::TempNameBeside(Target);
        int Fd = ::_wopen(Wide(TempPath).c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                          _S_IREAD | _S_IWRITE);
        if (Fd >= 0 || errno != EEXIST) return Fd;
    }
    return -1;
}

void TSafeFile::Write(const char *Data, std::size_t Size) {
    FWriting = true;
    while (Size > 0) {
        const unsigned Chunk = static_cast<unsigned>(std::min<std::size_t>(Size, INT_MAX / 2));
        const int Done = ::_write(FFd, Data, Chunk);
        if (Done < 0) RaiseFileError(errno, "Cannot write", FFileName);
        Data += Done, Size -= static_cast<std::size_t>(Done);
        FWritten += static_cast<std::uint64_t>(Done);
    }
}

void TSafeFile::CommitInPlace() {
    if (::_chsize_s(FFd, static_cast<long long>(FWritten)) != 0 || ::_commit(FFd) != 0)
        RaiseFileError(errno, "Cannot write", FFileName);
    if (::_close(std::exchange(FFd, -1)) != 0) RaiseFileError(errno, "Cannot write", FFileName);
    FWriting = false;
    DropBackup();
    Cleanup();
}

void TSafeFile::Commit() {
    if (FMode == TWriteMode::InPlace) return CommitInPlace();
    // _commit is FlushFileBuffers on the descriptor's handle.
    if (::_commit(FFd) != 0) RaiseFileError(errno, "Cannot write", FFileName);
    if (::_close(std::exchange(FFd, -1)) != 0) RaiseFileError(errno, "Cannot write", FFileName);
    if (FReplaces) {
        if (!ReplaceKeepingTarget(FTempPath, FTarget)) RaiseLastError("Cannot write", FFileName);
    } else if (!MoveFileExW(Wide(FTempPath).c_str(), Wide(FTarget).c_str(),
                            MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        RaiseLastError("Cannot write", FFileName);
    }
    FTempPath.clear();
    Cleanup();
}

void CopyFileSafely(const std::string &Source, const std::string &Target) {
    TFd In{::_wopen(Wide(Source).c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT)};
    struct _stat64 Info;
    if (In.Fd < 0 || ::_fstat64(In.Fd, &Info) != 0) RaiseFileError(errno, "Cannot read", Source);
    if (!(Info.st_mode & _S_IFREG)) RaiseFileError(EINVAL, "Cannot read", Source);
    FILETIME Modified;
    if (!GetFileTime(reinterpret_cast<HANDLE>(::_get_osfhandle(In.Fd)), nullptr, nullptr, &Modified))
        RaiseLastError("Cannot read", Source);
    TSafeFile Out(Target, TFallback::None);
    Out.Open();
    char Buffer[64 * 1024];
    for (;;) {
        const int Got = ::_read(In.Fd, Buffer, sizeof Buffer);
        if (Got < 0) RaiseFileError(errno, "Cannot read", Source);
        if (Got == 0) break;
        Out.Write(Buffer, static_cast<std::size_t>(Got));
    }
    if (!SetFileTime(reinterpret_cast<HANDLE>(::_get_osfhandle(Out.FFd)), nullptr, nullptr, &Modified))
        RaiseLastError("Cannot write", Target);
    Out.Commit();
}
