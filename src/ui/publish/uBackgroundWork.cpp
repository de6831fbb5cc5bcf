/*
 * Runs a piece of work on its own thread while the GUI thread shows a modal progress dialog, and
 * the two sides meet only in a shared TWorkContext. The work thread writes progress, questions and
 * a finished flag into the context under its mutex. The dialog polls the context every 50 ms: it
 * shows the newest progress, runs any pending question on the GUI thread, hands the answer back
 * through a condition variable, and closes itself once the work has finished. Cancel only raises
 * an atomic flag, which the work has to check itself, and RunWithProgress passes on any exception
 * the work threw.
 */
#include "uBackgroundWork.h"

#include "uAsk.h"
#include "uUiCommon.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

// Only the latest report is kept, so reports made between two refreshes overwrite each other; the
// flag tells Refresh that something new arrived.
void TWorkContext::Report(const TWorkProgress &Progress) {
    const std::lock_guard<std::mutex> Hold(FLock);
    FProgress = Progress;
    FProgressChanged = true;
}

// FHasAnswer is cleared first so that an answer left over from an earlier question does not end
// the wait at once; the work thread then blocks until Refresh has run Question.
int TWorkContext::Ask(const std::function<int()> &Question) {
    std::unique_lock<std::mutex> Hold(FLock);
    FQuestion = Question;
    FHasAnswer = false;
    FAnswered.wait(Hold, [this]() { return FHasAnswer; });
    return FAnswer;
}

// RunWithProgress calls this after Work returns or throws, so the dialog always gets its signal to
// close.
void TWorkContext::Finish() {
    const std::lock_guard<std::mutex> Hold(FLock);
    FFinished = true;
}

TfrmProgress::TfrmProgress(QWidget *Parent, const QString &Caption, TWorkContext &Context)
    : QDialog(Parent), FContext(Context) {
    setObjectName(QStringLiteral("frmProgress"));
    setWindowTitle(Caption);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setMinimumWidth(460);
    lblStage = new QLabel(QStringLiteral("Connecting..."), this);
    lblStage->setObjectName(QStringLiteral("lblStage"));
    lblBytes = new QLabel(this);
    lblBytes->setObjectName(QStringLiteral("lblBytes"));
    lblCurrent = new QLabel(this);
    lblCurrent->setObjectName(QStringLiteral("lblCurrent"));
    lblCurrent->setTextFormat(Qt::PlainText);
    lblCurrent->setMinimumWidth(440);
    // The Ignored width keeps a long item from widening the dialog; the text is elided to the
    // label's width instead.
    lblCurrent->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    pbProgress = new QProgressBar(this);
    pbProgress->setObjectName(QStringLiteral("pbProgress"));
    // A range of 0 to 0 shows a busy bar until a report gives a count or a byte total.
    pbProgress->setRange(0, 0);
    auto *Buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    btnCancel = Buttons->button(QDialogButtonBox::Cancel);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    connect(Buttons, &QDialogButtonBox::rejected, this, &TfrmProgress::reject);
    auto *Layout = new QVBoxLayout(this);
    for (QWidget *W : {static_cast<QWidget *>(lblStage), static_cast<QWidget *>(lblBytes),
                       static_cast<QWidget *>(lblCurrent), static_cast<QWidget *>(pbProgress)})
        Layout->addWidget(W);
    Layout->addWidget(Buttons);
    // The timer is the only link from the work to the dialog: nothing is pushed across threads,
    // and the dialog pulls from the context on each tick.
    auto *Timer = new QTimer(this);
    Timer->setInterval(50);
    connect(Timer, &QTimer::timeout, this, &TfrmProgress::Refresh);
    Timer->start();
}

bool TfrmProgress::CancelRequested() const {
    return FContext.Cancelled();
}

void TfrmProgress::reject() {
    // The dialog stays until the work has stopped, so that what it reports is what was done.
    FContext.FCancelled = true;
    // Disabling Cancel rules out a second press; progress updates stop from here on, so this text
    // stays until the dialog closes.
    btnCancel->setEnabled(false);
    lblStage->setText(QStringLiteral("Cancelling after the current request..."));
}

void TfrmProgress::Refresh() {
    // A question that opens a dialog runs a nested event loop in which this timer keeps firing;
    // the guard stops a second question, or an early accept, from running inside the first.
    if (FAsking) return;
    std::function<int()> Question;
    TWorkProgress Progress;
    bool Changed = false, Finished = false;
    {
        const std::lock_guard<std::mutex> Hold(FContext.FLock);
        // The question is taken out under the lock and run outside it, so a slow answer never
        // holds the mutex.
        Question = std::move(FContext.FQuestion);
        FContext.FQuestion = nullptr;
        Changed = FContext.FProgressChanged;
        FContext.FProgressChanged = false;
        Progress = FContext.FProgress;
        Finished = FContext.FFinished;
    }
    if (Changed && !CancelRequested()) {
        QString Stage = Progress.Stage;
        // Example: Stage "Uploading" with Done 3 and Total 12 gives "Uploading: 3 of 12"; with
        // Total 0 only the stage shows.
        if (Progress.Total > 0)
            Stage +=
                QStringLiteral(": %1 of %2").arg(GroupedNumber(Progress.Done), GroupedNumber(Progress.Total));
        lblStage->setText(Stage);
        // A BytesTotal below zero means no byte count was given, so the line is blanked.
        lblBytes->setText(Progress.BytesTotal < 0 ? QString()
                                                  : ByteCountText(Progress.Bytes) + QStringLiteral(" of ") +
                                                        ByteCountText(Progress.BytesTotal));
        // A long URL keeps its start and its file name.
        lblCurrent->setText(
            lblCurrent->fontMetrics().elidedText(Progress.Current, Qt::ElideMiddle, lblCurrent->width()));
        lblCurrent->setToolTip(Progress.Current);
        // Bytes take precedence over item counts. Example: 350 of 1400 bytes gives 1000 * 350 /
        // 1400 = 250, a quarter of the bar; with neither known the bar keeps its last range.
        if (Progress.BytesTotal > 0) {
            pbProgress->setRange(0, 1000);
            pbProgress->setValue(static_cast<int>(1000 * Progress.Bytes / Progress.BytesTotal));
        } else if (Progress.Total > 0) {
            pbProgress->setRange(0, 1000);
            pbProgress->setValue(static_cast<int>(1000 * Progress.Done / Progress.Total));
        }
    }
    if (Question) {
        FAsking = true;
        // A question that throws counts as answered with mrCancel, so the work thread is still
        // woken instead of being left waiting.
        int Answer = mrCancel;
        try {
            Answer = Question();
        } catch (...) {
        }
        FAsking = false;
        {
            const std::lock_guard<std::mutex> Hold(FContext.FLock);
            FContext.FAnswer = Answer;
            FContext.FHasAnswer = true;
        }
        // The notify comes after the lock is released; the waiting Ask rechecks FHasAnswer under
        // the lock.
        FContext.FAnswered.notify_all();
    }
    if (Finished) accept();
}

void RunWithProgress(QWidget *Parent, const QString &Caption,
                     const std::function<void(TWorkContext &)> &Work) {
    TWorkContext Context;
    std::exception_ptr Error;
    // The lambda captures locals by reference, which is sound only because this function waits for
    // the thread before it returns.
    QThread *Thread = QThread::create([&Context, &Work, &Error]() {
        try {
            Work(Context);
        } catch (...) {
            Error = std::current_exception();
        }
        Context.Finish();
    });
    TfrmProgress Dialog(Parent, Caption, Context);
    Thread->start();
    {
        const TProgramCursor Plain(Qt::ArrowCursor);
        Dialog.exec();
    }
    // The thread ends after Finish; waiting here ensures Work, Context and Error are no longer in
    // use before they go out of scope.
    Thread->wait();
    delete Thread;
    // The exception is rethrown on the GUI thread, after the dialog has closed.
    if (Error) std::rethrow_exception(Error);
}

QString ByteCountText(std::int64_t Bytes) {
    // Example: 1536 bytes is 1.5 KB, under 10, so one decimal gives "1.5 KB"; 20480 bytes gives
    // "20 KB". Past 1024 TB the value stays in TB, e.g. "2048 TB".
    if (Bytes < 1024) return QStringLiteral("%1 bytes").arg(Bytes);
    const char *const Units[] = {"KB", "MB", "GB", "TB"};
    double Value = static_cast<double>(Bytes) / 1024;
    int Unit = 0;
    while (Value >= 1024 && Unit < 3) {
        Value /= 1024;
        ++Unit;
    }
    return QString::number(Value, 'f', Value < 10 ? 1 : 0) + QLatin1Char(' ') + QLatin1String(Units[Unit]);
}
