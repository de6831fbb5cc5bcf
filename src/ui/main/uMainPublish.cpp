// The main window's Publish and Check Links commands and the publish targets.
#include "uMain.h"

#include "uDLGPublish.h"
#include "uEntryListModel.h"
#include "uPictures.h"
#include "uPublishCommands.h"
#include "uPublishTargets.h"
#include "uRibbon.h"
#include "uSecretStore.h"
#include "uUiCommon.h"

#include <QAction>
#include <QMenu>

TSecretStore &TfrmMain::Secrets() {
    if (!FStart.Secrets) FStart.Secrets = NewDesktopSecretStore();
    return *FStart.Secrets;
}

// The targets are one step away, on the Publish button's drop-down and in Settings.
void TfrmMain::SetupPublishGroup(TRibbonGroup *Group) {
    actPublishRun = MakeAction("actPublishRun", QStringLiteral("Publish"),
                               {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_U)}, TCommandPicture::Publish,
                               &TfrmMain::actPublishRunExecute);
    actPublishTargets = MakeAction("actPublishTargets", QStringLiteral("Publish Targets..."), {},
                                   TCommandPicture::PublishTargets, &TfrmMain::actPublishTargetsExecute);
    actPublishTargets->setToolTip(QStringLiteral("Where Publish uploads the repository, and how it logs in"));
    auto *Menu = new QMenu(this);
    Menu->setObjectName(QStringLiteral("popPublish"));
    Menu->addAction(actPublishTargets);
    Group->AddLargeButton(actPublishRun, Menu);
}

void TfrmMain::SetupCheckLinks(TRibbonGroup *Group) {
    actToolsCheckLinks = MakeAction("actToolsCheckLinks", QStringLiteral("Check Links"),
                                    {QKeySequence(Qt::SHIFT | Qt::Key_F6)}, TCommandPicture::CheckLinks,
                                    &TfrmMain::actToolsCheckLinksExecute);
    Group->AddLargeButton(actToolsCheckLinks);
}

void TfrmMain::actPublishTargetsExecute() {
    EditPublishTargets(this, FOptions.ConfigFile, Secrets());
}

// What goes up is the saved file: a document with unsaved changes is saved first (No publishes the
// file as it was saved, Cancel stops), and one never saved must be saved.
void TfrmMain::actPublishRunExecute() {
    if (!SaveIfModified()) return;
    if (FDocument.FileName().empty()) {
        Warn(QStringLiteral("Save the repository before publishing it: Publish uploads the saved file."));
        return;
    }
    std::vector<TRepositoryEntry> Entries;
    if (Modified()) {
        TDocumentEnvironment Environment = FDocument.Env;
        Environment.ConfigFile.clear(); // a read for the upload is no use of the file to remember
        TRepositoryDocument Saved(Environment);
        Saved.LoadRepository(FDocument.FileName());
        Entries = Saved.Entries();
    } else {
        Entries = FDocument.Entries();
    }
    TPublishTargets Targets = EffectivePublishTargets(FOptions.ConfigFile);
    if (Targets.RepositoryURL.empty() || Targets.ScriptsURL.empty()) {
        if (!EditPublishTargets(this, FOptions.ConfigFile, Secrets())) return;
        Targets = EffectivePublishTargets(FOptions.ConfigFile);
        if (Targets.RepositoryURL.empty() || Targets.ScriptsURL.empty()) {
            Warn(QStringLiteral(
                "Publish needs the upload URLs of the repository file and of the scripts folder."));
            return;
        }
    }
    PublishRepository(this, FDocument.FileName(), Entries, FOptions, Secrets());
}

// Like Check Files, the rows with broken links end selected; the reasons are their tooltips.
void TfrmMain::actToolsCheckLinksExecute() {
    TLinkCheckOutcome Outcome = CheckEntryLinks(this, FDocument.Entries());
    FModel->SetBrokenLinks(std::move(Outcome.Broken), !Outcome.Cancelled);
    SelectFoundRows(FModel->BrokenLinkRanges());
}
