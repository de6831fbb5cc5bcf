#include "ShellHelpers.h"
