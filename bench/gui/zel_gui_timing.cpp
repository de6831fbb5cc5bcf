// Times the window's work on a large repository: opening it until the list is painted, sorting
// by a column, finding keystroke by keystroke, Check Files and deleting the rows it selected (every
// second row), then undoing that; ends with the window's peak memory. Runs on the offscreen
// platform by default, with the configuration in a temporary folder. The budgets are those of
// 100,000 entries, or of 1,000,000 for a file of more than 100,000.
//
//   zel-gui-timing [FILE.zel]     (default: the generated 100,000-entry bench file)
#include "BenchCommon.h"
#include "uAsk.h"
#include "uEntryListModel.h"
#include "uMain.h"
#include "uUiCommon.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <QUndoStack>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>

#include <sys/resource.h>

namespace {

int Failures = 0;

// Seconds of wall-clock time each step may take.
struct TBudgets {
    double Open, Sort, FindOpen, Keystroke, CheckAllMissing, CheckHalfMissing, Delete, Undo;
};
const TBudgets Budgets100k = {1.5, 0.5, 0.5, 0.05, 0.5, 0.3, 0.5, 0.5};
const TBudgets Budgets1M = {4.0, 2.0, 2.0, 0.2, 2.0, 2.0, 2.0, 2.0};

const TBudgets &BudgetsFor(size_t Entries) {
    return Entries > 100000 ? Budgets1M : Budgets100k;
}

struct TTiming {
    double Wall, Cpu;
};

void Report(const char *Work, TTiming T, double Budget) {
    const bool Within = T.Wall <= Budget;
    Failures += Within ? 0 : 1;
    std::printf("%-40s %7.3f s  (cpu %6.3f s; budget %.2f s) %s\n", Work, T.Wall, T.Cpu, Budget,
                Within ? "ok" : "OVER");
}

double CpuSeconds() {
    return static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
}

// Wall-clock and processor time: the machine is shared, and the second shows what waiting for
// others added to the first.
TTiming Time(const std::function<void()> &Work) {
    QElapsedTimer Clock;
    const double Cpu = CpuSeconds();
    Clock.start();
    Work();
    return {Clock.nsecsElapsed() / 1e9, CpuSeconds() - Cpu};
}

QTreeView *EntryList(TfrmMain &W) {
    return W.findChild<QTreeView *>(QStringLiteral("lvScripts"));
}

TEntryListModel *EntryModel(TfrmMain &W) {
    return W.findChild<TEntryListModel *>(QStringLiteral("FModel"));
}

void Trigger(TfrmMain &W, const char *Action) {
    W.findChild<QAction *>(QLatin1String(Action))->trigger();
}

// Paints the list now, so a measurement includes what the user waits for.
void PaintList(TfrmMain &W) {
    QCoreApplication::processEvents();
    EntryList(W)->viewport()->repaint();
}

// A window that has loaded the file of its arguments and painted its list.
std::unique_ptr<TfrmMain> OpenWindow(const TMainWindowOptions &Options) {
    auto W = std::make_unique<TfrmMain>(Options);
    W->resize(1081, 723);
    W->show();
    while (W->Document().FileName().empty())
        QCoreApplication::processEvents();
    PaintList(*W);
    return W;
}

// Answers every question Yes while Work runs.
void AnsweringYes(const std::function<void()> &Work) {
    QTimer Poll;
    QObject::connect(&Poll, &QTimer::timeout, []() {
        if (auto *Ask = qobject_cast<TfrmAsk *>(QApplication::activeModalWidget()))
            Ask->findChild<QPushButton *>(QStringLiteral("btnYes"))->click();
    });
    Poll.start(1);
    Work();
}

// Types Text into the find bar a keystroke at a time, then takes the characters back one by one,
// timing each keystroke until the list is painted; Esc closes the bar.
void TimeFind(TfrmMain &W, const QString &Text, const TBudgets &Budget) {
    Report("find: Ctrl+F gathers the texts", Time([&]() {
               Trigger(W, "actEditFind");
               PaintList(W);
           }),
           Budget.FindOpen);
    auto *Edit = W.findChild<QLineEdit *>(QStringLiteral("txtFind"));
    auto Keystroke = [&](const QString &Typed, const char *Kind) {
        const TTiming T = Time([&]() {
            Edit->setText(Typed);
            PaintList(W);
        });
        const std::string Work = std::string("find: ") + Kind + " \"" + Typed.toStdString() + "\"";
        Report(Work.c_str(), T, Budget.Keystroke);
        std::printf("  (%d rows shown)\n", EntryList(W)->model()->rowCount());
    };
    for (int Length = 1; Length <= Text.size(); ++Length)
        Keystroke(Text.left(Length), "type");
    for (int Length = Text.size() - 1; Length >= 1; --Length)
        Keystroke(Text.left(Length), "erase to");
    Report("find: Esc shows every row", Time([&]() {
               QKeyEvent Esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
               QCoreApplication::sendEvent(Edit, &Esc);
               PaintList(W);
           }),
           Budget.Keystroke);
}

// A folder beside the data files with an empty file "<I>.morvan" for every even I below Entries,
// made once: half a million files take minutes to make and to remove again on a busy disk.
std::string AlternateFilesFolder(size_t Entries) {
    namespace fs = std::filesystem;
    const fs::path Folder = fs::path(bench::DataFolder()) / ("local-files-" + std::to_string(Entries));
    const fs::path Complete = Folder / "complete";
    if (fs::exists(Complete)) return Folder.string();
    fs::create_directories(Folder);
    for (size_t I = 0; I < Entries; I += 2)
        std::ofstream(Folder / (std::to_string(I) + ".morvan"));
    std::ofstream(Complete).put('\n');
    return Folder.string();
}

// Gives every entry a local file in Folder (AlternateFilesFolder) of which every second one exists,
// the most scattered selection Check Files makes. The texts stay folded for find, as the list
// keeps them after a find, and the list is painted again, as it was before.
void AlternateLocalFiles(TfrmMain &W, const std::string &Folder) {
    std::vector<TRepositoryEntry> Entries = W.Document().Entries();
    for (size_t I = 0; I < Entries.size(); ++I)
        Entries[I].LocalFile = Folder + "/" + std::to_string(I) + ".morvan";
    EntryModel(W)->ReplaceEntries(std::move(Entries));
    EntryModel(W)->FoldTexts();
    PaintList(W);
}

// Saves Entries in their order to Path, as this editor saves a list sorted that way.
void SaveInOrder(const std::vector<TRepositoryEntry> &Entries, const QString &Path) {
    TRepositoryDocument Copy;
    for (const TRepositoryEntry &Entry : Entries)
        Copy.AddEntry(Entry);
    Copy.SaveRepository(S(Path));
}

// The parts of opening, without a window: the document's load and the model's first sort; saves
// the entries in Title order to Sorted. Returns the number of entries.
size_t TimeOpeningParts(const QString &File, const QString &Scratch, const QString &Sorted) {
    TDocumentEnvironment Environment;
    Environment.ConfigFile = (Scratch + "/parts.cfg").toStdString();
    TRepositoryDocument Document(Environment);
    const TTiming Load = Time([&]() { Document.LoadRepository(S(File)); });
    std::printf("%-40s %7.3f s  (cpu %6.3f s)\n", "  part: load into the document", Load.Wall, Load.Cpu);
    const size_t Entries = Document.Entries().size();
    std::vector<TRepositoryEntry> Shown;
    TEntryListModel Model(Shown);
    const TTiming Sort = Time([&]() { Model.ReplaceEntries(std::move(Document.EntryStore())); });
    std::printf("%-40s %7.3f s  (cpu %6.3f s)\n", "  part: model sorted by Title", Sort.Wall, Sort.Cpu);
    SaveInOrder(Shown, Sorted);
    const TTiming Summary = Time([&]() { Model.sort(TEntryListModel::colSummary); });
    std::printf("%-40s %7.3f s  (cpu %6.3f s)\n", "  part: model sorted by Summary", Summary.Wall,
                Summary.Cpu);
    return Entries;
}

// Sorts the list once, as a click on a column's header does: the header's sort indicator moves
// and the view sorts its model. (QTreeView::sortByColumn sorts twice in this Qt.) When the
// indicator stands there already, the view's model is asked directly, as a second click on a
// header asks it, only without turning the order.
void SortAsAClickDoes(TfrmMain &W, int Column, Qt::SortOrder Order) {
    QHeaderView *Header = EntryList(W)->header();
    if (Header->sortIndicatorSection() != Column || Header->sortIndicatorOrder() != Order)
        Header->setSortIndicator(Column, Order);
    else
        EntryList(W)->model()->sort(Column, Order);
}

void TimeSorts(TfrmMain &W, const TBudgets &Budget) {
    const struct {
        const char *Name;
        int Column;
        Qt::SortOrder Order;
    } Sorts[] = {
        {"sort by Author", TEntryListModel::colAuthor, Qt::AscendingOrder},
        {"sort by Summary", TEntryListModel::colSummary, Qt::AscendingOrder},
        {"sort by Title, descending", TEntryListModel::colTitle, Qt::DescendingOrder},
        {"sort by Title, descending, again", TEntryListModel::colTitle, Qt::DescendingOrder},
    };
    for (const auto &Step : Sorts)
        Report(Step.Name, Time([&]() {
                   SortAsAClickDoes(W, Step.Column, Step.Order);
                   PaintList(W);
               }),
               Budget.Sort);

    EntryList(W)->selectAll();
    Report("sort by Author with every row selected", Time([&]() {
               SortAsAClickDoes(W, TEntryListModel::colAuthor, Qt::AscendingOrder);
               PaintList(W);
           }),
           Budget.Sort);
}

void TimeCheckFiles(TfrmMain &W, const char *Name, double Budget) {
    Report(Name, Time([&]() {
               Trigger(W, "actToolsCheckFiles");
               PaintList(W);
           }),
           Budget);
}

// Deletes the selected rows and undoes that.
void TimeDeleteUndo(TfrmMain &W, const TBudgets &Budget) {
    AnsweringYes([&]() {
        Report("Delete the selected rows", Time([&]() {
                   Trigger(W, "actContentDelete");
                   PaintList(W);
               }),
               Budget.Delete);
    });
    std::printf("  (%d rows left)\n", EntryModel(W)->rowCount());
    Report("Undo the deletion", Time([&]() {
               Trigger(W, "actEditUndo");
               PaintList(W);
           }),
           Budget.Undo);
    std::printf("  (%d rows)\n", EntryModel(W)->rowCount());
}

// The process's peak resident memory (getrusage) since the last bench::ResetPeakMemory, or since
// it started where that cannot reset it.
double PeakMemory() {
    rusage Usage{};
    getrusage(RUSAGE_SELF, &Usage);
    return static_cast<double>(Usage.ru_maxrss) * 1024.0;
}

void ReportPeakMemory(double Peak, const QString &File, bool Reset) {
    const double Size = static_cast<double>(std::filesystem::file_size(std::filesystem::u8path(S(File))));
    std::printf("%-40s %7.0f MB (%.1fx the file of %.0f MB)\n",
                Reset ? "peak memory of the window" : "peak memory of the process", Peak / 1e6, Peak / Size,
                Size / 1e6);
}

} // namespace

int main(int argc, char **argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0); // each step as it ends, also into a file
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QTemporaryDir Scratch;
    setenv("XDG_CONFIG_HOME", (Scratch.path() + "/config").toLocal8Bit().constData(), 1);
    QApplication App(argc, argv);
    const QString File =
        argc > 1 ? QString::fromLocal8Bit(argv[1]) : Q(bench::DataFile(100000, bench::TDataKind::InOrder));
    const QString Sorted = Scratch.path() + "/sorted.zel";

    const size_t Entries = TimeOpeningParts(File, Scratch.path(), Sorted);
    const TBudgets &Budget = BudgetsFor(Entries);
    std::printf("budgets of %s entries\n", &Budget == &Budgets1M ? "1,000,000" : "100,000");

    // The peak memory counts the window's work alone: not the load above, nor the copy of the
    // entries that gives every second one a file.
    const bool Reset = bench::ResetPeakMemory();
    TMainWindowOptions Options;
    Options.ProgramFolder = Scratch.path() + "/program/";
    Options.Arguments = {File};
    std::unique_ptr<TfrmMain> W;
    const TTiming Open = Time([&]() { W = OpenWindow(Options); });
    std::printf("%d entries in %s\n", EntryModel(*W)->rowCount(), qPrintable(File));
    Report("open the file and show the list", Open, Budget.Open);
    TimeSorts(*W, Budget);
    TimeFind(*W, QStringLiteral("Read Kra"), Budget);
    TimeCheckFiles(*W, "Check Files, every file missing", Budget.CheckAllMissing);
    const double Peak = PeakMemory();

    AlternateLocalFiles(*W, AlternateFilesFolder(Entries));
    if (Reset) bench::ResetPeakMemory();
    TimeCheckFiles(*W, "Check Files, every second file missing", Budget.CheckHalfMissing);
    std::printf("  (%zu rows selected)\n", W->SelectedRows().size());
    TimeDeleteUndo(*W, Budget);
    W->findChild<QUndoStack *>(QStringLiteral("FUndo"))->setClean();
    W.reset();
    Options.Arguments = {Sorted};
    Report("open a file saved in Title order", Time([&]() { W = OpenWindow(Options); }), Budget.Open);
    W.reset();
    ReportPeakMemory(std::max(Peak, PeakMemory()), File, Reset);
    return Failures == 0 ? 0 : 1;
}
