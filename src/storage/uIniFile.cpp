// The disk side of the INI engine: reading a whole file, and writing it through a TSafeFile.
#include "uBigIni.h"

#include "uFileHandle.h"
#include "uIniSections.h"
#include "uSafeFile.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>
#include <system_error>

using namespace FileHandle;

namespace {

bool SameStamp(const TFileStat &Info, const TBigIniFile::TFileStamp &Stamp) {
    return Info.Stamped && Info.Size == Stamp.Size && Info.Device == Stamp.Device &&
           Info.Inode == Stamp.Inode && Info.ModifiedNs == Stamp.ModifiedNs &&
           Info.ChangedNs == Stamp.ChangedNs;
}

// The stamp of a file whose status was Before as its read began and After as it ended, Size bytes
// read. A change stamps the file with the system's clock, which ticks in steps of a few
// milliseconds on a file system that keeps fractions of a second and of up to two seconds on one
// that keeps none: a last change less than such a step before the read's end leaves the stamp
// untrusted, as a change after the read could carry the same times.
TBigIniFile::TFileStamp StampOf(const TFileStat &Before, const TFileStat &After, std::size_t Size) {
    TBigIniFile::TFileStamp Stamp;
    Stamp.Size = After.Size, Stamp.Device = After.Device, Stamp.Inode = After.Inode;
    Stamp.ModifiedNs = After.ModifiedNs, Stamp.ChangedNs = After.ChangedNs;
    if (!SameStamp(Before, Stamp) || Stamp.Size != Size) return Stamp;
    constexpr std::int64_t Second = 1000000000;
    const bool WholeSeconds = Stamp.ModifiedNs % Second == 0 && Stamp.ChangedNs % Second == 0;
    const std::int64_t Step = WholeSeconds ? 3 * Second : Second / 10;
    const std::int64_t Now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                 std::chrono::system_clock::now().time_since_epoch())
                                 .count();
    Stamp.Trusted = std::max(Stamp.ModifiedNs, Stamp.ChangedNs) + Step < Now;
    return Stamp;
}

} // namespace

void TBigIniFile::ReadFile() {
    TFileStat Info;
    if (StatFile(FFileName, Info) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) return;
        RaiseFileError(errno, "Cannot read", FFileName);
    }
    // A folder, a device or a pipe is no INI file: the document starts empty.
    if (!Info.Regular) return;
    TFd File{OpenToRead(FFileName)};
    if (File.Fd < 0) {
        if (errno == ENOENT) return;
        RaiseFileError(errno, "Cannot read", FFileName);
    }
    if (StatOpen(File.Fd, Info) != 0) RaiseFileError(errno, "Cannot read", FFileName);
    struct TFree {
        void operator()(char *Data) const { FreeReadBuffer(Data); }
    };
    using TBuffer = std::unique_ptr<char[], TFree>;
    std::size_t Capacity = static_cast<std::size_t>(Info.Size) + 1, Size = 0;
    TBuffer Buffer(NewReadBuffer(Capacity));
    for (;;) {
        if (Size == Capacity) {
            // The file grew while it was read; take the rest as well.
            TBuffer Larger(NewReadBuffer(Capacity * 2));
            std::copy(Buffer.get(), Buffer.get() + Size, Larger.get());
            Buffer = std::move(Larger), Capacity *= 2;
        }
        long Got = ReadSome(File.Fd, Buffer.get() + Size, Capacity - Size);
        if (Got < 0 && errno == EINTR) continue;
        if (Got < 0) RaiseFileError(errno, "Cannot read", FFileName);
        if (Got == 0) break;
        Size += static_cast<std::size_t>(Got);
    }
    TFileStat After;
    if (StatOpen(File.Fd, After) == 0) FReadStamp = StampOf(Info, After, Size);
    FBuffer = std::move(Buffer);
    FBufferSize = Size;
    Parse(FBuffer.get(), Size);
}

bool TBigIniFile::FileHolds(const std::string &FileName, const char *Data, std::size_t Size,
                            const TFileStamp &Stamp) {
    TFileStat Info;
    if (StatFile(FileName, Info) != 0 || !Info.Regular || Info.Size != Size) return false;
    if (Stamp.Trusted && SameStamp(Info, Stamp)) return true;
    TFd File{OpenToRead(FileName)};
    if (File.Fd < 0) return false;
    constexpr std::size_t PieceSize = 1 << 20;
    std::unique_ptr<char[]> Piece(new char[PieceSize]);
    std::size_t Compared = 0;
    for (;;) {
        long Got = ReadSome(File.Fd, Piece.get(), PieceSize);
        if (Got < 0 && errno == EINTR) continue;
        if (Got < 0) return false;
        if (Got == 0) return Compared == Size;
        const std::size_t N = static_cast<std::size_t>(Got);
        if (N > Size - Compared || std::memcmp(Piece.get(), Data + Compared, N) != 0) return false;
        Compared += N;
    }
}

std::unique_ptr<TSafeFile> TBigIniFile::NewSafeFile() {
    return std::make_unique<TSafeFile>(FFileName, TFallback::InPlace);
}

void TBigIniFile::WriteFile() {
    std::unique_ptr<TSafeFile> File = NewSafeFile();
    File->Open();
    try {
        if (File->Mode() == TWriteMode::InPlace) File->Reserve(TextSize());
        WriteTo(*File);
        File->Commit();
    } catch (const std::system_error &Error) {
        if (File->BackupPath().empty()) throw;
        throw std::system_error(Error.code(), "Cannot write \"" + FFileName +
                                                  "\" (its previous content is kept in \"" +
                                                  File->BackupPath() + "\")");
    }
}
