#include "uFileHandle.h"

#include <cstdlib>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
std::string HomeFolder() {
    if (const char *Home = std::getenv("HOME"); Home && *Home) return Home;
    const struct passwd *User = ::getpwuid(::getuid());
    return User && User->pw_dir ? User->pw_dir : "";
}
} // namespace

std::string BackupFolder() {
    const char *Cache = std::getenv("XDG_CACHE_HOME");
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
