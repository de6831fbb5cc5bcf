// The command line read with Qt's parser.
#pragma once

#include "uCommandOptions.h"

#include <QStringList>

// The request of Arguments (the program's arguments, the program itself first). Qt's own window
// options (-platform NAME, -style NAME, -reverse, ...) are accepted and left to the window.
TCommandRequest ParseCommandArguments(const QStringList &Arguments);

// Reads argv on a QCoreApplication, which needs no display and is gone when this returns.
TCommandRequest ParseCommandLine(int argc, char **argv);
