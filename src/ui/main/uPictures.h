// The program's pictures: the commands', the entry kinds' and its own.
#pragma once

#include "uRepository.h"

#include <QIcon>

// The commands' pictures, numbered as in the window's two picture lists; no command uses 10 or 11.
enum class TCommandPicture {
    Exit,
    Settings,
    New,
    Open,
    Save,
    SaveAs,
    Add,
    Edit,
    Delete,
    CheckFiles,
    RecentFile = 12,
    Properties,
    About,
    Undo,
    Redo,
    Find,
    Publish,
    PublishTargets,
    CheckLinks,
};

// The picture of a command; a null icon for a value that names none.
QIcon CommandPicture(TCommandPicture Picture);
// The bundled picture of a command alone, whatever the desktop theme holds; null as above.
QIcon BundledCommandPicture(TCommandPicture Picture);
// The picture of an entry's kind; a null icon for TEntryIcon::None.
QIcon EntryKindPicture(TEntryIcon Kind);
// The mark of a row whose local file is missing.
QIcon MissingFilePicture();
// The program's own icon, also the about box's logo.
QIcon ProgramPicture();
