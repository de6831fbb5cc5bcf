/*
 * Stores publish targets in the configuration file's section through TBigIniFile and overlays
 * environment variables. It also separates a URL's user information from its shown form:
 * UserInfoSpan finds it, ShownURL cuts it out, and URLUser and URLPassword split it at its first
 * ':'.
 */
#include "uPublishTargets.h"

#include "uAsciiText.h"
#include "uBigIni.h"
#include "uDocumentFiles.h"

#include <cstdlib>

const char *const PublishSection = "Publish";
const char *const RepositoryURLVariable = "ZEL_PUBLISH_REPOSITORY_URL";
const char *const ScriptsURLVariable = "ZEL_PUBLISH_SCRIPTS_URL";
const char *const PasswordVariable = "ZEL_PUBLISH_PASSWORD";
const char *const CAFileVariable = "ZEL_PUBLISH_CA_FILE";

namespace {

// Where the user information of URL lies: [Begin, At) before an '@' of the authority; false when
// there is none.
bool UserInfoSpan(const std::string &URL, size_t &Begin, size_t &At) {
    const size_t Scheme = URL.find("://");
    if (Scheme == std::string::npos) return false;
    Begin = Scheme + 3;
    const size_t End = URL.find_first_of("/?#", Begin);
    At = URL.rfind('@', End == std::string::npos ? std::string::npos : End);
    return At != std::string::npos && At >= Begin;
}

std::string UserInfo(const std::string &URL) {
    size_t Begin = 0, At = 0;
    return UserInfoSpan(URL, Begin, At) ? URL.substr(Begin, At - Begin) : std::string();
}

} // namespace

std::string EnvironmentText(const char *Name) {
    const char *Value = std::getenv(Name);
    // A variable set to an empty value reads the same as an unset one.
    return Value ? Value : "";
}

std::string ShownURL(const std::string &URL) {
    size_t Begin = 0, At = 0;
    if (!UserInfoSpan(URL, Begin, At)) return URL;
    return URL.substr(0, Begin) + URL.substr(At + 1);
}

std::string URLUser(const std::string &URL) {
    const std::string Info = UserInfo(URL);
    // Neither part is percent-decoded. Without a ':' the whole user information is the user name,
    // and the password is empty.
    return Info.substr(0, Info.find(':'));
}

std::string URLPassword(const std::string &URL) {
    const std::string Info = UserInfo(URL);
    const size_t Colon = Info.find(':');
    return Colon == std::string::npos ? std::string() : Info.substr(Colon + 1);
}

TPublishProtocol PublishProtocol(const std::string &URL) {
    // Without "://", substr takes the whole URL, so the check below keeps a bare "sftp" from
    // matching.
    const std::string Scheme = AsciiText::Lower(URL.substr(0, URL.find("://")));
    if (URL.find("://") == std::string::npos) return TPublishProtocol::Unsupported;
    if (Scheme == "sftp") return TPublishProtocol::SFTP;
    if (Scheme == "ftp") return TPublishProtocol::FTP;
    if (Scheme == "ftps") return TPublishProtocol::FTPS;
    if (Scheme == "http") return TPublishProtocol::HTTP;
    if (Scheme == "https") return TPublishProtocol::HTTPS;
    return TPublishProtocol::Unsupported;
}

TPublishTargets ReadPublishTargets(const std::string &ConfigFile) {
    TBigIniFile Ini(ConfigFile);
    TPublishTargets Targets;
    Targets.RepositoryURL = Ini.ReadString(PublishSection, "RepositoryURL", "");
    Targets.ScriptsURL = Ini.ReadString(PublishSection, "ScriptsURL", "");
    Targets.User = Ini.ReadString(PublishSection, "User", "");
    Targets.KeyFile = Ini.ReadString(PublishSection, "KeyFile", "");
    return Targets;
}

TPublishTargets EffectivePublishTargets(const std::string &ConfigFile) {
    TPublishTargets Targets = ReadPublishTargets(ConfigFile);
    // Only non-empty values override; User and KeyFile come from the file alone.
    if (const std::string URL = EnvironmentText(RepositoryURLVariable); !URL.empty())
        Targets.RepositoryURL = URL;
    if (const std::string URL = EnvironmentText(ScriptsURLVariable); !URL.empty()) Targets.ScriptsURL = URL;
    return Targets;
}

void WritePublishTargets(const std::string &ConfigFile, const TPublishTargets &Targets) {
    // An explicit User wins; otherwise the first URL holding a user name supplies it, the
    // repository URL before the scripts URL.
    std::string User = Targets.User;
    for (const std::string *URL : {&Targets.RepositoryURL, &Targets.ScriptsURL})
        if (User.empty()) User = URLUser(*URL);
    TBigIniFile Ini(ConfigFile);
    // URLs are stored in their shown form, which is how a password written into them stays out of
    // the file.
    Ini.WriteString(PublishSection, "RepositoryURL", ShownURL(Targets.RepositoryURL));
    Ini.WriteString(PublishSection, "ScriptsURL", ShownURL(Targets.ScriptsURL));
    Ini.WriteString(PublishSection, "User", User);
    // An empty key file removes the entry rather than storing an empty value.
    if (Targets.KeyFile.empty())
        Ini.DeleteKey(PublishSection, "KeyFile");
    else
        Ini.WriteString(PublishSection, "KeyFile", Targets.KeyFile);
    // The folder is made only when there is something to write.
    if (Ini.Modified()) DocumentFiles::EnsureParentFolder(ConfigFile);
    Ini.UpdateFile();
}
