// uSafeFile: the program's one writer of whole files. Open, write, commit; a writer destroyed
// before its commit rolls back, leaving the target as it was.
#pragma once

#include <cstddef>
#include <string>

// How a target is written.
enum class TWriteMode {
    Atomic,  // a temporary file beside the target, flushed to disk and renamed over it
    InPlace, // the target itself, truncated and rewritten; a failure can leave it cut short
};

// What a writer does when its target cannot be replaced atomically.
enum class TFallback {
    None,    // it fails
    InPlace, // it writes the target in place
};

// Writes one file. Symbolic links are followed to the file they name, which need not exist; an
// existing target keeps its mode and, where the system allows, its owner; a read-only target is
// never replaced. No folder is created. Errors are std::system_error naming the file as given
// and the system's reason.
class TSafeFile {
public:
    TSafeFile(std::string FileName, TFallback Fallback);
    // Rolls back an uncommitted write: the temporary file goes.
    virtual ~TSafeFile();
    TSafeFile(const TSafeFile &) = delete;
    TSafeFile &operator=(const TSafeFile &) = delete;

    // Chooses the mode (see ChooseMode) and opens what it writes.
    void Open();
    // Writes all of Data.
    virtual void Write(const char *Data, std::size_t Size);
    // Flushes the file to disk and, in atomic mode, renames it over the target and flushes the
    // folder that holds it.
    void Commit();

    TWriteMode Mode() const { return FMode; }
    const std::string &FileName() const { return FFileName; }

protected:
    // Makes a new, empty file beside Target, opened for writing, and returns its descriptor, or
    // -1 with errno set.
    virtual int CreateTempFile(const std::string &Target, std::string &TempPath);

private:
    friend void CopyFileSafely(const std::string &Source, const std::string &Target);
    TWriteMode ChooseMode(bool TargetIsRegular, int Obstacle) const;
    void OpenInPlace();

    std::string FFileName, FTarget, FTempPath;
    TFallback FFallback;
    TWriteMode FMode = TWriteMode::Atomic;
    bool FReplaces = false; // an existing file is replaced
    int FFd = -1;
};

// Replaces Target by a byte copy of Source, a regular file, with Source's modification time,
// atomically and never in place. A new Target gets Source's permissions, an existing one keeps
// its own. A failure raises and leaves an existing Target whole.
void CopyFileSafely(const std::string &Source, const std::string &Target);

// A file descriptor, closed when it goes out of scope.
struct TFd {
    int Fd = -1;
    ~TFd();
};

// Raises std::system_error for Error with the message: What "FileName".
[[noreturn]] void RaiseFileError(int Error, const char *What, const std::string &FileName);
