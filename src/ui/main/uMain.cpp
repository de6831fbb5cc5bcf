/*
 * The editor's main window. CreateControls builds the ribbon groups and their actions, the entry
 * list over a filter of the model, the undo stack, the find bar, the status bar and the file
 * dialogs. FormCreate then reads the settings, connects the document's callbacks and starts a new
 * document. Each ribbon command made by MakeAction takes the model's arrived rows, runs its
 * handler through RunGuarded and refreshes the status. Closing asks SaveIfModified first and only
 * then saves the window layout with the settings.
 */
#include "uMain.h"

#include "ShellHelpers.h"
#include "uDocumentFiles.h"
#include "uEntryFilter.h"
#include "uEntryListModel.h"
#include "uEntryListView.h"
#include "uFindBar.h"
#include "uPictures.h"
#include "uRibbon.h"
#include "uUiCommon.h"
#include "uWarning.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMenu>
#include <QMimeData>
#include <QProxyStyle>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QUndoStack>
#include <QUrl>
#include <QVBoxLayout>

namespace {
const QString WarningCaption = QStringLiteral("Morvan");
const QString DesignCaption = QStringLiteral("Morvan :: ZEL :: Editor");
const QString NewCaption = QStringLiteral("Morvan :: ZEL :: Untitiled");
const QString ZelFilter = QStringLiteral("ZEL Files (*.zel)");
// The first size, kept when the settings hold no saved width.
const QSize NormalClientSize(1081, 723);

// Menus show their pictures at 22 pixels.
class TMenuStyle : public QProxyStyle {
public:
    int pixelMetric(PixelMetric Metric, const QStyleOption *Option, const QWidget *Widget) const override {
        // Only the small icon size changes; every other metric comes from the base style.
        if (Metric == PM_SmallIconSize) return 22;
        return QProxyStyle::pixelMetric(Metric, Option, Widget);
    }
};

// One for the program's life: a style must outlive every widget that uses it.
QStyle *MenuStyle() {
    // Made on the first call and never deleted.
    static QStyle *Style = new TMenuStyle;
    return Style;
}
} // namespace

TfrmMain::TfrmMain(const TMainWindowOptions &Options, QWidget *Parent)
    : QMainWindow(Parent), FStart(Options), FDocument(Options.Environment) {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(DesignCaption);
    setWindowIcon(ProgramPicture());
    setAcceptDrops(true);
    // CreateControls must come first: RestoreLayout and NewDocument in FormCreate use the list and
    // the model it makes.
    CreateControls();
    FormCreate();
}

// The undo stack, the list and its model go first: they reach the document and the status line,
// which die before the widgets do (a dying stack still reports its clean state).
TfrmMain::~TfrmMain() {
    delete FUndo;
    delete lvScripts;
    delete FFilter;
    delete FModel;
}

bool TfrmMain::Modified() const {
    // Before CreateUndo has run, FUndo is null and the document counts as unmodified.
    return FUndo && !FUndo->isClean();
}

void TfrmMain::CreateControls() {
    auto *Central = new QWidget(this);
    SetFixedColours(Central, QPalette::Window, Silver);
    Central->setAutoFillBackground(true);
    auto *Layout = new QVBoxLayout(Central);
    Layout->setContentsMargins(0, 0, 0, 0);
    Layout->setSpacing(0);

    spkMain = new TRibbon(Central);
    spkMain->setObjectName(QStringLiteral("spkMain"));
    spkMain->AddTab(QStringLiteral("General"));
    popOpen = new QMenu(this);
    popOpen->setObjectName(QStringLiteral("popOpen"));
    popOpen->setToolTipsVisible(true);
    popOpen->setStyle(MenuStyle());
    // The menu is filled just before each showing.
    connect(popOpen, &QMenu::aboutToShow, this, [this]() { RunGuarded(this, [this]() { popOpenPopup(); }); });
    SetupApplicationGroup(spkMain->AddGroup(QStringLiteral("Application")));
    SetupFileGroup(spkMain->AddGroup(QStringLiteral("File")));
    TRibbonGroup *ContentGroup = spkMain->AddGroup(QStringLiteral("Content"));
    SetupContentGroup(ContentGroup);
    TRibbonGroup *EditGroup = spkMain->AddGroup(QStringLiteral("Edit"));
    TRibbonGroup *ToolsGroup = spkMain->AddGroup(QStringLiteral("Tools"));
    SetupToolsGroup(ToolsGroup);
#ifdef ZEL_WITH_PUBLISH
    SetupCheckLinks(ToolsGroup);
    SetupPublishGroup(spkMain->AddGroup(QStringLiteral("Publish")));
#endif
    SetupHelpGroup(spkMain->AddGroup(QStringLiteral("Help")));
    SetupMainMenu();
    Layout->addWidget(spkMain);

    // Order matters: the list keys and CreateUndo attach to lvScripts and connect to FModel, and
    // CreateUndo reads the Content and Tools actions made above. SetupEditGroup reads the undo
    // actions and comes after the find bar.
    CreateEntryList();
    CreateListKeys();
    CreateUndo();
    Layout->addWidget(lvScripts, 1);
    CreateFindBar();
    // The last Content button is Delete, so Tab runs Delete, Undo, Redo, Find.
    SetupEditGroup(EditGroup, ContentGroup->Buttons().constLast());
    Layout->addWidget(barFind);
    setCentralWidget(Central);
    CreateStatusBar();
    CreateFileDialogs();

    resize(NormalClientSize);
    // Centred on the primary screen's free area; with no screen, the window stays where Qt puts
    // it.
    if (QScreen *Screen = QGuiApplication::primaryScreen())
        move(Screen->availableGeometry().center() - rect().center());
}

// The list's own keys for the row commands, beside the window's: Del deletes, F2 and Return edit.
void TfrmMain::CreateListKeys() {
    const struct {
        QAction *Command;
        QList<QKeySequence> Keys;
    } ListKeys[] = {{actContentDelete, {QKeySequence(Qt::Key_Delete)}},
                    {actContentEdit,
                     {QKeySequence(Qt::Key_F2), QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)}}};
    for (const auto &Key : ListKeys) {
        auto *Shortcut = new QAction(lvScripts);
        Shortcut->setShortcuts(Key.Keys);
        // Widget context: the keys act only while the list has the focus, so Return and Del in the
        // find bar stay theirs.
        Shortcut->setShortcutContext(Qt::WidgetShortcut);
        // Triggering the window's action runs MakeAction's wrapper, with its TakeArrived and
        // ShowStatus.
        connect(Shortcut, &QAction::triggered, Key.Command, &QAction::trigger);
        lvScripts->addAction(Shortcut);
    }
}

void TfrmMain::CreateEntryList() {
    lvScripts = new TEntryListView(this);
    lvScripts->setObjectName(QStringLiteral("lvScripts"));
    FModel = new TEntryListModel(FDocument.EntryStore(), this);
    FModel->setObjectName(QStringLiteral("FModel"));
    FFilter = new TEntryFilterModel(FModel, this);
    FFilter->setObjectName(QStringLiteral("FFilter"));
    ConfigureEntryList(lvScripts, FFilter);
    connect(lvScripts, &QTreeView::doubleClicked, this, [this]() {
        // The same three steps as MakeAction's wrapper, so a double-click behaves like Edit.
        FModel->TakeArrived();
        RunGuarded(this, [this]() { actContentEditExecute(); });
        ShowStatus();
    });
}

// The stack's clean state is the document's unmodified one; the undo actions are the window's keys,
// the ribbon's "Edit" group and the list's context menu.
void TfrmMain::CreateUndo() {
    FUndo = new QUndoStack(this);
    FUndo->setObjectName(QStringLiteral("FUndo"));
    // indexChanged fires after each push, undo and redo, so SelectArrived runs after every step.
    connect(FUndo, &QUndoStack::cleanChanged, this, &TfrmMain::ShowStatus);
    connect(FUndo, &QUndoStack::indexChanged, this, &TfrmMain::SelectArrived);
    connect(FModel, &TEntryListModel::MarksChanged, this, [this]() {
        // Marks decide which rows pass only in "Only missing" mode, so only then is the filter
        // rerun.
        if (FFilter->OnlyMissing()) FFilter->invalidate();
        lvScripts->viewport()->update();
        ShowStatus();
    });
    // A row Check Files marked, now naming a file that exists, leaves the selection Delete reads.
    connect(FModel, &TEntryListModel::FileFound, this, [this](int Row) {
        // An invalid index means the filter hides the row, and there is nothing to deselect.
        const QModelIndex Shown = FFilter->mapFromSource(FModel->index(Row, 0));
        if (Shown.isValid())
            lvScripts->selectionModel()->select(Shown,
                                                QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
    });
    actEditUndo = FUndo->createUndoAction(this, QStringLiteral("Undo"));
    actEditUndo->setObjectName(QStringLiteral("actEditUndo"));
    actEditUndo->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Z)});
    actEditRedo = FUndo->createRedoAction(this, QStringLiteral("Redo"));
    actEditRedo->setObjectName(QStringLiteral("actEditRedo"));
    actEditRedo->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    for (QAction *Action : {actEditUndo, actEditRedo}) {
        // Added to the window, so Ctrl+Z and the others work from any child without a menu bar.
        Action->setShortcutContext(Qt::WindowShortcut);
        addAction(Action);
    }

    popList = new QMenu(this);
    popList->setObjectName(QStringLiteral("popList"));
    popList->setStyle(MenuStyle());
    // The menu shares the window's action objects, so their enabled state and captions are the
    // same.
    popList->addActions({actEditUndo, actEditRedo});
    popList->addSeparator();
    popList->addActions({actContentAdd, actContentEdit, actContentDelete});
    popList->addSeparator();
    popList->addAction(actToolsCheckFiles);
#ifdef ZEL_WITH_PUBLISH
    popList->addAction(actToolsCheckLinks);
#endif
    lvScripts->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(lvScripts, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &At) { popList->popup(lvScripts->viewport()->mapToGlobal(At)); });
    // From the keyboard the menu opens at the current row, not where the mouse or the list's middle is.
    auto *MenuKeys = new QAction(lvScripts);
    MenuKeys->setObjectName(QStringLiteral("actListMenu"));
    MenuKeys->setShortcuts({QKeySequence(Qt::SHIFT | Qt::Key_F10), QKeySequence(Qt::Key_Menu)});
    MenuKeys->setShortcutContext(Qt::WidgetShortcut);
    connect(MenuKeys, &QAction::triggered, this, [this]() {
        QRect Row = lvScripts->visualRect(lvScripts->currentIndex());
        // With no current row, or one scrolled out of view, the menu opens at the viewport's
        // top-left corner.
        if (!Row.isValid() || !lvScripts->viewport()->rect().intersects(Row)) Row = QRect(0, 0, 1, 1);
        popList->popup(lvScripts->viewport()->mapToGlobal(Row.bottomLeft()));
    });
    lvScripts->addAction(MenuKeys);
}

void TfrmMain::CreateFileDialogs() {
    dlgOpen = new QFileDialog(this);
    dlgOpen->setObjectName(QStringLiteral("dlgOpen"));
    dlgOpen->setWindowTitle(QStringLiteral("Open"));
    dlgOpen->setAcceptMode(QFileDialog::AcceptOpen);
    dlgOpen->setFileMode(QFileDialog::ExistingFile);
    dlgOpen->setNameFilter(ZelFilter);

    dlgSave = new QFileDialog(this);
    dlgSave->setObjectName(QStringLiteral("dlgSave"));
    dlgSave->setWindowTitle(QStringLiteral("Save As"));
    // The dialog itself never asks before overwriting a file.
    dlgSave->setOption(QFileDialog::DontConfirmOverwrite);
    dlgSave->setAcceptMode(QFileDialog::AcceptSave);
    dlgSave->setFileMode(QFileDialog::AnyFile);
    dlgSave->setNameFilter(ZelFilter);
    // Added when the typed name has no suffix: "notes" becomes "notes.zel".
    dlgSave->setDefaultSuffix(QStringLiteral("zel"));
}

QAction *TfrmMain::MakeAction(const char *Name, const QString &Caption, const QList<QKeySequence> &Shortcuts,
                              TCommandPicture Picture, THandler Handler) {
    // The ribbon's face is light whatever the desktop's palette: the program's own pictures, drawn for
    // it, keep one look there and in the menus, where the desktop's would mix families.
    auto *Action = new QAction(BundledCommandPicture(Picture), Caption, this);
    Action->setObjectName(QLatin1String(Name));
    Action->setShortcuts(Shortcuts);
    // Window context: the key works anywhere in this window, not only where a button is.
    Action->setShortcutContext(Qt::WindowShortcut);
    connect(Action, &QAction::triggered, this, [this, Handler]() {
        FModel->TakeArrived(); // only what this command adds is selected for it
        // Handler is a pointer to a member, called on this window.
        RunGuarded(this, [this, Handler]() { (this->*Handler)(); });
        ShowStatus();
    });
    // Added to the window so its keys work even while no menu holds it.
    addAction(Action);
    return Action;
}

void TfrmMain::SetupApplicationGroup(TRibbonGroup *Group) {
    actAppExit = MakeAction("actAppExit", QStringLiteral("Exit"),
                            {QKeySequence(Qt::ALT | Qt::Key_F4), QKeySequence(Qt::CTRL | Qt::Key_Q)},
                            TCommandPicture::Exit, &TfrmMain::actAppExitExecute);
    actAppSettings = MakeAction("actAppSettings", QStringLiteral("Settings"), {QKeySequence(Qt::Key_F10)},
                                TCommandPicture::Settings, &TfrmMain::actAppSettingsExecute);
    Group->AddLargeButton(actAppExit);
    Group->AddLargeButton(actAppSettings);
}

void TfrmMain::SetupFileGroup(TRibbonGroup *Group) {
    actFileNew = MakeAction("actFileNew", QStringLiteral("New"), {QKeySequence(Qt::CTRL | Qt::Key_N)},
                            TCommandPicture::New, &TfrmMain::actFileNewExecute);
    actFileOpen = MakeAction("actFileOpen", QStringLiteral("Open"), {QKeySequence(Qt::CTRL | Qt::Key_O)},
                             TCommandPicture::Open, &TfrmMain::actFileOpenExecute);
    actFileSave = MakeAction("actFileSave", QStringLiteral("Save"), {QKeySequence(Qt::CTRL | Qt::Key_S)},
                             TCommandPicture::Save, &TfrmMain::actFileSaveExecute);
    actFileSaveAs = MakeAction("actFileSaveAs", QStringLiteral("Save As..."),
                               {QKeySequence(Qt::Key_F12), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)},
                               TCommandPicture::SaveAs, &TfrmMain::actFileSaveAsExecute);
    actFileProperties =
        MakeAction("actFileProperties", QStringLiteral("Properties"), {QKeySequence(Qt::Key_F3)},
                   TCommandPicture::Properties, &TfrmMain::actFilePropertiesExecute);
    Group->AddLargeButton(actFileNew);
    // The Open button carries popOpen as its drop-down, which the line below names in its tooltip.
    QToolButton *OpenButton = Group->AddLargeButton(actFileOpen, popOpen);
    actFileOpen->setToolTip(QStringLiteral("Open (Ctrl+O)\nRecent files: Alt+Down"));
    auto *OpenRecent = new QAction(this);
    OpenRecent->setObjectName(QStringLiteral("actFileOpenRecent"));
    OpenRecent->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Down));
    OpenRecent->setShortcutContext(Qt::WindowShortcut);
    connect(OpenRecent, &QAction::triggered, this, [this, OpenButton]() {
        // Opens the same menu as the button's arrow, just under the button.
        popOpen->popup(OpenButton->mapToGlobal(OpenButton->rect().bottomLeft()));
    });
    addAction(OpenRecent);
    Group->AddLargeButton(actFileSave);
    Group->AddLargeButton(actFileSaveAs);
    Group->AddLargeButton(actFileProperties);
}

void TfrmMain::SetupContentGroup(TRibbonGroup *Group) {
    actContentAdd = MakeAction("actContentAdd", QStringLiteral("Add"), {QKeySequence(Qt::ALT | Qt::Key_A)},
                               TCommandPicture::Add, &TfrmMain::actContentAddExecute);
    actContentEdit =
        MakeAction("actContentEdit", QStringLiteral("Edit"),
                   {QKeySequence(Qt::ALT | Qt::Key_Return), QKeySequence(Qt::ALT | Qt::Key_Enter)},
                   TCommandPicture::Edit, &TfrmMain::actContentEditExecute);
    actContentDelete =
        MakeAction("actContentDelete", QStringLiteral("Delete"), {QKeySequence(Qt::CTRL | Qt::Key_Delete)},
                   TCommandPicture::Delete, &TfrmMain::actContentDeleteExecute);
    Group->AddLargeButton(actContentAdd);
    Group->AddLargeButton(actContentEdit);
    Group->AddLargeButton(actContentDelete);
}

// Undo and Redo come from the undo stack, Find from the find bar; the buttons keep short captions
// while the menus name the step ("Undo Delete 3 entries").
void TfrmMain::SetupEditGroup(TRibbonGroup *Group, QWidget *TabAfter) {
    const struct {
        QAction *Command;
        const char *Caption;
        TCommandPicture Picture;
    } Commands[] = {{actEditUndo, "Undo", TCommandPicture::Undo},
                    {actEditRedo, "Redo", TCommandPicture::Redo},
                    {actEditFind, "Find", TCommandPicture::Find}};
    for (const auto &C : Commands) {
        // These actions come from the undo stack and the find bar, so their pictures and button
        // captions are set here.
        C.Command->setIcon(BundledCommandPicture(C.Picture));
        C.Command->setIconText(QLatin1String(C.Caption));
        // Made after the list, the buttons would come after it for Tab: they take their place in
        // the ribbon's row instead.
        QToolButton *Button = Group->AddLargeButton(C.Command);
        QWidget::setTabOrder(TabAfter, Button);
        TabAfter = Button;
    }
}

void TfrmMain::SetupToolsGroup(TRibbonGroup *Group) {
    actToolsCheckFiles =
        MakeAction("actToolsCheckFiles", QStringLiteral("Check Files"), {QKeySequence(Qt::Key_F6)},
                   TCommandPicture::CheckFiles, &TfrmMain::actToolsCheckFilesExecute);
    Group->AddLargeButton(actToolsCheckFiles);
}

void TfrmMain::SetupHelpGroup(TRibbonGroup *Group) {
    actHelpAbout = MakeAction("actHelpAbout", QStringLiteral("About"), {QKeySequence(Qt::CTRL | Qt::Key_F1)},
                              TCommandPicture::About, &TfrmMain::actHelpAboutExecute);
    Group->AddLargeButton(actHelpAbout);
}

void TfrmMain::SetupMainMenu() {
    popMainMenu = new QMenu(this);
    popMainMenu->setObjectName(QStringLiteral("popMainMenu"));
    popMainMenu->setStyle(MenuStyle());
    popMainMenu->addAction(actFileNew);
    popMainMenu->addSeparator();
    popMainMenu->addAction(actFileOpen);
    popMainMenu->addSeparator();
    popMainMenu->addAction(actFileSave);
    popMainMenu->addAction(actFileSaveAs);
    popMainMenu->addSeparator();
#ifdef ZEL_WITH_PUBLISH
    popMainMenu->addAction(actPublishRun);
    popMainMenu->addSeparator();
#endif
    popMainMenu->addAction(actAppSettings);
    popMainMenu->addSeparator();
    popMainMenu->addAction(actAppExit);
    spkMain->SetMainMenu(popMainMenu);
}

void TfrmMain::FormCreate() {
    FFirstShow = true;
    ReadOptions();
    // Copied after ReadOptions so the document uses the settings' configuration file.
    FDocument.Env.ConfigFile = FOptions.ConfigFile;
    FDocument.Reset = [this]() { return NewDocument(); };
    FDocument.Completed = [this]() { ShowFileCaption(); };
    // The entries are moved into the model, which replaces its rows with them.
    FDocument.EntriesReplaced = [this](std::vector<TRepositoryEntry> Entries) {
        FModel->ReplaceEntries(std::move(Entries));
    };
    FDocument.Warning = [this](const std::string &Message) { Warn(Q(Message)); };
    // The layout is restored before the first document fills the list.
    RestoreLayout();
    NewDocument();
}

void TfrmMain::RestoreLayout() {
    const TWindowLayout &Layout = FOptions.Window;
    QHeaderView *Header = lvScripts->header();
    // Only saved widths are applied; columns past them keep their defaults.
    for (size_t Column = 0; Column < Layout.ColumnWidths.size(); ++Column)
        Header->resizeSection(static_cast<int>(Column), Layout.ColumnWidths[Column]);
    lvScripts->sortByColumn(Layout.SortColumn,
                            Layout.SortDescending ? Qt::DescendingOrder : Qt::AscendingOrder);
    // A width of 0 or less means no saved size, so the size and centring from CreateControls stay.
    if (Layout.Width > 0) {
        resize(Layout.Width, Layout.Height);
        if (QScreen *Screen = QGuiApplication::primaryScreen())
            move(Screen->availableGeometry().center() - rect().center());
    }
}

void TfrmMain::KeepLayout() {
    TWindowLayout &Layout = FOptions.Window;
    // A maximised window saves the size it restores to: maximised after sitting at 1081x723, it
    // still saves 1081x723.
    const QSize Normal = isMaximized() || isFullScreen() ? normalGeometry().size() : size();
    // An invalid size leaves the earlier saved width and height as they were.
    if (Normal.isValid()) {
        Layout.Width = Normal.width();
        Layout.Height = Normal.height();
    }
    Layout.Maximized = isMaximized();
    QHeaderView *Header = lvScripts->header();
    Layout.SortColumn = Header->sortIndicatorSection();
    Layout.SortDescending = Header->sortIndicatorOrder() == Qt::DescendingOrder;
    Layout.ColumnWidths.clear();
    // Always ColumnCount widths, whatever was read.
    for (int Column = 0; Column < TEntryListModel::ColumnCount; ++Column)
        Layout.ColumnWidths.push_back(Header->sectionSize(Column));
}

void TfrmMain::ShowAsLeft() {
    if (FOptions.Window.Maximized)
        showMaximized();
    else
        show();
}

// An unreadable configuration file must not keep the editor from starting: the error is shown
// and every setting takes its default.
void TfrmMain::ReadOptions() {
    // A folder given at start takes precedence; when it is empty, ProgramFolder() is used.
    const std::string Folder = S(FStart.ProgramFolder.isEmpty() ? ProgramFolder() : FStart.ProgramFolder);
    try {
        FOptions = ReadSettings(Folder);
    } catch (const std::exception &) {
        FOptions = DefaultSettings(Folder);
        ShowException(this, std::current_exception());
    }
}

void TfrmMain::showEvent(QShowEvent *Event) {
    QMainWindow::showEvent(Event);
    // Later shows, such as after a minimise, do nothing more.
    if (!FFirstShow) return;
    FFirstShow = false;
    // The keys go to the list when the window opens, so rows can be walked without the mouse.
    lvScripts->setFocus();
    // Loaded once the window is up, so that a question or an error appears over it.
    QTimer::singleShot(0, this, &TfrmMain::FormShow);
}

void TfrmMain::FormShow() {
    // Only the first argument is loaded.
    if (!FStart.Arguments.isEmpty()) LoadDocument(FStart.Arguments.first());
    ShowStatus();
}

void TfrmMain::closeEvent(QCloseEvent *Event) {
    // When SaveIfModified returns false the window stays open, and the settings are not written.
    if (!SaveIfModified()) {
        Event->ignore();
        return;
    }
    FormClose();
    Event->accept();
}

void TfrmMain::FormClose() {
    KeepLayout();
    try {
        WriteSettings(FOptions);
    } catch (const std::exception &) {
        // A failed write is only reported; the window still closes.
        Warn(ExceptionText(std::current_exception()));
    }
}

void TfrmMain::Warn(const QString &Message) {
    const TProgramCursor Plain(Qt::ArrowCursor);
    ShowWarning(this, WarningCaption, Message);
}

void TfrmMain::dragEnterEvent(QDragEnterEvent *Event) {
    // Only drags carrying URLs are accepted; non-local ones are dropped later.
    if (Event->mimeData()->hasUrls()) Event->acceptProposedAction();
}

void TfrmMain::dropEvent(QDropEvent *Event) {
    QStringList Names;
    for (const QUrl &Url : Event->mimeData()->urls())
        if (Url.isLocalFile()) Names << QDir::toNativeSeparators(Url.toLocalFile());
    Event->acceptProposedAction();
    // Imported once the drop has returned: a warning box would otherwise run its event loop in the
    // middle of the drag-and-drop.
    QTimer::singleShot(0, this, [this, Names]() {
        // Names is copied into the outer lambda, so the inner one may take it by reference.
        RunGuarded(this, [this, &Names]() { FormDropFiles(Names); });
        ShowStatus();
    });
}

void TfrmMain::ShowNewCaption() {
    // A new document has the untitled window title, with the design caption as icon text.
    setWindowTitle(NewCaption);
    SetApplicationTitle(DesignCaption);
}

void TfrmMain::ShowFileCaption() {
    // The window title names the full path in brackets; the icon text holds only the file name
    // part.
    setWindowTitle(QStringLiteral("Morvan :: ZEL :: [") + Q(FDocument.FileName()) + QStringLiteral("]"));
    SetApplicationTitle(Q(DocumentFiles::FileNamePart(FDocument.FileName())));
}

void TfrmMain::SetApplicationTitle(const QString &Title) {
    FApplicationTitle = Title;
    setWindowIconText(Title);
}
