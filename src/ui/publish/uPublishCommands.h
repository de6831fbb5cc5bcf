// The window's Publish and Check Links, over the publish layer: the network work runs off the GUI
// thread behind a progress dialog, and every question is asked on the GUI thread.
#pragma once

#include "uRepository.h"
#include "uSettings.h"

#include <QString>

#include <string>
#include <unordered_map>
#include <vector>

class QWidget;
class TSecretStore;
struct TConnectionSettings;
struct TPublishTargets;

// The connection settings for Targets: the environment's, with the password from Secrets when the
// environment gives none. A store that cannot be reached gives no password.
TConnectionSettings PublishConnection(const TPublishTargets &Targets, TSecretStore &Secrets);

// Publishes RepositoryFile (saved) and the scripts of Entries to the configured targets: works out
// the plan, shows it and asks to go on, uploads with progress, asks whether to go on after a file
// fails, and reports the outcome. An unknown SSH host's key is shown and trusted on Yes; errors
// that end the publish are raised.
void PublishRepository(QWidget *Parent, const std::string &RepositoryFile,
                       const std::vector<TRepositoryEntry> &Entries, const TOptions &Options,
                       TSecretStore &Secrets);

struct TLinkCheckOutcome {
    std::unordered_map<std::string, std::string> Broken; // reason by URL
    std::size_t Checked = 0, Total = 0;                  // distinct URLs
    bool Cancelled = false;
};

// Checks the distinct download URLs of Entries with progress and Cancel.
TLinkCheckOutcome CheckEntryLinks(QWidget *Parent, const std::vector<TRepositoryEntry> &Entries);

// Tests the connection to Targets (log in, list the folders) with progress; the result as text for
// the user, an error's text included.
QString TestPublishConnection(QWidget *Parent, const TPublishTargets &Targets,
                              const TConnectionSettings &Connection);
