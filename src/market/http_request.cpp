/*
 * Builds and runs the configurable request. requestHeaderBlock assembles the lines, and
 * requestTransfer packs them with the body, credentials, proxy and time limits. httpRequest then
 * runs the transfer, fills the out-values and decodes the body with decodePageText. Out-values are
 * cleared first, and a failure at any step but reading leaves only statusOut set.
 */
#include "market/http_request.h"

#include "market/request_rules.h"
#include "platform/ascii_text.h"
#include "platform/charset.h"
#include "platform/http_transport.h"
#include "platform/regex_helper.h"

namespace {

// Appended when the block does not contain the probe, ignoring case.
struct DefaultHeader {
    // Matched against the block ignoring case. Most probes end in a space, so a caller's
    // "User-Agent:Foo" written without one does not count, and the default is added as well.
    std::string_view probe;
    std::string_view name;
    std::string_view value;
    bool postOnly;
};

// Appended in this order after the caller's lines; the Content-Type line is added only for a POST.
constexpr DefaultHeader kDefaultHeaders[] = {
    {"User-Agent: ", "User-Agent", kBrowserAgent, false},
    {"Accept: ", "Accept", "text/html, application/xhtml+xml, */*", false},
    {"Accept-Encoding: ", "Accept-Encoding", "identity", false},
    {"Accept-Language: ", "Accept-Language", "zh-cn", false},
    {"Content-Type:", "Content-Type", kFormContentType, true},
    {"Cache-Control: ", "Cache-Control", "no-cache", false},
};

constexpr std::size_t kCharsetWindow = 1024;
// Captures the name after charset=, skipping one optional non-word character such as a quote:
// <meta charset="utf-8"> gives utf-8.
constexpr std::string_view kCharsetPattern = R"(<meta.+?charset=[^\w]?([-\w]+))";

// A caller's "Connection: keep-alive" is dropped: keeping the connection is the transport's
// business.
std::string withoutKeepAlive(const std::string& block) {
    // Only the exact value keep-alive triggers the rewrite, and only a line spelt exactly
    // "Connection: keep-alive" is dropped; the other lines are rejoined with CRLF.
    if (headerValue(block, "Connection") != "keep-alive") {
        return block;
    }
    std::string out;
    bool first = true;
    for (std::string_view line : splitText(block, "\r\n")) {
        if (line == "Connection: keep-alive") {
            continue;
        }
        out.append(first ? "" : "\r\n").append(line);
        first = false;
    }
    return out;
}

std::string cookieLine(std::string_view cookies) {
    // Text that already holds a "Cookie:" name goes in as its own line; otherwise "a=1; b=2"
    // becomes a "Cookie: a=1; b=2" line.
    std::string prefix = containsIgnoringCase(cookies, "Cookie:") ? "\r\n" : "\r\nCookie: ";
    return prefix + std::string(cookies) + "\r\n";
}

bool isGbkName(std::string_view charset) {
    return equalIgnoringCase(charset, "gbk") || equalIgnoringCase(charset, "gb2312");
}

HttpTransfer requestTransfer(std::string_view url, const HttpRequestOptions& options) {
    HttpTransfer transfer;
    transfer.url = url;
    transfer.method = methodName(options.method);
    transfer.headerLines = wireHeaderLines(requestHeaderBlock(options));
    // Unlike httpFetch, the body is set for every method, with bodyBytes taking precedence when it
    // is not empty.
    transfer.body = requestBody(options.method, options.bodyBytes, options.bodyText);
    // Credentials go out only as a pair: a user without a password sends neither.
    if (!options.user.empty() && !options.password.empty()) {
        transfer.user = options.user;
        transfer.password = options.password;
    }
    if (!options.proxyUser.empty() && !options.proxyPassword.empty()) {
        transfer.proxyUser = options.proxyUser;
        transfer.proxyPassword = options.proxyPassword;
    }
    transfer.proxy = options.proxy;
    transfer.stop = options.stop;
    // Example: timeoutSeconds 10 makes each wait 10 s, while 0 or a negative value keeps the
    // default.
    transfer.phaseTimeout = options.timeoutSeconds > 0
                                ? std::chrono::seconds(options.timeoutSeconds)
                                : kDefaultPhaseTimeout;
    transfer.deadline = options.deadline;
    transfer.followRedirects = !options.noRedirect;
    return transfer;
}

void clearOutValues(const HttpRequestOptions& options) {
    for (std::string* out : {options.cookiesOut, options.headersOut, options.locationOut,
                             options.statusOut, options.bodyBytesOut}) {
        if (out) {
            out->clear();
        }
    }
}

void setOut(std::string* out, std::string value) {
    if (out) {
        *out = std::move(value);
    }
}

} // namespace

std::string requestHeaderBlock(const HttpRequestOptions& options) {
    // The caller's lines get a closing CRLF so the defaults can follow; each default line ends in
    // one too.
    std::string block = options.headers.empty() ? "" : options.headers + "\r\n";
    if (options.addDefaultHeaders) {
        for (const DefaultHeader& header : kDefaultHeaders) {
            bool applies = !header.postOnly || options.method == kPostMethod;
            if (applies && !containsIgnoringCase(block, header.probe)) {
                block.append(header.name).append(": ").append(header.value).append("\r\n");
            }
        }
    }
    if (options.normalizeHeaderNames) {
        block = normalizeHeaderNames(block);
    }
    block = withoutKeepAlive(block);
    // No Cookie line is added when the block already names one, so the caller's own line wins.
    if (!options.cookies.empty() && !containsIgnoringCase(block, "Cookie:")) {
        block += cookieLine(options.cookies);
    }
    return block;
}

std::string decodePageText(std::string_view bodyBytes) {
    RegexHelper regex;
    // Only the head is searched, and charset names are ASCII, so reading it as GBK finds the tag
    // whatever the page's encoding.
    std::string head = gbkToUtf8(bodyBytes.substr(0, kCharsetWindow));
    std::string charset = regex.execute(kCharsetPattern, head) ? regex.subMatchText(1, 1) : "";
    // GB2312 pages are written in GBK in practice, and a strict GB2312 decoder would garble
    // the characters GB2312 lacks; both names therefore take the GBK path.
    if (!charset.empty() && !isGbkName(charset)) {
        // A charset the converter does not know falls through to GBK.
        if (auto decoded = decodeAs(bodyBytes, charset)) {
            return *decoded;
        }
    }
    return gbkToUtf8(bodyBytes);
}

std::string httpRequest(std::string_view url, const HttpRequestOptions& options) {
    clearOutValues(options);
    HttpExchange exchange = performHttp(requestTransfer(url, options));
    // A failure at any step but reading leaves every out-value empty except statusOut, which names
    // the failed step.
    if (exchange.failedAt && *exchange.failedAt != HttpStep::Reading) {
        setOut(options.statusOut, std::string(httpErrorText(*exchange.failedAt)));
        return {};
    }
    std::string headerBlock = gbkToUtf8(exchange.headerBlock);
    std::string cookies = collectSetCookies(headerBlock);
    if (options.mergeCookies && !options.cookies.empty()) {
        cookies = mergeCookieTexts(options.cookies, cookies);
    }
    setOut(options.statusOut, responseStatusText(headerBlock));
    setOut(options.locationOut, responseLocation(headerBlock));
    setOut(options.cookiesOut, std::move(cookies));
    setOut(options.headersOut, std::move(headerBlock));
    setOut(options.bodyBytesOut, exchange.body);
    if (exchange.failedAt) {
        // A page cut short would be read as a whole one (a price missing its last digits),
        // so it is no answer; the bytes that came stay in bodyBytesOut.
        setOut(options.statusOut, std::string(httpErrorText(HttpStep::Reading)));
        return {};
    }
    return decodePageText(exchange.body);
}

std::string httpGetBytes(std::string_view url, std::stop_token stop,
                         std::chrono::steady_clock::time_point deadline) {
    // A failed download, which has no value, becomes empty bytes.
    return downloadBytes(std::string(url), std::string(kBrowserAgent), std::move(stop), deadline)
        .value_or(std::string());
}
