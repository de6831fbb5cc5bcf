/*
 * Derives the names the safe writers use: a hidden temporary name beside the target, and backup
 * names in BackupFolder() keyed by a hash of the target's absolute path. TempNameBeside and
 * RemoveOwnTempFiles share one pattern, ".NAME.XXXXXXXX.tmp", so removal matches only names that
 * naming could have produced. BackupPrefix, BackupsOf and RemoveBackupsOf share one prefix in the
 * same way. FollowLinks resolves links before any name is derived, and FolderOf gives the folder
 * each directory scan reads.
 */
#include "uSafeFilePaths.h"

#include "uAsciiText.h"
#include "uFileHandle.h"

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <system_error>

namespace fs = std::filesystem;

namespace SafeFilePaths {

const char *const PartialBackupSuffix = ".part";

namespace {

// The part of a temporary or backup name that comes from the target's own name.
std::string NamePart(const std::string &Target) {
    // At most the first 64 bytes of the file name are kept, which bounds the length of every
    // derived name.
    return fs::u8path(Target).filename().u8string().substr(0, 64);
}

bool IsHexDigits(const std::string &Text, std::size_t From, std::size_t Count) {
    // A range running past the end gives false instead of reading beyond the text.
    if (Text.size() < From + Count) return false;
    for (std::size_t I = From; I < From + Count; ++I)
        if (!std::isxdigit(static_cast<unsigned char>(Text[I]))) return false;
    return true;
}

bool StartsWith(const std::string &Text, const std::string &Start) {
    // A Text shorter than Start compares unequal, so this gives false.
    return Text.compare(0, Start.size(), Start) == 0;
}

} // namespace

bool EndsWith(const std::string &Text, const std::string &End) {
    return Text.size() >= End.size() && Text.compare(Text.size() - End.size(), End.size(), End) == 0;
}

std::string FollowLinks(const std::string &Path) {
    fs::path Current = fs::u8path(Path);
    // Forty hops end a link loop; whatever path was last reached is returned, even if it is still
    // a link.
    for (int Hops = 0; Hops < 40; ++Hops) {
        std::error_code Error;
        // A missing path is not a link, so the loop stops there; that is why the target need not
        // exist.
        if (!fs::is_symlink(fs::symlink_status(Current, Error))) break;
        fs::path Link = fs::read_symlink(Current, Error);
        if (Error) break;
        // A relative link is resolved against the folder of the link that holds it.
        Current = Link.is_absolute() ? Link : Current.parent_path() / Link;
    }
    return Current.u8string();
}

std::string FolderOf(const std::string &Path) {
    fs::path Folder = fs::u8path(Path).parent_path();
    // A bare name such as "notes.txt" has an empty parent, which becomes ".".
    return Folder.empty() ? std::string(".") : Folder.u8string();
}

std::string TempNameBeside(const std::string &Target) {
    static std::random_device Random;
    char Suffix[24];
    // One 32-bit draw as eight hex digits, e.g. "0000beef.tmp"; the static device is created only
    // once.
    std::snprintf(Suffix, sizeof Suffix, "%08x.tmp", static_cast<unsigned>(Random()));
    return (fs::u8path(FolderOf(Target)) / ("." + NamePart(Target) + "." + Suffix)).u8string();
}

void RemoveOwnTempFiles(const std::string &Target) {
    const std::string Start = "." + NamePart(Target) + ".";
    std::error_code Error;
    for (fs::directory_iterator It(fs::u8path(FolderOf(Target)), Error), End; !Error && It != End;
         It.increment(Error)) {
        const std::string Name = It->path().filename().u8string();
        // ".NAME." then eight hex digits then ".tmp", exactly as TempNameBeside makes it.
        if (Name.size() != Start.size() + 12 || !StartsWith(Name, Start) || !EndsWith(Name, ".tmp") ||
            !IsHexDigits(Name, Start.size(), 8))
            continue;
        std::error_code Ignored;
        // symlink_status keeps a link with a matching name from being followed or removed; removal
        // errors are ignored.
        if (fs::is_regular_file(It->symlink_status(Ignored))) fs::remove(It->path(), Ignored);
    }
}

std::string BackupPrefix(const std::string &Target) {
    std::error_code Error;
    // weakly_canonical resolves the part of the path that exists; on failure the lexically
    // normalised absolute path is used instead.
    fs::path Absolute = fs::weakly_canonical(fs::absolute(fs::u8path(Target), Error), Error);
    if (Error) Absolute = fs::absolute(fs::u8path(Target), Error).lexically_normal();
    std::string Key = Absolute.u8string();
#ifdef _WIN32
    Key = AsciiText::Lower(Key); // one file, whatever the letter case of its name
#endif
    std::uint64_t Hash = 14695981039346656037ull; // FNV-1a
    for (unsigned char C : Key)
        Hash = (Hash ^ C) * 1099511628211ull;
    char Text[24];
    // Sixteen hex digits between dots, so the prefix looks like "notes.txt.0123456789abcdef.".
    std::snprintf(Text, sizeof Text, ".%016llx.", static_cast<unsigned long long>(Hash));
    return BackupFolder() + NamePart(Target) + Text;
}

std::vector<std::string> BackupsOf(const std::string &Target) {
    const std::string Prefix = BackupPrefix(Target);
    // Because the prefix ends in '.', this start matches both whole copies and those ending in
    // PartialBackupSuffix.
    const std::string Start = fs::u8path(Prefix).filename().u8string();
    std::vector<std::string> Found;
    std::error_code Error;
    for (fs::directory_iterator It(fs::u8path(BackupFolder()), Error), End; !Error && It != End;
         It.increment(Error)) {
        const std::string Name = It->path().filename().u8string();
        std::error_code Ignored;
        if (StartsWith(Name, Start) && fs::is_regular_file(It->symlink_status(Ignored)))
            Found.push_back(It->path().u8string());
    }
    return Found;
}

void RemoveBackupsOf(const std::string &Target) {
    for (const std::string &Copy : BackupsOf(Target)) {
        std::error_code Ignored;
        // A copy that cannot be removed stays, and no error is reported.
        fs::remove(fs::u8path(Copy), Ignored);
    }
}

} // namespace SafeFilePaths
