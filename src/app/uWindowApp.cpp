#include "uWindowApp.h"

#include "uMain.h"
#include "uPictures.h"

#include <QApplication>

#include <clocale>
#include <cstdio>
#include <cstdlib>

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

int RunWindow(int argc, char **argv) {
    std::setlocale(LC_ALL, "");
    if (!HasDisplay()) {
        std::fprintf(stderr, "zel-editor: no display to open the window on (DISPLAY and WAYLAND_DISPLAY are "
                             "unset); start it in a desktop session, under xvfb-run, or use --help for the "
                             "command-line modes\n");
        return 1;
    }
    QApplication App(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ZEL Editor"));
    QApplication::setWindowIcon(ProgramPicture());

    TMainWindowOptions Options;
    Options.Environment.Format = TDateTimeFormat::FromLocale();
    Options.Arguments = QApplication::arguments().mid(1);
    TfrmMain Main(Options);
    Main.showMaximized();
    return App.exec();
}
