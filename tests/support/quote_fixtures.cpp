/*
 * Builds quote-service reply bodies from fixture structs and serves them to a CaptureServer. Each
 * reply builder fills a field list, joins it with the service's separator, wraps it in that
 * service's assignment line and converts the UTF-8 text to GBK. cannedReplies and requestPaths
 * both key on the request path, so they match a reply to the request that asked for it.
 */
#include "support/quote_fixtures.h"

#include "platform/charset.h"

#include <vector>

namespace {

// The separator goes only between fields, never before the first or after the last. An empty list
// gives an empty string, and {"a", "", "b"} with ',' gives "a,,b".
std::string joined(const std::vector<std::string>& fields, char separator) {
    std::string text;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        text += (i > 0 ? std::string(1, separator) : std::string()) + fields[i];
    }
    return text;
}

// "GET /path HTTP/1.1" gives "/path".
std::string pathOf(const std::string& request) {
    std::size_t start = request.find(' ');
    // With no space at all, or no second space, the result is empty, so such a request matches no
    // key in cannedReplies and gets 404.
    std::size_t end = request.find(' ', start + 1);
    return start == std::string::npos || end == std::string::npos
               ? std::string()
               : request.substr(start + 1, end - start - 1);
}

} // namespace

std::string tencentReplyBytes(const TencentFixture& fixture) {
    // Indexes 0 to 3, 31 and 32 are set below, so the other 82 of the 88 fields keep "0".
    std::vector<std::string> fields(88, "0");
    fields[0] = "1";
    fields[1] = fixture.name;
    // The first two characters of the code are dropped, so "sh601988" puts "601988" in field 2.
    fields[2] = fixture.code.substr(2);
    fields[3] = fixture.price;
    fields[31] = fixture.change;
    fields[32] = fixture.changePercent;
    return utf8ToGbk("v_" + fixture.code + "=\"" + joined(fields, '~') + "\";\n");
}

std::string sinaReplyBytes(const SinaFixture& f) {
    std::vector<std::string> fields = {f.name, f.open, f.previousClose, f.price,     f.high, f.low,
                                       f.bid,  f.ask,  f.volumeShares,  f.amountYuan};
    // Twenty more fields follow the first ten, "100" at even indexes and the price at odd ones.
    // The date, time, "00" and an empty piece come after them; joining that empty last piece only
    // leaves the comma at the end, so the reply holds 33 fields.
    for (int i = 10; i < 30; ++i) {
        fields.push_back(i % 2 == 0 ? "100" : f.price);
    }
    fields.insert(fields.end(), {f.date, f.time, "00", ""});
    return utf8ToGbk("var hq_str_" + f.code + "=\"" + joined(fields, ',') + "\";\n");
}

std::string tinyGifBytes() {
    static const unsigned char kGif[] = {'G',  'I',  'F',  '8',  '9',  'a',  0x01, 0x00, 0x01,
                                         0x00, 0x80, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00,
                                         0x00, 0x2C, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01,
                                         0x00, 0x00, 0x02, 0x02, 0x44, 0x01, 0x00, 0x3B};
    return std::string(reinterpret_cast<const char*>(kGif), sizeof kGif);
}

CaptureServer::Responder cannedReplies(std::map<std::string, std::string> bodies) {
    // The map is moved into the lambda, so each responder owns its bodies. The lookup is on the
    // exact path, query string included, so "/a?x=1" is a different key from "/a".
    return [bodies = std::move(bodies)](const std::string& request) -> std::optional<std::string> {
        auto found = bodies.find(pathOf(request));
        if (found == bodies.end()) {
            return CaptureServer::reply("404 Not Found", "", "");
        }
        return CaptureServer::reply("200 OK", "", found->second);
    };
}

std::vector<std::string> requestPaths(const CaptureServer& server) {
    std::vector<std::string> paths;
    for (const std::string& request : server.requests()) {
        paths.push_back(pathOf(request));
    }
    return paths;
}
