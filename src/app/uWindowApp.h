// Starts the application with its main window and runs the event loop.
#pragma once

int RunWindow(int argc, char **argv);
