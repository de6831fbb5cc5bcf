// Where the window keeps the publish password: the desktop's secret store, never a file of ours.
#pragma once

#include <memory>
#include <string>

struct TPublishTargets;

class TSecretStore {
public:
    virtual ~TSecretStore() = default;
    // The secret stored under Key; empty when there is none. Raises std::runtime_error when the
    // store cannot be reached.
    virtual std::string Read(const std::string &Key) = 0;
    // Stores Secret under Key, replacing what was there. Raises std::runtime_error when it cannot.
    virtual void Write(const std::string &Key, const std::string &Secret) = 0;
    // Removes the secret of Key; nothing stored is no error. Raises std::runtime_error.
    virtual void Remove(const std::string &Key) = 0;
};

// The desktop's secret store through QtKeychain (the Secret Service or KWallet on Linux). It never
// falls back to a plain file: without a store, writing fails.
std::unique_ptr<TSecretStore> NewDesktopSecretStore();

// The key under which the password of Targets is kept: the user and the scripts target's host and
// port ("publish:user@host:port"), so a password never goes to another server than it was typed for.
std::string PublishPasswordKey(const TPublishTargets &Targets);
