#include "uDocumentFiles.h"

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

std::string TrimControl(const std::string &Text) {
    size_t First = 0, Last = Text.size();
    while (First < Last && static_cast<unsigned char>(Text[First]) < 33)
        ++First;
    while (Last > First && static_cast<unsigned char>(Text[Last - 1]) < 33)
        --Last;
    return Text.substr(First, Last - First);
}

std::string LowerAscii(std::string Text) {
    for (char &C : Text)
        if (C >= 'A' && C <= 'Z') C = static_cast<char>(C - 'A' + 'a');
    return Text;
}

std::string UpperAscii(std::string Text) {
    for (char &C : Text)
        if (C >= 'a' && C <= 'z') C = static_cast<char>(C - 'a' + 'A');
    return Text;
}

bool SameTextAscii(const std::string &A, const std::string &B) {
    return A.size() == B.size() && LowerAscii(A) == LowerAscii(B);
}

bool IsPathSeparator(char C) {
#ifdef _WIN32
    return C == '\\' || C == '/';
#else
    return C == '/';
#endif
}

} // namespace DocumentFiles
