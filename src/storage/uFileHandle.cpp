/*
 * Builds the std::system_error that file operations raise, naming the file.
 */
#include "uFileHandle.h"

void RaiseFileError(int Error, const char *What, const std::string &FileName) {
    throw std::system_error(Error, std::generic_category(), std::string(What) + " \"" + FileName + "\"");
}
