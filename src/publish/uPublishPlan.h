// The plan of a publish: which local file goes to which remote URL, and which need not go.
#pragma once

#include "uPublishRecord.h"
#include "uPublishTargets.h"
#include "uRepository.h"

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

enum class TPlanState {
    Upload,       // to be sent
    Unchanged,    // the server holds what the record says was sent, and the file still matches it
    NotUnderRoot, // the entry's URL does not lie under URLRoot: it is published elsewhere
    LocalMissing, // the entry's local copy does not exist
};

const char *PlanStateText(TPlanState State); // "upload", "unchanged", ...

struct TPlanItem {
    std::string Title;     // the entry's title; the repository file's name for the repository
    std::string LocalFile; // what is sent
    std::string URL;       // where it goes, without credentials and with the path percent-encoded
    std::string FolderURL; // URL up to and with its last '/'
    std::string Name;      // the remote file name, decoded
    TPlanState State = TPlanState::Upload;
    bool OnServer = false;      // the server's listing holds a file of that name
    bool FolderMissing = false; // the server's listing found no such folder
    std::uint64_t Size = 0;     // of the local file, when its hash was taken
    std::string Hash;           // empty until taken
    bool Repository = false;
};

// What the server holds in one folder: the sizes of its files by decoded name.
struct TRemoteListing {
    bool Missing = false; // the folder does not exist
    std::unordered_map<std::string, std::uint64_t> Sizes;
};

// The listing of a folder URL (ends in '/'); called once per distinct folder of the plan. Raises a
// TPublishError when the server cannot be asked.
using TListingSource = std::function<TRemoteListing(const std::string &FolderURL)>;

struct TPublishPlan {
    std::vector<TPlanItem> Items; // the scripts in the entries' order, the repository file last
    // Temporary files an earlier upload left in the plan's folders (its connection broke before it
    // could remove them), by URL; a publish removes them first.
    std::vector<std::string> Leftovers;
    std::size_t Count(TPlanState State) const;
};

// Whether Name is the temporary name an upload gives a file before renaming it into place:
// ["."] + the file's name + UploadTempMark + 16 hex digits (the dot where the server lists hidden
// names), and that name + "." + digits (the copy a WebDAV server makes of it on its way into place).
bool IsUploadTempName(const std::string &Name);
extern const char *const UploadTempMark; // ".zel-upload-"

// The path of URL below URLRoot, or false when URL does not start with URLRoot or the rest is no
// plain relative path (empty, a folder, ".." or "." segments, a query).
bool PathUnderRoot(const std::string &URL, const std::string &URLRoot, std::string &Relative);

// Path with every byte that a URL path may not hold as it stands percent-encoded; '/' and existing
// %XX escapes stay.
std::string EncodedURLPath(const std::string &Path);

// Text with its %XX escapes decoded.
std::string DecodedURLText(const std::string &Text);

// Works out the plan for the entries and the repository file RepositoryFile: each entry whose URL
// lies under URLRoot and whose local copy exists goes to the same path under Targets.ScriptsURL,
// the repository file to Targets.RepositoryURL. A file is Unchanged when Record holds its URL with
// the local file's size and hash and the server's listing shows a file of that name and size.
TPublishPlan MakePublishPlan(const std::vector<TRepositoryEntry> &Entries, const std::string &RepositoryFile,
                             const std::string &URLRoot, const TPublishTargets &Targets,
                             const TPublishRecord &Record, const TListingSource &Listing);
