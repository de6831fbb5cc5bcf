// The POSIX side of the environment helpers: the system's random bytes, the login name, the
// configuration folder and the program's own path.
#include "ShellHelpers.h"
#include "ShellPlatform.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ShellHelpers {
namespace {

// Calls Use with the password-database entry of the effective user, when there is one.
template <typename Fn> void WithOwnPasswdEntry(Fn Use) {
    // The buffer doubles on ERANGE, 1024 to 2048 and on up to 1048576 bytes; an ERANGE at that
    // size ends the loop without calling Use.
    std::vector<char> Buffer(1024);
    passwd Entry{};
    passwd *Found = nullptr;
    for (;;) {
        const int Error = getpwuid_r(geteuid(), &Entry, Buffer.data(), Buffer.size(), &Found);
        if (Error == ERANGE && Buffer.size() < (1u << 20)) {
            Buffer.resize(Buffer.size() * 2);
            continue;
        }
        // A missing entry or any other error skips Use, leaving the caller's value as it was.
        if (Error == 0 && Found != nullptr) Use(*Found);
        return;
    }
}

// Relative paths, empty values and unset variables are all refused.
bool IsAbsolute(const char *Path) {
    return Path != nullptr && Path[0] == '/';
}

} // namespace

namespace Platform {

// getrandom is asked again after EINTR and after a short count, going on from where it stopped; a
// failure or a zero count falls back to /dev/urandom, which fills again from the first byte.
bool SystemRandomBytes(std::array<uint8_t, 16> &Bytes) {
    size_t Got = 0;
    while (Got < Bytes.size()) {
        const ssize_t Count = getrandom(Bytes.data() + Got, Bytes.size() - Got, 0);
        if (Count < 0 && errno == EINTR) continue;
        if (Count <= 0) break;
        Got += static_cast<size_t>(Count);
    }
    if (Got == Bytes.size()) return true;
    // O_CLOEXEC keeps the descriptor out of programs started later.
    const int File = open("/dev/urandom", O_RDONLY | O_CLOEXEC);
    if (File < 0) return false;
    Got = 0;
    while (Got < Bytes.size()) {
        const ssize_t Count = read(File, Bytes.data() + Got, Bytes.size() - Got);
        if (Count < 0 && errno == EINTR) continue;
        if (Count <= 0) break;
        Got += static_cast<size_t>(Count);
    }
    close(File);
    return Got == Bytes.size();
}

std::string AppDataFolder() {
    const char *ConfigHome = std::getenv("XDG_CONFIG_HOME");
    // XDG_CONFIG_HOME is returned as it stands; otherwise HOME=/home/x gives "/home/x/.config".
    if (IsAbsolute(ConfigHome)) return ConfigHome;
    std::string Home;
    const char *HomeVar = std::getenv("HOME");
    if (IsAbsolute(HomeVar))
        Home = HomeVar;
    else
        WithOwnPasswdEntry([&Home](const passwd &Entry) {
            if (IsAbsolute(Entry.pw_dir)) Home = Entry.pw_dir;
        });
    return Home.empty() ? std::string() : AddBackslash(Home) + ".config";
}

std::string SystemLoginName() {
    std::string Name;
    WithOwnPasswdEntry([&Name](const passwd &Entry) {
        if (Entry.pw_name != nullptr) Name = Entry.pw_name;
    });
    return Name;
}

std::filesystem::path ExecutablePath() {
    std::error_code Error;
    // Where /proc/self/exe cannot be read, the error gives an empty path.
    std::filesystem::path Exe = std::filesystem::read_symlink("/proc/self/exe", Error);
    return Error ? std::filesystem::path() : Exe;
}

} // namespace Platform
} // namespace ShellHelpers

namespace ShellHelpers {
std::error_code ListFolder(const std::string &Folder,
                           const std::function<void(std::string_view Name, bool Regular)> &Each) {
    DIR *Dir = opendir(Folder.empty() ? "." : Folder.c_str());
    // opendir's errno yields the no_such_file_or_directory and not_a_directory errors the header
    // promises.
    if (!Dir) return std::error_code(errno, std::generic_category());
    const int Fd = dirfd(Dir);
    for (;;) {
        // readdir returns null both at the end and on failure; only an errno it has set tells the
        // two apart.
        errno = 0;
        const dirent *Entry = readdir(Dir);
        if (!Entry) {
            const int Error = errno;
            closedir(Dir);
            return Error ? std::error_code(Error, std::generic_category()) : std::error_code();
        }
        const char *Name = Entry->d_name;
        // Only "." and ".." exactly are skipped; ".x" and "..." are passed on.
        if (Name[0] == '.' && (Name[1] == '\0' || (Name[1] == '.' && Name[2] == '\0'))) continue;
        bool Regular = Entry->d_type == DT_REG;
        // fstatat relative to the open folder, with flags 0, follows links; a broken link or a
        // failed stat counts as not regular.
        if (Entry->d_type == DT_LNK || Entry->d_type == DT_UNKNOWN) { // the link's target, or no type given
            struct stat Info;
            Regular = fstatat(Fd, Name, &Info, 0) == 0 && S_ISREG(Info.st_mode);
        }
        // Name lives only until the next readdir, so Each must copy it to keep it.
        Each(Name, Regular);
    }
}
} // namespace ShellHelpers
