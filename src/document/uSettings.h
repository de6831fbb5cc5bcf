// The application settings and the configuration file "Morvan.cfg" that keeps them.
#pragma once

#include <string>
#include <vector>

// The main window as the user left it. Zero sizes and an empty width list mean the design's.
struct TWindowLayout {
    int Width = 0, Height = 0; // the normal (not maximised) size
    bool Maximized = true;
    int SortColumn = 0;
    bool SortDescending = false;
    std::vector<int> ColumnWidths;
};

struct TOptions {
    std::string ConfigFile;      // full path of the configuration file, fixed at start-up
    std::string ScriptBank;      // folder of the script bank
    std::string ScriptBankURL;   // URL of the published repository file
    std::string LocalRepository; // folder that receives copies of added script files
    std::string URLRoot;         // prefix of the entries' download URLs
    bool CopyToRepository = true;
    TWindowLayout Window; // section "Window"
};

extern const char *const ConfigFileName; // "Morvan.cfg"
extern const char *const DefaultScriptBankURL;
extern const char *const DefaultURLRoot;

// The configuration folder, with a trailing separator: the program folder when "Morvan.cfg"
// exists there, otherwise ShellFolder("AppData") + "Morvan" + separator.
std::string LocateConfigFolder(const std::string &ProgramFolder);

// Every setting at its default, with the configuration file where LocateConfigFolder puts it.
TOptions DefaultSettings(const std::string &ProgramFolder);

// Locates the configuration file and reads the settings with their defaults. A missing file
// gives the defaults; an unreadable one raises std::system_error.
TOptions ReadSettings(const std::string &ProgramFolder);

// Writes the five settings and the window layout into Options.ConfigFile (creating its folder when missing)
// and calls UpdateFile, so the file changes only when a value differs. Raises std::system_error on failure.
void WriteSettings(const TOptions &Options);
