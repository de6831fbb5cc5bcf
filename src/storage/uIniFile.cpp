// The disk side of the INI engine: reading a whole file, and writing it through a TSafeFile.
#include "uBigIni.h"

#include "uFileHandle.h"
#include "uIniSections.h"
#include "uSafeFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <system_error>

using namespace FileHandle;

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
    FBuffer = std::move(Buffer);
    FBufferSize = Size;
    Parse(FBuffer.get(), Size);
}

bool TBigIniFile::FileHolds(const std::string &FileName, const char *Data, std::size_t Size) {
    TFileStat Info;
    if (StatFile(FileName, Info) != 0 || !Info.Regular || Info.Size != Size) return false;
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
