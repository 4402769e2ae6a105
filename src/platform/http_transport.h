#pragma once

#include <chrono>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

// One HTTP/1.1 exchange on libcurl, one handle per call, sending exactly the header lines it is
// given: libcurl adds only Host, Content-Length for a body, the agent when the lines carry
// none, and Authorization/Proxy-Authorization for credentials. (The CONNECT that opens an
// https tunnel through a proxy is libcurl's own.)

// The steps of an exchange in the order they happen; a failed exchange names the one it
// failed at, so the caller can tell a refused connection from a server that never answered.
enum class HttpStep {
    Platform,   // the library could not be initialised
    Url,        // the URL is not an http or https URL
    Session,    // no handle, or the proxy could not be set
    Connection, // the address could not be set
    Request,    // the method or body could not be set
    Timeouts,
    Credentials, // server or proxy user and password
    CertificateTolerance,
    RedirectSwitch,
    Headers,   // a header line is malformed or could not be added
    Sending,   // resolving, connecting, the TLS handshake or writing the request
    Receiving, // the request went out but no complete response header came back
    Reading,   // the response header came, the body broke off or grew too large
};

enum class ProxyKind { Http, Socks };

struct HttpTransfer {
    std::string url;
    std::string method = "GET";
    std::vector<std::string> headerLines;
    // Sent with its Content-Length when present, even when empty (a POST of nothing).
    std::optional<std::string> body;
    // Sent only when headerLines carry no User-Agent line of their own.
    std::string userAgent;
    std::string user;
    std::string password;
    std::string proxy;
    ProxyKind proxyKind = ProxyKind::Http;
    std::string proxyUser;
    std::string proxyPassword;
    // Resolving and connecting, and every wait for the peer while sending or receiving; also
    // the whole exchange, redirects included, so a peer that trickles a byte now and then
    // cannot hold it longer than one time-out in all.
    std::chrono::milliseconds phaseTimeout{30000};
    // When the caller's own time is up (a query's or a probe's), whatever is left of the time-out.
    std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::time_point::max();
    bool followRedirects = true;
    // A stop request ends the exchange within about a second, as a failure at its current step.
    std::stop_token stop{};
};

struct HttpExchange {
    std::optional<HttpStep> failedAt;
    // The raw header block of the last response (status line to the empty line), when one
    // arrived whole.
    std::string headerBlock;
    std::string body;
};

// Certificate errors are tolerated, no cookie is stored, and proxies come only from the
// transfer, never from the environment.
HttpExchange performHttp(const HttpTransfer& transfer);

// A plain GET on a connection kept per thread between calls, bounded to a few seconds in all
// (and to the deadline, when that comes first) so a stalled or trickling server cannot hold the
// caller for long. The body of a 2xx answer, else nothing. Safe to call from several threads
// at once. A stop request ends it as a failure.
std::optional<std::string> downloadBytes(
    const std::string& url, const std::string& userAgent, std::stop_token stop = {},
    std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::time_point::max());
