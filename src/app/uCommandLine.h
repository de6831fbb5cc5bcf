// The command-line modes (--list, --check, --add, --help, --version): no display, no window.
#pragma once

// True when Args name a command-line mode rather than the window.
bool IsCommandLineMode(int argc, char **argv);

// Runs the mode and returns the process's exit status.
int RunCommandLine(int argc, char **argv);
