// uProgramPlatform: what starting the program takes from the system, one implementation per
// system (uProgramPlatformPosix.cpp, uProgramPlatformWindows.cpp).
#pragma once

#include <string>
#include <vector>

// The program's arguments as UTF-8 texts, without the program: argv on POSIX systems, the wide
// command line on Windows (whose argv holds the ANSI code page).
std::vector<std::string> ProgramArguments(int argc, char **argv);

// Whether argv holds the file names as they were written (POSIX), so that a name Qt decoded is
// taken from there; on Windows Qt reads the wide command line, exact already.
bool ArgvHoldsWrittenNames();

// Makes the standard streams ready for a command-line mode: on Windows, a window program started
// from a console writes into that console (it has none of its own), and the streams carry bytes
// as they are ("\n" not turned into "\r\n": the lists are data). Nothing to do elsewhere.
void PrepareStandardStreams();

// Whether a window can be shown: on Linux a display (or a Qt platform) must be named, since Qt
// aborts when it finds none.
bool HasDisplay();

// Where the configuration file lies, as --help words it.
extern const char *const UserConfigFolder;
