/*
 * Sorts a path into a script file kind by its last extension, compared without regard to case, and
 * maps those kinds to the list's pictures. EntryIcon goes through ScriptFileKind, so QuilletScript
 * and OtherFile both get no picture.
 */
#include "uFileKinds.h"

#include "uAsciiText.h"
#include "uDocumentFiles.h"

#include <string_view>

namespace {

// The extension of the file-name part, dot included; empty when that part has no dot.
std::string_view Extension(std::string_view Path) {
    // The path is cut at the file-name start first, so a dot in a folder name gives nothing:
    // "dir.v2/readme" has no extension, while "pack.tar.zip" gives ".zip".
    const std::string_view Name = Path.substr(DocumentFiles::FileNameStart(Path));
    const size_t Dot = Name.rfind('.');
    return Dot == std::string_view::npos ? std::string_view() : Name.substr(Dot);
}

} // namespace

TScriptFileKind ScriptFileKind(std::string_view Path) {
    const std::string_view Ext = Extension(Path);
    if (AsciiText::SameText(Ext, ".morvan")) return TScriptFileKind::MorvanScript;
    if (AsciiText::SameText(Ext, ".quillet")) return TScriptFileKind::QuilletScript;
    if (AsciiText::SameText(Ext, ".vexa")) return TScriptFileKind::VexaProject;
    if (AsciiText::SameText(Ext, ".zip")) return TScriptFileKind::ZipArchive;
    return TScriptFileKind::OtherFile;
}

TEntryIcon EntryIcon(std::string_view Path) {
    switch (ScriptFileKind(Path)) {
    case TScriptFileKind::MorvanScript:
        return TEntryIcon::MorvanScript;
    case TScriptFileKind::VexaProject:
        return TEntryIcon::VexaProject;
    case TScriptFileKind::ZipArchive:
        return TEntryIcon::ZipArchive;
    default:
        return TEntryIcon::None;
    }
}
