// The Windows side of the environment helpers: the system's random bytes, the login name, the
// roaming application-data folder and the program's own path.
#include "ShellHelpers.h"
#include "ShellPlatform.h"

#include <filesystem>

#include <windows.h>

#include <bcrypt.h>
#include <knownfolders.h>
#include <shlobj.h>

namespace ShellHelpers {
namespace Platform {

bool SystemRandomBytes(std::array<uint8_t, 16> &Bytes) {
    return BCryptGenRandom(nullptr, Bytes.data(), static_cast<ULONG>(Bytes.size()),
                           BCRYPT_USE_SYSTEM_PREFERRED_RNG) == 0;
}

// %APPDATA% when it names an absolute folder, as XDG_CONFIG_HOME does on POSIX systems (Windows
// sets it to the same folder), else the system's known folder.
std::string AppDataFolder() {
    const wchar_t *Variable = _wgetenv(L"APPDATA");
    if (Variable != nullptr && std::filesystem::path(Variable).is_absolute())
        return std::filesystem::path(Variable).u8string();
    PWSTR Wide = nullptr;
    std::string Result;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, &Wide)))
        Result = std::filesystem::path(Wide).u8string();
    CoTaskMemFree(Wide);
    return Result;
}

std::string SystemLoginName() {
    // Any length the system allows, so that a long name is refused by the one rule, not cut.
    wchar_t Buffer[257];
    DWORD Size = 257;
    if (!GetUserNameW(Buffer, &Size)) return std::string();
    return std::filesystem::path(Buffer).u8string();
}

std::filesystem::path ExecutablePath() {
    wchar_t Buffer[32768];
    const DWORD Size = GetModuleFileNameW(nullptr, Buffer, 32768);
    if (Size == 0 || Size >= 32768) return std::filesystem::path();
    return std::filesystem::path(std::wstring(Buffer, Size));
}

} // namespace Platform
} // namespace ShellHelpers

namespace ShellHelpers {
std::error_code ListFolder(const std::string &Folder,
                           const std::function<void(std::string_view Name, bool Regular)> &Each) {
    namespace fs = std::filesystem;
    std::error_code Error;
    fs::directory_iterator It(Folder.empty() ? fs::path(".") : fs::u8path(Folder), Error), End;
    if (Error) return Error;
    for (; It != End; It.increment(Error)) {
        if (Error) return Error;
        std::error_code TypeError;
        const bool Regular = It->is_regular_file(TypeError);
        Each(It->path().filename().u8string(), Regular && !TypeError);
    }
    return Error;
}
} // namespace ShellHelpers
