// Entries of a repository as the publish tests list them: a title, a download URL, a local copy and
// a GUID; the other texts stay empty.
#pragma once

#include "uEntryFields.h"

#include <string>

inline TRepositoryEntry ListedEntry(const std::string &Title, const std::string &URL,
                                    const std::string &LocalFile, const std::string &GUID) {
    TRepositoryEntry Entry;
    Entry.Title = Title;
    Entry.URL = URL;
    Entry.LocalFile = LocalFile;
    Entry.GUID = GUID;
    return Entry;
}
