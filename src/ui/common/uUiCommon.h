// What every window and dialog of the program shares: its pictures and its error display.
#pragma once

#include "uEntryText.h"

#include <QColor>
#include <QIcon>
#include <QString>

#include <exception>
#include <functional>
#include <string>
#include <string_view>

class QFileDialog;
class QLineEdit;
class QWidget;

// The desktop theme's icon of ThemeName when there is one, else the bundled picture
// ":/icons/<BundledName>.svg" (bundled from src/ui/icons); a build whose Qt draws no SVG bundles
// PNGs rendered from them instead, ":/icons/<size>/<BundledName>.png".
QIcon ZelIcon(const QString &ThemeName, const QString &BundledName);
// Only the bundled picture.
QIcon BundledIcon(const QString &BundledName);

inline QString Q(std::string_view Text) {
    return QString::fromUtf8(Text.data(), static_cast<qsizetype>(Text.size()));
}
inline QString Q(const std::string &Text) {
    return QString::fromStdString(Text);
}
inline QString Q(const char *Text) {
    return QString::fromUtf8(Text);
}
inline QString Q(const TEntryText &Text) {
    return Q(Text.View());
}
inline std::string S(const QString &Text) {
    return Text.toStdString();
}

// Text as find compares it: Unicode case folding (full folding for ß, which is "ss"), UTF-8 in and
// out. A text that folds equal to a part of another's fold is found in it, in any script.
std::string FindFolded(std::string_view Text);
// Appends FindFolded(Text) to Out. Bytes that are no UTF-8 are kept as they are.
void AppendFindFolded(std::string &Out, std::string_view Text);

// A count with its thousands grouped by commas ("12,345"), whatever the locale.
QString GroupedNumber(long long Count);

// An exception's text as the user reads it: what() decoded as UTF-8, or "Unknown error" for an
// exception that is no std::exception.
QString ExceptionText(const std::exception_ptr &Error);

// The application's one display of an exception: a message box over Parent with its text.
void ShowException(QWidget *Parent, const std::exception_ptr &Error);

// Runs Command; an exception ends it and is shown by ShowException. Returns false when it raised.
bool RunGuarded(QWidget *Parent, const std::function<void()> &Command);

// Scrolls every line edit inside Dialog back to its first character, so a long text that the
// caller filled in shows its beginning rather than its end.
void ShowTextFromStart(QWidget *Dialog);

// The folder of the program file, with a trailing separator (tests may override it).
QString ProgramFolder();
void SetProgramFolderForTests(const QString &Folder);

// Gives Widget the fixed background Colour in Role (QPalette::Window, Base or Button) and black for
// the text drawn on that role, so that it looks as designed and stays readable under any desktop
// palette. Role is a QPalette::ColorRole.
void SetFixedColours(QWidget *Widget, int Role, const QColor &Colour);
// The grey face of the main window and the dialogs.
inline const QColor Silver(0xC0, 0xC0, 0xC0);

// Sets Edit's placeholder and shows the same text as its tooltip, for where the field is too narrow.
void SetHint(QLineEdit *Edit, const QString &Hint);

// Shape over the whole program while it lives: Qt::WaitCursor for work the user waits for (a
// large file read or written), Qt::ArrowCursor over it for a question asked mid-work.
class TProgramCursor {
public:
    explicit TProgramCursor(Qt::CursorShape Shape);
    ~TProgramCursor();
    TProgramCursor(const TProgramCursor &) = delete;
    TProgramCursor &operator=(const TProgramCursor &) = delete;
};

// Whether the program's file dialogs are the desktop's own (the default). Tests switch them to Qt's,
// which they can fill in.
void SetNativeFileDialogs(bool Native);
// Runs Dialog modally as every file dialog of the program runs (the desktop's own unless switched
// off, closing any popup of it, the file-name completer's, that would outlive it) and gives the
// file or folder chosen in the platform's own spelling, as documents store it and the window shows
// it; empty when the user cancelled.
QString ChooseFile(QFileDialog *Dialog);
