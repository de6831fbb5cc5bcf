#include "uSettings.h"

#include "ShellHelpers.h"
#include "uBigIni.h"
#include "uDocumentFiles.h"

const char *const DefaultScriptBankURL = "http://example.org/zel/scripts.zel";
const char *const DefaultURLRoot = "http://example.org/zel/scripts/";

const char *const ConfigFileName = "Morvan.cfg";

namespace {
const char *const SettingsSection = "Settings";
const char *const ZELSection = "ZEL";
} // namespace

std::string LocateConfigFolder(const std::string &ProgramFolder) {
    const std::string ProgramConfig = ShellHelpers::AddBackslash(ProgramFolder) + ConfigFileName;
    if (!ProgramFolder.empty() && DocumentFiles::FileExists(ProgramConfig))
        return ShellHelpers::AddBackslash(ProgramFolder);
    return ShellHelpers::AddBackslash(ShellHelpers::ShellFolder("AppData") + "Morvan");
}

TOptions DefaultSettings(const std::string &ProgramFolder) {
    const std::string Folder = LocateConfigFolder(ProgramFolder);
    TOptions Options;
    Options.ConfigFile = Folder + ConfigFileName;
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
    TBigIniFile Ini(Options.ConfigFile);
    Options.ScriptBank = Ini.ReadString(SettingsSection, "ScriptBank", Defaults.ScriptBank);
    Options.ScriptBankURL = Ini.ReadString(ZELSection, "ScriptBankURL", Defaults.ScriptBankURL);
    // The local repository defaults to the script bank as read, not as it defaults.
    Options.LocalRepository = Ini.ReadString(ZELSection, "LocalRepository", Options.ScriptBank);
    Options.URLRoot = Ini.ReadString(ZELSection, "URLRoot", Defaults.URLRoot);
    Options.CopyToRepository = Ini.ReadBool(ZELSection, "CopyToRepository", Defaults.CopyToRepository);
    return Options;
}

void WriteSettings(const TOptions &Options) {
    TBigIniFile Ini(Options.ConfigFile);
    Ini.WriteString(SettingsSection, "ScriptBank", Options.ScriptBank);
    Ini.WriteString(ZELSection, "ScriptBankURL", Options.ScriptBankURL);
    Ini.WriteString(ZELSection, "LocalRepository", Options.LocalRepository);
    Ini.WriteString(ZELSection, "URLRoot", Options.URLRoot);
    Ini.WriteBool(ZELSection, "CopyToRepository", Options.CopyToRepository);
    if (Ini.Modified()) DocumentFiles::EnsureParentFolder(Options.ConfigFile);
    Ini.UpdateFile();
}
