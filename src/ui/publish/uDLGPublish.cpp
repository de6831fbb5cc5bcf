/*
 * Builds and runs the dialog for the publish targets: two upload URLs, the user, a password field
 * and the SSH key file, with a connection test whose result shows under the form. The password is
 * handled apart from the other fields. The dialog never shows a stored password, only whether one
 * exists, and FForget records a request to remove it that typing a new one cancels.
 * EditPublishTargets reads the targets from the configuration file and runs the dialog; on OK it
 * writes the fields back to the file and either stores the typed password or removes the stored
 * one.
 */
#include "uDLGPublish.h"

#include "uPublishCommands.h"
#include "uRemoteSession.h"
#include "uSecretStore.h"
#include "uUiCommon.h"
#include "uWarning.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

TfrmDLGPublish::TfrmDLGPublish(QWidget *Owner, TSecretStore &Secrets) : QDialog(Owner), FSecrets(Secrets) {
    setObjectName(QStringLiteral("frmDLGPublish"));
    setWindowTitle(QStringLiteral("ZEL :: Publish"));
    setMinimumWidth(560);
    auto NewEdit = [this](const char *Name, const QString &Hint) {
        auto *Edit = new QLineEdit(this);
        Edit->setObjectName(QLatin1String(Name));
        SetHint(Edit, Hint);
        return Edit;
    };
    txtRepositoryURL =
        NewEdit("txtRepositoryURL", QStringLiteral("sftp://example.org/var/www/zel/repository.zel"));
    txtScriptsURL = NewEdit("txtScriptsURL", QStringLiteral("sftp://example.org/var/www/zel/scripts/"));
    txtUser = NewEdit("txtUser", QStringLiteral("the login name on the server"));
    txtPassword = NewEdit("txtPassword", QString());
    txtPassword->setEchoMode(QLineEdit::Password);
    btnForgetPassword = new QPushButton(QStringLiteral("Forget"), this);
    btnForgetPassword->setObjectName(QStringLiteral("btnForgetPassword"));
    btnForgetPassword->setToolTip(
        QStringLiteral("Remove the stored password from the desktop's secret store"));
    txtKeyFile =
        NewEdit("txtKeyFile", QStringLiteral("SFTP: empty uses the SSH agent, then ~/.ssh/id_ed25519, "
                                             "id_ecdsa, id_rsa"));
    btnKeyFile = new QToolButton(this);
    btnKeyFile->setObjectName(QStringLiteral("btnKeyFile"));
    btnKeyFile->setIcon(BundledIcon(QStringLiteral("dlg-browse")));
    btnKeyFile->setToolTip(QStringLiteral("Choose the SSH private key file"));
    btnTestConnection = new QPushButton(QStringLiteral("Test connection"), this);
    btnTestConnection->setObjectName(QStringLiteral("btnTestConnection"));
    lblTestResult = new QLabel(this);
    lblTestResult->setObjectName(QStringLiteral("lblTestResult"));
    lblTestResult->setTextFormat(Qt::PlainText);
    lblTestResult->setWordWrap(true);
    // The label is plain, selectable and wrapped, so an error text can be copied whole and no part
    // of it is read as markup.
    lblTestResult->setTextInteractionFlags(Qt::TextSelectableByMouse);

    // Puts a field and its button on one form row, with the field taking the spare width.
    auto Row = [this](QWidget *Field, QWidget *Button) {
        auto *Box = new QWidget(this);
        auto *Layout = new QHBoxLayout(Box);
        Layout->setContentsMargins(0, 0, 0, 0);
        Layout->addWidget(Field, 1);
        Layout->addWidget(Button);
        return Box;
    };
    auto *Form = new QFormLayout;
    Form->addRow(QStringLiteral("Repository file URL:"), txtRepositoryURL);
    Form->addRow(QStringLiteral("Scripts folder URL:"), txtScriptsURL);
    Form->addRow(QStringLiteral("User:"), txtUser);
    Form->addRow(QStringLiteral("Password:"), Row(txtPassword, btnForgetPassword));
    Form->addRow(QStringLiteral("SSH key file:"), Row(txtKeyFile, btnKeyFile));
    auto *Forms =
        new QLabel(QStringLiteral("Upload URLs: sftp://host/path/, ftp://host/path/ or ftps://host/path/, "
                                  "and https://host/path/ for WebDAV. The password is kept in the "
                                  "desktop's secret store, never in the configuration file."),
                   this);
    Forms->setWordWrap(true);
    auto *Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(Buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(btnKeyFile, &QToolButton::clicked, this, &TfrmDLGPublish::btnKeyFileClick);
    connect(btnTestConnection, &QPushButton::clicked, this, &TfrmDLGPublish::btnTestConnectionClick);
    connect(btnForgetPassword, &QPushButton::clicked, this, &TfrmDLGPublish::btnForgetPasswordClick);
    // textEdited fires only on the user's typing, not on setText or clear, so typing undoes a
    // pending Forget while the clear in btnForgetPasswordClick does not.
    connect(txtPassword, &QLineEdit::textEdited, this, [this]() {
        FForget = false;
        ShowPasswordState();
    });

    auto *Layout = new QVBoxLayout(this);
    Layout->addLayout(Form);
    Layout->addWidget(Forms);
    auto *Test = new QHBoxLayout;
    Test->addWidget(btnTestConnection, 0, Qt::AlignTop);
    Test->addWidget(lblTestResult, 1);
    Layout->addLayout(Test);
    Layout->addStretch(1);
    Layout->addWidget(Buttons);
}

void TfrmDLGPublish::SetTargets(const TPublishTargets &Targets) {
    txtRepositoryURL->setText(Q(Targets.RepositoryURL));
    txtScriptsURL->setText(Q(Targets.ScriptsURL));
    txtUser->setText(Q(Targets.User));
    txtKeyFile->setText(Q(Targets.KeyFile));
    // It is reset first, so a failing store read leaves the dialog showing no stored password.
    FStored = false;
    try {
        // A stored password is looked for only when a scripts URL is set, and an empty value read
        // back counts as none. A store that cannot be read is reported in the test-result label,
        // and the dialog still opens.
        FStored = !Targets.ScriptsURL.empty() && !FSecrets.Read(PublishPasswordKey(Targets)).empty();
    } catch (const std::exception &Error) {
        lblTestResult->setText(Q(Error.what()) +
                               QStringLiteral(": no password can be kept. Set ZEL_PUBLISH_PASSWORD, or "
                                              "log in to an SFTP server with an SSH key."));
    }
    ShowPasswordState();
}

TPublishTargets TfrmDLGPublish::Targets() const {
    // The URLs, user and key path are trimmed; TypedPassword is not, so spaces in a password are
    // kept. The four values must stay in the order TPublishTargets takes them.
    return {S(txtRepositoryURL->text().trimmed()), S(txtScriptsURL->text().trimmed()),
            S(txtUser->text().trimmed()), S(txtKeyFile->text().trimmed())};
}

std::string TfrmDLGPublish::TypedPassword() const {
    return S(txtPassword->text());
}

void TfrmDLGPublish::ShowPasswordState() {
    // A placeholder shows only while the field is empty, so it tells the user about the stored
    // password without showing it; Forget is enabled only when there is one to forget.
    const bool Kept = FStored && !FForget;
    txtPassword->setPlaceholderText(
        Kept ? QStringLiteral("stored in the desktop's secret store; type to replace")
             : QStringLiteral("none stored"));
    btnForgetPassword->setEnabled(Kept);
}

void TfrmDLGPublish::btnForgetPasswordClick() {
    // clear() does not emit textEdited, so FForget stays set after the field is emptied.
    FForget = true;
    txtPassword->clear();
    ShowPasswordState();
}

void TfrmDLGPublish::btnKeyFileClick() {
    // An empty field starts the picker in the home folder's .ssh; otherwise it starts at the
    // current path.
    const QString Start =
        txtKeyFile->text().isEmpty() ? QDir::homePath() + QStringLiteral("/.ssh") : txtKeyFile->text();
    QFileDialog Picker(this, QStringLiteral("SSH private key"), Start);
    Picker.setFileMode(QFileDialog::ExistingFile);
    // Hidden is included because the .ssh folder and many key files start with a dot.
    Picker.setFilter(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    // An empty result is taken as no choice and leaves the field as it was.
    const QString Chosen = ChooseFile(&Picker);
    if (!Chosen.isEmpty()) txtKeyFile->setText(Chosen);
}

void TfrmDLGPublish::btnTestConnectionClick() {
    const TPublishTargets Tried = Targets();
    // The password is chosen in this order: typed text first; else, after Forget, none at all, so
    // the test shows whether the login works without the stored one; else whatever
    // PublishConnection found in the environment or the store.
    TConnectionSettings Connection = PublishConnection(Tried, FSecrets);
    if (!TypedPassword().empty())
        Connection.Password = TypedPassword();
    else if (FForget)
        Connection.Password.clear();
    // The test runs with the unsaved fields, so it writes nothing to the configuration or the
    // store.
    lblTestResult->setText(TestPublishConnection(this, Tried, Connection));
}

void TfrmDLGPublish::showEvent(QShowEvent *Event) {
    QDialog::showEvent(Event);
    ShowTextFromStart(this);
}

bool EditPublishTargets(QWidget *Owner, const std::string &ConfigFile, TSecretStore &Secrets) {
    TfrmDLGPublish Dialog(Owner, Secrets);
    Dialog.SetTargets(ReadPublishTargets(ConfigFile));
    // Cancel writes nothing, neither to the file nor to the store.
    if (Dialog.exec() != QDialog::Accepted) return false;
    const TPublishTargets Targets = Dialog.Targets();
    // The file is written before the store is touched, so a store failure still leaves the targets
    // saved, as the warning says.
    WritePublishTargets(ConfigFile, Targets);
    try {
        // The key is made from the targets just saved, not from the ones the dialog opened with.
        // With nothing typed and no Forget, the store is left as it is.
        if (!Dialog.TypedPassword().empty())
            Secrets.Write(PublishPasswordKey(Targets), Dialog.TypedPassword());
        else if (Dialog.ForgetPassword())
            Secrets.Remove(PublishPasswordKey(Targets));
    } catch (const std::exception &Error) {
        ShowWarning(Owner, QStringLiteral("Morvan"),
                    QStringLiteral("The targets were saved, but the password was not stored: ") +
                        Q(Error.what()) +
                        QStringLiteral("\n\nSet ZEL_PUBLISH_PASSWORD, or use an SSH key for sftp://."));
    }
    // Returns true even when the password could not be stored, because the targets were written.
    return true;
}
