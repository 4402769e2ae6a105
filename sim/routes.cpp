/*
 * Maps a request target to a Response. route tries three sources in order: a comma-separated quote
 * list, a fixed body from the replies folder, and finally a generated answer. Generated quotes
 * look the code up with findSecurity. A Tencent quote advances the PriceBook walk by one step,
 * while Sina quotes and charts only read it, so the monitor's Tencent polls drive the prices the
 * other routes show. A quote list calls route again for each code, so every entry gets whatever
 * that code would get on its own.
 */
#include "routes.h"

#include "chart_drawing.h"
#include "market/quote_urls.h"
#include "pages.h"
#include "platform/files.h"
#include "quote_replies.h"

#include <array>
#include <ctime>
#include <functional>

namespace {

constexpr std::string_view kTencentType = "application/x-javascript; charset=GBK";
// GB18030 is a superset of GBK, so the same GBK bodies decode correctly under either label.
constexpr std::string_view kSinaType = "application/javascript; charset=GB18030";
constexpr std::string_view kGifType = "image/gif";
constexpr std::string_view kHtmlType = "text/html; charset=utf-8";

constexpr std::string_view kTencentPrefix = "/q=";
constexpr std::string_view kSinaPrefix = "/list=";
constexpr std::string_view kChartPrefix = "/newchart/";

Response ok(std::string_view type, std::string body) {
    return Response{200, std::string(type), std::move(body)};
}

Response notFound() {
    return Response{404, std::string(kHtmlType), "<h1>404 Not Found</h1>\n"};
}

// The type is chosen from the shape of the target, so a fixed body from the replies folder gets
// the same type as the generated reply for that URL; anything else is sent as HTML.
std::string_view contentTypeFor(std::string_view target) {
    if (target.starts_with(kTencentPrefix)) {
        return kTencentType;
    }
    if (target.starts_with(kSinaPrefix)) {
        return kSinaType;
    }
    if (target.ends_with(".gif")) {
        return kGifType;
    }
    return kHtmlType;
}

// A target may name a file under the replies folder only if it cannot climb out of it.
bool safeRelativePath(std::string_view path) {
    // Rejects NUL and backslash characters outright, before the path is split on '/'.
    if (path.find('\0') != std::string_view::npos || path.find('\\') != std::string_view::npos) {
        return false;
    }
    std::size_t start = 0;
    // The `<=` also checks the last segment, or the whole path when it has no slash: for "a/../b"
    // the segments are "a" and then "..", which returns false. Empty segments from doubled slashes
    // pass.
    while (start <= path.size()) {
        std::size_t end = std::min(path.find('/', start), path.size());
        std::string_view segment = path.substr(start, end - start);
        if (segment == ".." || segment == ".") {
            return false;
        }
        start = end + 1;
    }
    return true;
}

struct ChartRoute {
    std::string_view folder;
    std::optional<ChartPeriod> period; // none: the minute line
};

constexpr std::array kChartRoutes = {
    ChartRoute{"daily", ChartPeriod::Day},
    ChartRoute{"weekly", ChartPeriod::Week},
    ChartRoute{"monthly", ChartPeriod::Month},
    ChartRoute{"min", std::nullopt},
};

// Sixty candles per chart and 242 minute points for the minute line.
constexpr std::size_t kChartBars = 60;
constexpr std::size_t kMinutesPerSession = 242;

} // namespace

// m_prices is built from m_settings.seed, which works because m_settings is declared before
// m_prices.
Router::Router(RouteSettings settings)
    : m_settings(std::move(settings)), m_prices(m_settings.seed) {}

Response Router::route(std::string_view target) {
    // Lists are handled first, so a target with a comma is never read from the replies folder as a
    // whole; its single codes still can be.
    if (auto listed = quoteList(target)) {
        return *listed;
    }
    if (auto body = fixedBody(target)) {
        return ok(contentTypeFor(target), std::move(*body));
    }
    return generated(target);
}

// Both quote services answer a list of codes ("/q=a,b,c", "/list=a,b,c") with one entry per
// code in the order asked, each as that code alone gets it: a fixed body where the replies
// folder has one, an unknown code its own "no such code" entry.
std::optional<Response> Router::quoteList(std::string_view target) {
    for (std::string_view prefix : {kTencentPrefix, kSinaPrefix}) {
        // Only targets that contain a comma are split; a single code falls through to the usual
        // path.
        if (!target.starts_with(prefix) || target.find(',') == std::string_view::npos) {
            continue;
        }
        // The list reply is always 200 with the service's type, whatever each entry's status was;
        // only the entry bodies are kept.
        Response all = ok(contentTypeFor(target), "");
        std::string_view codes = target.substr(prefix.size());
        std::size_t start = 0;
        // A trailing or doubled comma produces an empty code, which is routed as an entry of its
        // own.
        while (start <= codes.size()) {
            std::size_t end = std::min(codes.find(',', start), codes.size());
            // The target built for one code has no comma, so this call never comes back into the
            // list branch.
            all.body +=
                route(std::string(prefix) + std::string(codes.substr(start, end - start))).body;
            start = end + 1;
        }
        return all;
    }
    return std::nullopt;
}

std::optional<std::string> Router::fixedBody(std::string_view target) const {
    if (m_settings.repliesDir.empty() || !target.starts_with('/')) {
        return std::nullopt;
    }
    std::string relative(target.substr(1));
    // "/" reads "index.html" and "/dir/" reads "dir/index.html".
    if (relative.empty() || relative.ends_with('/')) {
        relative += "index.html";
    }
    if (!safeRelativePath(relative)) {
        return std::nullopt;
    }
    // When readFile gives no value, route goes on to the generated answers.
    return readFile(m_settings.repliesDir + "/" + relative);
}

Response Router::generated(std::string_view target) {
    if (target.starts_with(kTencentPrefix)) {
        return tencentQuote(target.substr(kTencentPrefix.size()));
    }
    if (target.starts_with(kSinaPrefix)) {
        return sinaQuote(target.substr(kSinaPrefix.size()));
    }
    if (target.starts_with(kChartPrefix)) {
        return chart(target.substr(kChartPrefix.size()));
    }
    using PageMaker = std::function<std::string()>;
    // Targets must match these paths exactly; the page lambdas read the settings each time they
    // are called.
    const std::array<std::pair<std::string_view, PageMaker>, 5> pages = {{
        {"/", [this] { return probePage(m_settings.probeMarker); }},
        {servicePath(Service::UpdatePage),
         [this] { return updatePage(m_settings.updateVersion, m_settings.seed); }},
        {servicePath(Service::UpdateSite), updateSitePage},
        {servicePath(Service::FeedbackPage), feedbackPage},
        {servicePath(Service::HelpPage), helpPage},
    }};
    for (const auto& [path, make] : pages) {
        if (target == path) {
            return ok(kHtmlType, make());
        }
    }
    return notFound();
}

Response Router::tencentQuote(std::string_view code) {
    auto security = findSecurity(code);
    if (!security) {
        return ok(kTencentType, tencentNoMatchReply());
    }
    // Each Tencent request moves the walk one step and stamps the reply with the current time.
    return ok(kTencentType,
              tencentReply(*security, m_prices.advance(*security), std::time(nullptr)));
}

Response Router::sinaQuote(std::string_view code) {
    auto security = findSecurity(code);
    if (!security) {
        return ok(kSinaType, sinaEmptyReply(code));
    }
    return ok(kSinaType, sinaReply(*security, m_prices.current(*security), std::time(nullptr)));
}

// rest is "{daily,weekly,monthly,min}/n/CODE.gif". The service has no picture for a code it
// does not know.
Response Router::chart(std::string_view rest) {
    for (const auto& route : kChartRoutes) {
        std::string prefix = std::string(route.folder) + "/n/";
        if (!rest.starts_with(prefix) || !rest.ends_with(".gif")) {
            continue;
        }
        // For "daily/n/sh601988.gif" the prefix is 8 characters long and the whole string 20, so
        // the code is the 8 characters "sh601988".
        std::string_view code = rest.substr(prefix.size(), rest.size() - prefix.size() - 4);
        auto security = findSecurity(code);
        if (!security) {
            // An unknown code gets a 404 with the GIF type and an empty body.
            return Response{404, std::string(kGifType), ""};
        }
        if (route.period) {
            return ok(kGifType,
                      candleChartGif(m_prices.history(*security, *route.period, kChartBars)));
        }
        // The minute line is drawn against the previous close stored in the Security.
        return ok(kGifType, minuteChartGif(m_prices.intraday(*security, kMinutesPerSession),
                                           security->previousClose));
    }
    // No chart folder matched, or the target did not end in ".gif".
    return notFound();
}
