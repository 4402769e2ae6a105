#pragma once

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A deliberately tiny HTTP client on raw sockets, so tests of a server see exactly the bytes
// it sent: short bodies, stalls and early closes included. Loopback only.

struct RawExchange {
    bool connected = false;
    bool timedOut = false; // the deadline came before the server closed the connection
    std::string bytes;     // everything received
};

// Sends `request` to 127.0.0.1:port and reads until the server closes or the time is up.
RawExchange rawHttpExchange(int port, std::string_view request,
                            std::chrono::milliseconds timeout = std::chrono::seconds(10));

struct RawResponse {
    int status = 0;
    std::map<std::string, std::string> headers; // names in lower case
    std::optional<std::size_t> contentLength;
    std::string body;      // what arrived after the head, at most Content-Length bytes
    bool complete = false; // the whole Content-Length arrived
    bool timedOut = false;
};

// The responses in the bytes, in order; a last one may be incomplete.
std::vector<RawResponse> parseRawResponses(std::string_view bytes);

// GET with "Connection: close"; status 0 when nothing parsable came back.
RawResponse rawHttpGet(int port, std::string_view target,
                       std::chrono::milliseconds timeout = std::chrono::seconds(10));
