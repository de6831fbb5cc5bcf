#include "uDocumentFiles.h"

#include "ShellHelpers.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace DocumentFiles {

bool FileExists(const std::string &Path) {
    if (Path.empty()) return false;
    std::error_code Error;
    return fs::is_regular_file(fs::u8path(Path), Error);
}

void EnsureParentFolder(const std::string &Path) {
    const fs::path Folder = fs::u8path(Path).parent_path();
    if (Folder.empty()) return;
    std::error_code Error;
    if (fs::is_directory(Folder, Error)) return;
    fs::create_directories(Folder, Error);
    if (Error) throw std::system_error(Error, "Cannot create the folder \"" + Folder.u8string() + "\"");
}

size_t FileNameStart(std::string_view Path) {
    for (size_t I = Path.size(); I > 0; --I)
        if (ShellHelpers::IsPathSeparator(Path[I - 1])) return I;
    return 0;
}

} // namespace DocumentFiles
