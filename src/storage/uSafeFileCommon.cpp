// The parts of TSafeFile that do not touch the operating system.
#include "uSafeFile.h"
#include "uSafeFilePaths.h"

#include <cstdio>
#include <filesystem>
#include <random>
#include <system_error>
#include <utility>

namespace fs = std::filesystem;

namespace SafeFilePaths {

std::string FollowLinks(const std::string &Path) {
    fs::path Current = fs::u8path(Path);
    for (int Hops = 0; Hops < 40; ++Hops) {
        std::error_code Error;
        if (!fs::is_symlink(fs::symlink_status(Current, Error))) break;
        fs::path Link = fs::read_symlink(Current, Error);
        if (Error) break;
        Current = Link.is_absolute() ? Link : Current.parent_path() / Link;
    }
    return Current.u8string();
}

std::string FolderOf(const std::string &Path) {
    fs::path Folder = fs::u8path(Path).parent_path();
    return Folder.empty() ? std::string(".") : Folder.u8string();
}

std::string TempNameBeside(const std::string &Target) {
    static std::random_device Random;
    char Suffix[24];
    std::snprintf(Suffix, sizeof Suffix, "%08x.tmp", static_cast<unsigned>(Random()));
    const std::string Name = fs::u8path(Target).filename().u8string().substr(0, 64);
    return (fs::u8path(FolderOf(Target)) / ("." + Name + "." + Suffix)).u8string();
}

} // namespace SafeFilePaths

void RaiseFileError(int Error, const char *What, const std::string &FileName) {
    throw std::system_error(Error, std::generic_category(), std::string(What) + " \"" + FileName + "\"");
}

TSafeFile::TSafeFile(std::string FileName, TFallback Fallback)
    : FFileName(std::move(FileName)), FFallback(Fallback) {}
