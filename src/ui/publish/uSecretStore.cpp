/*
 * Implements the secret-store interface over QtKeychain, with every entry kept under one service
 * name and keyed by the caller's string. Each read, write or removal builds a job on the stack and
 * runs it to its end through RunJob, which turns a store error into std::runtime_error. A missing
 * entry is no error for Read or Remove, but it is for Write. PublishPasswordKey builds the key
 * from the user and the scripts URL's host and port.
 */
#include "uSecretStore.h"

#include "ShellHelpers.h"
#include "uPublishTargets.h"

#include <QEventLoop>
#include <qt6keychain/keychain.h>

#include <stdexcept>

namespace {

const QString ServiceName = QStringLiteral("zel-editor");

// Runs Job to its end in a local event loop (the store answers over D-Bus); its error, or none.
void RunJob(QKeychain::Job &Job, bool MissingIsError) {
    // The job lives on the stack, so it must not delete itself when it finishes.
    Job.setAutoDelete(false);
    // Without the plain-text fallback, a desktop without a secret store makes the job fail instead
    // of storing anything.
    Job.setInsecureFallback(false);
    QEventLoop Loop;
    // Connected before start, so the loop below returns once the job has finished.
    QObject::connect(&Job, &QKeychain::Job::finished, &Loop, &QEventLoop::quit);
    Job.start();
    Loop.exec();
    if (Job.error() == QKeychain::NoError) return;
    if (Job.error() == QKeychain::EntryNotFound && !MissingIsError) return;
    throw std::runtime_error("the desktop's secret store cannot be used (" + Job.errorString().toStdString() +
                             ")");
}

class TDesktopSecretStore : public TSecretStore {
public:
    std::string Read(const std::string &Key) override {
        QKeychain::ReadPasswordJob Job(ServiceName);
        Job.setKey(QString::fromStdString(Key));
        RunJob(Job, false);
        // RunJob lets EntryNotFound through when MissingIsError is false, so the error is checked
        // again and a missing entry yields an empty string.
        return Job.error() == QKeychain::NoError ? Job.textData().toStdString() : std::string();
    }
    void Write(const std::string &Key, const std::string &Secret) override {
        QKeychain::WritePasswordJob Job(ServiceName);
        Job.setKey(QString::fromStdString(Key));
        Job.setTextData(QString::fromStdString(Secret));
        RunJob(Job, true);
    }
    void Remove(const std::string &Key) override {
        QKeychain::DeletePasswordJob Job(ServiceName);
        Job.setKey(QString::fromStdString(Key));
        RunJob(Job, false);
    }
};

} // namespace

std::unique_ptr<TSecretStore> NewDesktopSecretStore() {
    return std::make_unique<TDesktopSecretStore>();
}

std::string PublishPasswordKey(const TPublishTargets &Targets) {
    const ShellHelpers::TURLParts Parts = ShellHelpers::SplitURL(ShownURL(Targets.ScriptsURL));
    const std::string User = Targets.User.empty() ? URLUser(Targets.ScriptsURL) : Targets.User;
    // For example, user "ann" on a URL with host "h" and port "2222" gives "publish:ann@h:2222",
    // and with no port it gives "publish:ann@h". An empty Targets.User falls back to the user
    // written in the URL.
    return "publish:" + User + "@" + Parts.Host + (Parts.Port.empty() ? "" : ":" + Parts.Port);
}
