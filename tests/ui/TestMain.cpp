// Runs the GUI tests on Qt's offscreen platform with the configuration folder redirected into a
// temporary folder, so no test touches the user's real files.
#include "uUiCommon.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

int main(int argc, char **argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir ConfigHome;
    // The configuration folder's variable on POSIX systems and on Windows.
    qputenv("XDG_CONFIG_HOME", ConfigHome.path().toLocal8Bit());
    qputenv("APPDATA", QDir::toNativeSeparators(ConfigHome.path()).toLocal8Bit());
    QApplication App(argc, argv);
    SetNativeFileDialogs(false); // Qt's own dialogs, which the tests fill in
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
