// Long network work off the GUI thread, with a progress dialog and Cancel over the window.
#pragma once

#include <QDialog>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>

class QLabel;
class QProgressBar;
class QPushButton;

// What the work tells of itself; any part may stay at its default.
struct TWorkProgress {
    std::int64_t Done = 0, Total = 0;         // items (files, links)
    std::int64_t Bytes = -1, BytesTotal = -1; // of the whole work; -1: not told
    QString Stage;                            // "Uploading", "Checking links", ...
    QString Current;                          // the item under way
};

// The work's side of a run, safe to call from the work's thread.
class TWorkContext {
public:
    bool Cancelled() const { return FCancelled.load(); }
    // Makes Progress what the dialog shows at its next refresh.
    void Report(const TWorkProgress &Progress);
    // Runs Question on the GUI thread (over the progress dialog) and returns its result once the
    // user has answered; the work waits meanwhile.
    int Ask(const std::function<int()> &Question);

    // Tells the dialog that the work has returned.
    void Finish();

private:
    friend class TfrmProgress;
    std::atomic<bool> FCancelled{false};
    std::mutex FLock;
    std::condition_variable FAnswered;
    TWorkProgress FProgress;
    bool FProgressChanged = false;
    std::function<int()> FQuestion; // waiting to be asked
    int FAnswer = 0;
    bool FHasAnswer = false;
    bool FFinished = false;
};

// The progress dialog: the stage and count, the bytes, the current item, a bar and Cancel. Cancel,
// Esc and the close box ask the work to stop; the dialog closes when the work has returned.
class TfrmProgress : public QDialog {
    Q_OBJECT
public:
    TfrmProgress(QWidget *Parent, const QString &Caption, TWorkContext &Context);
    void reject() override;
    bool CancelRequested() const;

private:
    TWorkContext &FContext;
    QLabel *lblStage = nullptr;
    QLabel *lblBytes = nullptr;
    QLabel *lblCurrent = nullptr;
    QProgressBar *pbProgress = nullptr;
    QPushButton *btnCancel = nullptr;
    bool FAsking = false;

    // Shows the latest report, asks a waiting question, and closes once the work is done.
    void Refresh();
};

// Runs Work on a thread of its own while a modal progress dialog captioned Caption shows what it
// reports over Parent; returns once Work has returned, cancelled or not. An exception Work raises is
// raised again here.
void RunWithProgress(QWidget *Parent, const QString &Caption,
                     const std::function<void(TWorkContext &)> &Work);

// A byte count as people read it: "512 bytes", "1.4 MB".
QString ByteCountText(std::int64_t Bytes);
