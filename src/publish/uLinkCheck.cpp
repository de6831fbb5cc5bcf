/*
 * Checks a list of URLs for broken links in parallel with the libcurl multi interface. CheckLinks
 * drops repeated URLs and starts requests within a bounded window. For each finished transfer it
 * records the status and a failure reason. When a HEAD is answered 405 or 501 it asks once more
 * with a one-byte ranged GET. Each finished result goes to Done, whose false stops the run as
 * Cancelled does; only finished results are returned, in first-seen order.
 */
#include "uLinkCheck.h"

#include "uPublishTargets.h"

#include <curl/curl.h>

#include <memory>
#include <unordered_set>

namespace {

// Returning the full size tells libcurl the body was consumed, so transfers continue while the
// body is thrown away; returning less would abort them.
size_t Discard(char *, size_t Size, size_t Count, void *) {
    return Size * Count;
}

// One request in flight.
struct TProbe {
    std::size_t Index = 0; // into the results
    bool Ranged = false;   // a GET of the first byte after HEAD was refused
    // libcurl writes a failure message here, so the probe must outlive its handle.
    char ErrorText[CURL_ERROR_SIZE] = {};
};

CURL *NewRequest(const std::string &URL, TProbe &Probe, const TLinkCheckSettings &Settings) {
    CURL *Curl = curl_easy_init();
    if (Curl == nullptr) return nullptr;
    curl_easy_setopt(Curl, CURLOPT_URL, URL.c_str());
    // The probe pointer is read back on completion to find the result index and the retry state.
    curl_easy_setopt(Curl, CURLOPT_PRIVATE, &Probe);
    curl_easy_setopt(Curl, CURLOPT_ERRORBUFFER, Probe.ErrorText);
    curl_easy_setopt(Curl, CURLOPT_NOSIGNAL, 1L);
    // Requests may use these four protocols, but redirects may lead only to http or https.
    curl_easy_setopt(Curl, CURLOPT_PROTOCOLS_STR, "http,https,ftp,ftps");
    curl_easy_setopt(Curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(Curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(Curl, CURLOPT_MAXREDIRS, Settings.MaxRedirects);
    curl_easy_setopt(Curl, CURLOPT_TIMEOUT, Settings.TimeoutSeconds);
    curl_easy_setopt(Curl, CURLOPT_WRITEFUNCTION, &Discard);
    curl_easy_setopt(Curl, CURLOPT_USERAGENT, "zel-editor link check");
    if (!Settings.CAFile.empty()) curl_easy_setopt(Curl, CURLOPT_CAINFO, Settings.CAFile.c_str());
    // The retry asks for just the first byte instead of a bodiless HEAD.
    if (Probe.Ranged)
        curl_easy_setopt(Curl, CURLOPT_RANGE, "0-0");
    else
        curl_easy_setopt(Curl, CURLOPT_NOBODY, 1L);
    return Curl;
}

// Whether a HEAD answered with Status is worth asking again with a GET.
bool HeadRefused(long Status) {
    return Status == 405 || Status == 501;
}

} // namespace

std::vector<TLinkResult> CheckLinks(const std::vector<std::string> &URLs, const TLinkCheckSettings &Settings,
                                    const std::function<bool(const TLinkResult &Result)> &Done) {
    // Initialised once per process through static local initialisation; its result is not checked.
    static const CURLcode Initialised = curl_global_init(CURL_GLOBAL_DEFAULT);
    (void)Initialised;
    std::vector<TLinkResult> Results;
    std::unordered_set<std::string> Seen;
    for (const std::string &URL : URLs)
        if (Seen.insert(URL).second) Results.push_back({URL, false, 0, ""});
    // Each probe is heap-held so its address stays fixed while libcurl points at it, including
    // through a retry.
    std::vector<std::unique_ptr<TProbe>> Probes(Results.size());
    std::vector<bool> Finished(Results.size(), false);

    CURLM *Multi = curl_multi_init();
    curl_multi_setopt(Multi, CURLMOPT_MAX_HOST_CONNECTIONS, Settings.MaxPerHost);
    curl_multi_setopt(Multi, CURLMOPT_MAX_TOTAL_CONNECTIONS, Settings.MaxConnections);
    // libcurl queues what the limits hold back; a bounded window keeps that queue short.
    const std::size_t Window = static_cast<std::size_t>(Settings.MaxConnections) * 4;
    std::size_t Next = 0, Running = 0;
    std::unordered_set<CURL *> InFlight;
    bool Stop = false;
    // A request that cannot start is marked broken and finished at once and reported through Done
    // like any other.
    auto Start = [&](TProbe &Probe) {
        CURL *Curl = NewRequest(Results[Probe.Index].URL, Probe, Settings);
        if (Curl != nullptr && curl_multi_add_handle(Multi, Curl) == CURLM_OK) {
            ++Running;
            InFlight.insert(Curl);
            return;
        }
        if (Curl) curl_easy_cleanup(Curl);
        Results[Probe.Index].Broken = true;
        Results[Probe.Index].Reason = "cannot start the request";
        Finished[Probe.Index] = true;
        if (Done && !Done(Results[Probe.Index])) Stop = true;
    };
    while (!Stop && (Next < Results.size() || Running > 0)) {
        while (!Stop && Next < Results.size() && Running < Window) {
            Probes[Next] = std::make_unique<TProbe>();
            Probes[Next]->Index = Next;
            Start(*Probes[Next++]);
        }
        int Active = 0;
        curl_multi_perform(Multi, &Active);
        int Left = 0;
        while (CURLMsg *Message = curl_multi_info_read(Multi, &Left)) {
            if (Message->msg != CURLMSG_DONE) continue;
            CURL *Curl = Message->easy_handle;
            const CURLcode Code = Message->data.result;
            TProbe *Probe = nullptr;
            // CURLINFO_PRIVATE hands back a char pointer, hence the cast to reach the probe.
            curl_easy_getinfo(Curl, CURLINFO_PRIVATE, reinterpret_cast<char **>(&Probe));
            long Status = 0;
            curl_easy_getinfo(Curl, CURLINFO_RESPONSE_CODE, &Status);
            // The handle is removed and freed before any retry; a retry builds a fresh handle for
            // the same probe.
            curl_multi_remove_handle(Multi, Curl);
            curl_easy_cleanup(Curl);
            InFlight.erase(Curl);
            --Running;
            TLinkResult &Result = Results[Probe->Index];
            // Status is stored even on failure and stays 0 when no response arrived.
            Result.Status = Status;
            // Ranged is set before restarting, so each URL is retried at most once; continue skips
            // Finished and Done, so the URL is reported only once.
            if (Code == CURLE_OK && !Probe->Ranged && HeadRefused(Status)) {
                Probe->Ranged = true;
                Start(*Probe);
                continue;
            }
            // Checked in order: timeout, too many redirects, other libcurl errors, then HTTP 400
            // and above; any other outcome leaves Broken false.
            if (Code == CURLE_OPERATION_TIMEDOUT) {
                Result.Broken = true;
                Result.Reason = "timed out after " + std::to_string(Settings.TimeoutSeconds) + " s";
            } else if (Code == CURLE_TOO_MANY_REDIRECTS) {
                Result.Broken = true;
                Result.Reason = "more than " + std::to_string(Settings.MaxRedirects) + " redirects";
            } else if (Code != CURLE_OK) {
                Result.Broken = true;
                Result.Reason = Probe->ErrorText[0] ? Probe->ErrorText : curl_easy_strerror(Code);
            } else if (Status >= 400) {
                Result.Broken = true;
                Result.Reason = "HTTP " + std::to_string(Status);
            }
            Finished[Probe->Index] = true;
            if (Done && !Done(Result)) Stop = true;
        }
        // Cancelled is polled once per round, so stopping can wait for the current perform plus a
        // poll of up to 100 ms.
        if (Settings.Cancelled && Settings.Cancelled()) Stop = true;
        if (!Stop && Running > 0) curl_multi_poll(Multi, nullptr, 0, 100, nullptr);
    }
    // Only when stopped early are handles left; they are freed here and their results are not
    // returned.
    for (CURL *Curl : InFlight) {
        curl_multi_remove_handle(Multi, Curl);
        curl_easy_cleanup(Curl);
    }
    curl_multi_cleanup(Multi);
    std::vector<TLinkResult> Kept;
    // URLs that were never started or were still in flight are left out.
    for (std::size_t I = 0; I < Results.size(); ++I)
        if (Finished[I]) Kept.push_back(std::move(Results[I]));
    return Kept;
}
