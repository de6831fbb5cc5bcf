// The main window's document commands, the recent-files menu and the dialogs of the ribbon.
#include "uMain.h"

#include "uAsciiText.h"
#include "uAsk.h"
#include "uContentCommands.h"
#include "uDLGAbout.h"
#include "uDLGProperties.h"
#include "uDLGSettings.h"
#include "uDocumentFiles.h"
#include "uEntryCommands.h"
#include "uEntryListModel.h"
#include "uPictures.h"
#include "uScriptImport.h"
#include "uUiCommon.h"
#ifdef ZEL_WITH_PUBLISH
#include "uDLGPublish.h"
#endif

#include <QAction>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QUndoStack>

namespace {
// Runs its function when the scope ends, thrown out of or not.
template <typename F> class TOnExit {
public:
    explicit TOnExit(F Function) : FFunction(std::move(Function)) {}
    ~TOnExit() { FFunction(); }
    TOnExit(const TOnExit &) = delete;
    TOnExit &operator=(const TOnExit &) = delete;

private:
    F FFunction;
};

// A copy left by an interrupted save is named and offered; restoring is a safe save that
// removes the copy only after it, and then the restored file is loaded.
void OfferRestore(QWidget *Parent, TRepositoryDocument &Document) {
    const TLoadFindings &Found = Document.LoadFindings;
    if (Found.InterruptedSaveCopy.empty()) return;
    const QString Question = Q(InterruptedSaveMessage(Document.FileName(), Found.InterruptedSaveCopy)) +
                             QStringLiteral("\n\nRestore the file from that copy?");
    if (AskYesNo(Parent, Question) != mrYes) return;
    RunGuarded(Parent, [&Document]() { Document.RestoreInterruptedSave(); });
}

} // namespace

bool TfrmMain::SaveIfModified() {
    if (!Modified()) return true;
    const int Answer = [this]() {
        const TProgramCursor Plain(Qt::ArrowCursor); // asked from inside a load, too
        return AskYesNoCancel(this, QStringLiteral("File is modified, save first?"));
    }();
    if (Answer == mrNo) return true;
    if (Answer != mrYes) return false;
    bool Saved = false;
    RunGuarded(this, [this, &Saved]() { Saved = SaveDocument(); });
    return Saved;
}

// The document's Reset hook and the New command: false when the save-first question's save did
// not complete, and then nothing changed.
bool TfrmMain::NewDocument() {
    if (!SaveIfModified()) return false;
    FUndo->clear();
    FDocument.ResetToNew();
    ShowNewCaption();
    return true;
}

void TfrmMain::actFileNewExecute() {
    NewDocument();
}

bool TfrmMain::LoadDocument(const QString &FileName) {
    bool Loaded = false;
    const bool Completed = RunGuarded(this, [this, &FileName, &Loaded]() {
        // A failed load leaves a new document, untitled, before its error is shown.
        TOnExit Caption([this, &Loaded]() {
            if (!Loaded && FDocument.FileName().empty()) ShowNewCaption();
        });
        const TProgramCursor Busy(Qt::WaitCursor);
        Loaded = FDocument.LoadRepository(S(FileName));
    });
    if (!Completed || !Loaded) return false;
    // A restored file is loaded again, and its findings replace those of the cut one.
    OfferRestore(this, FDocument);
    if (FDocument.LoadFindings.NotARepository()) Warn(QString::fromLatin1(NotARepositoryWarning));
    return true;
}

void TfrmMain::actFileOpenExecute() {
    if (!SaveIfModified()) return;
    const QString Chosen = ChooseFile(dlgOpen);
    if (!Chosen.isEmpty()) LoadDocument(Chosen);
}

bool TfrmMain::SaveDocument() {
    if (FDocument.FileName().empty()) return SaveDocumentAs();
    const TProgramCursor Busy(Qt::WaitCursor);
    FDocument.SaveRepository(FDocument.FileName());
    FUndo->setClean();
    return true;
}

bool TfrmMain::SaveDocumentAs() {
    const QString Chosen = ChooseFile(dlgSave);
    if (Chosen.isEmpty()) return false;
    const TProgramCursor Busy(Qt::WaitCursor);
    FDocument.SaveRepository(S(Chosen));
    FUndo->setClean();
    return true;
}

void TfrmMain::actFileSaveExecute() {
    SaveDocument();
}

void TfrmMain::actFileSaveAsExecute() {
    SaveDocumentAs();
}

// The window's close asks the save-first question.
void TfrmMain::actAppExitExecute() {
    close();
}

void TfrmMain::actFilePropertiesExecute() {
    TRepositoryProperties Edited = FDocument.Properties();
    if (!EditRepositoryProperties(this, Edited)) return;
    FUndo->push(new TPropertiesCommand(FDocument, FDocument.Properties(), std::move(Edited)));
}

void TfrmMain::actAppSettingsExecute() {
#ifdef ZEL_WITH_PUBLISH
    EditSettings(this, FOptions, [this](QWidget *Dialog) {
        RunGuarded(Dialog, [this, Dialog]() { EditPublishTargets(Dialog, FOptions.ConfigFile, Secrets()); });
    });
#else
    EditSettings(this, FOptions);
#endif
}

void TfrmMain::actHelpAboutExecute() {
    ShowAbout(this);
}

void TfrmMain::popOpenPopup() {
    popOpen->clear();
    const std::vector<std::string> Names = ReadRecentFiles(FOptions.ConfigFile);
    for (const std::string &Name : Names) {
        QAction *Item = popOpen->addAction(BundledCommandPicture(TCommandPicture::RecentFile),
                                           Q(DocumentFiles::FileNamePart(Name)));
        Item->setObjectName(QStringLiteral("mnuOpenItem"));
        Item->setToolTip(Q(Name));
        const QString Hint = Q(Name);
        connect(Item, &QAction::triggered, this,
                [this, Hint]() { RunGuarded(this, [this, &Hint]() { mnuOpenItemClick(Hint); }); });
    }
}

void TfrmMain::mnuOpenItemClick(const QString &Hint) {
    const QString Name = Q(AsciiText::Trimmed(S(Hint)));
    QMessageBox Box(QMessageBox::NoIcon, ApplicationTitle(), Name, QMessageBox::Ok, this);
    Box.exec();
    if (DocumentFiles::FileExists(S(Name))) LoadDocument(Name);
}
