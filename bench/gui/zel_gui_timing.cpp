// Times the window's work on a large repository: opening it until the list is painted, sorting
// by a column, finding keystroke by keystroke, Check Files and deleting the rows it selected. Runs on the
// offscreen platform by default, with the configuration in a temporary folder.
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
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <QUndoStack>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>

namespace {

int Failures = 0;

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
void TimeFind(TfrmMain &W, const QString &Text) {
    Report("find: Ctrl+F gathers the texts", Time([&]() {
               Trigger(W, "actEditFind");
               PaintList(W);
           }),
           0.5);
    auto *Edit = W.findChild<QLineEdit *>(QStringLiteral("txtFind"));
    auto Keystroke = [&](const QString &Typed, const char *Kind) {
        const TTiming T = Time([&]() {
            Edit->setText(Typed);
            PaintList(W);
        });
        const std::string Work = std::string("find: ") + Kind + " \"" + Typed.toStdString() + "\"";
        Report(Work.c_str(), T, 0.05);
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
           0.05);
}

// Gives every second entry an existing local file, the most scattered selection Check Files makes.
// The texts stay folded for find, as the list keeps them after a find, and the list is painted
// again, as it was before.
void AlternateLocalFiles(TfrmMain &W, const std::string &Folder) {
    std::vector<TRepositoryEntry> Entries = W.Document().Entries();
    for (size_t I = 0; I < Entries.size(); ++I) {
        Entries[I].LocalFile = Folder + "/" + std::to_string(I) + ".morvan";
        if (I % 2 == 0) std::ofstream(Entries[I].LocalFile).put('x');
    }
    EntryModel(W)->ReplaceEntries(std::move(Entries));
    EntryModel(W)->FoldTexts();
    PaintList(W);
}

} // namespace

int main(int argc, char **argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QTemporaryDir Scratch;
    setenv("XDG_CONFIG_HOME", (Scratch.path() + "/config").toLocal8Bit().constData(), 1);
    QApplication App(argc, argv);
    const QString File = argc > 1 ? QString::fromLocal8Bit(argv[1]) : Q(bench::DataFile(100000, false));

    {
        // The parts of opening, without a window: the document's load and the model's first sort.
        TDocumentEnvironment Environment;
        Environment.ConfigFile = (Scratch.path() + "/parts.cfg").toStdString();
        TRepositoryDocument Document(Environment);
        const TTiming Load = Time([&]() { Document.LoadRepository(S(File)); });
        std::printf("%-40s %7.3f s  (cpu %6.3f s)\n", "  part: load into the document", Load.Wall, Load.Cpu);
        std::vector<TRepositoryEntry> Shown;
        TEntryListModel Model(Shown);
        const TTiming Sort = Time([&]() { Model.ReplaceEntries(std::move(Document.EntryStore())); });
        std::printf("%-40s %7.3f s  (cpu %6.3f s)\n", "  part: model sorted by Title", Sort.Wall, Sort.Cpu);
        const TTiming Summary = Time([&]() { Model.sort(TEntryListModel::colSummary); });
        std::printf("%-40s %7.3f s  (cpu %6.3f s)\n", "  part: model sorted by Summary", Summary.Wall,
                    Summary.Cpu);
    }

    TMainWindowOptions Options;
    Options.ProgramFolder = Scratch.path() + "/program/";
    Options.Arguments = {File};
    std::unique_ptr<TfrmMain> W;
    const TTiming Open = Time([&]() { W = OpenWindow(Options); });
    std::printf("%d entries in %s\n", EntryModel(*W)->rowCount(), qPrintable(File));
    Report("open the file and show the list", Open, 1.5);
    // A file as this editor saves it: in the order shown, here by Title.
    const QString Sorted = Scratch.path() + "/sorted.zel";
    {
        TRepositoryDocument Copy;
        for (const TRepositoryEntry &Entry : W->Document().Entries())
            Copy.AddEntry(Entry);
        Copy.SaveRepository(S(Sorted));
    }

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
    for (const auto &S : Sorts)
        Report(S.Name, Time([&]() {
                   EntryList(*W)->sortByColumn(S.Column, S.Order);
                   PaintList(*W);
               }),
               0.5);

    EntryList(*W)->selectAll();
    Report("sort by Author with every row selected", Time([&]() {
               EntryList(*W)->sortByColumn(TEntryListModel::colAuthor, Qt::AscendingOrder);
               PaintList(*W);
           }),
           0.5);

    TimeFind(*W, QStringLiteral("Read Kra"));

    Report("Check Files, every file missing", Time([&]() {
               Trigger(*W, "actToolsCheckFiles");
               PaintList(*W);
           }),
           0.5);

    QTemporaryDir Files;
    AlternateLocalFiles(*W, Files.path().toStdString());
    Report("Check Files, every second file missing", Time([&]() {
               Trigger(*W, "actToolsCheckFiles");
               PaintList(*W);
           }),
           0.3);
    std::printf("  (%zu rows selected)\n", W->SelectedRows().size());

    AnsweringYes([&]() {
        Report("Delete the selected rows", Time([&]() {
                   Trigger(*W, "actContentDelete");
                   PaintList(*W);
               }),
               0.5);
    });
    std::printf("  (%d rows left)\n", EntryModel(*W)->rowCount());
    Report("Undo the deletion", Time([&]() {
               Trigger(*W, "actEditUndo");
               PaintList(*W);
           }),
           0.5);
    std::printf("  (%d rows)\n", EntryModel(*W)->rowCount());

    W->findChild<QUndoStack *>(QStringLiteral("FUndo"))->setClean();
    W.reset();
    Options.Arguments = {Sorted};
    Report("open a file saved in Title order", Time([&]() { W = OpenWindow(Options); }), 1.5);
    W.reset();
    return Failures == 0 ? 0 : 1;
}
