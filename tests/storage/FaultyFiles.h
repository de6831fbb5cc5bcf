// Faults to inject into the engine's writing, for the tests and the crash helper: a sink that fails
// after a number of bytes, a folder that finds no room for the temporary file.
#pragma once

#include "uBigIni.h"
#include "uSafeFile.h"

#include <cerrno>
#include <functional>
#include <memory>
#include <string>
#include <system_error>
#include <utility>

struct Faults {
    long FailAfter = -1;     // bytes written before the sink fails; -1 never fails
    bool NoTempFile = false; // the folder refuses new files
    int TempAttempts = 0;
    std::function<void()> OnFirstWrite; // run before the first byte is written, when set
};

class FaultyFile : public TSafeFile {
public:
    FaultyFile(const std::string &FileName, Faults &F, TFallback Fallback = TFallback::InPlace)
        : TSafeFile(FileName, Fallback), F(F) {}
    void Write(const char *Data, std::size_t Size) override {
        if (F.OnFirstWrite) std::exchange(F.OnFirstWrite, nullptr)();
        if (F.FailAfter >= 0 && static_cast<long>(Size) > F.FailAfter) {
            TSafeFile::Write(Data, static_cast<std::size_t>(F.FailAfter));
            F.FailAfter = 0;
            throw std::system_error(ENOSPC, std::generic_category(), "Cannot write \"" + FileName() + "\"");
        }
        if (F.FailAfter >= 0) F.FailAfter -= static_cast<long>(Size);
        TSafeFile::Write(Data, Size);
    }

protected:
    int CreateTempFile(const std::string &Target, std::string &TempPath) override {
        ++F.TempAttempts;
        if (!F.NoTempFile) return TSafeFile::CreateTempFile(Target, TempPath);
        errno = EACCES;
        return -1;
    }

private:
    Faults &F;
};

// An engine whose writing can be made to fail after a number of bytes, or to find no room for
// its temporary file.
class FaultyIni : public TBigIniFile, public Faults {
public:
    using TBigIniFile::TBigIniFile;

protected:
    std::unique_ptr<TSafeFile> NewSafeFile() override {
        return std::make_unique<FaultyFile>(FileName(), *this);
    }
};
