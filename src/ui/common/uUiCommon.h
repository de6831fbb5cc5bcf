// What every window and dialog of the program shares: its pictures and its error display.
#pragma once

#include <QIcon>
#include <QString>

#include <exception>
#include <functional>
#include <string>

class QWidget;

// The desktop theme's icon of ThemeName when there is one, else the bundled SVG
// ":/icons/<BundledName>.svg" (bundled from src/ui/icons).
QIcon ZelIcon(const QString &ThemeName, const QString &BundledName);
// Only the bundled picture.
QIcon BundledIcon(const QString &BundledName);

inline QString Q(const std::string &Text) {
    return QString::fromStdString(Text);
}
inline std::string S(const QString &Text) {
    return Text.toStdString();
}

// The application's general error display: a message box with the error's text.
void ShowError(QWidget *Parent, const QString &Text);

// Runs Command; an exception ends it and is shown by ShowError. Returns false when it raised.
bool RunGuarded(QWidget *Parent, const std::function<void()> &Command);

// Scrolls every line edit inside Dialog back to its first character, so a long text that the
// caller filled in shows its beginning rather than its end.
void ShowTextFromStart(QWidget *Dialog);

// The folder of the program file, with a trailing separator (tests may override it).
QString ProgramFolder();
void SetProgramFolderForTests(const QString &Folder);
