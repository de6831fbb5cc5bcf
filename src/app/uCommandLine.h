// The command-line modes (--list, --check, --add, --help, --version): no display, no window, no Qt.
#pragma once

#include "uCommandOptions.h"

// Runs the mode Request asks for (an Invalid request prints its error) and returns the process's
// exit status: 0, 1 for --check with missing files, 2 for errors.
int RunCommand(const TCommandRequest &Request);
