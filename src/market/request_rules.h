#pragma once

#include "platform/http_transport.h"

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Rules shared by the program's two configurable request operations (httpRequest and
// httpFetch): method numbers, header blocks as CRLF-separated lines, explicit cookie texts and
// the texts that describe a response or a failure.

// The agent of httpRequest's default header lines and of httpGetBytes.
inline constexpr std::string_view kBrowserAgent =
    "Mozilla/5.0 (compatible; MSIE 9.0; Windows NT 6.1; WOW64; Trident/5.0)";

// The Content-Type both operations add to a POST whose caller named none.
inline constexpr std::string_view kFormContentType = "application/x-www-form-urlencoded";

// Every wait of a request (resolving, connecting, sending, receiving) unless the caller says
// otherwise.
inline constexpr std::chrono::seconds kDefaultPhaseTimeout{30};

// 0 GET, 1 POST, 2 HEAD, 3 PUT, 4 OPTIONS, 5 DELETE, 6 TRACE, 7 CONNECT; any other number GET.
std::string_view methodName(int method);
inline constexpr int kPostMethod = 1;

// Header names capitalised at the start and after each "-" ("content-type: y" becomes
// "Content-Type: y"); lines without ":" are dropped; lines joined by CRLF with none at the end.
std::string normalizeHeaderNames(std::string_view headerBlock);

// The value of the first line "name: value" (the name matched with its case); empty if none.
std::string headerValue(std::string_view headerBlock, std::string_view name);

// The cookies the Set-Cookie lines of a raw response header set, as "a=1; b=2".
std::string collectSetCookies(std::string_view headerBlock);

// The new cookies, then the old ones whose names the new text lacks, without the ones the new
// text marks "=deleted" and without repeats: "a=1; b=2" and "b=3; c=deleted" give "b=3; a=1".
std::string mergeCookieTexts(std::string_view oldCookies, std::string_view newCookies);

// "200 OK" for a header block that starts with "HTTP/1.1 200 OK".
std::string responseStatusText(std::string_view headerBlock);

// The target of the block's Location line; empty if none.
std::string responseLocation(std::string_view headerBlock);

// The numbered text httpRequest reports for a failure at the step.
std::string_view httpErrorText(HttpStep step);

// Whether a status httpRequest reported is one of its failure texts.
bool isHttpErrorText(std::string_view status);

// The non-empty lines of a header block as they go on the wire, in GBK.
std::vector<std::string> wireHeaderLines(std::string_view headerBlock);

// The body a request sends: the bytes when given, else the text in GBK. A POST or PUT always
// sends one (announcing a length of 0 when empty); other methods only when there is something.
std::optional<std::string> requestBody(int method, std::string_view bodyBytes,
                                       std::string_view bodyText);
