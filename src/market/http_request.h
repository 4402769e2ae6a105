#pragma once

#include <chrono>
#include <stop_token>
#include <string>
#include <string_view>

// The program's configurable request: a text body back, decoded by the charset the page
// declares, and a numbered error text when it fails. Texts are UTF-8 here and GBK on the wire.
// Out-values are written when their pointer is set; each call clears them first.
// Every member has an initializer, so a caller names only what it sets: {.headers = "..."}.
struct HttpRequestOptions {
    int method = 0; // see methodName
    std::string bodyText{};
    std::string cookies{}; // "a=1; b=2", sent as given; nothing is remembered between calls
    std::string* cookiesOut = nullptr;
    std::string headers{}; // extra lines separated by CRLF
    std::string* headersOut = nullptr;
    bool noRedirect = false;
    std::string user{}; // basic credentials, used when both user and password are given
    std::string password{};
    std::string proxy{}; // "host:port"
    std::string proxyUser{};
    std::string proxyPassword{};
    int timeoutSeconds = 0; // for each wait and for the whole request; 0 or less means 30
    std::string* locationOut = nullptr;
    std::string* statusOut = nullptr; // "200 OK", "404 Not Found" or the error text
    std::string* bodyBytesOut = nullptr;
    bool mergeCookies = true; // merge `cookies` into cookiesOut
    bool addDefaultHeaders = true;
    std::string bodyBytes{}; // sent instead of bodyText when not empty
    bool normalizeHeaderNames = true;
    std::stop_token stop{}; // a stop request ends the request as a failure within a second
    // The caller's own time limit (a query's): the request fails when it comes, whatever is left
    // of its time-out.
    std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::time_point::max();
};

// The body as UTF-8 text; empty on failure, with statusOut saying which step failed. Never
// throws. A body that breaks off after the response header is a failure too: what came is
// left in bodyBytesOut.
std::string httpRequest(std::string_view url, const HttpRequestOptions& options = {});

// A plain GET: the body of a 2xx answer, or empty bytes on any failure. Waits at most 5 s for
// the connection and 10 s in all, and not past the deadline. Safe to call from several threads
// at once.
std::string httpGetBytes(
    std::string_view url, std::stop_token stop = {},
    std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::time_point::max());

// The header lines httpRequest sends: the caller's, then the defaults the caller's text does
// not already name, then the Cookie line.
std::string requestHeaderBlock(const HttpRequestOptions& options);

// Page bytes as UTF-8 text: GBK unless a meta tag in the first 1024 bytes declares another
// charset the converter knows.
std::string decodePageText(std::string_view bodyBytes);
