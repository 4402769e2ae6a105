/*
 * Turns the header blocks, cookie texts, method numbers and bodies that the request operations use
 * into the forms they send and report. Header blocks are split on CRLF with splitText and read
 * line by line. Cookie texts are split on "; ", matched by name through cookieName and rejoined
 * the same way, so the text collectSetCookies returns can go straight into mergeCookieTexts.
 * kErrorTexts ties each HttpStep to the status text reported for it and is read both ways. Bodies
 * and outgoing header lines are converted to GBK here.
 */
#include "market/request_rules.h"

#include "platform/ascii_text.h"
#include "platform/charset.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <unordered_set>
#include <utility>

namespace {

// The position in this array is the method number, so the order is the numbering methodName gives;
// kPutMethod must stay the index of "PUT".
constexpr std::array<std::string_view, 8> kMethodNames = {"GET",     "POST",   "HEAD",  "PUT",
                                                          "OPTIONS", "DELETE", "TRACE", "CONNECT"};
constexpr int kPutMethod = 3;

constexpr std::pair<HttpStep, std::string_view> kErrorTexts[] = {
    {HttpStep::Platform, "700 当前系统不支持WinHttp服务!"},
    {HttpStep::Url, "701 解析URL地址失败!"},
    {HttpStep::Session, "702 创建WinHttp会话失败!"},
    {HttpStep::Connection, "703 创建WinHttp连接失败!"},
    {HttpStep::Request, "704 创建WinHttp请求失败!"},
    {HttpStep::Timeouts, "705 设置超时时间失败!"},
    {HttpStep::Credentials, "707 设置代理凭证失败!"},
    {HttpStep::CertificateTolerance, "忽略错误/证书错误  失败！"},
    {HttpStep::RedirectSwitch, "709 重定向设置失败!"},
    {HttpStep::Headers, "710 设置协议头失败!"},
    {HttpStep::Sending, "711 发送请求失败!"},
    {HttpStep::Receiving, "712 服务器未响应!"},
    {HttpStep::Reading, "713 读取数据失败!"},
};

constexpr std::string_view kCrlf = "\r\n";
constexpr std::string_view kCookieSeparator = "; ";

std::string capitalised(std::string_view word) {
    std::string out(word);
    if (!out.empty()) {
        // Only the first character is raised and the rest keep their case, so "CONTENT-type"
        // becomes "CONTENT-Type".
        out[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(out[0])));
    }
    return out;
}

std::string joined(const std::vector<std::string>& pieces, std::string_view separator) {
    std::string out;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (i > 0) {
            out += separator;
        }
        out += pieces[i];
    }
    return out;
}

std::string cookieName(std::string_view cookie) {
    // With no "=", find gives npos and substr takes everything, so the whole trimmed cookie is its
    // name.
    return std::string(trimBlanks(cookie.substr(0, cookie.find('='))));
}

// A cookie text as a list; "a=1;" counts as "a=1; " and blank pieces are no cookies.
std::vector<std::string> cookieList(std::string_view cookies) {
    std::string text(trimBlanks(cookies));
    // Pieces are split on "; " only, so "a=1;b=2" stays one entry named "a".
    if (text.ends_with(';')) {
        text += ' ';
    }
    std::vector<std::string> list;
    for (std::string_view piece : splitText(text, kCookieSeparator)) {
        if (!trimBlanks(piece).empty()) {
            list.emplace_back(piece);
        }
    }
    return list;
}

// The text with `word` taken out until none is left, also where taking one out joins the
// pieces around it into another. One pass: the word never overlaps itself, so checking the end
// of what is kept after each character finds every one, in linear time where searching again
// from the start would take the square of the line's length.
std::string withoutEvery(std::string_view text, std::string_view word) {
    // Example: "Set-CSet-Cookie:ookie:x" loses the inner word first, then the rejoined outer one,
    // leaving "x".
    std::string kept;
    for (char c : text) {
        kept += c;
        if (kept.ends_with(word)) {
            kept.resize(kept.size() - word.size());
        }
    }
    return kept;
}

std::string setCookieValue(std::string_view line) {
    constexpr std::string_view kPrefix = "Set-Cookie:";
    auto prefix = line.find(kPrefix);
    // With a ";" anywhere on the line, the value runs from after the first "Set-Cookie:" to the
    // next ";", so "Set-Cookie: a=1; Path=/" gives "a=1". Without a ";", every "Set-Cookie:" is
    // removed and the rest is trimmed.
    if (line.find(';') != std::string_view::npos && prefix != std::string_view::npos) {
        std::string_view rest = line.substr(prefix + kPrefix.size());
        return std::string(trimBlanks(rest.substr(0, rest.find(';'))));
    }
    return std::string(trimBlanks(withoutEvery(line, kPrefix)));
}

} // namespace

std::string_view methodName(int method) {
    bool known = method >= 0 && method < static_cast<int>(kMethodNames.size());
    // Any number outside 0 to 7 reads as index 0, so methodName(9) and methodName(-1) both give
    // "GET".
    return kMethodNames[known ? static_cast<std::size_t>(method) : 0];
}

std::string normalizeHeaderNames(std::string_view headerBlock) {
    std::vector<std::string> lines;
    for (std::string_view line : splitText(headerBlock, kCrlf)) {
        auto colon = line.find(':');
        if (colon == std::string_view::npos) {
            continue;
        }
        std::vector<std::string> parts;
        for (std::string_view part : splitText(line.substr(0, colon), "-")) {
            parts.push_back(capitalised(part));
        }
        lines.push_back(joined(parts, "-") + std::string(line.substr(colon)));
    }
    return joined(lines, kCrlf);
}

std::string headerValue(std::string_view headerBlock, std::string_view name) {
    for (std::string_view line : splitText(headerBlock, kCrlf)) {
        // The match is case-sensitive and needs exactly ": " after the name, so "Content-Length:5"
        // does not match. The value is returned untrimmed.
        if (line.starts_with(name) && line.substr(name.size()).starts_with(": ")) {
            return std::string(line.substr(name.size() + 2));
        }
    }
    return {};
}

std::string collectSetCookies(std::string_view headerBlock) {
    std::vector<std::string> cookies;
    for (std::string_view line : splitText(headerBlock, kCrlf)) {
        auto separator = line.find(": ");
        if (separator == std::string_view::npos || line.substr(0, separator) != "Set-Cookie") {
            continue;
        }
        if (std::string cookie = setCookieValue(line); !cookie.empty()) {
            cookies.push_back(std::move(cookie));
        }
    }
    return joined(cookies, kCookieSeparator);
}

std::string mergeCookieTexts(std::string_view oldCookies, std::string_view newCookies) {
    // Sets, not searches through lists: a reply may set thousands of cookies.
    std::vector<std::string> merged = cookieList(newCookies);
    std::unordered_set<std::string> newNames;
    // The old cookies are kept only when the new text does not name them, even where the new entry
    // is "b=deleted".
    std::ranges::transform(merged, std::inserter(newNames, newNames.end()), cookieName);
    for (std::string& cookie : cookieList(oldCookies)) {
        if (!newNames.contains(cookieName(cookie))) {
            merged.push_back(std::move(cookie));
        }
    }
    std::vector<std::string> kept;
    std::unordered_set<std::string> seen;
    // "=deleted" entries are dropped only after the merge, so an old cookie blocked by one
    // disappears entirely. Repeats are found on the whole "name=value" text, and the first copy
    // wins.
    for (std::string& cookie : merged) {
        if (!cookie.ends_with("=deleted") && seen.insert(cookie).second) {
            kept.push_back(std::move(cookie));
        }
    }
    return joined(kept, kCookieSeparator);
}

std::string responseStatusText(std::string_view headerBlock) {
    constexpr std::size_t kStatusStart = 9; // after "HTTP/1.1 "
    // Nine is the length of "HTTP/1.1 ". A block of nine or fewer characters gives empty, and a
    // block with no CRLF gives everything after the ninth character.
    if (headerBlock.size() <= kStatusStart) {
        return {};
    }
    std::string_view rest = headerBlock.substr(kStatusStart);
    return std::string(rest.substr(0, rest.find(kCrlf)));
}

std::string responseLocation(std::string_view headerBlock) {
    constexpr std::string_view kPrefix = "Location: ";
    std::string location;
    for (std::string_view line : splitText(headerBlock, kCrlf)) {
        // Each later match overwrites the earlier one, so the last Location line wins.
        if (startsWithIgnoringCase(line, kPrefix)) {
            location = line.substr(kPrefix.size());
        }
    }
    return location;
}

std::string_view httpErrorText(HttpStep step) {
    auto entry =
        std::ranges::find(kErrorTexts, step, &std::pair<HttpStep, std::string_view>::first);
    return entry->second;
}

bool isHttpErrorText(std::string_view status) {
    return std::ranges::find(kErrorTexts, status, &std::pair<HttpStep, std::string_view>::second) !=
           std::end(kErrorTexts);
}

std::vector<std::string> wireHeaderLines(std::string_view headerBlock) {
    std::vector<std::string> lines;
    for (std::string_view line : splitText(headerBlock, kCrlf)) {
        if (!line.empty()) {
            lines.push_back(utf8ToGbk(line));
        }
    }
    return lines;
}

std::optional<std::string> requestBody(int method, std::string_view bodyBytes,
                                       std::string_view bodyText) {
    std::string body = bodyBytes.empty() ? utf8ToGbk(bodyText) : std::string(bodyBytes);
    // A non-empty bodyBytes always wins over bodyText. With an empty body, only method numbers 1
    // and 3 get a value.
    if (body.empty() && method != kPostMethod && method != kPutMethod) {
        return std::nullopt;
    }
    return body;
}
