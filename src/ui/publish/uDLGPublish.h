// The Publish dialog: where a repository is uploaded, the user name, the password (kept in the
// desktop's secret store), the SSH key file, and a connection test.
#pragma once

#include "uPublishTargets.h"

#include <QDialog>

#include <string>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class TSecretStore;

class TfrmDLGPublish : public QDialog {
    Q_OBJECT
public:
    TfrmDLGPublish(QWidget *Owner, TSecretStore &Secrets);

    void SetTargets(const TPublishTargets &Targets);
    TPublishTargets Targets() const;
    // The password typed; empty when none was.
    std::string TypedPassword() const;
    // The stored password is to be removed (Forget was pressed and nothing typed since).
    bool ForgetPassword() const { return FForget; }

protected:
    void showEvent(QShowEvent *Event) override;

private:
    TSecretStore &FSecrets;
    QLineEdit *txtRepositoryURL = nullptr;
    QLineEdit *txtScriptsURL = nullptr;
    QLineEdit *txtUser = nullptr;
    QLineEdit *txtPassword = nullptr;
    QPushButton *btnForgetPassword = nullptr;
    QLineEdit *txtKeyFile = nullptr;
    QToolButton *btnKeyFile = nullptr;
    QPushButton *btnTestConnection = nullptr;
    QLabel *lblTestResult = nullptr;
    bool FStored = false; // a password is stored for the targets as set
    bool FForget = false;

    void btnKeyFileClick();
    void btnTestConnectionClick();
    void btnForgetPasswordClick();
    void ShowPasswordState();
};

// Edits the publish targets stored in ConfigFile. On OK writes them there and the password typed into
// Secrets (never into a file); a password the store cannot take is reported. Returns true on OK.
bool EditPublishTargets(QWidget *Owner, const std::string &ConfigFile, TSecretStore &Secrets);
