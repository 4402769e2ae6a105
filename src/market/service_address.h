#pragma once

#include <string>
#include <string_view>

// Where the quote, chart, probe, update, feedback and help services live. LANHU_SERVICE_BASE
// (one "http://host:port") sends them all to one place, such as the loopback simulator.

// The override when set and not empty, else defaultBase ("http://qt.gtimg.cn").
std::string serviceBase(std::string_view defaultBase);

// The URL with its scheme, host and port replaced by the override when one is set:
// "http://qt.gtimg.cn/q=sh600519" becomes "http://127.0.0.1:8080/q=sh600519".
std::string rebaseUrl(std::string_view url);
