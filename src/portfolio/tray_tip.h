#pragma once

#include "portfolio/monitor_refresh.h"

#include <optional>
#include <string>

// What the tray icon's tip says while the monitor runs: the total and today's profit or loss
// of the last refresh, or that it brought no quote at all. Nothing without holdings.
std::optional<std::string> monitorTrayTip(const MonitorRefresh& refresh, const std::string& time);
