#include "uFileHandle.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

TFd::~TFd() {
    if (Fd >= 0) ::close(Fd);
}

namespace FileHandle {

namespace {
void Fill(const struct stat &From, TFileStat &Info) {
    Info.Regular = S_ISREG(From.st_mode);
    Info.Size = static_cast<std::uint64_t>(From.st_size);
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
