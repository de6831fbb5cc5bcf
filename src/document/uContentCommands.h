// What the window's content commands do to the entries, free of any window: Add, Edit, Delete and
// Check Files.
#pragma once

#include "uEntryFields.h"
#include "uSettings.h"

#include <string>
#include <utility>
#include <vector>

// The LocalFile that Add and Edit record: the local repository folder followed by the file-name
// part of FileName (the file the dialog names), uncleaned, whether or not a copy was made.
std::string EntryLocalFile(const TOptions &Options, const std::string &FileName);

// True when Path names a file that lies directly in the local repository folder (any spelling of
// that folder, symbolic links followed).
bool LiesInLocalRepository(const std::string &Path, const std::string &LocalRepository);

// The entry that an Add closed with OK appends, with the texts of the dialog's Fields and a new GUID. With
// copying on, the file is copied into the local repository first, unless it already lies there; the copy's
// outcome is not reported.
TRepositoryEntry AddEntryFromFields(const TRepositoryEntry &Fields, const TOptions &Options);

// Writes an Edit closed with OK back into Entry: the GUID stays; the icon changes only for the
// three kinds that have one. Never copies.
void ApplyEditFields(TRepositoryEntry &Entry, const TRepositoryEntry &Fields, const TOptions &Options);

// "Are you sure, this will delete [1,234] items?"
std::string DeleteQuestion(size_t Count);

// Removes the entries at Rows (any order, duplicates allowed) in one pass, keeping the order of
// the others. Rows outside the entries are passed over.
void DeleteEntries(std::vector<TRepositoryEntry> &Entries, const std::vector<int> &Rows);

// The entries whose LocalFile names no existing file, as ascending, merged ranges of rows
// (first, last; both inclusive).
std::vector<std::pair<int, int>> MissingFileRanges(const std::vector<TRepositoryEntry> &Entries);

// Adds Row, greater than every row before it, to Ranges ([first, last], ascending): the last range
// grows when Row follows it, else Row starts a range of its own.
void AddRowToRanges(std::vector<std::pair<int, int>> &Ranges, int Row);
