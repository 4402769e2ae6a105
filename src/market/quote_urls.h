#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The addresses of every outside service the program talks to. The defaults are the real
// deployment; LANHU_SERVICE_BASE (one "http://host:port") replaces the scheme and host of all
// of them at once, which is how the loopback simulator stands in for the internet. Paths stay.

enum class Service {
    TencentQuotes,
    SinaQuotes,
    SinaCharts,
    ProbeSite,  // its root, without a trailing "/"
    UpdatePage, // the page holding the enciphered version fields
    UpdateSite, // opened in the browser by "手动查看最新版本"
    FeedbackPage,
    HelpPage, // the online help about exchange prefixes
};

// Scheme and host of a service with its fixed path, the override applied.
std::string serviceUrl(Service service);

// The fixed path alone ("" for services addressed by their root), for whoever serves them.
std::string_view servicePath(Service service);

// Codes go in exactly as typed: no trimming, no case change, no check.
std::string tencentQuoteUrl(std::string_view code);
std::string sinaQuoteUrl(std::string_view code);
// Several codes in one Tencent request, joined by "," as the service takes them.
std::string tencentQuoteUrl(const std::vector<std::string>& codes);

// The one extra header line of every Sina request. The referer names the finance portal the
// request claims to come from; it is not a service the program calls, so the override leaves
// it alone.
std::string sinaRefererHeader();

// The chart kinds in the order of the query page's drop-down list.
enum class ChartKind { Daily, Weekly, Monthly, Minute };

// The list's selected index as a chart kind; nothing for no selection or an unknown index.
std::optional<ChartKind> chartKindFromIndex(int index);

std::string chartImageUrl(ChartKind kind, std::string_view code);

// The probe site's home page ("/" after the root).
std::string probePageUrl();

// The phrase the probe page must contain (UTF-8); LANHU_PROBE_MARKER replaces the default.
std::string probeMarker();
