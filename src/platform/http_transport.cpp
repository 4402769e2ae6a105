#include "platform/http_transport.h"

#include "platform/ascii_text.h"

#include <algorithm>
#include <curl/curl.h>
#include <memory>
#include <string_view>

namespace {

// Far beyond any page, quote or chart picture the program asks for (a quote is under 1 KiB, a
// chart under 100 KiB); a reply larger than this is treated as broken instead of being allowed
// to eat the memory, which matters when a refresh has many replies under way at once.
constexpr std::size_t kMaxBodyBytes = 4 * 1024 * 1024;
constexpr long kMaxRedirects = 10;
constexpr long kDownloadConnectTimeoutMs = 5000;
constexpr long kDownloadTotalTimeoutMs = 10000;

// The time-out of a whole exchange: `limitMs`, or less when the deadline comes first. At
// least a millisecond, since 0 would mean no limit at all to libcurl.
long totalLimitMs(long limitMs, std::chrono::steady_clock::time_point deadline) {
    auto left = deadline - std::chrono::steady_clock::now();
    if (left < std::chrono::milliseconds(limitMs)) {
        return std::max<long>(
            1,
            static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(left).count()));
    }
    return limitMs;
}

bool libraryReady() {
    static const bool ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    return ready;
}

struct CurlDeleter {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
using CurlHandle = std::unique_ptr<CURL, CurlDeleter>;

struct HeaderListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using HeaderList = std::unique_ptr<curl_slist, HeaderListDeleter>;

struct UrlDeleter {
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};

template <typename T> bool setOption(CURL* handle, CURLoption option, T value) {
    return curl_easy_setopt(handle, option, value) == CURLE_OK;
}

// What the callbacks learn while the exchange runs.
struct ExchangeProgress {
    std::stop_token stop;
    bool connected = false;
    bool headerComplete = false;
    std::string headerBlock{};
    std::string body{};
};

// Each response (an interim 100 Continue, a redirect being followed, the final answer) starts
// with its status line; only the last one's header and body are kept.
std::size_t onHeaderLine(char* data, std::size_t size, std::size_t count, void* user) {
    auto* progress = static_cast<ExchangeProgress*>(user);
    std::string_view line(data, size * count);
    if (line.starts_with("HTTP/")) {
        progress->headerBlock.clear();
        progress->body.clear();
        progress->headerComplete = false;
    } else if (progress->headerComplete) {
        return line.size(); // trailers of a chunked body belong to no header block
    }
    progress->headerBlock.append(line);
    if (line == "\r\n" || line == "\n") {
        progress->headerComplete = true;
    }
    return line.size();
}

std::size_t onBodyBytes(char* data, std::size_t size, std::size_t count, void* user) {
    auto* progress = static_cast<ExchangeProgress*>(user);
    std::size_t length = size * count;
    if (progress->body.size() + length > kMaxBodyBytes) {
        return 0; // makes libcurl end the transfer with a write error
    }
    progress->body.append(data, length);
    return length;
}

// Called once the connection (and any TLS handshake) stands, just before the request goes out.
int onConnected(void* user, char*, char*, int, int) {
    static_cast<ExchangeProgress*>(user)->connected = true;
    return CURL_PREREQFUNC_OK;
}

// libcurl calls this many times a second while data flows and about once a second while it
// waits (for a name, a connection or a silent peer), so a stop request is seen within a second.
int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<ExchangeProgress*>(user)->stop.stop_requested() ? 1 : 0;
}

bool setCallbacks(CURL* handle, ExchangeProgress& progress) {
    return setOption(handle, CURLOPT_NOPROGRESS, 0L) &&
           setOption(handle, CURLOPT_XFERINFOFUNCTION, onProgress) &&
           setOption(handle, CURLOPT_XFERINFODATA, &progress) &&
           setOption(handle, CURLOPT_HEADERFUNCTION, onHeaderLine) &&
           setOption(handle, CURLOPT_HEADERDATA, &progress) &&
           setOption(handle, CURLOPT_WRITEFUNCTION, onBodyBytes) &&
           setOption(handle, CURLOPT_WRITEDATA, &progress) &&
           setOption(handle, CURLOPT_PREREQFUNCTION, onConnected) &&
           setOption(handle, CURLOPT_PREREQDATA, &progress);
}

// Options every handle of ours carries: no signals (we run on several threads), web schemes
// only (a redirect must never reach file://), and no proxy picked up from the environment.
bool setCommonOptions(CURL* handle) {
    return setOption(handle, CURLOPT_NOSIGNAL, 1L) &&
           setOption(handle, CURLOPT_PROTOCOLS_STR, "http,https") &&
           setOption(handle, CURLOPT_REDIR_PROTOCOLS_STR, "http,https") &&
           setOption(handle, CURLOPT_PROXY, "");
}

bool isHttpUrl(const std::string& url) {
    std::unique_ptr<CURLU, UrlDeleter> parts(curl_url());
    if (!parts || curl_url_set(parts.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) {
        return false;
    }
    char* scheme = nullptr;
    if (curl_url_get(parts.get(), CURLUPART_SCHEME, &scheme, 0) != CURLUE_OK) {
        return false;
    }
    bool web = std::string_view(scheme) == "http" || std::string_view(scheme) == "https";
    curl_free(scheme);
    return web;
}

std::string_view headerName(std::string_view line) {
    return trimBlanks(line.substr(0, line.find(':')));
}

// A line that would split into two on the wire, or that names nothing, is refused rather
// than sent.
bool isSendableHeaderLine(std::string_view line) {
    return line.find(':') != std::string_view::npos && !headerName(line).empty() &&
           line.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

bool hasHeader(const std::vector<std::string>& lines, std::string_view name) {
    return std::ranges::any_of(lines, [name](const std::string& line) {
        return equalIgnoringCase(headerName(line), name);
    });
}

// libcurl reads "Name:" as "drop this header"; "Name;" is how it sends one with no value.
std::string curlHeaderEntry(std::string_view line) {
    auto colon = line.find(':');
    if (trimBlanks(line.substr(colon + 1)).empty()) {
        return std::string(headerName(line)) + ";";
    }
    return std::string(line);
}

const std::string* sentBody(const HttpTransfer& transfer) {
    return transfer.method == "HEAD" || !transfer.body ? nullptr : &*transfer.body;
}

struct Setup {
    CURL* handle;
    const HttpTransfer& transfer;
    ExchangeProgress& progress;
    HeaderList& headers;
};

bool setSession(Setup& s) {
    long kind =
        s.transfer.proxyKind == ProxyKind::Socks ? CURLPROXY_SOCKS5_HOSTNAME : CURLPROXY_HTTP;
    return setCommonOptions(s.handle) && setCallbacks(s.handle, s.progress) &&
           setOption(s.handle, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1)) &&
           setOption(s.handle, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L) &&
           setOption(s.handle, CURLOPT_PROXY, s.transfer.proxy.c_str()) &&
           setOption(s.handle, CURLOPT_PROXYTYPE, kind);
}

bool setAddress(Setup& s) {
    return setOption(s.handle, CURLOPT_URL, s.transfer.url.c_str());
}

bool setMethodAndBody(Setup& s) {
    if (s.transfer.method == "HEAD") {
        return setOption(s.handle, CURLOPT_NOBODY, 1L);
    }
    const std::string* body = sentBody(s.transfer);
    bool ok = !body || (setOption(s.handle, CURLOPT_POSTFIELDS, body->data()) &&
                        setOption(s.handle, CURLOPT_POSTFIELDSIZE_LARGE,
                                  static_cast<curl_off_t>(body->size())));
    // Naming the method libcurl would pick anyway would keep it across a redirect.
    std::string_view implied = body ? "POST" : "GET";
    if (s.transfer.method != implied) {
        ok = ok && setOption(s.handle, CURLOPT_CUSTOMREQUEST, s.transfer.method.c_str());
    }
    return ok;
}

// libcurl has no receive time-out of its own; "less than a byte a second for the whole
// time-out" is the same rule for a peer that has gone quiet. A peer that sends just enough
// to pass that rule meets the limit on the whole exchange.
bool setTimeouts(Setup& s) {
    long ms = std::max<long>(1, static_cast<long>(s.transfer.phaseTimeout.count()));
    return setOption(s.handle, CURLOPT_CONNECTTIMEOUT_MS, ms) &&
           setOption(s.handle, CURLOPT_TIMEOUT_MS, totalLimitMs(ms, s.transfer.deadline)) &&
           setOption(s.handle, CURLOPT_LOW_SPEED_LIMIT, 1L) &&
           setOption(s.handle, CURLOPT_LOW_SPEED_TIME, std::max(1L, (ms + 999) / 1000));
}

bool setCredentials(Setup& s) {
    const HttpTransfer& t = s.transfer;
    bool ok = true;
    if (!t.user.empty()) {
        ok = setOption(s.handle, CURLOPT_HTTPAUTH, static_cast<unsigned long>(CURLAUTH_BASIC)) &&
             setOption(s.handle, CURLOPT_USERNAME, t.user.c_str()) &&
             setOption(s.handle, CURLOPT_PASSWORD, t.password.c_str());
    }
    if (ok && !t.proxyUser.empty()) {
        ok = setOption(s.handle, CURLOPT_PROXYAUTH, static_cast<unsigned long>(CURLAUTH_BASIC)) &&
             setOption(s.handle, CURLOPT_PROXYUSERNAME, t.proxyUser.c_str()) &&
             setOption(s.handle, CURLOPT_PROXYPASSWORD, t.proxyPassword.c_str());
    }
    return ok;
}

bool tolerateCertificateErrors(Setup& s) {
    return setOption(s.handle, CURLOPT_SSL_VERIFYPEER, 0L) &&
           setOption(s.handle, CURLOPT_SSL_VERIFYHOST, 0L);
}

bool setRedirects(Setup& s) {
    return setOption(s.handle, CURLOPT_FOLLOWLOCATION, s.transfer.followRedirects ? 1L : 0L) &&
           setOption(s.handle, CURLOPT_MAXREDIRS, kMaxRedirects);
}

bool appendHeader(HeaderList& list, const std::string& entry) {
    curl_slist* head = curl_slist_append(list.get(), entry.c_str());
    if (head == nullptr) {
        return false;
    }
    (void)list.release();
    list.reset(head);
    return true;
}

// libcurl would add its own Accept, Expect, form Content-Type and (through a proxy)
// Proxy-Connection lines; an empty entry for each keeps the request to the caller's lines.
bool setHeaders(Setup& s) {
    for (const std::string& line : s.transfer.headerLines) {
        if (!isSendableHeaderLine(line) || !appendHeader(s.headers, curlHeaderEntry(line))) {
            return false;
        }
    }
    for (std::string_view name : {"Accept", "Expect", "Content-Type", "Proxy-Connection"}) {
        if (!hasHeader(s.transfer.headerLines, name) &&
            !appendHeader(s.headers, std::string(name) + ":")) {
            return false;
        }
    }
    return setOption(s.handle, CURLOPT_HTTPHEADER, s.headers.get()) &&
           (s.transfer.userAgent.empty() ||
            setOption(s.handle, CURLOPT_USERAGENT, s.transfer.userAgent.c_str()));
}

struct SetupStep {
    HttpStep step;
    bool (*apply)(Setup&);
};

constexpr SetupStep kSetupSteps[] = {
    {HttpStep::Session, setSession},
    {HttpStep::Connection, setAddress},
    {HttpStep::Request, setMethodAndBody},
    {HttpStep::Timeouts, setTimeouts},
    {HttpStep::Credentials, setCredentials},
    {HttpStep::CertificateTolerance, tolerateCertificateErrors},
    {HttpStep::RedirectSwitch, setRedirects},
    {HttpStep::Headers, setHeaders},
};

bool uploadIncomplete(CURL* handle, const HttpTransfer& transfer) {
    const std::string* body = sentBody(transfer);
    curl_off_t uploaded = 0;
    curl_easy_getinfo(handle, CURLINFO_SIZE_UPLOAD_T, &uploaded);
    return body && uploaded < static_cast<curl_off_t>(body->size());
}

HttpStep failedStep(CURLcode code, CURL* handle, const HttpTransfer& transfer,
                    const ExchangeProgress& progress) {
    if (progress.headerComplete) {
        return HttpStep::Reading;
    }
    if (!progress.connected || code == CURLE_SEND_ERROR || uploadIncomplete(handle, transfer)) {
        return HttpStep::Sending;
    }
    return HttpStep::Receiving;
}

HttpExchange failure(HttpStep step) {
    return HttpExchange{step, {}, {}};
}

} // namespace

HttpExchange performHttp(const HttpTransfer& transfer) {
    if (!libraryReady()) {
        return failure(HttpStep::Platform);
    }
    if (!isHttpUrl(transfer.url)) {
        return failure(HttpStep::Url);
    }
    CurlHandle handle(curl_easy_init());
    if (!handle) {
        return failure(HttpStep::Session);
    }
    ExchangeProgress progress{transfer.stop};
    HeaderList headers;
    Setup setup{handle.get(), transfer, progress, headers};
    for (const SetupStep& step : kSetupSteps) {
        if (!step.apply(setup)) {
            return failure(step.step);
        }
    }
    CURLcode code = curl_easy_perform(handle.get());
    HttpExchange exchange{std::nullopt, std::move(progress.headerBlock), std::move(progress.body)};
    if (code != CURLE_OK || !progress.headerComplete) {
        exchange.failedAt = failedStep(code, handle.get(), transfer, progress);
    }
    return exchange;
}

std::optional<std::string> downloadBytes(const std::string& url, const std::string& userAgent,
                                         std::stop_token stop,
                                         std::chrono::steady_clock::time_point deadline) {
    if (!libraryReady()) {
        return std::nullopt;
    }
    // Kept per thread so consecutive calls reuse the connection and no lock is needed.
    thread_local CurlHandle handle;
    if (!handle) {
        handle.reset(curl_easy_init());
        CURL* h = handle.get();
        if (!h || !setCommonOptions(h) ||
            !setOption(h, CURLOPT_CONNECTTIMEOUT_MS, kDownloadConnectTimeoutMs) ||
            !setOption(h, CURLOPT_FOLLOWLOCATION, 1L) ||
            !setOption(h, CURLOPT_MAXREDIRS, kMaxRedirects)) {
            handle.reset();
            return std::nullopt;
        }
    }
    ExchangeProgress progress{std::move(stop)};
    CURL* h = handle.get();
    if (!setCallbacks(h, progress) || !setOption(h, CURLOPT_URL, url.c_str()) ||
        !setOption(h, CURLOPT_USERAGENT, userAgent.c_str()) ||
        !setOption(h, CURLOPT_TIMEOUT_MS, totalLimitMs(kDownloadTotalTimeoutMs, deadline))) {
        return std::nullopt;
    }
    CURLcode code = curl_easy_perform(h);
    long status = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    if (code != CURLE_OK || status < 200 || status > 299) {
        return std::nullopt;
    }
    return std::move(progress.body);
}
