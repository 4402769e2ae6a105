/*
 * Implements a minimal HTTP client over a loopback TCP socket. rawHttpExchange writes a request
 * and collects the raw bytes until the server closes or the deadline passes. parseRawResponses
 * splits those bytes into responses using the head terminator and Content-Length, and rawHttpGet
 * chains the two for a single GET. Nothing is decoded beyond the status, the headers and
 * Content-Length, so a body without a length is whatever bytes followed the head.
 */
#include "support/raw_http_get.h"

#include <arpa/inet.h>
#include <array>
#include <charconv>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Lower-cases ASCII letters only, so header names compare the same whatever the locale.
std::string lowered(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return out;
}

// Spaces are stripped from both ends, but a carriage return only from the end; tabs stay.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && text.front() == ' ') {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\r')) {
        text.remove_suffix(1);
    }
    return text;
}

int connectLoopback(int port) {
    // SOCK_CLOEXEC keeps this descriptor out of any program the test spawns. Both a failed socket
    // and a failed connect give -1, and the second closes the socket first.
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return -1;
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

RawExchange rawHttpExchange(int port, std::string_view request, std::chrono::milliseconds timeout) {
    RawExchange exchange;
    int fd = connectLoopback(port);
    if (fd < 0) {
        return exchange;
    }
    exchange.connected = true;
    // This loops because send may take only part of the request. A failed or zero send stops
    // sending, but reading still follows, so whatever the server answered is kept. MSG_NOSIGNAL
    // makes a closed peer an error return instead of SIGPIPE.
    for (std::string_view rest = request; !rest.empty();) {
        ssize_t sent = ::send(fd, rest.data(), rest.size(), MSG_NOSIGNAL);
        if (sent <= 0) {
            break;
        }
        rest.remove_prefix(static_cast<std::size_t>(sent));
    }
    auto deadline = std::chrono::steady_clock::now() + timeout;
    std::array<char, 65536> chunk{};
    for (;;) {
        // The time left is recomputed each round, so the timeout bounds the whole read rather than
        // each poll. A poll timeout or interruption loops back and ends at this check.
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            exchange.timedOut = true;
            break;
        }
        pollfd watched{fd, POLLIN, 0};
        if (::poll(&watched, 1, static_cast<int>(left.count())) <= 0) {
            continue;
        }
        ssize_t got = ::recv(fd, chunk.data(), chunk.size(), 0);
        // Zero means the server closed. A receive error also ends reading, and in neither case is
        // timedOut set.
        if (got <= 0) {
            break;
        }
        exchange.bytes.append(chunk.data(), static_cast<std::size_t>(got));
    }
    ::close(fd);
    return exchange;
}

std::vector<RawResponse> parseRawResponses(std::string_view bytes) {
    std::vector<RawResponse> responses;
    while (!bytes.empty()) {
        std::size_t headEnd = bytes.find("\r\n\r\n");
        // Without a complete head the remaining bytes are dropped, so a trailing fragment of a
        // head yields no response.
        if (headEnd == std::string_view::npos) {
            break;
        }
        std::string_view head = bytes.substr(0, headEnd);
        bytes.remove_prefix(headEnd + 4);
        RawResponse response;
        std::size_t lineEnd = head.find("\r\n");
        std::string_view statusLine = head.substr(0, lineEnd);
        std::size_t space = statusLine.find(' ');
        // For "HTTP/1.1 404 Not Found", parsing starts after the first space and stops at the next
        // non-digit, giving 404. If no number is there, status stays 0.
        if (space != std::string_view::npos) {
            std::from_chars(statusLine.data() + space + 1, statusLine.data() + statusLine.size(),
                            response.status);
        }
        // Each pass starts past the previous CRLF. On the last line, find gives npos, substr takes
        // the rest of the head, and the loop ends after that line. Lines without a colon are
        // skipped, and a repeated header keeps its last value.
        while (lineEnd != std::string_view::npos) {
            std::size_t start = lineEnd + 2;
            lineEnd = head.find("\r\n", start);
            std::string_view field = head.substr(start, lineEnd - start);
            std::size_t colon = field.find(':');
            if (colon != std::string_view::npos) {
                response.headers[lowered(trimmed(field.substr(0, colon)))] =
                    std::string(trimmed(field.substr(colon + 1)));
            }
        }
        if (auto found = response.headers.find("content-length"); found != response.headers.end()) {
            std::size_t length = 0;
            std::from_chars(found->second.data(), found->second.data() + found->second.size(),
                            length);
            response.contentLength = length;
        }
        // Without Content-Length the body is everything left, which suits Connection: close. With
        // it, at most that many bytes are taken and the rest starts the next response. For
        // example, Content-Length 10 with 4 bytes left gives a 4-byte body and complete false.
        std::size_t take = std::min(bytes.size(), response.contentLength.value_or(bytes.size()));
        response.body = std::string(bytes.substr(0, take));
        response.complete = !response.contentLength || take == *response.contentLength;
        bytes.remove_prefix(take);
        responses.push_back(std::move(response));
    }
    return responses;
}

RawResponse rawHttpGet(int port, std::string_view target, std::chrono::milliseconds timeout) {
    std::string request =
        "GET " + std::string(target) + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
    RawExchange exchange = rawHttpExchange(port, request, timeout);
    auto responses = parseRawResponses(exchange.bytes);
    RawResponse response = responses.empty() ? RawResponse{} : std::move(responses.front());
    // timedOut is copied even when nothing parsed, so a stalled server shows as status 0 with
    // timedOut true.
    response.timedOut = exchange.timedOut;
    return response;
}
