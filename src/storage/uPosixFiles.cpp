#include "uPosixFiles.h"

#include "uSafeFile.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <system_error>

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

std::string HomeFolder() {
    if (const char *Home = std::getenv("HOME"); Home && *Home) return Home;
    const struct passwd *User = ::getpwuid(::getuid());
    return User && User->pw_dir ? User->pw_dir : "";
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

std::string BackupFolder() {
    const char *Cache = std::getenv("XDG_CACHE_HOME");
    const std::string Base = Cache && Cache[0] == '/' ? Cache : HomeFolder() + "/.cache";
    return Base + "/zel-editor/";
}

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

std::string KeepBackup(const std::string &Source, const std::string &DisplayName) {
    const std::string Folder = BackupFolder();
    auto Fail = [&](int Error) {
        throw std::system_error(Error, std::generic_category(),
                                "Cannot keep a copy of \"" + DisplayName + "\" in \"" + Folder + "\"");
    };
    std::error_code Ignored;
    fs::create_directories(fs::path(Folder).parent_path().parent_path(), Ignored);
    if (::mkdir(Folder.c_str(), 0700) != 0 && errno != EEXIST) Fail(errno);
    TFd In{::open(Source.c_str(), O_RDONLY | O_CLOEXEC)};
    if (In.Fd < 0) Fail(errno);
    std::random_device Random;
    const std::string Prefix = Folder + fs::path(Source).filename().string().substr(0, 64) + ".";
    for (int Attempt = 0; Attempt < 100; ++Attempt) {
        char Suffix[16];
        std::snprintf(Suffix, sizeof Suffix, "%08x", static_cast<unsigned>(Random()));
        const std::string Copy = Prefix + Suffix;
        TFd Out{::open(Copy.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600)};
        if (Out.Fd < 0 && errno == EEXIST) continue;
        if (Out.Fd < 0) Fail(errno);
        int Error = CopyAll(In.Fd, Out.Fd);
        if (Error == 0 && ::fsync(Out.Fd) != 0) Error = errno;
        if (Error == 0) return Copy;
        ::unlink(Copy.c_str());
        Fail(Error);
    }
    Fail(EEXIST);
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
