#pragma once

#include <string>

// Everything the program takes from its environment, read once when it is first asked for.
// Every other file asks this value instead of the environment, so a background thread never
// reads variables while something else changes them, and a test sets what it needs here
// instead of changing the environment. An unset variable and an empty one are the same: empty.
struct Deployment {
    std::string programHome; // LANHU_HOME: the program folder
    std::string serviceBase; // LANHU_SERVICE_BASE: one http://host:port for every service
    std::string probeMarker; // LANHU_PROBE_MARKER: the probe page's marker phrase
    std::string benchProbe;  // LANHU_BENCH_PROBE: bench/run's timing marks
    // LANHU_MARKET_HOURS: "ignore" lets the monitor refresh around the clock, for demos and
    // checks against the simulator outside trading hours.
    std::string marketHours;
    std::string home;             // HOME
    std::string dataHome;         // XDG_DATA_HOME
    std::string configHome;       // XDG_CONFIG_HOME
    std::string desktopDirectory; // XDG_DESKTOP_DIR
    std::string runtimeDirectory; // XDG_RUNTIME_DIR
    std::string tempDirectory;    // TMPDIR
};

// The variables as the process has them now.
Deployment deploymentFromEnvironment();

// The value in force: the environment as it was at the first call, unless replaced. A copy, so
// a caller on any thread keeps a consistent value however long it holds it.
Deployment deployment();

// For tests and tools that stand in their own values. Safe from any thread; callers that asked
// before keep the value they got.
void replaceDeployment(Deployment value);
