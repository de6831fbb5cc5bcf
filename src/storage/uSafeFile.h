// uSafeFile: the program's one writer of whole files. Open, write, commit; a writer destroyed
// before its commit rolls back, leaving the target as it was.
#pragma once

#include "uFileHandle.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <system_error>

// How a target is written.
enum class TWriteMode {
    Atomic,  // a temporary file beside the target, flushed to disk and renamed over it; on POSIX it
             // is unnamed until just before the rename (where the file system allows), on Windows
             // it has a name beside the target from the start
    InPlace, // the target itself, on every system: its old content is first copied into
             // BackupFolder() and flushed to disk with the folders that name it, the new size is
             // reserved before any byte changes, and the file is cut to length only at the commit;
             // a failure after the first write leaves that copy for the user and names it
};

// What a writer does when its target cannot be replaced atomically.
enum class TFallback {
    None,    // it fails
    InPlace, // it writes the target in place, as it does a file with several hard links
};

// Writes one file. Symbolic links are followed to the file they name, which need not exist. A
// read-only target (no write bit for anyone on POSIX, the read-only attribute on Windows) is never
// replaced, whoever runs the program, and a target that is no regular file (a folder, a device, a
// pipe) is refused before anything is opened for writing. No folder of the target is created.
// What an existing target keeps:
// - POSIX: its mode, extended attributes and ACLs, its owner where the user may give it and its
//   group; when the new file cannot get that group, the fallback writes in place, which keeps it.
// - Windows: its attributes and ACLs (ReplaceFileW; the hidden, system, archive and not-indexed
//   attributes by hand where an emulation drops them).
// Errors are std::system_error naming the file as given and the system's reason; a refused copy for
// an in-place write is a TBackupError naming the cache folder.

class TSafeFile {
public:
    TSafeFile(std::string FileName, TFallback Fallback);
    // Rolls back an uncommitted write: the temporary file goes, and so does the kept copy of an
    // in-place target that was not written to yet.
    virtual ~TSafeFile();
    TSafeFile(const TSafeFile &) = delete;
    TSafeFile &operator=(const TSafeFile &) = delete;

    // Chooses the mode (see ChooseMode) and opens what it writes.
    void Open();
    // Makes sure the file has room for Size bytes before the first Write; in place, a failure
    // raises and leaves the target byte for byte as it was.
    void Reserve(std::uint64_t Size);
    // Writes all of Data.
    virtual void Write(const char *Data, std::size_t Size);
    // Flushes the file to disk and, in atomic mode, renames it over the target and flushes the
    // folder that holds it. Once the target is whole it removes every copy of it in BackupFolder()
    // (a completed save leaves none) and the temporary files a killed save left beside it.
    void Commit();

    TWriteMode Mode() const { return FMode; }
    const std::string &FileName() const { return FFileName; }
    // The copy of the target's old content an in-place write keeps until it is committed; empty
    // when there is none.
    const std::string &BackupPath() const { return FBackup; }

protected:
    // Makes a new, empty file beside Target, opened for writing, and returns its descriptor, or
    // -1 with errno set. TempPath is its name, or empty while it has none (it is named at Commit).
    virtual int CreateTempFile(const std::string &Target, std::string &TempPath);

private:
    friend void CopyFileSafely(const std::string &Source, const std::string &Target);
    TWriteMode ChooseMode(int Obstacle) const;
    void AbandonTempFile();
    void Cleanup();
    void OpenInPlace(std::uint64_t OldSize);
    void KeepAttributesOf(const std::string &Target);
    void CommitInPlace();
    void DropBackup();

    std::string FFileName, FTarget, FTempPath, FBackup;
    TFallback FFallback;
    TWriteMode FMode = TWriteMode::Atomic;
    bool FReplaces = false; // an existing file is replaced
    bool FWriting = false;  // a write has begun
    std::uint64_t FOldSize = 0, FWritten = 0;
    int FFd = -1;
};

// Replaces Target by a byte copy of Source, a regular file, with Source's modification time,
// atomically and never in place. A new Target gets Source's permissions, an existing one keeps
// its own. A failure raises and leaves an existing Target whole.
void CopyFileSafely(const std::string &Source, const std::string &Target);

// The copy of FileName's old content that an interrupted in-place write left in BackupFolder(), or
// empty when there is none. Partial copies (the process died while copying) and copies that hold
// what the file holds (it died before writing) are removed on the way.
std::string InterruptedSaveCopy(const std::string &FileName);

// Puts Copy's bytes back into FileName with a safe save, then removes the copy. Raises as a save
// does, leaving the copy in place.
void RestoreInterruptedSave(const std::string &FileName, const std::string &Copy);
