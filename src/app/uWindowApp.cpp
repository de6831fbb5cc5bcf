/*
 * Opens the main window. It checks for a display first and gives Qt only the arguments before
 * "--". It then names the application and its icon and builds the window with File and the
 * locale's date format. Finally it runs the event loop until the window closes.
 */
#include "uWindowApp.h"

#include "uMain.h"
#include "uPictures.h"
#include "uProgramPlatform.h"

#include <QApplication>

#include <clocale>
#include <cstdio>
#include <cstring>

int RunWindow(int argc, char **argv, const std::string &File) {
    std::setlocale(LC_ALL, "");
    if (!HasDisplay()) {
        std::fprintf(stderr, "zel-editor: no display to open the window on (DISPLAY and WAYLAND_DISPLAY are "
                             "unset); start it in a desktop session, under xvfb-run, or use --help for the "
                             "command-line modes\n");
        return 1;
    }
    // What follows "--" is a file name, never one of Qt's options.
    int QtArgc = 0;
    // QtArgc stops at the first "--" and does not include it; with no "--" it equals argc, so Qt
    // sees every argument.
    while (QtArgc < argc && std::strcmp(argv[QtArgc], "--") != 0)
        ++QtArgc;
    QApplication App(QtArgc, argv);
    QApplication::setApplicationName(QStringLiteral("ZEL Editor"));
    QGuiApplication::setDesktopFileName(QStringLiteral(ZEL_APP_ID));
    QApplication::setWindowIcon(ProgramPicture());

    TMainWindowOptions Options;
    Options.Environment.Format = TDateTimeFormat::FromLocale();
    if (!File.empty()) Options.Arguments = QStringList{QString::fromStdString(File)};
    TfrmMain Main(Options);
    Main.ShowAsLeft();
    return App.exec();
}
