/*
 * Turns repository entries into a publish plan. Each entry's URL is checked against URLRoot,
 * mapped to the same relative path under the scripts URL and given a state, and later entries
 * naming an already planned target are dropped; the repository file is appended last. Each
 * distinct folder holding items still in the Upload state is then listed once through the caller's
 * TListingSource. That listing yields leftover temporary names and lets Compare mark items
 * Unchanged against the publish record. URLs stay percent-encoded, while file names are compared
 * decoded, as listings report them.
 */
#include "uPublishPlan.h"

#include "uDocumentFiles.h"
#include "uScriptImport.h"
#include "uSha256.h"

#include <cctype>
#include <unordered_set>

namespace {

// The value 0 to 15 of a hex digit in either case, and -1 for anything else; callers check both
// digits of an escape before combining them.
int HexValue(char C) {
    if (C >= '0' && C <= '9') return C - '0';
    if (C >= 'a' && C <= 'f') return C - 'a' + 10;
    if (C >= 'A' && C <= 'F') return C - 'A' + 10;
    return -1;
}

// A decoded path segment must be non-empty (an empty one comes from "//" or a trailing '/'), must
// not be "." or "..", and must hold no backslash.
bool PlainSegment(const std::string &Segment) {
    return !Segment.empty() && Segment != "." && Segment != ".." && Segment.find('\\') == std::string::npos;
}

std::string FolderPart(const std::string &URL) {
    return URL.substr(0, URL.rfind('/') + 1);
}

std::string WithSlash(const std::string &URL) {
    return URL.empty() || URL.back() == '/' ? URL : URL + '/';
}

// Name is the decoded rest after FolderURL, the form listings key their sizes by: ".../a%20b.txt"
// gives "a b.txt".
TPlanItem MakeItem(const std::string &Title, const std::string &LocalFile, const std::string &URL) {
    TPlanItem Item;
    Item.Title = Title;
    Item.LocalFile = LocalFile;
    Item.URL = URL;
    Item.FolderURL = FolderPart(URL);
    Item.Name = DecodedURLText(URL.substr(Item.FolderURL.size()));
    return Item;
}

// Settles Upload or Unchanged for an item whose local file exists.
void Compare(TPlanItem &Item, const TPublishRecord &Record, const TRemoteListing &Listing) {
    // A missing folder gives an empty Sizes map, so OnServer is false and the item stays Upload.
    const auto Remote = Listing.Sizes.find(Item.Name);
    Item.OnServer = Remote != Listing.Sizes.end();
    Item.FolderMissing = Listing.Missing;
    const TPublishedFile *Sent = Record.Find(Item.URL);
    // Without a record of this URL, or when the server's size differs, the file goes anyway: no
    // need to read it now.
    if (!Item.OnServer || Sent == nullptr || Sent->Size != Remote->second) return;
    // The file is read only when the record and the listing agree on the size. Unchanged then also
    // needs the local size and hash to match the record; otherwise the default Upload state stays.
    Item.Hash = FileSha256(Item.LocalFile, Item.Size);
    if (Item.Size == Sent->Size && Item.Hash == Sent->Hash) Item.State = TPlanState::Unchanged;
}

} // namespace

const char *const UploadTempMark = ".zel-upload-";

bool IsUploadTempName(const std::string &Name) {
    // Name must be a non-empty file name (after a leading '.' when there is one), then the mark,
    // then exactly 16 lowercase hex digits as RandomSuffix writes them.
    // "a.txt.zel-upload-0123456789abcdef" passes; ".zel-upload-0123456789abcdef" fails because
    // nothing precedes the mark.
    const size_t Mark = Name.rfind(UploadTempMark);
    const size_t Digits = Mark + std::char_traits<char>::length(UploadTempMark);
    if (Name.size() < 2 || Mark == std::string::npos || Mark < (Name[0] == '.' ? 2u : 1u) ||
        Name.size() < Digits + 16 || Name.find_first_not_of("0123456789abcdef", Digits) < Digits + 16)
        return false;
    // A WebDAV server that moves a body across file systems copies it to the name + "." + digits
    // first, and a full disk can leave that copy behind.
    const size_t Rest = Digits + 16;
    // Rest is just past the hex digits. The name either ends there or goes on with '.' and at
    // least one decimal digit, as in "...abcdef.12"; a bare trailing '.' is refused.
    return Name.size() == Rest || (Name.size() > Rest + 1 && Name[Rest] == '.' &&
                                   Name.find_first_not_of("0123456789", Rest + 1) == std::string::npos);
}

// The final return covers values outside the four enumerators.
const char *PlanStateText(TPlanState State) {
    switch (State) {
    case TPlanState::Upload:
        return "upload";
    case TPlanState::Unchanged:
        return "unchanged";
    case TPlanState::NotUnderRoot:
        return "not under URLRoot";
    case TPlanState::LocalMissing:
        return "local copy missing";
    }
    return "";
}

std::size_t TPublishPlan::Count(TPlanState State) const {
    std::size_t N = 0;
    for (const TPlanItem &Item : Items)
        N += Item.State == State ? 1 : 0;
    return N;
}

// Only a '%' followed by two hex digits is decoded, so "100%" and "%zz" stay as they are; "%2F"
// becomes a '/' and "%00" a NUL byte.
std::string DecodedURLText(const std::string &Text) {
    std::string Out;
    Out.reserve(Text.size());
    for (size_t I = 0; I < Text.size(); ++I) {
        if (Text[I] == '%' && I + 2 < Text.size() && HexValue(Text[I + 1]) >= 0 &&
            HexValue(Text[I + 2]) >= 0) {
            Out += static_cast<char>(HexValue(Text[I + 1]) * 16 + HexValue(Text[I + 2]));
            I += 2;
        } else {
            Out += Text[I];
        }
    }
    return Out;
}

std::string EncodedURLPath(const std::string &Path) {
    static const char Digits[] = "0123456789ABCDEF";
    std::string Out;
    for (size_t I = 0; I < Path.size(); ++I) {
        const unsigned char C = static_cast<unsigned char>(Path[I]);
        // A valid %XX stays as it is, so an already encoded path is not encoded twice, while a
        // stray '%' becomes "%25": "a b%20c" gives "a%20b%20c". The unsigned byte keeps UTF-8
        // bytes of 0x80 and above away from isalnum as negatives, so they are escaped.
        const bool Escape =
            C == '%' && I + 2 < Path.size() && HexValue(Path[I + 1]) >= 0 && HexValue(Path[I + 2]) >= 0;
        if (Escape || std::isalnum(C) ||
            std::string("/-._~!$&'()*+,;=:@").find(static_cast<char>(C)) != std::string::npos) {
            Out += static_cast<char>(C);
        } else {
            Out += '%';
            Out += Digits[C >> 4];
            Out += Digits[C & 15];
        }
    }
    return Out;
}

// The prefix match is byte for byte and case-sensitive, and URL must be longer than URLRoot.
// Relative is written before the query and segment checks, so it may hold a value even when false
// is returned.
bool PathUnderRoot(const std::string &URL, const std::string &URLRoot, std::string &Relative) {
    if (URLRoot.empty() || URL.size() <= URLRoot.size() || URL.compare(0, URLRoot.size(), URLRoot) != 0)
        return false;
    Relative = URL.substr(URLRoot.size());
    if (Relative.find_first_of("?#") != std::string::npos) return false;
    const std::string Decoded = DecodedURLText(Relative);
    size_t Start = 0;
    for (;;) {
        const size_t Slash = Decoded.find('/', Start);
        if (!PlainSegment(Decoded.substr(Start, Slash == std::string::npos ? Slash : Slash - Start)))
            return false;
        if (Slash == std::string::npos) return true;
        Start = Slash + 1;
    }
}

TPublishPlan MakePublishPlan(const std::vector<TRepositoryEntry> &Entries, const std::string &RepositoryFile,
                             const std::string &URLRoot, const TPublishTargets &Targets,
                             const TPublishRecord &Record, const TListingSource &Listing) {
    TPublishPlan Plan;
    // Credentials are stripped from the scripts URL, so no item URL, and no record key built from
    // one, holds them.
    const std::string ScriptsURL = WithSlash(ShownURL(Targets.ScriptsURL));
    std::unordered_set<std::string> Seen;
    for (const TRepositoryEntry &Entry : Entries) {
        std::string Relative;
        const bool Under = PathUnderRoot(Entry.URL, URLRoot, Relative);
        // An entry outside URLRoot keeps its own URL, encoded, for display only.
        TPlanItem Item = MakeItem(Entry.Title, Entry.LocalFile,
                                  Under ? ScriptsURL + EncodedURLPath(Relative) : EncodedURLPath(Entry.URL));
        // Only entries that pass both checks reach Seen, and encoded URLs are compared, so "a b"
        // and "a%20b" name the same file; the first such entry wins.
        if (!Under)
            Item.State = TPlanState::NotUnderRoot;
        else if (!DocumentFiles::FileExists(Entry.LocalFile))
            Item.State = TPlanState::LocalMissing;
        else if (!Seen.insert(Item.URL).second)
            continue; // another entry names the same file
        Plan.Items.push_back(std::move(Item));
    }
    // The repository file is added in the Upload state without the existence check the scripts
    // get.
    Plan.Items.push_back(MakeItem(DocumentFiles::FileNamePart(RepositoryFile), RepositoryFile,
                                  ShownURL(Targets.RepositoryURL)));
    Plan.Items.back().Repository = true;

    // Listing is called once per distinct folder of Upload items only. A folder's leftovers are
    // collected when it is first listed, so each appears once, as an encoded URL in that folder.
    std::unordered_map<std::string, TRemoteListing> Listings;
    for (TPlanItem &Item : Plan.Items) {
        if (Item.State != TPlanState::Upload) continue;
        auto It = Listings.find(Item.FolderURL);
        if (It == Listings.end()) {
            It = Listings.emplace(Item.FolderURL, Listing(Item.FolderURL)).first;
            for (const auto &File : It->second.Sizes)
                if (IsUploadTempName(File.first))
                    Plan.Leftovers.push_back(Item.FolderURL + EncodedURLPath(File.first));
        }
        Compare(Item, Record, It->second);
    }
    return Plan;
}
