// The program's pictures: the commands', the entry kinds' and its own.
#pragma once

#include <QIcon>

// The picture of a command by its number (0..14; 12 is a recent file); a null icon for any other.
QIcon CommandPicture(int PictureNumber);
// The bundled picture of a command alone, whatever the desktop theme holds; null as above.
QIcon BundledCommandPicture(int PictureNumber);
// 0 Morvan script, 1 VEXA project, 2 zip archive; a null icon otherwise.
QIcon EntryKindPicture(int EntryIcon);
// The program's own icon, also the about box's logo.
QIcon ProgramPicture();
