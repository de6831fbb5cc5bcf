/*
 * Drives three remote actions from the GUI, each on a worker thread under RunWithProgress:
 * publishing a repository, checking the links of repository entries, and testing a publish
 * connection. Publishing first lists the server to build a plan and asks the user to confirm it on
 * the GUI thread through TWorkContext::Ask. It then runs the upload while feeding item and byte
 * counts back to the progress dialog, and reports the outcome in a message box. The publish and
 * the test both go through TrustingHostKey, which lets the user accept an unknown SSH host key
 * once and then retries. PublishConnection supplies the login, preferring the environment over the
 * secret store.
 */
#include "uPublishCommands.h"

#include "uAsk.h"
#include "uBackgroundWork.h"
#include "uLinkCheck.h"
#include "uPublisher.h"
#include "uSecretStore.h"
#include "uUiCommon.h"

#include <QMessageBox>

#include <filesystem>
#include <unordered_set>

namespace {

QString HostKeyQuestion(const THostKeyError &Error) {
    // The host is the known-hosts line up to its first space; a line with no space is used whole,
    // because find then returns npos.
    const std::string Host = Error.KnownHostsLine.substr(0, Error.KnownHostsLine.find(' '));
    return QStringLiteral("The SSH server %1 is not known yet: its key is not in %2.\n\n"
                          "Its key fingerprint is %3.\n\n"
                          "Trust this key and add it to %2? Answer Yes only when the fingerprint is the "
                          "one the server's owner gives you.")
        .arg(Q(Host), Q(Error.KnownHostsFile), Q(Error.Fingerprint));
}

// Runs Work; when an unknown SSH host refuses it, shows the host's key once and, on Yes, trusts the
// key and runs Work again. A changed key is never trusted here.
template <typename F>
auto TrustingHostKey(QWidget *Parent, TWorkContext &Context, F Work) -> decltype(Work()) {
    bool Asked = false;
    for (;;) {
        try {
            return Work();
        } catch (const THostKeyError &Error) {
            // The error is rethrown as it is when the key has changed, when there is no line to
            // add, or when the retry after trusting fails again, so the user is asked at most once
            // per call.
            if (Error.Changed || Error.KnownHostsLine.empty() || Asked) throw;
            Asked = true;
            const int Answer =
                Context.Ask([Parent, &Error]() { return AskYesNo(Parent, HostKeyQuestion(Error)); });
            if (Answer != mrYes) throw;
            // The loop then runs Work again with the key now trusted.
            TrustHostKey(Error);
        }
    }
}

std::uint64_t LocalSize(const std::string &File) {
    std::error_code Ignored;
    const auto Size = std::filesystem::file_size(std::filesystem::u8path(File), Ignored);
    // A file that is missing or cannot be read counts as 0 bytes, so byte totals leave it out
    // instead of failing.
    return Ignored ? 0 : Size;
}

// The plan as the user reads it before the upload starts; mrYes goes on.
int ConfirmPlan(QWidget *Parent, const TPublishPlan &Plan, const TPublishTargets &Targets) {
    std::uint64_t Bytes = 0;
    QStringList Uploads, Missing;
    for (const TPlanItem &Item : Plan.Items) {
        if (Item.State == TPlanState::Upload) {
            Bytes += LocalSize(Item.LocalFile);
            Uploads << QStringLiteral("  ") + Q(Item.URL);
        } else if (Item.State == TPlanState::LocalMissing) {
            Missing << QStringLiteral("  ") + Q(Item.Title) + QStringLiteral(": ") + Q(Item.LocalFile);
        }
    }
    // Each list is capped at 200 lines. Example: 250 uploads show the first 200 and then "... and
    // 50 more". The counts in the main text come from Plan.Count, so they stay whole.
    const int Shown = 200;
    auto Cut = [Shown](QStringList &Lines) {
        if (Lines.size() > Shown) {
            const auto More = Lines.size() - Shown;
            Lines = Lines.mid(0, Shown);
            Lines << QStringLiteral("  ... and %1 more").arg(More);
        }
    };
    Cut(Uploads);
    Cut(Missing);
    QString Text = QStringLiteral("Publish to %1\n\n").arg(Q(ShownURL(Targets.ScriptsURL)));
    Text +=
        QStringLiteral("%1 to upload (%2)\n%3 unchanged on the server\n%4 not under the URL root\n"
                       "%5 with the local copy missing")
            .arg(GroupedNumber(static_cast<long long>(Plan.Count(TPlanState::Upload))), ByteCountText(Bytes),
                 GroupedNumber(static_cast<long long>(Plan.Count(TPlanState::Unchanged))),
                 GroupedNumber(static_cast<long long>(Plan.Count(TPlanState::NotUnderRoot))),
                 GroupedNumber(static_cast<long long>(Plan.Count(TPlanState::LocalMissing))));
    if (!Plan.Leftovers.empty())
        Text += QStringLiteral("\n%1 temporary files of an upload that broke off are removed first")
                    .arg(Plan.Leftovers.size());
    QString Details;
    if (!Uploads.isEmpty())
        Details += QStringLiteral("To upload:\n") + Uploads.join(QLatin1Char('\n')) + "\n";
    if (!Missing.isEmpty())
        Details += QStringLiteral("\nLocal copy missing (not uploaded):\n") + Missing.join(QLatin1Char('\n'));
    QMessageBox Box(QMessageBox::Question, QStringLiteral("Publish"), Text,
                    QMessageBox::Yes | QMessageBox::No, Parent);
    Box.setObjectName(QStringLiteral("msgPublishPlan"));
    Box.setInformativeText(QStringLiteral("Upload now?"));
    Box.setDetailedText(Details);
    Box.setDefaultButton(QMessageBox::Yes);
    // Any result other than Yes comes back as mrNo.
    return Box.exec() == QMessageBox::Yes ? mrYes : mrNo;
}

void ShowPublishResult(QWidget *Parent, const QString &Text, const QStringList &Details) {
    QMessageBox Box(QMessageBox::Information, QStringLiteral("Publish"), Text, QMessageBox::Ok, Parent);
    Box.setObjectName(QStringLiteral("msgPublishResult"));
    if (!Details.isEmpty()) Box.setDetailedText(Details.join(QLatin1Char('\n')));
    Box.exec();
}

} // namespace

TConnectionSettings PublishConnection(const TPublishTargets &Targets, TSecretStore &Secrets) {
    TConnectionSettings Connection = ConnectionFromEnvironment(Targets);
    // An environment password takes precedence; the store is read only when the environment gives
    // none.
    if (Connection.Password.empty()) {
        try {
            Connection.Password = Secrets.Read(PublishPasswordKey(Targets));
        } catch (const std::exception &) {
            // SFTP may still log in with the agent or a key; a refused login then says so.
        }
    }
    return Connection;
}

void PublishRepository(QWidget *Parent, const std::string &RepositoryFile,
                       const std::vector<TRepositoryEntry> &Entries, const TOptions &Options,
                       TSecretStore &Secrets) {
    // Targets and login are resolved here on the GUI thread before the worker starts; the worker
    // only reads them.
    const TPublishTargets Targets = EffectivePublishTargets(Options.ConfigFile);
    const TConnectionSettings Connection = PublishConnection(Targets, Secrets);
    TPublishPlan Plan;
    TPublishOutcome Outcome;
    // The worker writes these and this function reads them after RunWithProgress returns, which is
    // after the thread has been waited for, so they need no lock.
    bool Started = false, NothingToDo = false, RepositorySent = false;
    QStringList Failures;
    std::size_t ToUpload = 0;
    try {
        RunWithProgress(Parent, QStringLiteral("Publish"), [&](TWorkContext &Context) {
            // The session and the record are created on the worker thread and end with the lambda.
            TRemoteSession Session(Connection);
            TPublishRecord Record(DefaultPublishRecordFile());
            Context.Report({0, 0, -1, -1, QStringLiteral("Reading what the server holds"), QString()});
            Plan = TrustingHostKey(Parent, Context, [&]() {
                return MakePublishPlan(Entries, RepositoryFile, Options.URLRoot, Targets, Record,
                                       [&](const std::string &Folder) {
                                           // Cancelling while the server is listed throws out of
                                           // the work; RunWithProgress rethrows it here, and the
                                           // catch below reports that nothing was uploaded.
                                           if (Context.Cancelled()) throw TPublishCancelled();
                                           Context.Report({0, 0, -1, -1,
                                                           QStringLiteral("Reading what the server holds"),
                                                           Q(Folder)});
                                           return Session.List(Folder);
                                       });
            });
            ToUpload = Plan.Count(TPlanState::Upload);
            // With nothing to upload and no leftovers, the work ends early; the message is shown
            // after the dialog has closed.
            if (ToUpload == 0 && Plan.Leftovers.empty()) {
                NothingToDo = true;
                return;
            }
            // A No here returns with Started false, and the function then ends without a result
            // box.
            if (Context.Ask([&]() { return ConfirmPlan(Parent, Plan, Targets); }) != mrYes) return;
            Started = true;
            std::int64_t BytesTotal = 0, BytesDone = 0, FilesDone = 0;
            for (const TPlanItem &Item : Plan.Items)
                if (Item.State == TPlanState::Upload)
                    BytesTotal += static_cast<std::int64_t>(LocalSize(Item.LocalFile));
            QString Current;
            std::int64_t CurrentSize = 0;
            // Example: with files of 100 and 300 bytes, once the first has finished BytesDone is
            // 100, and 150 bytes into the second the dialog shows 250 of 400.
            auto Report = [&](std::int64_t Sent) {
                Context.Report({FilesDone, static_cast<std::int64_t>(ToUpload), BytesDone + Sent, BytesTotal,
                                QStringLiteral("Uploading"), Current});
            };
            TPublishEvents Events;
            Events.Started = [&](const TPlanItem &Item) {
                Current = Q(Item.URL);
                CurrentSize = static_cast<std::int64_t>(LocalSize(Item.LocalFile));
                Report(0);
            };
            Events.Progress = [&](std::uint64_t Sent, std::uint64_t) {
                // Returns false once Cancel is pressed, which tells the transfer to stop.
                if (Context.Cancelled()) return false;
                Report(static_cast<std::int64_t>(Sent));
                return true;
            };
            Events.Finished = [&](const TPlanItem &Item, const std::string &Error) {
                ++FilesDone;
                // Adds the local size taken at Started whether the file succeeded or failed, so
                // the byte bar keeps moving past failures.
                BytesDone += CurrentSize;
                // Only a successful upload of an item marked Repository sets this, and it stays
                // set once true.
                RepositorySent = RepositorySent || (Item.Repository && Error.empty());
                if (!Error.empty()) Failures << Q(ShownURL(Item.URL)) + QStringLiteral(": ") + Q(Error);
                Report(0);
            };
            Events.GoOn = [&](const TPlanItem &Item, const std::string &Error) {
                const QString Question =
                    QStringLiteral("%1 could not be uploaded:\n\n%2\n\nGo on with the other "
                                   "files? The repository file is uploaded only when "
                                   "every script it lists is in place.")
                        .arg(Q(Item.LocalFile), Q(Error));
                // The question is answered on the GUI thread, and only Yes goes on.
                return Context.Ask([Parent, &Question]() { return AskYesNo(Parent, Question); }) == mrYes;
            };
            Outcome = RunPublish(Plan, Session, Record, Events);
        });
    } catch (const TPublishCancelled &) {
        ShowPublishResult(Parent, QStringLiteral("Publish cancelled: nothing was uploaded."), {});
        return;
    }
    if (NothingToDo) {
        ShowPublishResult(Parent,
                          QStringLiteral("Nothing to upload: the server holds every file as last published "
                                         "(%1 unchanged).")
                              .arg(GroupedNumber(static_cast<long long>(Plan.Count(TPlanState::Unchanged)))),
                          {});
        return;
    }
    // The user declined the plan, so there is nothing to report.
    if (!Started) return;
    QString Text = Outcome.Cancelled ? QStringLiteral("Publish cancelled.\n\n") : QString();
    Text += QStringLiteral("%1 of %2 files uploaded, %3 unchanged, %4 failed.")
                .arg(GroupedNumber(static_cast<long long>(Outcome.Uploaded)),
                     GroupedNumber(static_cast<long long>(ToUpload)),
                     GroupedNumber(static_cast<long long>(Plan.Count(TPlanState::Unchanged))),
                     GroupedNumber(static_cast<long long>(Outcome.Failed)));
    if (Outcome.Cancelled || Outcome.Stopped)
        Text += QStringLiteral("\nThe file under way was not replaced and no temporary file was left.");
    // The plan's last item is treated as the repository file, and it is due when that item was
    // planned for upload.
    const bool RepositoryDue = !Plan.Items.empty() && Plan.Items.back().State == TPlanState::Upload;
    // Withheld is RunPublish's verdict after script failures; a due repository file that was
    // otherwise not sent, e.g. after Cancel, gets the shorter note.
    if (Outcome.RepositoryWithheld)
        Text += QStringLiteral("\nThe repository file was not uploaded: some scripts it lists failed.");
    else if (RepositoryDue && !RepositorySent)
        Text += QStringLiteral("\nThe repository file was not uploaded.");
    if (!Outcome.RecordError.empty())
        Text += QStringLiteral("\n\nThe record of the upload could not be written (%1); the next publish "
                               "sends these files again.")
                    .arg(Q(Outcome.RecordError));
    ShowPublishResult(Parent, Text, Failures);
}

TLinkCheckOutcome CheckEntryLinks(QWidget *Parent, const std::vector<TRepositoryEntry> &Entries) {
    TLinkCheckOutcome Outcome;
    std::vector<std::string> URLs;
    // Outcome.Total counts each URL once, while URLs keeps every entry's URL in entry order for
    // CheckLinks.
    std::unordered_set<std::string> Distinct;
    for (const TRepositoryEntry &Entry : Entries)
        if (!Entry.URL.empty()) {
            URLs.push_back(Entry.URL);
            Distinct.insert(Entry.URL);
        }
    Outcome.Total = Distinct.size();
    // With no URLs, no dialog or thread is started.
    if (URLs.empty()) return Outcome;
    RunWithProgress(Parent, QStringLiteral("Check Links"), [&](TWorkContext &Context) {
        TLinkCheckSettings Settings;
        // The CA file is read from the environment variable that CAFileVariable names.
        Settings.CAFile = EnvironmentText(CAFileVariable);
        Settings.Cancelled = [&Context]() { return Context.Cancelled(); };
        const auto Done = [&](const TLinkResult &Result) {
            ++Outcome.Checked;
            if (Result.Broken) Outcome.Broken[Result.URL] = Result.Reason;
            Context.Report({static_cast<std::int64_t>(Outcome.Checked),
                            static_cast<std::int64_t>(Outcome.Total), -1, -1,
                            QStringLiteral("Checking links"), Q(ShownURL(Result.URL))});
            // Returning false once Cancel is pressed lets CheckLinks stop early, and Cancelled
            // then records that Cancel was pressed.
            return !Context.Cancelled();
        };
        CheckLinks(URLs, Settings, Done);
        Outcome.Cancelled = Context.Cancelled();
    });
    return Outcome;
}

QString TestPublishConnection(QWidget *Parent, const TPublishTargets &Targets,
                              const TConnectionSettings &Connection) {
    std::vector<TConnectionCheck> Checks;
    try {
        RunWithProgress(Parent, QStringLiteral("Test connection"), [&](TWorkContext &Context) {
            Context.Report({0, 0, -1, -1, QStringLiteral("Connecting"), Q(ShownURL(Targets.ScriptsURL))});
            TRemoteSession Session(Connection);
            Checks = TrustingHostKey(Parent, Context, [&]() { return TestConnection(Session, Targets); });
        });
    } catch (const std::exception &Error) {
        return QStringLiteral("Failed: ") + Q(Error.what());
    }
    QStringList Lines;
    // Gives one line per folder checked. Example: a folder with 1 file reads "URL: 1 file", one
    // with 3 reads "URL: 3 files", and a missing one says a publish will create it.
    for (const TConnectionCheck &Check : Checks)
        Lines << (Check.Missing
                      ? QStringLiteral("%1: not there yet; a publish creates it").arg(Q(Check.FolderURL))
                      : QStringLiteral("%1: %2 %3")
                            .arg(Q(Check.FolderURL))
                            .arg(Check.Files)
                            .arg(Check.Files == 1 ? QStringLiteral("file") : QStringLiteral("files")));
    return QStringLiteral("Connected.\n") + Lines.join(QLatin1Char('\n'));
}
