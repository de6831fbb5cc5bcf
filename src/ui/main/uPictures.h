// The program's pictures: the commands', the entry kinds' and its own.
#pragma once

#include "uRepository.h"

#include <QIcon>

// The commands' pictures, numbered as in the window's two picture lists; no command uses 10 or 11.
enum class TCommandPicture {
    Exit = 0,
    Settings = 1,
    New = 2,
    Open = 3,
    Save = 4,
    SaveAs = 5,
    Add = 6,
    Edit = 7,
    Delete = 8,
    CheckFiles = 9,
    RecentFile = 12,
    Properties = 13,
    About = 14,
};

// The picture of a command; a null icon for a value that names none.
QIcon CommandPicture(TCommandPicture Picture);
// The bundled picture of a command alone, whatever the desktop theme holds; null as above.
QIcon BundledCommandPicture(TCommandPicture Picture);
// The picture of an entry's kind; a null icon for TEntryIcon::None.
QIcon EntryKindPicture(TEntryIcon Kind);
// The program's own icon, also the about box's logo.
QIcon ProgramPicture();
