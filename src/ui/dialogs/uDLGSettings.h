// The settings dialog.
#pragma once

#include "uSettings.h"

#include <QDialog>
#include <QWidget>

#include <functional>

class QCheckBox;
class QDialogButtonBox;
class QLineEdit;
class QToolButton;

// A folder field: a line edit with a browse button that opens a folder picker.
class TDirectoryEdit : public QWidget {
    Q_OBJECT
public:
    explicit TDirectoryEdit(QWidget *Parent = nullptr);

    QString Directory() const;
    void SetDirectory(const QString &Folder);

private:
    QLineEdit *Edit = nullptr;
    QToolButton *Button = nullptr;

    // Opens the picker at the field's folder; a chosen folder replaces the field's text.
    void ButtonClick();
};

class TfrmDLGSettings : public QDialog {
    Q_OBJECT
public:
    explicit TfrmDLGSettings(QWidget *Owner = nullptr);

    // Puts the five settings into the fields, the script bank with a trailing separator.
    void SetOptions(const TOptions &Options);
    // Takes the five settings back, the script bank with a trailing separator; ConfigFile stays.
    void GetOptions(TOptions &Options) const;
    // Adds a "Publish..." button to the button bar that runs Open (the publish targets' dialog).
    void AddPublishButton(const std::function<void()> &Open);

protected:
    void showEvent(QShowEvent *Event) override;

private:
    TDirectoryEdit *deScriptBank = nullptr;
    QLineEdit *txtScriptBankURL = nullptr;
    QToolButton *btnOpenScriptBankURL = nullptr; // object name "SpeedButton1"
    QLineEdit *txtScriptBankURLRoot = nullptr;
    QToolButton *btnOpenScriptBankURLRoot = nullptr; // object name "SpeedButton2"
    TDirectoryEdit *deLocalRepository = nullptr;
    QCheckBox *chkCopyToRepository = nullptr;
    QDialogButtonBox *btnBar = nullptr;

    // Hand the URL field's text to the desktop's open-URL service; the dialog stays open.
    void SpeedButton1Click();
    void SpeedButton2Click();
};

// Fills the dialog from Options and shows it modally. On OK takes the values back into Options
// and writes the configuration file at once (WriteSettings; its error is raised after Options
// changed). Returns true on OK. OpenPublish, when set, is offered as the dialog's "Publish..."
// button and given the dialog as the parent of what it opens.
bool EditSettings(QWidget *Owner, TOptions &Options,
                  const std::function<void(QWidget *Dialog)> &OpenPublish = {});
