// The main window's find bar and status line.
#include "uMain.h"

#include "uEntryFilter.h"
#include "uEntryListModel.h"
#include "uFindBar.h"
#include "uUiCommon.h"

#include <QAction>
#include <QItemSelection>
#include <QLabel>
#include <QStatusBar>
#include <QTreeView>

// lvScripts must exist before this runs, because the bar is told here to close on Escape inside
// it. FFilter must exist before the bar first signals, since the handlers use it.
void TfrmMain::CreateFindBar() {
    barFind = new TFindBar(this);
    barFind->CloseOnEscapeIn(lvScripts);
    connect(barFind, &TFindBar::TextChanged, this, &TfrmMain::FindTextChanged);
    connect(barFind, &TFindBar::NextRequested, this, [this]() { FindStep(1); });
    connect(barFind, &TFindBar::PreviousRequested, this, [this]() { FindStep(-1); });
    // The only-missing switch changes which rows are shown, so the counts are shown again at once.
    connect(barFind, &TFindBar::OnlyMissingChanged, this, [this](bool Only) {
        FFilter->SetOnlyMissing(Only);
        ShowStatus();
    });
    connect(barFind, &TFindBar::ListRequested, this, &TfrmMain::FindToList);
    // Closing the bar shows every row again and gives the keyboard back to the list.
    connect(barFind, &TFindBar::Closed, this, [this]() {
        ClearFind();
        lvScripts->setFocus();
    });
    actEditFind = new QAction(QStringLiteral("Find"), this);
    actEditFind->setObjectName(QStringLiteral("actEditFind"));
    actEditFind->setShortcut(QKeySequence::Find);
    // WindowShortcut with addAction on the window keeps the Find key live wherever the focus sits
    // in the window, even with no button holding the action.
    actEditFind->setShortcutContext(Qt::WindowShortcut);
    connect(actEditFind, &QAction::triggered, this, &TfrmMain::actEditFindExecute);
    addAction(actEditFind);
}

// FFilter, FModel and lvScripts' selection model must already exist, because their signals are
// connected here.
void TfrmMain::CreateStatusBar() {
    auto *Bar = new QStatusBar(this);
    Bar->setObjectName(QStringLiteral("sbMain"));
    Bar->setSizeGripEnabled(false);
    auto AddLabel = [this, Bar](const char *Name, int Stretch) {
        auto *Label = new QLabel(this);
        Label->setObjectName(QLatin1String(Name));
        Bar->addWidget(Label, Stretch);
        return Label;
    };
    lblEntryCount = AddLabel("lblEntryCount", 0);
    lblSelectedCount = AddLabel("lblSelectedCount", 0);
    lblModified = AddLabel("lblModified", 0);
#ifdef ZEL_WITH_PUBLISH
    lblMissing = AddLabel("lblMissing", 0);
    // The last label gets stretch 1, so it takes the spare width and the fixed labels stay packed
    // to the left.
    lblBrokenLinks = AddLabel("lblBrokenLinks", 1);
#else
    lblMissing = AddLabel("lblMissing", 1);
#endif
    setStatusBar(Bar);
    // Filter signals keep the counts right when filtering adds or hides rows; dataChanged on the
    // source model catches new check marks.
    for (auto Signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(FFilter, Signal, this, &TfrmMain::ShowStatus);
    connect(FFilter, &QAbstractItemModel::modelReset, this, &TfrmMain::ShowStatus);
    connect(FFilter, &QAbstractItemModel::layoutChanged, this, &TfrmMain::ShowStatus);
    connect(FModel, &QAbstractItemModel::dataChanged, this, &TfrmMain::ShowStatus);
    connect(lvScripts->selectionModel(), &QItemSelectionModel::selectionChanged, this, &TfrmMain::ShowStatus);
}

void TfrmMain::actEditFindExecute() {
    // Opening applies the bar's current text at once, so text left from the last use filters again
    // straight away.
    FFilter->Prepare();
    barFind->Open();
    FindTextChanged(barFind->Text());
}

void TfrmMain::FindTextChanged(const QString &Text) {
    FFilter->SetFindText(Text);
    ShowStatus();
}

void TfrmMain::ClearFind() {
    barFind->Close();
    FFilter->SetFindText(QString());
    FFilter->SetOnlyMissing(false);
    // The current row may have moved once every row shows again, so it is scrolled back into view.
    const QModelIndex Current = lvScripts->currentIndex();
    if (Current.isValid()) lvScripts->scrollTo(Current);
    ShowStatus();
}

// Wraps round the shown rows. With Count 5, row 4 and Step 1 gives (4+1+5)%5 = 0; row 0 and Step
// -1 gives 4. With no current row, forward starts at the first row and back at the last.
void TfrmMain::FindStep(int Step) {
    const int Count = FFilter->rowCount();
    if (Count == 0) return;
    const QModelIndex Current = lvScripts->currentIndex();
    if (!Current.isValid())
        SelectShownRow(Step > 0 ? 0 : Count - 1);
    else
        SelectShownRow((Current.row() + Step + Count) % Count);
}

void TfrmMain::FindToList() {
    if (FFilter->rowCount() > 0) SelectShownRow(0);
    lvScripts->setFocus(Qt::TabFocusReason);
}

void TfrmMain::SelectShownRow(int Row) {
    const QModelIndex Index = FFilter->index(Row, 0);
    // ClearAndSelect with Rows makes the whole row the only selection as it becomes current.
    lvScripts->selectionModel()->setCurrentIndex(Index, QItemSelectionModel::ClearAndSelect |
                                                            QItemSelectionModel::Rows);
    lvScripts->scrollTo(Index);
}

// Counts from the model and the selection's ranges, never row by row: it runs on every change.
void TfrmMain::ShowStatus() {
    // Returns while the labels are not made yet, so a call before CreateStatusBar does nothing.
    if (!lblEntryCount) return;
    // Counts every entry in the document, not only the rows the find filter shows.
    const int Entries = FModel->rowCount();
    lblEntryCount->setText(GroupedNumber(Entries) +
                           (Entries == 1 ? QStringLiteral(" entry") : QStringLiteral(" entries")));
    long long Selected = 0;
    // Only ranges that begin at column 0 are counted, so a row held in several column ranges adds
    // once; a range over rows 3 to 7 adds 5.
    for (const QItemSelectionRange &Range : lvScripts->selectionModel()->selection())
        if (Range.left() == 0) Selected += Range.height();
    lblSelectedCount->setText(GroupedNumber(Selected) + QStringLiteral(" selected"));
    lblModified->setText(Modified() ? QStringLiteral("Modified") : QString());
    const int Missing = FModel->MissingCount();
    // Empty until Check Files has run; after that it gives "No files missing", "1 file missing" or
    // a grouped count.
    lblMissing->setText(!FModel->Checked() ? QString()
                        : Missing == 0     ? QStringLiteral("No files missing")
                        : Missing == 1     ? QStringLiteral("1 file missing")
                                           : GroupedNumber(Missing) + QStringLiteral(" files missing"));
#ifdef ZEL_WITH_PUBLISH
    const int Broken = FModel->BrokenLinkCount();
    const QString Links = Broken == 0 ? QStringLiteral("No broken links")
                          : Broken == 1
                              ? QStringLiteral("1 entry with a broken link")
                              : GroupedNumber(Broken) + QStringLiteral(" entries with broken links");
    // Empty until links are checked; a cancelled check says that its count covers only the links
    // it reached.
    lblBrokenLinks->setText(!FModel->LinksChecked() ? QString()
                            : FModel->LinkCheckComplete()
                                ? Links
                                : QStringLiteral("Check Links cancelled: ") + Links +
                                      QStringLiteral(" among the links checked"));
#endif
    // The find bar's count is updated only while the bar shows: the shown rows against all
    // entries.
    if (!barFind->isHidden()) barFind->ShowCount(FFilter->rowCount(), Entries);
}
