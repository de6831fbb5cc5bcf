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
