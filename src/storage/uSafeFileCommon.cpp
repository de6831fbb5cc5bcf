// The parts of TSafeFile that do not touch the operating system.
#include "uSafeFile.h"
#include "uSafeFilePaths.h"

#include "uAsciiText.h"

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <system_error>
#include <utility>

namespace fs = std::filesystem;

namespace SafeFilePaths {

const char *const PartialBackupSuffix = ".part";

namespace {

// The part of a temporary or backup name that comes from the target's own name.
std::string NamePart(const std::string &Target) {
    return fs::u8path(Target).filename().u8string().substr(0, 64);
}

bool IsHexDigits(const std::string &Text, std::size_t From, std::size_t Count) {
    if (Text.size() < From + Count) return false;
    for (std::size_t I = From; I < From + Count; ++I)
        if (!std::isxdigit(static_cast<unsigned char>(Text[I]))) return false;
    return true;
}

bool StartsWith(const std::string &Text, const std::string &Start) {
    return Text.compare(0, Start.size(), Start) == 0;
}

bool EndsWith(const std::string &Text, const std::string &End) {
    return Text.size() >= End.size() && Text.compare(Text.size() - End.size(), End.size(), End) == 0;
}

} // namespace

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
        if (fs::is_regular_file(It->symlink_status(Ignored))) fs::remove(It->path(), Ignored);
    }
}

std::string BackupPrefix(const std::string &Target) {
    std::error_code Error;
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
    std::snprintf(Text, sizeof Text, ".%016llx.", static_cast<unsigned long long>(Hash));
    return BackupFolder() + NamePart(Target) + Text;
}

std::vector<std::string> BackupsOf(const std::string &Target) {
    const std::string Prefix = BackupPrefix(Target);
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
        fs::remove(fs::u8path(Copy), Ignored);
    }
}

} // namespace SafeFilePaths

namespace {

// Whether the files A and B hold the same bytes; false when either cannot be read.
bool SameBytes(const std::string &A, const std::string &B) {
    std::error_code Error;
    const auto SizeA = fs::file_size(fs::u8path(A), Error);
    if (Error || SizeA != fs::file_size(fs::u8path(B), Error) || Error) return false;
    std::ifstream InA(fs::u8path(A), std::ios::binary), InB(fs::u8path(B), std::ios::binary);
    if (!InA || !InB) return false;
    static char BufA[64 * 1024], BufB[64 * 1024];
    while (InA && InB) {
        InA.read(BufA, sizeof BufA);
        InB.read(BufB, sizeof BufB);
        if (InA.gcount() != InB.gcount() ||
            std::memcmp(BufA, BufB, static_cast<std::size_t>(InA.gcount())) != 0)
            return false;
    }
    return InA.eof() && InB.eof();
}

} // namespace

std::string InterruptedSaveCopy(const std::string &FileName) {
    const std::string Target = SafeFilePaths::FollowLinks(FileName);
    std::string Newest;
    fs::file_time_type NewestTime{};
    for (const std::string &Copy : SafeFilePaths::BackupsOf(Target)) {
        std::error_code Error;
        // A partial copy is no copy, and one that holds what the file holds is not needed: the
        // kill came before the file was touched.
        if (SafeFilePaths::EndsWith(Copy, SafeFilePaths::PartialBackupSuffix) || SameBytes(Copy, Target)) {
            fs::remove(fs::u8path(Copy), Error);
            continue;
        }
        const fs::file_time_type Time = fs::last_write_time(fs::u8path(Copy), Error);
        if (Newest.empty() || (!Error && Time > NewestTime)) Newest = Copy, NewestTime = Time;
    }
    return Newest;
}

void RestoreInterruptedSave(const std::string &FileName, const std::string &Copy) {
    std::ifstream In(fs::u8path(Copy), std::ios::binary);
    if (!In) RaiseFileError(errno ? errno : ENOENT, "Cannot read", Copy);
    TSafeFile Out(FileName, TFallback::InPlace);
    Out.Open();
    std::error_code Error;
    const auto Size = fs::file_size(fs::u8path(Copy), Error);
    if (!Error) Out.Reserve(Size);
    static char Buffer[64 * 1024];
    while (In) {
        In.read(Buffer, sizeof Buffer);
        if (In.bad()) RaiseFileError(EIO, "Cannot read", Copy);
        if (In.gcount() > 0) Out.Write(Buffer, static_cast<std::size_t>(In.gcount()));
    }
    In.close(); // Windows removes no file that is open
    // The commit removes every copy of the file, this one included, once the file is whole.
    Out.Commit();
    fs::remove(fs::u8path(Copy), Error);
}

TSafeFile::TSafeFile(std::string FileName, TFallback Fallback)
    : FFileName(std::move(FileName)), FFallback(Fallback) {}
