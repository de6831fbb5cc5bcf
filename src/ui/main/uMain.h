// The main window: owns the repository document and the settings, shows the entries and runs the
// document, content and tool commands.
#pragma once

#include "uRepository.h"
#include "uSettings.h"

#include <QMainWindow>
#include <QStringList>

#include <memory>
#include <vector>

class QAction;
class QFileDialog;
class QLabel;
class QMenu;
class QTreeView;
class QUndoStack;
class TEntryFilterModel;
class TEntryListModel;
class TFindBar;
class TRibbon;
class TRibbonGroup;
class TSecretStore;
enum class TCommandPicture;

// What the window takes from its surroundings, so that tests can pin it.
struct TMainWindowOptions {
    QString ProgramFolder;                 // where "Morvan.cfg" is looked for first; empty: ProgramFolder()
    TDocumentEnvironment Environment;      // its ConfigFile is taken from the settings
    QStringList Arguments;                 // the command-line parameters; the first is loaded at first show
    std::shared_ptr<TSecretStore> Secrets; // where the publish password is kept; unset: the desktop's
};

class TfrmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit TfrmMain(const TMainWindowOptions &Options = {}, QWidget *Parent = nullptr);
    ~TfrmMain() override;

    const TRepositoryDocument &Document() const { return FDocument; }
    // Whether there are changes since the document was loaded, saved or made new: the undo stack is
    // away from its clean state.
    bool Modified() const;
    const TOptions &Options() const { return FOptions; }
    // The text the system shows for the program (on X11 the window's icon name).
    QString ApplicationTitle() const { return FApplicationTitle; }
    // Shows the window as the last run left it: maximised, or at its normal size (maximised the first
    // time).
    void ShowAsLeft();
    // The document rows selected in the entry list, ascending.
    std::vector<int> SelectedRows() const;

protected:
    void showEvent(QShowEvent *Event) override;
    void closeEvent(QCloseEvent *Event) override;
    void dragEnterEvent(QDragEnterEvent *Event) override;
    void dropEvent(QDropEvent *Event) override;

private:
    using THandler = void (TfrmMain::*)();

    TRibbon *spkMain = nullptr;
    QMenu *popMainMenu = nullptr;
    QMenu *popOpen = nullptr;
    QTreeView *lvScripts = nullptr;
    TEntryListModel *FModel = nullptr;
    QUndoStack *FUndo = nullptr;
    QMenu *popList = nullptr;
    TEntryFilterModel *FFilter = nullptr; // between FModel and lvScripts
    TFindBar *barFind = nullptr;
    QLabel *lblEntryCount = nullptr;
    QLabel *lblSelectedCount = nullptr;
    QLabel *lblModified = nullptr;
    QLabel *lblMissing = nullptr;
    QFileDialog *dlgOpen = nullptr;
    QFileDialog *dlgSave = nullptr;

    QAction *actAppExit = nullptr;
    QAction *actAppSettings = nullptr;
    QAction *actFileNew = nullptr;
    QAction *actFileOpen = nullptr;
    QAction *actFileSave = nullptr;
    QAction *actFileSaveAs = nullptr;
    QAction *actFileProperties = nullptr;
    QAction *actContentAdd = nullptr;
    QAction *actContentEdit = nullptr;
    QAction *actContentDelete = nullptr;
    QAction *actToolsCheckFiles = nullptr;
    QAction *actHelpAbout = nullptr;
    QAction *actEditUndo = nullptr;
    QAction *actEditRedo = nullptr;
    QAction *actEditFind = nullptr;
#ifdef ZEL_WITH_PUBLISH
    QAction *actPublishRun = nullptr;
    QAction *actPublishTargets = nullptr;
    QAction *actToolsCheckLinks = nullptr;
    QLabel *lblBrokenLinks = nullptr;
#endif

    // Command handlers. The actions run them guarded: an error ends the command with a message box.
    void actAppExitExecute();
    void actAppSettingsExecute();
    void actFileNewExecute();
    void actFileOpenExecute();
    void actFileSaveExecute();
    void actFileSaveAsExecute();
    void actFilePropertiesExecute();
    void actContentAddExecute();
    void actContentEditExecute();
    void actContentDeleteExecute();
    void actToolsCheckFilesExecute();
    void actHelpAboutExecute();
    void actEditFindExecute();
#ifdef ZEL_WITH_PUBLISH
    void actPublishRunExecute();
    void actPublishTargetsExecute();
    void actToolsCheckLinksExecute();
    void SetupPublishGroup(TRibbonGroup *Group);
    void SetupCheckLinks(TRibbonGroup *Group);
    // The store of the publish password, the desktop's unless the start options gave one.
    TSecretStore &Secrets();
#endif

    // Asks "File is modified, save first?" when the document is modified and saves on Yes. False
    // on Cancel, or when Yes led to a save that did not complete: the asking command stops.
    bool SaveIfModified();
    void popOpenPopup();
    void mnuOpenItemClick(const QString &Hint);
    void FormDropFiles(const QStringList &Names);

    void CreateControls();
    void CreateEntryList();
    void CreateListKeys();
    void CreateFileDialogs();
    void CreateUndo();
    void CreateFindBar();
    void CreateStatusBar();
    QAction *MakeAction(const char *Name, const QString &Caption, const QList<QKeySequence> &Shortcuts,
                        TCommandPicture Picture, THandler Handler);
    void SetupApplicationGroup(TRibbonGroup *Group);
    void SetupFileGroup(TRibbonGroup *Group);
    void SetupContentGroup(TRibbonGroup *Group);
    void SetupEditGroup(TRibbonGroup *Group, QWidget *TabAfter);
    void SetupToolsGroup(TRibbonGroup *Group);
    void SetupHelpGroup(TRibbonGroup *Group);
    void SetupMainMenu();

    void FormCreate();
    void FormShow();
    void FormClose();
    // The window's warning box, captioned "Morvan".
    void Warn(const QString &Message);
    void ReadOptions();
    // Column widths, sort column and order, and the normal size from FOptions.Window, and back.
    void RestoreLayout();
    void KeepLayout();

    bool NewDocument();
    bool SaveDocument();
    bool SaveDocumentAs();
    bool LoadDocument(const QString &FileName);
    void ShowNewCaption();
    void ShowFileCaption();
    void SetApplicationTitle(const QString &Title);

    int EditRow() const;

    // The find bar's work: filter the list, step to the next shown row, hand the focus to the list.
    void FindTextChanged(const QString &Text);
    // Makes the shown row Step rows on (back for a negative Step, round the ends) the current one.
    void FindStep(int Step);
    void FindToList();
    // Shows every row again and hides the find bar.
    void ClearFind();
    // Makes Row (a shown row) the current and only selected row, scrolled into view.
    void SelectShownRow(int Row);
    // Selects exactly the shown rows behind the document rows Ranges ([first, last], ascending);
    // the first becomes current and is scrolled into view unless Scroll is false.
    void SelectDocumentRows(const std::vector<std::pair<int, int>> &Ranges, bool Scroll);
    // Selects exactly the rows a check found (Ranges as above) and scrolls the first into view; the
    // current row stays.
    void SelectFoundRows(const std::vector<std::pair<int, int>> &Ranges);
    // Selects the entries that Add, a drop, an undo or a redo has just put into the list.
    void SelectArrived();
    // The status line and the find bar's count: entries, selected rows, the modified flag.
    void ShowStatus();

    TMainWindowOptions FStart;
    bool FFirstShow = true;
    TOptions FOptions;
    TRepositoryDocument FDocument;
    QString FApplicationTitle;
};
