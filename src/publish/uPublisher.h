// Carries out a publish plan: the scripts first, the repository file last.
#pragma once

#include "uPublishPlan.h"
#include "uRemoteSession.h"

#include <functional>
#include <string>

struct TPublishEvents {
    std::function<void(const TPlanItem &Item)> Started;
    // Error is empty when the file is in place.
    std::function<void(const TPlanItem &Item, const std::string &Error)> Finished;
    TTransferProgress Progress; // bytes of the current file, and 0 before each starts; false cancels
    // Asked after a file failed: true goes on with the rest of the scripts. Unset: go on.
    std::function<bool(const TPlanItem &Item, const std::string &Error)> GoOn;
};

struct TPublishOutcome {
    std::size_t Uploaded = 0, Failed = 0;
    bool Cancelled = false;
    bool Stopped = false;            // a failure stopped the rest
    bool RepositoryWithheld = false; // a script failed, so the repository file was not sent
    std::string RecordError;         // why the record could not be written, if it could not
};

// Uploads every item of Plan in the Upload state through Session and notes each completed upload
// in Record, which is written as the work goes on and at its end. The repository file goes only
// when every script it lists that had to go is in place, so that viewers never see a list naming a
// file the server lacks.
TPublishOutcome RunPublish(TPublishPlan &Plan, TRemoteSession &Session, TPublishRecord &Record,
                           const TPublishEvents &Events);
