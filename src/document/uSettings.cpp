/*
 * Settings come from one ini-style configuration file that LocateConfigFolder finds.
 * DefaultSettings builds every default around that folder, ReadSettings reads each value over
 * those defaults, and WriteSettings writes all of them back. The window layout has its own
 * section, handled by the two anonymous helpers; reading checks ranges, so a damaged value falls
 * back to the design's layout.
 */
#include "uSettings.h"

#include "ShellHelpers.h"
#include "uBigIni.h"
#include "uDocumentFiles.h"
#include "uEntryFields.h"

#include <algorithm>
#include <cstdlib>

const char *const DefaultScriptBankURL = "http://example.org/zel/scripts.zel";
const char *const DefaultURLRoot = "http://example.org/zel/scripts/";

const char *const ConfigFileName = "Morvan.cfg";

namespace {
const char *const SettingsSection = "Settings";
const char *const ZELSection = "ZEL";
const char *const WindowSection = "Window";

// The window layout as stored; values out of any sensible range fall back to the design's.
TWindowLayout ReadWindowLayout(TBigIniFile &Ini) {
    TWindowLayout Layout;
    // Width and height are taken only as a pair: a missing value (0) or either one out of range
    // keeps both at 0, which means the design size.
    const int Width = Ini.ReadInteger(WindowSection, "Width", 0);
    const int Height = Ini.ReadInteger(WindowSection, "Height", 0);
    if (Width >= 200 && Width <= 20000 && Height >= 150 && Height <= 20000) {
        Layout.Width = Width;
        Layout.Height = Height;
    }
    Layout.Maximized = Ini.ReadBool(WindowSection, "Maximized", true);
    const int Column = Ini.ReadInteger(WindowSection, "SortColumn", 0);
    // The sort column must index an existing entry column; otherwise it stays at 0.
    if (Column >= 0 && Column < EntryColumnCount()) Layout.SortColumn = Column;
    Layout.SortDescending = Ini.ReadBool(WindowSection, "SortDescending", false);
    const std::string Widths = Ini.ReadString(WindowSection, "ColumnWidths", "");
    bool Sound = !Widths.empty();
    // At <= size lets a trailing comma yield one more, empty item, which atoi reads as 0 and the
    // range rejects: "80,120," gives 80, 120, 0 and is refused.
    for (size_t At = 0; Sound && At <= Widths.size();) {
        const size_t Comma = std::min(Widths.find(',', At), Widths.size());
        // atoi gives 0 for text that is not a number, so such text always fails the 8 to 5000
        // range.
        const int W = std::atoi(Widths.substr(At, Comma - At).c_str());
        Sound = W >= 8 && W <= 5000;
        Layout.ColumnWidths.push_back(W);
        At = Comma + 1;
    }
    // The widths are kept only when every value is in range and there is one per entry column; a
    // partial list never survives.
    if (!Sound || Layout.ColumnWidths.size() != static_cast<size_t>(EntryColumnCount()))
        Layout.ColumnWidths.clear();
    return Layout;
}

void WriteWindowLayout(TBigIniFile &Ini, const TWindowLayout &Layout) {
    Ini.WriteInteger(WindowSection, "Width", Layout.Width);
    Ini.WriteInteger(WindowSection, "Height", Layout.Height);
    Ini.WriteBool(WindowSection, "Maximized", Layout.Maximized);
    Ini.WriteInteger(WindowSection, "SortColumn", Layout.SortColumn);
    Ini.WriteBool(WindowSection, "SortDescending", Layout.SortDescending);
    std::string Widths;
    for (int W : Layout.ColumnWidths)
        Widths += (Widths.empty() ? "" : ",") + std::to_string(W);
    Ini.WriteString(WindowSection, "ColumnWidths", Widths);
}
} // namespace

std::string LocateConfigFolder(const std::string &ProgramFolder) {
    const std::string ProgramConfig = ShellHelpers::AddBackslash(ProgramFolder) + ConfigFileName;
    // An empty ProgramFolder always falls through to the per-user AppData folder.
    if (!ProgramFolder.empty() && DocumentFiles::FileExists(ProgramConfig))
        return ShellHelpers::AddBackslash(ProgramFolder);
    return ShellHelpers::AddBackslash(ShellHelpers::ShellFolder("AppData") + "Morvan");
}

TOptions DefaultSettings(const std::string &ProgramFolder) {
    const std::string Folder = LocateConfigFolder(ProgramFolder);
    TOptions Options;
    Options.ConfigFile = Folder + ConfigFileName;
    // The script bank is a subfolder of the configuration folder with a trailing separator, and
    // the local repository defaults to that same folder.
    Options.ScriptBank = ShellHelpers::AddBackslash(Folder + "ScriptBank");
    Options.ScriptBankURL = DefaultScriptBankURL;
    Options.LocalRepository = Options.ScriptBank;
    Options.URLRoot = DefaultURLRoot;
    Options.CopyToRepository = true;
    return Options;
}

TOptions ReadSettings(const std::string &ProgramFolder) {
    const TOptions Defaults = DefaultSettings(ProgramFolder);
    TOptions Options;
    Options.ConfigFile = Defaults.ConfigFile;
    // Only ConfigFile is copied from the defaults before opening; every other value is read with
    // its default as fallback.
    TBigIniFile Ini(Options.ConfigFile);
    Options.ScriptBank = Ini.ReadString(SettingsSection, "ScriptBank", Defaults.ScriptBank);
    Options.ScriptBankURL = Ini.ReadString(ZELSection, "ScriptBankURL", Defaults.ScriptBankURL);
    // The local repository defaults to the script bank as read, not as it defaults.
    Options.LocalRepository = Ini.ReadString(ZELSection, "LocalRepository", Options.ScriptBank);
    Options.URLRoot = Ini.ReadString(ZELSection, "URLRoot", Defaults.URLRoot);
    Options.CopyToRepository = Ini.ReadBool(ZELSection, "CopyToRepository", Defaults.CopyToRepository);
    // The layout falls back to TWindowLayout's own member defaults, not to anything from
    // DefaultSettings.
    Options.Window = ReadWindowLayout(Ini);
    return Options;
}

void WriteSettings(const TOptions &Options) {
    TBigIniFile Ini(Options.ConfigFile);
    Ini.WriteString(SettingsSection, "ScriptBank", Options.ScriptBank);
    Ini.WriteString(ZELSection, "ScriptBankURL", Options.ScriptBankURL);
    Ini.WriteString(ZELSection, "LocalRepository", Options.LocalRepository);
    Ini.WriteString(ZELSection, "URLRoot", Options.URLRoot);
    Ini.WriteBool(ZELSection, "CopyToRepository", Options.CopyToRepository);
    WriteWindowLayout(Ini, Options.Window);
    // The folder is created only when some value changed, so saving unchanged settings creates no
    // folder.
    if (Ini.Modified()) DocumentFiles::EnsureParentFolder(Options.ConfigFile);
    Ini.UpdateFile();
}
