#pragma once

#include "price_walk.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct Response {
    int status = 200;
    std::string contentType;
    std::string body;
};

struct RouteSettings {
    // Folder of fixed bodies that mirrors the URL paths: DIR/q=sh601988,
    // DIR/list=sh601988, DIR/newchart/daily/n/sh601988.gif, DIR/lanhu-monitor/update.html;
    // "/" and paths ending in "/" read index.html. Empty: none.
    std::string repliesDir;
    std::string probeMarker;
    std::string updateVersion;
    std::uint64_t seed = 0;
};

// Which answer a request target gets, in the services' formats.
class Router {
public:
    explicit Router(RouteSettings settings);
    Response route(std::string_view target);

private:
    std::optional<Response> quoteList(std::string_view target);
    std::optional<std::string> fixedBody(std::string_view target) const;
    Response generated(std::string_view target);
    Response tencentQuote(std::string_view code);
    Response sinaQuote(std::string_view code);
    Response chart(std::string_view rest);

    RouteSettings m_settings;
    PriceBook m_prices;
};
