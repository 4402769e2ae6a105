/*
 * Builds and runs the lighter request. fetchTransfer assembles a transfer from the URL, rebuilt by
 * urlHost, urlPort and urlPath, and from fetchHeaderBlock's lines. httpFetch runs it through
 * performHttp and reports headers and cookies through the out-pointers. The body comes back as raw
 * bytes and is not decoded.
 */
#include "market/http_fetch.h"

#include "market/request_rules.h"
#include "platform/ascii_text.h"
#include "platform/charset.h"
#include "platform/http_transport.h"

#include <charconv>

namespace {

constexpr std::string_view kFetchAgent = "Mozilla/4.0 (compatible; MSIE 9.0; Windows NT 6.1)";
// Header blocks longer than this, counted in received bytes, are not passed to headersOut; cookies
// are still read from them.
constexpr std::size_t kHeaderBlockLimit = 5000;
constexpr int kHttpsPort = 443;
constexpr int kHttpPort = 80;

bool isHttps(std::string_view url) {
    return startsWithIgnoringCase(url, "https://");
}

// Host and port: what follows the scheme up to the path, the query or the fragment.
std::string_view authorityOf(std::string_view url) {
    for (std::string_view scheme : {"https://", "http://"}) {
        if (startsWithIgnoringCase(url, scheme)) {
            url.remove_prefix(scheme.size());
            break;
        }
    }
    return url.substr(0, url.find_first_of("/?#"));
}

// Where a ":digits" port suffix begins, so "[::1]:8080" keeps its address whole.
std::size_t portSuffix(std::string_view authority) {
    // Examples: "host:8080" gives 4 and "[::1]:8080" gives 5. Both "host:" and "[::1]" give npos,
    // the latter because "1]" is not all digits.
    auto colon = authority.rfind(':');
    bool digits = colon != std::string_view::npos && colon + 1 < authority.size() &&
                  authority.find_first_not_of("0123456789", colon + 1) == std::string_view::npos;
    return digits ? colon : std::string_view::npos;
}

std::string callerHeaders(const HttpFetchOptions& options) {
    return options.normalizeHeaderNames ? normalizeHeaderNames(options.headers) : options.headers;
}

void appendUnlessNamed(std::string& block, std::string_view probe, std::string_view line) {
    if (!containsIgnoringCase(block, probe)) {
        block.append("\r\n").append(line);
    }
}

std::string wireUrl(std::string_view url) {
    int defaultPort = isHttps(url) ? kHttpsPort : kHttpPort;
    int port = urlPort(url);
    std::string portPart = port == defaultPort ? "" : ":" + std::to_string(port);
    return (isHttps(url) ? "https://" : "http://") + urlHost(url) + portPart + urlPath(url);
}

HttpTransfer fetchTransfer(std::string_view url, const HttpFetchOptions& options) {
    HttpTransfer transfer;
    transfer.url = wireUrl(url);
    transfer.method = methodName(options.method);
    transfer.headerLines = wireHeaderLines(fetchHeaderBlock(url, options));
    if (transfer.method != "GET") {
        transfer.body = requestBody(options.method, options.bodyBytes, options.bodyText);
    }
    // The agent comes from the caller's own lines, after name normalization when that is on. The
    // phase time-out is always the default; only the deadline is the caller's.
    transfer.userAgent = fetchAgent(callerHeaders(options));
    transfer.proxy = options.proxy;
    transfer.proxyKind = options.socksProxy ? ProxyKind::Socks : ProxyKind::Http;
    transfer.phaseTimeout = kDefaultPhaseTimeout;
    transfer.deadline = options.deadline;
    transfer.followRedirects = !options.noRedirect;
    transfer.stop = options.stop;
    return transfer;
}

} // namespace

std::string urlHost(std::string_view url, bool withPort) {
    std::string host = toLowerAscii(authorityOf(url));
    return withPort ? host : host.substr(0, portSuffix(host));
}

constexpr int kHighestPort = 65535;

int urlPort(std::string_view url) {
    std::string host = urlHost(url, true);
    auto colon = portSuffix(host);
    if (colon == std::string::npos) {
        return isHttps(url) ? kHttpsPort : kHttpPort;
    }
    int port = 0;
    // A number too long for int makes from_chars leave port unchanged, so it stays 0.
    std::from_chars(host.data() + colon + 1, host.data() + host.size(), port);
    // 0 for a number no port can have: no connection will be made to it.
    return port <= kHighestPort ? port : 0;
}

std::string urlPath(std::string_view url) {
    std::string_view authority = authorityOf(url);
    std::string_view rest = url.substr(authority.data() + authority.size() - url.data());
    if (rest.empty()) {
        return "/";
    }
    return rest.front() == '/' ? std::string(rest) : "/" + std::string(rest);
}

std::string fetchAgent(std::string_view callerHeaders) {
    constexpr std::string_view kName = "User-Agent:";
    auto at = findIgnoringCase(callerHeaders, kName);
    if (at == std::string_view::npos) {
        return std::string(kFetchAgent);
    }
    // The value runs from after the name to the next CRLF, trimmed: "user-agent:  Foo " gives
    // "Foo".
    std::string_view rest = callerHeaders.substr(at + kName.size());
    return std::string(trimBlanks(rest.substr(0, rest.find("\r\n"))));
}

std::string fetchHeaderBlock(std::string_view url, const HttpFetchOptions& options) {
    std::string block = callerHeaders(options);
    if (options.addDefaultHeaders) {
        if (block.empty()) {
            block = "Accept: */*";
        } else {
            appendUnlessNamed(block, "Accept:", "Accept: */*");
        }
        appendUnlessNamed(block, "Referer:", "Referer: " + std::string(url));
        appendUnlessNamed(block, "Accept-Language:", "Accept-Language: zh-cn");
        if (options.method == kPostMethod) {
            appendUnlessNamed(block,
                              "Content-Type:", "Content-Type: " + std::string(kFormContentType));
        }
    }
    if (options.cookies && !options.cookies->empty()) {
        // Cookie text that already holds "Cookie:" (matched with case here) is appended as its own
        // line; otherwise "a=1" becomes "Cookie: a=1".
        bool wholeLine = options.cookies->find("Cookie:") != std::string::npos;
        block.append(wholeLine ? "\r\n" : "\r\nCookie: ").append(*options.cookies);
    }
    return block;
}

std::string httpFetch(std::string_view url, const HttpFetchOptions& options) {
    // Clearing first means a failed call leaves no values behind from an earlier call.
    for (std::string* out : {options.cookiesOut, options.headersOut}) {
        if (out) {
            out->clear();
        }
    }
    HttpExchange exchange = performHttp(fetchTransfer(url, options));
    std::string headerBlock = gbkToUtf8(exchange.headerBlock);
    if (options.headersOut && exchange.headerBlock.size() <= kHeaderBlockLimit) {
        *options.headersOut = headerBlock;
    }
    // Cookies are reported even when the request failed. They come from whatever header block
    // arrived, merged with the given ones when asked.
    if (options.cookiesOut) {
        std::string cookies = collectSetCookies(headerBlock);
        if (options.mergeCookies && options.cookies) {
            cookies = mergeCookieTexts(*options.cookies, cookies);
        }
        *options.cookiesOut = std::move(cookies);
    }
    return exchange.failedAt ? std::string() : std::move(exchange.body);
}
