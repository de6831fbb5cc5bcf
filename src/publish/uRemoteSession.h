// One connection to a publish server through libcurl: folder listings and uploads that put each
// file in place whole (a temporary name in its folder, then a rename), creating missing folders.
// Nothing here ever deletes a file of the user's on the server.
#pragma once

#include "uPublishPlan.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

// A failed request. The text names the URL without credentials and gives the reason, the server's
// where it sent one; it never holds a password.
class TPublishError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct TConnectionSettings {
    std::string User;           // empty: the URL's own user name, if any
    std::string Password;       // empty: none (SFTP then tries the agent and the key files)
    std::string CAFile;         // trusted certificates for TLS; empty: the system's
    std::string KnownHostsFile; // SSH host keys; empty: ~/.ssh/known_hosts
    std::string KeyFile;        // SSH private key; empty: the first of ~/.ssh/id_ed25519, id_ecdsa, id_rsa
    long ConnectTimeoutSeconds = 30;
    long StallSeconds = 60; // a transfer that moves no byte for this long fails
};

// The settings for Targets from the environment: the password and the certificate file variables,
// the targets' user name.
TConnectionSettings ConnectionFromEnvironment(const TPublishTargets &Targets);

// Told of the bytes sent of the current file; returning false cancels it.
using TTransferProgress = std::function<bool(std::uint64_t Sent, std::uint64_t Total)>;

class TRemoteSession {
public:
    explicit TRemoteSession(TConnectionSettings Settings);
    ~TRemoteSession();
    TRemoteSession(const TRemoteSession &) = delete;
    TRemoteSession &operator=(const TRemoteSession &) = delete;

    // What the folder FolderURL (ending in '/') holds; Missing when it does not exist. Raises
    // TPublishError.
    TRemoteListing List(const std::string &FolderURL);

    // Sends Item.LocalFile to Item.URL under a temporary name in the same folder and renames it into
    // place, creating missing folders. Takes Item's hash and size first when they are not taken.
    // On failure raises TPublishError; the file that was there stays whole and the temporary file
    // is removed where the server allows. A cancelled upload raises TPublishCancelled.
    void Upload(TPlanItem &Item, const TTransferProgress &Progress);

    // Removes the temporary file of an earlier upload at URL (IsUploadTempName); raises
    // TPublishError when the server refuses. No other file is ever removed.
    void RemoveLeftover(const std::string &URL);

private:
    struct TState;
    std::unique_ptr<TState> F;
};

class TPublishCancelled : public TPublishError {
public:
    TPublishCancelled() : TPublishError("cancelled") {}
};

// An SSH server whose host key the known_hosts file does not vouch for: unknown there, or (Changed)
// different from the key recorded for it.
class THostKeyError : public TPublishError {
public:
    THostKeyError(const std::string &Text, bool Changed, std::string Fingerprint, std::string KnownHostsLine,
                  std::string KnownHostsFile)
        : TPublishError(Text), Changed(Changed), Fingerprint(std::move(Fingerprint)),
          KnownHostsLine(std::move(KnownHostsLine)), KnownHostsFile(std::move(KnownHostsFile)) {}
    bool Changed;
    std::string Fingerprint;    // "SHA256:..." as ssh prints it
    std::string KnownHostsLine; // the line that trusts the offered key: "[host]:port type base64"
    std::string KnownHostsFile;
};

// Appends Error.KnownHostsLine to Error.KnownHostsFile, making its folder (owner-only) when missing,
// so that the key Error reports is trusted from then on. Only for an unknown host: a changed key is
// never replaced. Raises std::system_error naming the file.
void TrustHostKey(const THostKeyError &Error);

// What a connection test found in one folder of the targets.
struct TConnectionCheck {
    std::string FolderURL; // without credentials
    bool Missing = false;  // the folder does not exist yet (a publish makes it)
    std::size_t Files = 0;
};

// Logs in and lists the scripts folder and the repository file's folder of Targets. Raises
// TPublishError (THostKeyError for the host key) when that fails.
std::vector<TConnectionCheck> TestConnection(TRemoteSession &Session, const TPublishTargets &Targets);
