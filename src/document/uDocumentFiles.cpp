/*
 * File-system tests and path splitting for the document layer. The tests pass an error code to
 * std::filesystem, so a failing query reads as no file rather than raising. Folder creation and a
 * wrong kind of file raise std::system_error, and the file-name helpers build on FileNameStart.
 */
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
    // An existing folder returns at once; create_directories makes every missing level, and only
    // its error raises.
    if (fs::is_directory(Folder, Error)) return;
    fs::create_directories(Folder, Error);
    if (Error) throw std::system_error(Error, "Cannot create the folder \"" + Folder.u8string() + "\"");
}

namespace {
// A system error whose text is one whole sentence: the system's own reason would only repeat it.
class TFileKindError : public std::system_error {
public:
    TFileKindError(std::errc Code, std::string Text)
        : std::system_error(std::make_error_code(Code)), FText(std::move(Text)) {}
    // Returns FText alone, leaving out the category message that std::system_error's own what()
    // adds.
    const char *what() const noexcept override { return FText.c_str(); }

private:
    std::string FText;
};
} // namespace

void RequireRegularFile(const std::string &Path) {
    std::error_code Error;
    const fs::file_status Status = fs::status(fs::u8path(Path), Error);
    // The status error is ignored: a path whose status cannot be read counts as missing and
    // passes.
    if (!fs::exists(Status) || fs::is_regular_file(Status)) return;
    if (fs::is_directory(Status))
        throw TFileKindError(std::errc::is_a_directory, Path + " is a folder, not a repository file");
    throw TFileKindError(std::errc::invalid_argument,
                         "Cannot open \"" + Path + "\": it is not a regular file");
}

size_t FileNameStart(std::string_view Path) {
    // Scans back from the end. For "a/b.txt" the separator at index 1 gives 2, and a path ending
    // in a separator gives its size, so its name is empty.
    for (size_t I = Path.size(); I > 0; --I)
        if (ShellHelpers::IsPathSeparator(Path[I - 1])) return I;
    return 0;
}

std::string FileNamePart(const std::string &Path) {
    return Path.substr(FileNameStart(Path));
}

std::string FileNameWithoutExtension(const std::string &Path) {
    const std::string Name = FileNamePart(Path);
    // rfind takes the last dot, so "a.tar.gz" gives "a.tar" and ".cfg" gives an empty name.
    const size_t Dot = Name.rfind('.');
    return Dot == std::string::npos ? Name : Name.substr(0, Dot);
}

} // namespace DocumentFiles
