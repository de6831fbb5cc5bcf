#include "uPublisher.h"

#include <chrono>
#include <exception>

namespace {

// Writes the record, noting the first failure instead of raising: the uploads it would list are
// done either way, and a record that lists fewer only costs uploads next time.
void SaveRecord(TPublishRecord &Record, TPublishOutcome &Outcome) {
    try {
        Record.Save();
    } catch (const std::exception &Error) {
        if (Outcome.RecordError.empty()) Outcome.RecordError = Error.what();
    }
}

} // namespace

TPublishOutcome RunPublish(TPublishPlan &Plan, TRemoteSession &Session, TPublishRecord &Record,
                           const TPublishEvents &Events) {
    using TClock = std::chrono::steady_clock;
    TPublishOutcome Outcome;
    auto LastSave = TClock::now();
    for (const std::string &Leftover : Plan.Leftovers) {
        try {
            Session.RemoveLeftover(Leftover);
        } catch (const std::exception &) {
            // Only tidiness is lost: the file never held a published name.
        }
    }
    for (TPlanItem &Item : Plan.Items) {
        if (Item.State != TPlanState::Upload) continue;
        if (Item.Repository && Outcome.Failed > 0) {
            Outcome.RepositoryWithheld = true;
            break;
        }
        // A cancel that came between two files stops before the next request.
        if (Events.Progress && !Events.Progress(0, Item.Size)) {
            Outcome.Cancelled = true;
            break;
        }
        if (Events.Started) Events.Started(Item);
        std::string Error;
        try {
            Session.Upload(Item, Events.Progress);
            Record.Set(Item.URL, {Item.Size, Item.Hash});
            ++Outcome.Uploaded;
        } catch (const TPublishCancelled &) {
            Outcome.Cancelled = true;
        } catch (const std::exception &Failure) {
            Error = Failure.what();
            ++Outcome.Failed;
        }
        if (Outcome.Cancelled) break;
        if (Events.Finished) Events.Finished(Item, Error);
        if (!Error.empty() && Events.GoOn && !Events.GoOn(Item, Error)) {
            Outcome.Stopped = true;
            break;
        }
        if (TClock::now() - LastSave > std::chrono::seconds(2)) {
            SaveRecord(Record, Outcome);
            LastSave = TClock::now();
        }
    }
    SaveRecord(Record, Outcome);
    return Outcome;
}
