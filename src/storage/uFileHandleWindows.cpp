/*
 * Gives the file layer its Windows form through the C runtime's wide-character calls, converting
 * UTF-8 names with std::filesystem; status carries only kind and size, so stamps are never set
 * here.
 */
#include "uFileHandle.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <new>

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

std::string BackupFolder() {
    const wchar_t *Local = _wgetenv(L"LOCALAPPDATA");
    // Without LOCALAPPDATA the folder lies under the current directory.
    const std::string Base = Local && *Local ? std::filesystem::path(Local).u8string() : std::string(".");
    return Base + "\\zel-editor\\";
}

TFd::~TFd() {
    if (Fd >= 0) ::_close(Fd);
}

namespace FileHandle {

namespace {
void Fill(const struct _stat64 &From, TFileStat &Info) {
    // Stamped and the times are left untouched, so a fresh TFileStat stays unstamped.
    Info.Regular = (From.st_mode & _S_IFMT) == _S_IFREG;
    Info.Size = static_cast<std::uint64_t>(From.st_size);
}
} // namespace

int StatFile(const std::string &Name, TFileStat &Info) {
    struct _stat64 Got;
    if (::_wstat64(std::filesystem::u8path(Name).c_str(), &Got) != 0) return -1;
    Fill(Got, Info);
    return 0;
}

int StatOpen(int Fd, TFileStat &Info) {
    struct _stat64 Got;
    if (::_fstat64(Fd, &Got) != 0) return -1;
    Fill(Got, Info);
    return 0;
}

int OpenToRead(const std::string &Name) {
    // _O_BINARY keeps line ends untranslated; _O_NOINHERIT keeps the descriptor from child
    // processes.
    return ::_wopen(std::filesystem::u8path(Name).c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
}

long ReadSome(int Fd, char *Data, std::size_t Size) {
    // _read takes an unsigned count, so each call asks for at most 1 GiB.
    return ::_read(Fd, Data, static_cast<unsigned>(std::min<std::size_t>(Size, 1u << 30)));
}

} // namespace FileHandle

char *FileHandle::NewReadBuffer(std::size_t Size) {
    if (void *Data = std::malloc(Size ? Size : 1)) return static_cast<char *>(Data);
    throw std::bad_alloc();
}

void FileHandle::FreeReadBuffer(char *Data) {
    std::free(Data);
}
