#include "uWindowApp.h"

#include "uMain.h"
#include "uPictures.h"

#include <QApplication>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
// Qt aborts when it finds no display; say why and how to get one instead.
bool HasDisplay() {
#if defined(__linux__)
    auto Set = [](const char *Name) {
        const char *Value = std::getenv(Name);
        return Value && *Value;
    };
    return Set("DISPLAY") || Set("WAYLAND_DISPLAY") || Set("QT_QPA_PLATFORM");
#else
    return true;
#endif
}
} // namespace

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
