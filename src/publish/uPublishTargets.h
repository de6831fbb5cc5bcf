// Where a repository is published: the upload URLs of the ".zel" file and of the scripts folder and
// the user name and SFTP's key file, kept per user in the configuration file's "Publish" section. The
// password is never stored there.
#pragma once

#include <string>

struct TPublishTargets {
    std::string RepositoryURL; // upload URL of the ".zel" file
    std::string ScriptsURL;    // upload URL of the folder under which the scripts go
    std::string User;          // empty: the URL's own user, else (SFTP) the login name
    std::string KeyFile;       // SFTP's private key; empty: the agent, then the default key files
};

extern const char *const PublishSection; // "Publish"

// The environment variables that override the stored targets and supply the password.
extern const char *const RepositoryURLVariable; // ZEL_PUBLISH_REPOSITORY_URL
extern const char *const ScriptsURLVariable;    // ZEL_PUBLISH_SCRIPTS_URL
extern const char *const PasswordVariable;      // ZEL_PUBLISH_PASSWORD
// A file of trusted certificates used in place of the system's for https:// and ftps://.
extern const char *const CAFileVariable; // ZEL_PUBLISH_CA_FILE

// The targets stored in ConfigFile; a missing file or section gives empty texts. Raises
// std::system_error when the file exists but cannot be read.
TPublishTargets ReadPublishTargets(const std::string &ConfigFile);

// The stored targets with the environment's URLs in place of the stored ones where they are set.
TPublishTargets EffectivePublishTargets(const std::string &ConfigFile);

// Stores Targets in ConfigFile (its folder made when missing). A user name written into a URL moves
// to User when User is empty; a password written into a URL is never stored.
void WritePublishTargets(const std::string &ConfigFile, const TPublishTargets &Targets);

// The value of an environment variable; empty when it is unset.
std::string EnvironmentText(const char *Name);

enum class TPublishProtocol { SFTP, FTP, FTPS, HTTP, HTTPS, Unsupported };

// The protocol of an upload URL by its scheme, compared without regard to case.
TPublishProtocol PublishProtocol(const std::string &URL);

// URL without the user name and password it may hold, as every message shows it.
std::string ShownURL(const std::string &URL);

// The user name and password written into URL, when it holds any.
std::string URLUser(const std::string &URL);
std::string URLPassword(const std::string &URL);
