// The record of what was published: for each remote file URL (without credentials), the size and
// SHA-256 of the bytes last uploaded there. Kept in the user's cache folder; it only ever names
// uploads that completed, so a file it lists whose size the server still shows need not be sent.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

struct TPublishedFile {
    std::uint64_t Size = 0;
    std::string Hash;
};

class TPublishRecord {
public:
    // The record kept in FileName; a missing or unreadable file gives an empty record, which only
    // costs uploads.
    explicit TPublishRecord(std::string FileName);

    // The entry of URL, or nullptr.
    const TPublishedFile *Find(const std::string &URL) const;
    void Set(const std::string &URL, const TPublishedFile &File);
    // Writes the record when it changed since it was read or last saved; raises std::system_error
    // naming the file when it cannot.
    void Save();
    const std::string &FileName() const { return FFileName; }

private:
    std::string FFileName;
    std::unordered_map<std::string, TPublishedFile> FFiles;
    bool FChanged = false;
};

// The record's file in the user's cache folder.
std::string DefaultPublishRecordFile();
