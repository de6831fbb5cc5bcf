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
