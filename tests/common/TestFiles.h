// Temporary folders and whole-file reads and writes for every test binary: the standard library
// and GoogleTest only, so that each layer's tests can use them on every platform. Names are UTF-8.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <system_error>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>
#include <sys/utime.h>
#endif

// Sets an environment variable of this process.
inline void SetEnvironment(const char *Name, const std::string &Value) {
#ifdef _WIN32
    _putenv_s(Name, Value.c_str());
#else
    setenv(Name, Value.c_str(), 1);
#endif
}

// The variable that names the per-user configuration folder: ShellFolder("AppData").
#ifdef _WIN32
constexpr const char *ConfigHomeVariable = "APPDATA";
#else
constexpr const char *ConfigHomeVariable = "XDG_CONFIG_HOME";
#endif

// Path with each '/' turned into the platform's separator, so that expected paths are spelt as
// the program spells them.
inline std::string Native(std::string Path) {
    for (char &C : Path)
        if (C == '/') C = static_cast<char>(std::filesystem::path::preferred_separator);
    return Path;
}

// Replaces what File holds with Bytes, byte for byte.
inline void WriteText(const std::string &File, const std::string &Bytes) {
    std::ofstream Out(std::filesystem::u8path(File), std::ios::binary | std::ios::trunc);
    Out << Bytes;
}

// The bytes File holds; empty when it cannot be read.
inline std::string ReadText(const std::string &File) {
    std::ifstream In(std::filesystem::u8path(File), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
}

// How many regular files Folder holds; 0 when it is missing.
inline std::size_t RegularFilesIn(const std::string &Folder) {
    std::error_code Missing;
    std::size_t Count = 0;
    for (std::filesystem::directory_iterator It(std::filesystem::u8path(Folder), Missing), End;
         !Missing && It != End; ++It)
        Count += It->is_regular_file() ? 1 : 0;
    return Count;
}

// File's modification time as the system keeps it. On Windows, libstdc++ converts file times
// through the current time and rounds to the second, so two readings of one unchanged time a
// moment apart can differ by a second (often on a busy machine); the C library's seconds never do.
#ifdef _WIN32
using TModificationTime = __time64_t;
inline TModificationTime ModificationTime(const std::string &File) {
    struct _stat64 Info;
    return _wstat64(std::filesystem::u8path(File).c_str(), &Info) == 0 ? Info.st_mtime : -1;
}
#else
using TModificationTime = std::filesystem::file_time_type;
inline TModificationTime ModificationTime(const std::string &File) {
    return std::filesystem::last_write_time(std::filesystem::u8path(File));
}
#endif

// Gives File a fixed modification time in the past and returns it as read back, which is what a
// copy must match. libstdc++ on Windows sets about the current time instead, which a copy made at
// once would match by chance, so the C library sets it there.
inline TModificationTime SetOldModificationTime(const std::string &File) {
#ifdef _WIN32
    __utimbuf64 Times{1500000000, 1500000000};
    _wutime64(std::filesystem::u8path(File).c_str(), &Times);
#else
    std::filesystem::last_write_time(std::filesystem::u8path(File),
                                     std::filesystem::file_time_type(std::chrono::seconds(1500000000)));
#endif
    return ModificationTime(File);
}

// A regular file whose reading fails for any user, the superuser included, while this lives: a
// link to /proc/self/mem on Linux, a file held open without sharing on Windows.
class TUnreadableFile {
public:
    explicit TUnreadableFile(const std::string &Name) {
#ifdef _WIN32
        _wsopen_s(&Fd, std::filesystem::u8path(Name).c_str(), _O_RDWR | _O_CREAT | _O_BINARY, _SH_DENYRW,
                  _S_IREAD | _S_IWRITE);
#else
        std::filesystem::create_symlink("/proc/self/mem", Name);
#endif
    }
    ~TUnreadableFile() {
#ifdef _WIN32
        if (Fd >= 0) _close(Fd);
#endif
    }
    TUnreadableFile(const TUnreadableFile &) = delete;
    TUnreadableFile &operator=(const TUnreadableFile &) = delete;

private:
    [[maybe_unused]] int Fd = -1; // held open on Windows only
};

// A fresh folder per test, removed with everything in it afterwards. The configuration home and
// the cache folder (XDG_CACHE_HOME, LOCALAPPDATA on Windows) point to its "config" and "cache"
// folders (not created), so that no test touches the user's real configuration or cache.
class TTempFolderTest : public testing::Test {
protected:
    void SetUp() override {
        std::random_device Random;
        for (int Attempt = 0; Root.empty() && Attempt < 100; ++Attempt) {
            const std::string Name = "zel-test-" + std::to_string(Random());
            std::error_code Error;
            if (std::filesystem::create_directory(BaseFolder() / Name, Error))
                Root = (BaseFolder() / Name).u8string();
        }
        ASSERT_FALSE(Root.empty()) << "no temporary folder in " << BaseFolder().u8string();
        SetEnvironment(ConfigHomeVariable, Path("config"));
        SetEnvironment("XDG_CACHE_HOME", Path("cache"));
#ifdef _WIN32
        SetEnvironment("LOCALAPPDATA", Path("cache"));
#endif
    }
    void TearDown() override {
        namespace fs = std::filesystem;
        std::error_code Ignored;
        // A test may have taken the folder's write permission away, or (on Windows, where a
        // read-only file cannot be deleted) a file's.
        fs::permissions(fs::u8path(Root), fs::perms::owner_all, fs::perm_options::add, Ignored);
        for (fs::recursive_directory_iterator It(fs::u8path(Root), Ignored), End; It != End;
             It.increment(Ignored))
            if (!It->is_symlink(Ignored))
                fs::permissions(It->path(), fs::perms::owner_write, fs::perm_options::add, Ignored);
        fs::remove_all(fs::u8path(Root), Ignored);
    }

    // Where the folder is made.
    virtual std::filesystem::path BaseFolder() const {
        return std::filesystem::temp_directory_path();
    }

    // Name ("a/b.ini") in the folder, with the platform's separators.
    std::string Path(const std::string &Name) const {
        return Root + Native("/" + Name);
    }

    std::string Root;
};
