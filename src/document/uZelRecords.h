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

// Appends to Entries the entries of the sections Content lists, in its order; a section without a
// GUID is no entry, nor is one whose GUID repeats an earlier entry's without regard to case. Their
// texts view the file's bytes, which each entry keeps (TRepositoryEntry::Keep).
void ReadEntries(TBigIniFile &Ini, std::vector<TRepositoryEntry> &Entries);

// Writes every entry into the section named by its GUID, then the Content list in the entries'
// order. No text of an entry holds a line end (TEntryText), so each is one line of the file.
// Entries must stay as they are for as long as Ini is used: it reads their texts again when it
// writes the file (TBigIniFile::WriteRecordsLater).
void WriteEntries(TBigIniFile &Ini, const std::vector<TRepositoryEntry> &Entries);
