#pragma once

#include <chrono>
#include <string>

// Whether a TCP connection to host:port can be made now (name resolution included), within
// the time limit. The connection is closed again at once.
bool canConnect(const std::string& host, int port, std::chrono::milliseconds limit);
