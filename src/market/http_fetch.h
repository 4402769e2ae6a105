#pragma once

#include <chrono>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>

// The program's lighter request: the body as bytes, nothing reported on failure. Used by the
// detail quote (with its Referer line) and the connectivity probe. Texts are UTF-8 here and
// GBK on the wire; out-values are written when their pointer is set and cleared first.
// Every member has an initializer, so a caller names only what it sets: {.headers = "..."}.
struct HttpFetchOptions {
    int method = 0; // see methodName
    std::string bodyText{};
    // Whether cookies are given at all matters: given, they are sent and merged into
    // cookiesOut.
    std::optional<std::string> cookies{};
    std::string* cookiesOut = nullptr;
    std::string headers{};             // extra lines separated by CRLF
    std::string* headersOut = nullptr; // only a header block of at most 5000 bytes
    bool noRedirect = false;
    std::string bodyBytes{}; // sent instead of bodyText when not empty
    std::string proxy{};     // "host:port"
    bool mergeCookies = true;
    bool addDefaultHeaders = true;
    bool normalizeHeaderNames = true;
    bool socksProxy = false;
    std::stop_token stop{}; // a stop request ends the request as a failure within a second
    // The caller's own time limit (a query's, a probe's): the request fails when it comes,
    // whatever is left of its 30 s time-out.
    std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::time_point::max();
};

// The response body; empty when the request fails or the body breaks off. Never throws.
std::string httpFetch(std::string_view url, const HttpFetchOptions& options = {});

// The header lines httpFetch sends besides its agent: the caller's, then Accept, a Referer
// naming the URL itself, Accept-Language and, for a POST, the form Content-Type, each unless
// the caller's text names it; then the Cookie line.
std::string fetchHeaderBlock(std::string_view url, const HttpFetchOptions& options);

// The agent of the request: the caller's User-Agent line when there is one, else an old
// Internet Explorer's.
std::string fetchAgent(std::string_view callerHeaders);

// The parts of a URL as the request uses them. The host is lower-cased and without its port
// unless asked for; the port is the URL's own, else 443 for https and 80 otherwise; the path
// keeps its case and query and is "/" when the URL has none.
std::string urlHost(std::string_view url, bool withPort = false);
int urlPort(std::string_view url);
std::string urlPath(std::string_view url);
