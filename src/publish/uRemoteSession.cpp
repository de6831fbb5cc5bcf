/*
 * Runs every remote operation over one libcurl easy handle held in TState. Each request starts
 * with Prepare, which resets the handle and sets connection, TLS, SSH and callback options, then
 * runs through Perform, TryPerform or RunCommands; failures become TPublishError, THostKeyError or
 * TPublishCancelled. An upload writes to a temporary name and then puts it in place: FTP renames
 * with commands after the transfer, WebDAV with MOVE, and SFTP with renames that step an old file
 * aside. A failure removes the temporary file. Listings come from a WebDAV PROPFIND or a long
 * directory listing.
 */
#include "uRemoteSession.h"

#include "ShellHelpers.h"
#include "uDocumentFiles.h"
#include "uSha256.h"

#include <cctype>
#include <curl/curl.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <sstream>
#include <system_error>
#include <vector>

namespace {

// Set on every request through CURLOPT_PROTOCOLS_STR, so libcurl refuses any other scheme.
const char *const AllowedProtocols = "sftp,ftp,ftps,http,https";

// Name (".ssh/known_hosts") in the user's home folder, $HOME; empty when HOME is unset.
std::string HomeFile(const std::string &Name) {
    // An unset HOME gives an empty path, which KnownHosts and KeyFile pass on.
    const std::string Home = EnvironmentText("HOME");
    return Home.empty() ? std::string() : ShellHelpers::AddBackslash(Home) + Name;
}

// Two 32-bit random values, 8 lowercase hex digits each. The 16 characters plus the NUL fill Text,
// and this is the form IsUploadTempName accepts.
std::string RandomSuffix() {
    std::random_device Random;
    char Text[17];
    std::snprintf(Text, sizeof Text, "%08x%08x", Random(), Random());
    return Text;
}

// An argument of a libcurl SFTP quote command: in double quotes, with '"' and '\' escaped.
std::string QuotedArgument(const std::string &Text) {
    // For a"b the result is "a\"b", quotes included.
    std::string Out = "\"";
    for (char C : Text) {
        if (C == '"' || C == '\\') Out += '\\';
        Out += C;
    }
    return Out + '"';
}

// The decoded path of URL: from the first '/' after the authority.
std::string URLPathOf(const std::string &URL) {
    const size_t Scheme = URL.find("://");
    const size_t Slash = URL.find('/', Scheme == std::string::npos ? 0 : Scheme + 3);
    return Slash == std::string::npos ? "/" : DecodedURLText(URL.substr(Slash));
}

// The last word of a ls -l line is the name; files only ('-' type), links and folders skipped.
void ParseLongListing(const std::string &Text, TRemoteListing &Listing) {
    std::istringstream Lines(Text);
    std::string Line;
    while (std::getline(Lines, Line)) {
        // Servers that end lines with CR LF leave the CR behind getline.
        if (!Line.empty() && Line.back() == '\r') Line.pop_back();
        if (Line.empty() || Line[0] != '-') continue;
        std::istringstream Words(Line);
        std::string Word, Size;
        // Eight words are read: permissions, links, owner, group, size (the fifth), month, day,
        // and time or year. The rest of the line, spaces included, is the name, so "-rw-r--r-- 1 u
        // g 1234 Jan 1 12:00 a b.txt" gives Sizes["a b.txt"] = 1234.
        for (int I = 0; I < 8 && Words >> Word; ++I)
            if (I == 4) Size = Word;
        std::string Name;
        std::getline(Words >> std::ws, Name);
        // A line with fewer words leaves Name empty and is skipped, as is a size that is not all
        // digits, so stoull sees only digits.
        if (Name.empty() || Size.find_first_not_of("0123456789") != std::string::npos || Size.empty())
            continue;
        Listing.Sizes[Name] = std::stoull(Size);
    }
}

// The text of the first element named Local (any namespace prefix) in Xml from From on, or false.
bool ElementText(const std::string &Xml, const std::string &Local, size_t From, size_t To,
                 std::string &Text) {
    // The search stays within [From, To). A tag whose '>' lies past To ends the search with false,
    // and so does a closing "</" that lies past To.
    for (size_t At = Xml.find('<', From); At != std::string::npos && At < To; At = Xml.find('<', At + 1)) {
        const size_t Close = Xml.find('>', At);
        if (Close == std::string::npos || Close > To) return false;
        std::string Name = Xml.substr(At + 1, Close - At - 1);
        // Closing tags and empty ones such as <getcontentlength/> hold no text. Attributes are cut
        // from the name and any prefix is dropped, so "D:href" matches "href".
        if (Name.empty() || Name[0] == '/' || Name.back() == '/') continue;
        Name = Name.substr(0, Name.find_first_of(" \t\r\n"));
        const size_t Colon = Name.find(':');
        if ((Colon == std::string::npos ? Name : Name.substr(Colon + 1)) != Local) continue;
        const size_t End = Xml.find("</", Close);
        if (End == std::string::npos || End > To) return false;
        // The text runs to the next "</", which is the element's own end when the element holds no
        // child elements.
        Text = Xml.substr(Close + 1, End - Close - 1);
        return true;
    }
    return false;
}

// A WebDAV multistatus answer: each response's href and content length.
void ParsePropfind(const std::string &Xml, TRemoteListing &Listing) {
    std::string Unused;
    size_t From = 0;
    for (;;) {
        // "response>" ends both the opening and the closing tag of each response. The windows
        // between successive matches therefore alternate between gaps and response bodies, and
        // only a body holds an href and a length. 9 is the length of "response>".
        const size_t End = Xml.find("response>", From);
        if (End == std::string::npos) return;
        std::string Href, Length;
        if (ElementText(Xml, "href", From, End, Href) &&
            ElementText(Xml, "getcontentlength", From, End, Length) && !Href.empty() && Href.back() != '/' &&
            !Length.empty() && Length.find_first_not_of("0123456789") == std::string::npos) {
            // Hrefs ending in '/' (collections, the listed folder among them) were skipped above.
            // A file is keyed by the last segment of its decoded href.
            Href = DecodedURLText(Href);
            Listing.Sizes[Href.substr(Href.rfind('/') + 1)] = std::stoull(Length);
        }
        From = End + 9;
    }
}

// libcurl write callback; returning fewer bytes than given would make libcurl abort the transfer.
size_t AppendText(char *Data, size_t Size, size_t Count, void *Text) {
    static_cast<std::string *>(Text)->append(Data, Size * Count);
    return Size * Count;
}

// Replaces libcurl's default of writing response bodies to standard output.
size_t Discard(char *, size_t Size, size_t Count, void *) {
    return Size * Count;
}

// The names ssh-keyscan's -t option takes. An unknown type gives an empty text, which leaves -t
// out of the suggested command.
const char *KeyTypeName(curl_khtype Type) {
    switch (Type) {
    case CURLKHTYPE_RSA:
    case CURLKHTYPE_RSA1:
        return "rsa";
    case CURLKHTYPE_DSS:
        return "dsa";
    case CURLKHTYPE_ECDSA:
        return "ecdsa";
    case CURLKHTYPE_ED25519:
        return "ed25519";
    default:
        return "";
    }
}

// A list of libcurl strings, freed with its owner.
struct TCommands {
    // The list must stay alive until the request that uses it has run; the destructor frees it.
    curl_slist *List = nullptr;
    TCommands(std::initializer_list<std::string> Lines) {
        for (const std::string &Line : Lines)
            List = curl_slist_append(List, Line.c_str());
    }
    ~TCommands() { curl_slist_free_all(List); }
};

} // namespace

// Holds the easy handle, the settings, and the per-request fields that Prepare clears and the
// callbacks fill; the callbacks get a pointer to it as their data.
struct TRemoteSession::TState {
    TConnectionSettings Settings;
    CURL *Curl = nullptr;
    char ErrorText[CURL_ERROR_SIZE] = {};
    std::string RefusedReply;   // an FTP server's last reply of refusal (4xx or 5xx) to this request
    std::string HostKeyProblem; // why the last host key was refused
    bool HostKeyChanged = false;
    std::string HostKeyType; // as the key blob names it: "ssh-ed25519", ...
    std::string HostKeyFingerprint, HostKeyLine;
    std::string URL;     // of the request being made
    std::string CurlURL; // URL as libcurl is given it
    const TTransferProgress *Progress = nullptr;
    bool Cancelled = false;

    // libcurl's known-hosts callback. A match is accepted; anything else is rejected after its
    // details are kept for Raise, Reason and THostKeyError.
    static int CheckHostKey(CURL *, const curl_khkey *, const curl_khkey *Found, curl_khmatch Match,
                            void *Self) {
        auto *S = static_cast<TState *>(Self);
        if (Match == CURLKHMATCH_OK) return CURLKHSTAT_FINE;
        std::string Fingerprint = "(unknown)", Blob64, Type = Found ? KeyTypeName(Found->keytype) : "";
        // The fingerprint is "SHA256:" and the unpadded base64 of the blob's SHA-256. When len is
        // 0, libcurl passes the key as zero-terminated base64 text, which is kept as it stands but
        // yields no type.
        if (Found != nullptr && Found->len > 0) {
            const auto *Key = reinterpret_cast<const std::uint8_t *>(Found->key);
            TSha256 Hash;
            Hash.Update(Found->key, Found->len);
            const auto Digest = Hash.Final();
            Fingerprint = "SHA256:" + UnpaddedBase64(Digest.data(), Digest.size());
            Blob64 = Base64(Key, Found->len);
            // The blob starts with its type name as the known_hosts file spells it.
            if (Found->len >= 4) {
                // The blob's first four bytes are the big-endian length of the type name that
                // follows, e.g. 11 for "ssh-ed25519". The bound keeps the copy inside the blob.
                const std::size_t Length = std::size_t(Key[0]) << 24 | std::size_t(Key[1]) << 16 |
                                           std::size_t(Key[2]) << 8 | std::size_t(Key[3]);
                if (Length > 0 && Length <= Found->len - 4) S->HostKeyType.assign(Found->key + 4, Length);
            }
        } else if (Found != nullptr) {
            Blob64 = Found->key;
        }
        const ShellHelpers::TURLParts Parts = ShellHelpers::SplitURL(S->URL);
        const std::string Port = Parts.Port.empty() ? "22" : Parts.Port;
        S->HostKeyChanged = Match == CURLKHMATCH_MISMATCH;
        S->HostKeyFingerprint = Fingerprint;
        // The known_hosts line is "host type blob" on port 22 and "[host]:2222 type blob" on port
        // 2222. It is empty when the type or the blob is unknown, and TrustHostKey refuses an
        // empty line.
        S->HostKeyLine = Blob64.empty() || S->HostKeyType.empty()
                             ? std::string()
                             : (Port == "22" ? Parts.Host : "[" + Parts.Host + "]:" + Port) + " " +
                                   S->HostKeyType + " " + Blob64;
        // A changed key and an unknown one get different messages; only the message for an unknown
        // key suggests a command that adds it.
        if (S->HostKeyChanged) {
            S->HostKeyProblem = "the SSH host key of " + Parts.Host + " port " + Port +
                                " does not match the one in " + S->KnownHosts() + " (the server offers " +
                                Type + " key " + Fingerprint +
                                "); someone may be intercepting the connection, or the server's key was "
                                "replaced: refused";
        } else {
            S->HostKeyProblem = "the SSH host " + Parts.Host + " port " + Port + " is not in " +
                                S->KnownHosts() + "; its " + Type + " key fingerprint is " + Fingerprint +
                                ". If that is the server's key, add it with: ssh-keyscan -p " + Port +
                                (*Type.c_str() ? " -t " + Type : std::string()) + " " + Parts.Host + " >> " +
                                S->KnownHosts();
        }
        return CURLKHSTAT_REJECT;
    }

    // The error of a failed request to RequestURL: a THostKeyError when the host key was refused.
    [[noreturn]] void Raise(const std::string &RequestURL, CURLcode Code) const {
        // Reason puts a host key problem before libcurl's text, and such a problem makes the error
        // a THostKeyError.
        const std::string Text = ShownURL(RequestURL) + ": " + Reason(Code);
        if (!HostKeyProblem.empty())
            throw THostKeyError(Text, HostKeyChanged, HostKeyFingerprint, HostKeyLine, KnownHosts());
        throw TPublishError(Text);
    }

    // Keeps an FTP server's reply of refusal, which names the server's reason; libcurl hands the
    // replies of FTP servers to the header function. No header line of HTTP starts with a digit.
    static std::size_t KeepRefusal(char *Data, std::size_t Size, std::size_t Count, void *Self) {
        std::string_view Line(Data, Size * Count);
        while (!Line.empty() && (Line.back() == '\r' || Line.back() == '\n'))
            Line.remove_suffix(1);
        // A line of at least five characters starting with 4 or 5 and two more digits, such as
        // "550 No such file", replaces the one kept before. Returning the full size accepts every
        // line.
        if (Line.size() > 4 && (Line[0] == '4' || Line[0] == '5') &&
            std::isdigit(static_cast<unsigned char>(Line[1])) &&
            std::isdigit(static_cast<unsigned char>(Line[2])))
            static_cast<TState *>(Self)->RefusedReply = Line;
        return Size * Count;
    }

    static int ReportProgress(void *Self, curl_off_t, curl_off_t, curl_off_t Total, curl_off_t Sent) {
        auto *S = static_cast<TState *>(Self);
        // Total and Sent are the upload figures. A false from the caller's function sets
        // Cancelled, and the non-zero return makes libcurl abort; Perform then raises
        // TPublishCancelled instead of a transport error.
        if (S->Progress && *S->Progress && !(*S->Progress)(std::uint64_t(Sent), std::uint64_t(Total))) {
            S->Cancelled = true;
            return 1;
        }
        return 0;
    }

    std::string KnownHosts() const {
        // Empty when no file is set and HOME is unset.
        return Settings.KnownHostsFile.empty() ? HomeFile(".ssh/known_hosts") : Settings.KnownHostsFile;
    }

    std::string KeyFile() const {
        if (!Settings.KeyFile.empty()) return Settings.KeyFile;
        // The first default key that exists, tried in this order. An empty result leaves public
        // key authentication out.
        for (const char *Name : {".ssh/id_ed25519", ".ssh/id_ecdsa", ".ssh/id_rsa"})
            if (DocumentFiles::FileExists(HomeFile(Name))) return HomeFile(Name);
        return "";
    }

    // Resets the handle for a request to URL (as shown: without credentials).
    void Prepare(const std::string &RequestURL) {
        // Resetting clears every option of the previous request (method, quote lists, callbacks,
        // headers). libcurl keeps its live connections, so consecutive requests to one server can
        // share a connection.
        curl_easy_reset(Curl);
        URL = RequestURL;
        // These fields describe only the request about to run, so an earlier failure's text cannot
        // reach this one's message.
        ErrorText[0] = '\0';
        RefusedReply.clear();
        HostKeyProblem.clear();
        HostKeyType.clear();
        Progress = nullptr;
        Cancelled = false;
        // ftps:// is FTP secured with AUTH TLS on its port, as hosting servers offer it; only port
        // 990 speaks TLS from the first byte (implicit FTPS). TLS is required either way.
        CurlURL = URL;
        if (PublishProtocol(URL) == TPublishProtocol::FTPS) {
            if (ShellHelpers::SplitURL(URL).Port != "990") CurlURL = "ftp" + URL.substr(URL.find("://"));
            curl_easy_setopt(Curl, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
        }
        curl_easy_setopt(Curl, CURLOPT_URL, CurlURL.c_str());
        curl_easy_setopt(Curl, CURLOPT_PROTOCOLS_STR, AllowedProtocols);
        curl_easy_setopt(Curl, CURLOPT_ERRORBUFFER, ErrorText);
        curl_easy_setopt(Curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(Curl, CURLOPT_CONNECTTIMEOUT, Settings.ConnectTimeoutSeconds);
        // A transfer moving under one byte per second for StallSeconds is aborted, and so is a
        // server slow to reply. No total time limit is set, so a long transfer that keeps moving
        // runs to its end.
        curl_easy_setopt(Curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(Curl, CURLOPT_LOW_SPEED_TIME, Settings.StallSeconds);
        curl_easy_setopt(Curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, Settings.StallSeconds);
        if (!Settings.User.empty()) curl_easy_setopt(Curl, CURLOPT_USERNAME, Settings.User.c_str());
        if (!Settings.Password.empty()) curl_easy_setopt(Curl, CURLOPT_PASSWORD, Settings.Password.c_str());
        if (!Settings.CAFile.empty()) curl_easy_setopt(Curl, CURLOPT_CAINFO, Settings.CAFile.c_str());
        // Peer and host name checks are on for every request; CAFile only replaces the
        // certificates they check against.
        curl_easy_setopt(Curl, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(Curl, CURLOPT_SSL_VERIFYHOST, 2L);
        // Agent, password and keyboard-interactive logins are always offered; public key login
        // only when there is a key file.
        long Auth = CURLSSH_AUTH_AGENT | CURLSSH_AUTH_PASSWORD | CURLSSH_AUTH_KEYBOARD;
        const std::string Key = KeyFile();
        if (!Key.empty()) {
            Auth |= CURLSSH_AUTH_PUBLICKEY;
            curl_easy_setopt(Curl, CURLOPT_SSH_PRIVATE_KEYFILE, Key.c_str());
            curl_easy_setopt(Curl, CURLOPT_SSH_PUBLIC_KEYFILE, ""); // derived from the private key
        }
        curl_easy_setopt(Curl, CURLOPT_SSH_AUTH_TYPES, Auth);
        curl_easy_setopt(Curl, CURLOPT_SSH_KNOWNHOSTS, KnownHosts().c_str());
        curl_easy_setopt(Curl, CURLOPT_SSH_KEYFUNCTION, &TState::CheckHostKey);
        curl_easy_setopt(Curl, CURLOPT_SSH_KEYDATA, this);
        // Bodies are dropped unless the request sets its own write function, as List does.
        curl_easy_setopt(Curl, CURLOPT_WRITEFUNCTION, &Discard);
        curl_easy_setopt(Curl, CURLOPT_HEADERFUNCTION, &TState::KeepRefusal);
        curl_easy_setopt(Curl, CURLOPT_HEADERDATA, this);
    }

    // Runs the prepared request; the HTTP status, or 0 for other protocols. Raises TPublishError
    // for a transport failure and, when Fail is set, for an HTTP status of 400 or more.
    long Perform(bool Fail = true) {
        // Cancelled is checked first, since a cancel also makes curl_easy_perform fail.
        const CURLcode Code = curl_easy_perform(Curl);
        if (Cancelled) throw TPublishCancelled();
        if (Code != CURLE_OK) Raise(URL, Code);
        long Status = 0;
        curl_easy_getinfo(Curl, CURLINFO_RESPONSE_CODE, &Status);
        // A status of 400 or more counts only for HTTP; callers pass false to examine the status
        // themselves.
        if (Fail && IsHTTP() && Status >= 400)
            throw TPublishError(ShownURL(URL) + ": the server answered HTTP " + std::to_string(Status));
        return Status;
    }

    // Like Perform, but returns the error code instead of raising for transport failures.
    CURLcode TryPerform() {
        // Still raises TPublishCancelled; every other outcome is left to the caller.
        const CURLcode Code = curl_easy_perform(Curl);
        if (Cancelled) throw TPublishCancelled();
        return Code;
    }

    std::string Reason(CURLcode Code) const {
        // A host key problem replaces libcurl's text. Otherwise the result is the generic text for
        // Code, plus the error buffer's detail when it says more, plus the FTP server's refusal.
        if (!HostKeyProblem.empty()) return HostKeyProblem;
        std::string Text = curl_easy_strerror(Code);
        if (ErrorText[0] != '\0' && Text != ErrorText) Text += " (" + std::string(ErrorText) + ")";
        if (!RefusedReply.empty()) Text += "; the server said: " + RefusedReply;
        return Text;
    }

    // A request that only runs Commands (libcurl quote commands) in FolderURL.
    CURLcode RunCommands(const std::string &FolderURL, const TCommands &Commands) {
        Prepare(FolderURL);
        // NOBODY makes the request transfer nothing, so it only sets up the session and runs the
        // commands; a command that fails makes the returned code fail.
        curl_easy_setopt(Curl, CURLOPT_NOBODY, 1L);
        curl_easy_setopt(Curl, CURLOPT_POSTQUOTE, Commands.List);
        return TryPerform();
    }

    // Creates the WebDAV collection FolderURL (ending in '/') and the missing ones above it.
    void MakeWebFolder(const std::string &FolderURL, int Depth = 0) {
        Prepare(FolderURL);
        curl_easy_setopt(Curl, CURLOPT_CUSTOMREQUEST, "MKCOL");
        // The status is examined here, so Perform is told not to raise for it.
        const long Status = Perform(false);
        if (Status == 409 && Depth < 32) {
            const size_t Root = FolderURL.find('/', FolderURL.find("://") + 3);
            const size_t Up = FolderURL.rfind('/', FolderURL.size() - 2);
            if (Up == std::string::npos || Up <= Root)
                throw TPublishError(ShownURL(FolderURL) + ": cannot create the folder");
            MakeWebFolder(FolderURL.substr(0, Up + 1), Depth + 1);
            return MakeWebFolder(FolderURL, 32);
        }
        // 405: the folder exists already.
        if (Status >= 400 && Status != 405)
            throw TPublishError(ShownURL(FolderURL) + ": the server answered HTTP " + std::to_string(Status) +
                                " when asked to create the folder");
    }

    bool IsHTTP() const {
        const TPublishProtocol P = PublishProtocol(URL);
        return P == TPublishProtocol::HTTP || P == TPublishProtocol::HTTPS;
    }
};

// Builds settings for a session: User from Targets, the password from the environment, then either
// one from the URLs when still empty; the CA file from the environment and the key file from
// Targets.
TConnectionSettings ConnectionFromEnvironment(const TPublishTargets &Targets) {
    TConnectionSettings Settings;
    Settings.User = Targets.User;
    Settings.Password = EnvironmentText(PasswordVariable);
    // Credentials written into a URL are taken from it, never sent or shown as part of it.
    for (const std::string *URL : {&Targets.ScriptsURL, &Targets.RepositoryURL}) {
        // Each field takes the first URL that has one, the scripts URL before the repository URL,
        // so the user and the password may come from different URLs.
        if (Settings.User.empty()) Settings.User = URLUser(*URL);
        if (Settings.Password.empty()) Settings.Password = URLPassword(*URL);
    }
    // The certificate file comes only from the environment.
    Settings.CAFile = EnvironmentText(CAFileVariable);
    Settings.KeyFile = Targets.KeyFile;
    return Settings;
}

TRemoteSession::TRemoteSession(TConnectionSettings Settings) : F(std::make_unique<TState>()) {
    // The function-local static runs curl_global_init once per process, before the first handle is
    // made; its result is not examined.
    static const CURLcode Initialised = curl_global_init(CURL_GLOBAL_DEFAULT);
    (void)Initialised;
    F->Settings = std::move(Settings);
    F->Curl = curl_easy_init();
    // A failed handle raises before the session can be used.
    if (F->Curl == nullptr) throw TPublishError("cannot start a network transfer (libcurl)");
}

TRemoteSession::~TRemoteSession() {
    // The handle is freed here; F frees TState after the destructor body.
    curl_easy_cleanup(F->Curl);
}

TRemoteListing TRemoteSession::List(const std::string &FolderURL) {
    TRemoteListing Listing;
    std::string Text;
    F->Prepare(FolderURL);
    curl_easy_setopt(F->Curl, CURLOPT_WRITEFUNCTION, &AppendText);
    curl_easy_setopt(F->Curl, CURLOPT_WRITEDATA, &Text);
    // A WebDAV server is asked with PROPFIND at depth 1 for content lengths only. 207 carries the
    // listing, 404 means the folder is missing, and any other status is an error.
    if (F->IsHTTP()) {
        static const char Body[] = "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
                                   "<propfind xmlns=\"DAV:\"><prop><getcontentlength/></prop></propfind>";
        curl_slist *Headers = curl_slist_append(nullptr, "Depth: 1");
        Headers = curl_slist_append(Headers, "Content-Type: application/xml");
        curl_easy_setopt(F->Curl, CURLOPT_CUSTOMREQUEST, "PROPFIND");
        curl_easy_setopt(F->Curl, CURLOPT_POSTFIELDS, Body);
        curl_easy_setopt(F->Curl, CURLOPT_HTTPHEADER, Headers);
        long Status = 0;
        // The header list is freed on both paths, since libcurl does not take ownership of it.
        try {
            Status = F->Perform(false);
        } catch (...) {
            curl_slist_free_all(Headers);
            throw;
        }
        curl_slist_free_all(Headers);
        if (Status == 404) {
            Listing.Missing = true;
            return Listing;
        }
        if (Status != 207)
            throw TPublishError(ShownURL(FolderURL) + ": the server answered HTTP " + std::to_string(Status) +
                                " to a folder listing (is WebDAV enabled there?)");
        ParsePropfind(Text, Listing);
        return Listing;
    }
    // Other protocols return a long listing of the folder URL; not found and access denied are
    // both taken as a missing folder.
    const CURLcode Code = F->TryPerform();
    if (Code == CURLE_REMOTE_FILE_NOT_FOUND || Code == CURLE_REMOTE_ACCESS_DENIED) {
        Listing.Missing = true;
        return Listing;
    }
    if (Code != CURLE_OK) F->Raise(FolderURL, Code);
    ParseLongListing(Text, Listing);
    return Listing;
}

void TRemoteSession::Upload(TPlanItem &Item, const TTransferProgress &Progress) {
    // An item Compare did not hash is hashed here. This also settles the Size sent as the upload's
    // length and the values the caller records.
    if (Item.Hash.empty()) Item.Hash = FileSha256(Item.LocalFile, Item.Size);
    const TPublishProtocol Protocol = PublishProtocol(Item.URL);
    const bool HTTP = Protocol == TPublishProtocol::HTTP || Protocol == TPublishProtocol::HTTPS;
    // Hidden where hiding works; a WebDAV server may leave names starting with '.' out of its
    // listings, and then neither a leftover nor the server's copy of it could be found again.
    const std::string Temp = (HTTP ? "" : ".") + Item.Name + UploadTempMark + RandomSuffix();
    // For "a b.txt" over SFTP the temporary name is ".a b.txt.zel-upload-" plus 16 hex digits, and
    // its URL is the folder plus the encoded name.
    const std::string TempURL = Item.FolderURL + EncodedURLPath(Temp);
    const bool SFTP = Protocol == TPublishProtocol::SFTP;
    if (Protocol == TPublishProtocol::Unsupported)
        throw TPublishError(ShownURL(Item.URL) +
                            ": not an sftp://, ftp://, ftps://, https:// or http:// URL");

    // Removes what is left of the temporary file, as far as the server lets us.
    auto DropTemp = [&]() {
        // Failures are swallowed. Prepare clears Progress, so none of these requests can be
        // cancelled either.
        try {
            if (HTTP) {
                F->Prepare(TempURL);
                curl_easy_setopt(F->Curl, CURLOPT_CUSTOMREQUEST, "DELETE");
                F->TryPerform();
                // The server's own copy of the body on its way into place (Temp + "." + digits).
                for (const auto &File : List(Item.FolderURL).Sizes)
                    if (File.first.compare(0, Temp.size() + 1, Temp + ".") == 0 &&
                        IsUploadTempName(File.first)) {
                        // List resets the handle itself. Only names that start with Temp and a '.'
                        // and pass IsUploadTempName are deleted, so no file that does not belong
                        // to this upload is touched.
                        F->Prepare(Item.FolderURL + EncodedURLPath(File.first));
                        curl_easy_setopt(F->Curl, CURLOPT_CUSTOMREQUEST, "DELETE");
                        F->TryPerform();
                    }
            } else if (SFTP) {
                // SFTP's rm needs the full decoded path.
                F->RunCommands(Item.FolderURL, {"rm " + QuotedArgument(URLPathOf(TempURL))});
            } else {
                // FTP's DELE takes the name relative to the folder the request goes to.
                F->RunCommands(Item.FolderURL, {"DELE " + Temp});
            }
        } catch (const TPublishError &) {
        }
    };

    // A WebDAV folder the listing found missing is made first. For FTP and SFTP, libcurl makes
    // missing folders itself through CURLOPT_FTP_CREATE_MISSING_DIRS.
    if (HTTP && Item.FolderMissing) F->MakeWebFolder(Item.FolderURL);
    // The file is opened before any upload request, so a local file that cannot be opened fails
    // without touching the server.
    std::FILE *File = std::fopen(std::filesystem::u8path(Item.LocalFile).c_str(), "rb");
    if (File == nullptr)
        throw TPublishError(Item.LocalFile + ": " +
                            std::error_code(errno, std::generic_category()).message());
    F->Prepare(TempURL);
    // Set after Prepare, which clears it; the pointer refers to the caller's function, which
    // outlives this call.
    F->Progress = &Progress;
    curl_easy_setopt(F->Curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(F->Curl, CURLOPT_READDATA, File);
    // The announced length is Item.Size, the size taken along with the hash.
    curl_easy_setopt(F->Curl, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(Item.Size));
    curl_easy_setopt(F->Curl, CURLOPT_FTP_CREATE_MISSING_DIRS, static_cast<long>(CURLFTP_CREATE_DIR));
    // Progress callbacks are off by default and must be switched on for ReportProgress to run.
    curl_easy_setopt(F->Curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(F->Curl, CURLOPT_XFERINFOFUNCTION, &TState::ReportProgress);
    curl_easy_setopt(F->Curl, CURLOPT_XFERINFODATA, F.get());
    // FTP renames in the same session, in the folder the upload went to.
    const TCommands FTPRename{"RNFR " + Temp, "RNTO " + Item.Name};
    // The rename runs after the upload in the same request, relative to the folder the upload went
    // to. FTPRename is declared outside the try so it lives through Perform.
    if (!HTTP && !SFTP) curl_easy_setopt(F->Curl, CURLOPT_POSTQUOTE, FTPRename.List);
    try {
        // A failed upload or rename closes the file, removes the temporary file and passes the
        // exception on unchanged, TPublishCancelled included.
        F->Perform();
    } catch (...) {
        std::fclose(File);
        DropTemp();
        throw;
    }
    std::fclose(File);

    if (HTTP) {
        F->Prepare(TempURL);
        const std::string Destination = "Destination: " + Item.URL;
        // MOVE with Overwrite: T replaces an existing file at Destination, the full target URL
        // without credentials.
        const TCommands Headers{Destination, "Overwrite: T"};
        curl_easy_setopt(F->Curl, CURLOPT_CUSTOMREQUEST, "MOVE");
        curl_easy_setopt(F->Curl, CURLOPT_HTTPHEADER, Headers.List);
        try {
            F->Perform();
        } catch (...) {
            DropTemp();
            throw;
        }
    } else if (SFTP) {
        const std::string TempPath = URLPathOf(TempURL), Path = URLPathOf(Item.URL);
        // This first attempt succeeds when no file holds the name yet.
        if (F->RunCommands(Item.FolderURL,
                           {"rename " + QuotedArgument(TempPath) + " " + QuotedArgument(Path)}) == CURLE_OK)
            return;
        // SFTP's rename never replaces a file: the old one steps aside for the moment of the swap and
        // comes back when the new one cannot take its place.
        const std::string Old = URLPathOf(Item.FolderURL) + "." + Item.Name + ".zel-old-" + RandomSuffix();
        // For "/d/a.txt" the old file steps aside to "/d/.a.txt.zel-old-" plus 16 hex digits.
        CURLcode Code =
            F->RunCommands(Item.FolderURL, {"rename " + QuotedArgument(Path) + " " + QuotedArgument(Old)});
        if (Code == CURLE_OK) {
            Code = F->RunCommands(Item.FolderURL,
                                  {"rename " + QuotedArgument(TempPath) + " " + QuotedArgument(Path)});
            if (Code == CURLE_OK) {
                // The old copy is removed as far as the server allows; the result is not checked.
                F->RunCommands(Item.FolderURL, {"rm " + QuotedArgument(Old)});
                return;
            }
            // Why is taken before the next command, because Prepare clears the error text and the
            // server reply that Reason draws on.
            const std::string Why = F->Reason(Code);
            F->RunCommands(Item.FolderURL, {"rename " + QuotedArgument(Old) + " " + QuotedArgument(Path)});
            DropTemp();
            throw TPublishError(ShownURL(Item.URL) + ": " + Why);
        }
        // The old file could not be moved aside, so nothing was replaced and only the temporary
        // file is removed.
        const std::string Why = F->Reason(Code);
        DropTemp();
        throw TPublishError(ShownURL(Item.URL) + ": " + Why);
    }
}

void TRemoteSession::RemoveLeftover(const std::string &URL) {
    const std::string Folder = URL.substr(0, URL.rfind('/') + 1);
    const std::string Name = DecodedURLText(URL.substr(Folder.size()));
    // Whatever URL is passed, only names of upload temporary files are removed.
    if (!IsUploadTempName(Name)) throw TPublishError(ShownURL(URL) + ": not a temporary file of an upload");
    const TPublishProtocol Protocol = PublishProtocol(URL);
    CURLcode Code = CURLE_OK;
    if (Protocol == TPublishProtocol::HTTP || Protocol == TPublishProtocol::HTTPS) {
        F->Prepare(URL);
        curl_easy_setopt(F->Curl, CURLOPT_CUSTOMREQUEST, "DELETE");
        // Perform raises for any HTTP status of 400 or more.
        F->Perform();
        return;
    }
    // SFTP's rm takes the full decoded path; FTP's DELE takes the decoded name relative to Folder.
    if (Protocol == TPublishProtocol::SFTP)
        Code = F->RunCommands(Folder, {"rm " + QuotedArgument(URLPathOf(URL))});
    else
        Code = F->RunCommands(Folder, {"DELE " + Name});
    if (Code != CURLE_OK) throw TPublishError(ShownURL(URL) + ": " + F->Reason(Code));
}

void TrustHostKey(const THostKeyError &Error) {
    // A changed key, or one without a known_hosts line, is never appended.
    if (Error.Changed || Error.KnownHostsLine.empty())
        throw TPublishError("the host key cannot be added to " + Error.KnownHostsFile);
    const std::filesystem::path File = std::filesystem::u8path(Error.KnownHostsFile);
    std::error_code Code;
    // A missing folder is made and limited to its owner; a failure to set the permissions is
    // ignored.
    if (File.has_parent_path() && !std::filesystem::exists(File.parent_path(), Code)) {
        std::filesystem::create_directories(File.parent_path(), Code);
        if (Code) throw std::system_error(Code, File.parent_path().u8string());
        std::filesystem::permissions(File.parent_path(), std::filesystem::perms::owner_all, Code);
    }
    // Opened for appending, so the existing lines stay.
    std::FILE *Out = std::fopen(File.c_str(), "ab");
    if (Out == nullptr) throw std::system_error(errno, std::generic_category(), Error.KnownHostsFile);
    const std::string Line = Error.KnownHostsLine + "\n";
    const bool Written = std::fwrite(Line.data(), 1, Line.size(), Out) == Line.size();
    // errno is saved after fwrite, since fclose may change it. A failed write reports the saved
    // value; a failed close reports its own.
    const int Saved = errno;
    if (std::fclose(Out) != 0 || !Written)
        throw std::system_error(Written ? errno : Saved, std::generic_category(), Error.KnownHostsFile);
}

std::vector<TConnectionCheck> TestConnection(TRemoteSession &Session, const TPublishTargets &Targets) {
    std::vector<TConnectionCheck> Checks;
    // The scripts URL is checked first; an empty URL is skipped.
    for (const std::string *URL : {&Targets.ScriptsURL, &Targets.RepositoryURL}) {
        if (URL->empty()) continue;
        const std::string Folder = URL->substr(0, URL->rfind('/') + 1);
        if (PublishProtocol(Folder) == TPublishProtocol::Unsupported)
            throw TPublishError(ShownURL(*URL) +
                                ": not an sftp://, ftp://, ftps://, https:// or http:// URL");
        bool Seen = false;
        for (const TConnectionCheck &Check : Checks)
            Seen = Seen || Check.FolderURL == ShownURL(Folder);
        if (Seen) continue;
        const TRemoteListing Listing = Session.List(ShownURL(Folder));
        // Each check records the shown folder, whether it is missing and how many files it holds.
        Checks.push_back({ShownURL(Folder), Listing.Missing, Listing.Sizes.size()});
    }
    return Checks;
}
