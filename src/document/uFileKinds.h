// The kinds of script file the program knows by their extension, and the picture an entry shows
// for each.
#pragma once

#include <string_view>

enum class TScriptFileKind { MorvanScript, QuilletScript, VexaProject, ZipArchive, OtherFile };

// The picture an entry shows for the kind of its local file; the numbers are those of the list's
// small pictures, and nothing stores them.
enum class TEntryIcon { None = -1, MorvanScript = 0, VexaProject = 1, ZipArchive = 2 };

// The kind by the extension of the file-name part, without regard to case.
TScriptFileKind ScriptFileKind(std::string_view Path);

TEntryIcon EntryIcon(std::string_view Path); // TEntryIcon::None for other kinds
