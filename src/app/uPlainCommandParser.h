// The command line read without Qt, for the build without the window: the same options, the
// same request and the same errors as the Qt parser, from the one option table.
#pragma once

#include "uCommandOptions.h"

#include <string>
#include <vector>

// The request of Arguments (the program's arguments, without the program). An argument that
// starts with "-" is an option ("--list", "-h") until "--", after which every argument is a
// file; a lone "-" is a file.
TCommandRequest ParsePlainArguments(const std::vector<std::string> &Arguments);

// The program's arguments as UTF-8 texts, without the program: argv on POSIX systems, the wide
// command line on Windows (whose argv holds the ANSI code page).
std::vector<std::string> ProgramArguments(int argc, char **argv);

// Makes the standard streams ready for a command-line mode: on Windows, a window program started
// from a console writes into that console (it has none of its own), and the streams carry bytes
// as they are ("\n" not turned into "\r\n": the lists are data). Nothing to do elsewhere.
void PrepareStandardStreams();
