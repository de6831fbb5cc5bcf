/*
 * Looks up the icons of the commands, the entry kinds, the missing-file mark and the program. Each
 * command picture has a theme name and a bundled name, kept in a table whose row is the enum's
 * number. FindCommandPicture guards that lookup, and both command functions return an empty QIcon
 * when it finds nothing. CommandPicture passes both names to ZelIcon, while the other functions
 * use BundledIcon only. The table order must follow TCommandPicture: RecentFile = 12 only lands on
 * its row because the two null rows fill 10 and 11.
 */
#include "uPictures.h"

#include "uUiCommon.h"

#include <QLatin1String>

namespace {

struct TCommandPictureName {
    const char *Theme;   // freedesktop icon name, preferred when the desktop theme has it
    const char *Bundled; // src/ui/icons/<Bundled>.svg
};

// Indexed by TCommandPicture; 10 and 11 are numbers no command uses.
const TCommandPictureName CommandPictureNames[] = {
    {"application-exit", "cmd-exit"},
    {"preferences-system", "cmd-settings"},
    {"document-new", "cmd-new"},
    {"document-open", "cmd-open"},
    {"document-save", "cmd-save"},
    {"document-save-as", "cmd-save-as"},
    {"list-add", "cmd-add"},
    {"document-edit", "cmd-edit"},
    {"list-remove", "cmd-delete"},
    {"edit-find", "cmd-check-files"},
    {nullptr, nullptr},
    {nullptr, nullptr},
    {"document-open-recent", "cmd-recent-file"},
    {"document-properties", "cmd-properties"},
    {"help-about", "cmd-about"},
    {"edit-undo", "cmd-undo"},
    {"edit-redo", "cmd-redo"},
    {"edit-find", "cmd-find"},
    {"document-send", "cmd-publish"},
    {"network-server", "cmd-publish-targets"},
    {"insert-link", "cmd-check-links"},
};

// Indexed by TEntryIcon.
const char *const EntryKindPictureNames[] = {"entry-morvan-script", "entry-vexa-project",
                                             "entry-zip-archive"};

} // namespace

// Null for a number outside the table's 21 rows or for a row with no theme name. CheckFiles (9)
// gives its row, 10 hits a null row and gives null, and 21 is past the end and gives null.
static const TCommandPictureName *FindCommandPicture(TCommandPicture Picture) {
    const int PictureNumber = static_cast<int>(Picture);
    const int Count = int(sizeof(CommandPictureNames) / sizeof(CommandPictureNames[0]));
    if (PictureNumber < 0 || PictureNumber >= Count || !CommandPictureNames[PictureNumber].Theme)
        return nullptr;
    return &CommandPictureNames[PictureNumber];
}

QIcon CommandPicture(TCommandPicture Picture) {
    const TCommandPictureName *Name = FindCommandPicture(Picture);
    // An unknown picture gives a null icon, so a caller gets an empty button picture rather than a
    // crash.
    return Name ? ZelIcon(QLatin1String(Name->Theme), QLatin1String(Name->Bundled)) : QIcon();
}

QIcon BundledCommandPicture(TCommandPicture Picture) {
    const TCommandPictureName *Name = FindCommandPicture(Picture);
    return Name ? BundledIcon(QLatin1String(Name->Bundled)) : QIcon();
}

// Only numbers 0 to 2 pick a name from the three-name table; any other value of Kind gives a null
// icon.
QIcon EntryKindPicture(TEntryIcon Kind) {
    const int Number = static_cast<int>(Kind);
    const int Count = int(sizeof(EntryKindPictureNames) / sizeof(EntryKindPictureNames[0]));
    if (Number < 0 || Number >= Count) return QIcon();
    return BundledIcon(QLatin1String(EntryKindPictureNames[Number]));
}

QIcon MissingFilePicture() {
    return BundledIcon(QStringLiteral("dlg-warning"));
}

QIcon ProgramPicture() {
    return BundledIcon(QStringLiteral("zel-editor"));
}
