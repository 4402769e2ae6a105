#pragma once

#include "support/capture_server.h"

#include <map>
#include <string>

// Quote-service replies of a chosen content, in the services' own shapes and GBK bytes, for
// tests that need a stock to rise, fall or stand still on demand.

struct TencentFixture {
    std::string code{}; // e.g. "sh601988"
    std::string name{}; // UTF-8
    std::string price{};
    std::string change{};
    std::string changePercent{};
};

// A Tencent reply of 88 fields; those the program does not read hold "0".
std::string tencentReplyBytes(const TencentFixture& fixture);

// Every member has an initializer, so a test names only the fields it cares about.
struct SinaFixture {
    std::string code{};
    std::string name{}; // UTF-8
    std::string open{};
    std::string previousClose{};
    std::string price{};
    std::string high{};
    std::string low{};
    std::string bid{};
    std::string ask{};
    std::string volumeShares{};
    std::string amountYuan{};
    std::string date{};
    std::string time{};
};

// A Sina reply of 33 fields, ending in the service's trailing comma.
std::string sinaReplyBytes(const SinaFixture& fixture);

// A 1 × 1 GIF picture.
std::string tinyGifBytes();

// Answers the request whose path is a key of `bodies` with 200 and that body, anything else
// with 404 and no body.
CaptureServer::Responder cannedReplies(std::map<std::string, std::string> bodies);

// The paths of the requests a capture server received, in order.
std::vector<std::string> requestPaths(const CaptureServer& server);
