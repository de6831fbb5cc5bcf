#include "uSettings.h"

#include "ShellHelpers.h"
#include "uBigIni.h"
#include "uDocumentFiles.h"

const char *const DefaultScriptBankURL = "http://example.org/zel/scripts.zel";
const char *const DefaultURLRoot = "http://example.org/zel/scripts/";

namespace {
const char *const ConfigFileName = "Morvan.cfg";
const char *const SettingsSection = "Settings";
const char *const ZELSection = "ZEL";
} // namespace

std::string LocateConfigFolder(const std::string &ProgramFolder) {
    const std::string ProgramConfig = ShellHelpers::AddBackslash(ProgramFolder) + ConfigFileName;
    if (!ProgramFolder.empty() && DocumentFiles::FileExists(ProgramConfig))
        return ShellHelpers::AddBackslash(ProgramFolder);
    return ShellHelpers::AddBackslash(ShellHelpers::ShellFolder("AppData") + "Morvan");
}

TOptions ReadSettings(const std::string &ProgramFolder) {
    const std::string Folder = LocateConfigFolder(ProgramFolder);
    TOptions Options;
    Options.ConfigFile = Folder + ConfigFileName;
    const std::string ProvisionalScriptBank = ShellHelpers::AddBackslash(Folder + "ScriptBank");

    TBigIniFile Ini(Options.ConfigFile);
    Options.ScriptBank = Ini.ReadString(SettingsSection, "ScriptBank", ProvisionalScriptBank);
    Options.ScriptBankURL = Ini.ReadString(ZELSection, "ScriptBankURL", DefaultScriptBankURL);
    Options.LocalRepository = Ini.ReadString(ZELSection, "LocalRepository", Options.ScriptBank);
    Options.URLRoot = Ini.ReadString(ZELSection, "URLRoot", DefaultURLRoot);
    Options.CopyToRepository = Ini.ReadBool(ZELSection, "CopyToRepository", true);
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
