// Runs the GUI tests on Qt's offscreen platform with the configuration folder redirected into a
// temporary folder, so no test touches the user's real files.
#include "uUiCommon.h"

#include <QApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char **argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QTemporaryDir ConfigHome;
    setenv("XDG_CONFIG_HOME", ConfigHome.path().toLocal8Bit().constData(), 1);
    QApplication App(argc, argv);
    SetNativeFileDialogs(false); // Qt's own dialogs, which the tests fill in
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
