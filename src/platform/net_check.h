#pragma once

#include <chrono>
#include <stop_token>
#include <string>

// Whether a TCP connection to host:port can be made now (name resolution included), within
// the time limit. The connection is closed again at once. A stop request gives up, false,
// within a tenth of a second (name resolution itself cannot be interrupted).
bool canConnect(const std::string& host, int port, std::chrono::milliseconds limit,
                std::stop_token stop = {});
