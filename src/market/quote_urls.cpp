/*
 * Turns each Service into an address by looking it up in a fixed table. The row's base goes
 * through serviceBase, and its path is appended unchanged. The per-service builders append their
 * own query part to serviceUrl. Chart kinds map to folder names by their enum value, so
 * kChartFolders must keep ChartKind's order. The probe marker comes from the deployment, falling
 * back to a default.
 */
#include "market/quote_urls.h"

#include "market/service_address.h"
#include "platform/deployment.h"

#include <array>

namespace {

// One table row. Only base passes through serviceBase, so an override changes the host but never
// the path.
struct ServiceAddress {
    Service service;
    std::string_view base; // scheme and host
    std::string_view path;
};

// The deployment. The update, feedback and help pages are hosted on the program's own
// project pages; the quote, chart and probe services are the public ones.
constexpr std::array kServices = {
    ServiceAddress{Service::TencentQuotes, "http://qt.gtimg.cn", ""},
    ServiceAddress{Service::SinaQuotes, "http://hq.sinajs.cn", ""},
    ServiceAddress{Service::SinaCharts, "http://image.sinajs.cn", ""},
    ServiceAddress{Service::ProbeSite, "https://www.baidu.com", ""},
    ServiceAddress{Service::UpdatePage, "https://lanhuapp.github.io", "/lanhu-monitor/update.html"},
    ServiceAddress{Service::UpdateSite, "https://lanhuapp.github.io", "/lanhu-monitor/"},
    ServiceAddress{Service::FeedbackPage, "https://lanhuapp.github.io",
                   "/lanhu-monitor/feedback.html"},
    ServiceAddress{Service::HelpPage, "https://lanhuapp.github.io",
                   "/lanhu-monitor/help/exchange-prefix.html"},
};

constexpr std::string_view kSinaReferer = "http://finance.sina.com.cn";
constexpr std::string_view kDefaultProbeMarker = "百度一下";

// Indexed by ChartKind's value: Daily 0, Weekly 1, Monthly 2, Minute 3.
constexpr std::array<std::string_view, 4> kChartFolders = {"daily", "weekly", "monthly", "min"};

const ServiceAddress& addressOf(Service service) {
    // Linear search; the first row holding the service wins.
    for (const auto& address : kServices) {
        if (address.service == service) {
            return address;
        }
    }
    return kServices.front(); // unreachable: every Service has a row
}

} // namespace

std::string serviceUrl(Service service) {
    const ServiceAddress& address = addressOf(service);
    return serviceBase(address.base) + std::string(address.path);
}

std::string_view servicePath(Service service) {
    return addressOf(service).path;
}

std::string tencentQuoteUrl(std::string_view code) {
    return serviceUrl(Service::TencentQuotes) + "/q=" + std::string(code);
}

std::string tencentQuoteUrl(const std::vector<std::string>& codes) {
    std::string joined;
    // {"sh1","sz2"} joins to "sh1,sz2". An empty list gives an empty string, so the URL ends at
    // "/q=".
    for (std::size_t i = 0; i < codes.size(); ++i) {
        joined += (i == 0 ? "" : ",") + codes[i];
    }
    return tencentQuoteUrl(joined);
}

std::string sinaQuoteUrl(std::string_view code) {
    return serviceUrl(Service::SinaQuotes) + "/list=" + std::string(code);
}

std::string sinaRefererHeader() {
    return "referer: " + std::string(kSinaReferer);
}

std::optional<ChartKind> chartKindFromIndex(int index) {
    // Only 0 to 3 pass. The list's -1 for no selection gives nothing.
    if (index < 0 || index >= static_cast<int>(kChartFolders.size())) {
        return std::nullopt;
    }
    return static_cast<ChartKind>(index);
}

std::string chartImageUrl(ChartKind kind, std::string_view code) {
    // Weekly with "sh601988" gives ".../newchart/weekly/n/sh601988.gif".
    std::string_view folder = kChartFolders[static_cast<std::size_t>(kind)];
    return serviceUrl(Service::SinaCharts) + "/newchart/" + std::string(folder) + "/n/" +
           std::string(code) + ".gif";
}

std::string probePageUrl() {
    return serviceUrl(Service::ProbeSite) + "/";
}

std::string probeMarker() {
    std::string marker = deployment().probeMarker;
    // An empty deployment marker counts as unset.
    return marker.empty() ? std::string(kDefaultProbeMarker) : marker;
}
