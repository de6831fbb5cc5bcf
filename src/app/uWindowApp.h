// Starts the application with its main window and runs the event loop.
#pragma once

#include <string>

// File (may be empty) is loaded when the window is first shown. Qt takes its own window options
// (-platform, -style, ...) from the arguments before "--".
int RunWindow(int argc, char **argv, const std::string &File);
