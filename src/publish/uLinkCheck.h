// Checks download URLs: a HEAD request each (a GET of the first byte where HEAD is refused), many
// at once with a limit per host, redirects followed up to a limit, a time limit per request.
#pragma once

#include <functional>
#include <string>
#include <vector>

struct TLinkCheckSettings {
    long MaxConnections = 32; // at once in all
    long MaxPerHost = 6;      // at once to one host
    long TimeoutSeconds = 15; // per request, redirects included
    long MaxRedirects = 10;
    std::string CAFile; // trusted certificates for TLS; empty: the system's
    // Asked at least every 100 ms; true stops the check with the requests in flight left out.
    std::function<bool()> Cancelled;
};

struct TLinkResult {
    std::string URL; // as given
    bool Broken = false;
    long Status = 0;    // the last HTTP status, 0 when none came
    std::string Reason; // why it is broken: "HTTP 404", "timed out", ...
};

// The result of each distinct URL of URLs, in the order of their first appearance. Done is told
// of each result as it comes; its returning false stops the check (the results so far are
// returned, the rest left out).
std::vector<TLinkResult> CheckLinks(const std::vector<std::string> &URLs, const TLinkCheckSettings &Settings,
                                    const std::function<bool(const TLinkResult &Result)> &Done = {});
