// uZelRecords: the entries as a ".zel" file holds them: one section per entry, named by its GUID,
// and the Content list that orders them.
#pragma once

#include "uEntryFields.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TBigIniFile;

extern const char *const ContentSection; // "Content": the list that orders the entries

// The entries of a file, read while its engine is open and made into TRepositoryEntry values only
// after it is released, so a load never holds the parsed file and all the entries at once. The
// texts wait in heap blocks that are freed as the entries are made, so the entries reuse their
// memory.
class TStagedEntries {
public:
    // Reads the entry sections Content lists, in its order; a section without a GUID is no entry,
    // nor is one whose GUID repeats an earlier entry's without regard to case.
    void Read(TBigIniFile &Ini);
    // Appends the entries read to Entries and lets the staged texts go.
    void MoveInto(std::vector<TRepositoryEntry> &Entries);

private:
    // Read for a file in which some GUID is not the name of the section that holds it: repeats
    // are found by comparing the GUIDs themselves.
    void ReadComparingGUIDs(TBigIniFile &Ini, const std::vector<std::string_view> &Sections);
    // Below the C library's usual threshold for mapping an allocation on its own.
    static constexpr std::size_t BlockSize = 64 * 1024 - 64;

    struct TBlock {
        std::unique_ptr<char[]> Data;
        std::size_t Size, Capacity;
    };

    // Stores Text after its length.
    void Add(std::string_view Text);

    std::vector<TBlock> Blocks;
    std::size_t Count = 0;
};

// Text as one line of a file: Text itself, or its copy in Scratch with each CR and LF made a space.
std::string_view OneLine(std::string_view Text, std::string &Scratch);

// Writes every entry into the section named by its GUID, then the Content list in the entries'
// order. A CR or LF in a text is written as a space, so no text can break a line of the file.
void WriteEntries(TBigIniFile &Ini, const std::vector<TRepositoryEntry> &Entries);
