/*
 * Reads the program's environment variables into one Deployment and keeps it as a process-wide
 * value guarded by a mutex. deployment() fills it from the environment on its first call and hands
 * out copies; replaceDeployment() overwrites it, either before or after that first call.
 */
#include "platform/deployment.h"

#include <cstdlib>
#include <mutex>
#include <optional>

namespace {

std::string variable(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

std::mutex g_mutex;
std::optional<Deployment> g_current;

} // namespace

Deployment deploymentFromEnvironment() {
    Deployment value;
    value.programHome = variable("LANHU_HOME");
    value.serviceBase = variable("LANHU_SERVICE_BASE");
    value.probeMarker = variable("LANHU_PROBE_MARKER");
    value.benchProbe = variable("LANHU_BENCH_PROBE");
    value.marketHours = variable("LANHU_MARKET_HOURS");
    value.home = variable("HOME");
    value.dataHome = variable("XDG_DATA_HOME");
    value.configHome = variable("XDG_CONFIG_HOME");
    value.desktopDirectory = variable("XDG_DESKTOP_DIR");
    value.runtimeDirectory = variable("XDG_RUNTIME_DIR");
    value.tempDirectory = variable("TMPDIR");
    return value;
}

Deployment deployment() {
    std::lock_guard lock(g_mutex);
    // Filled lazily under the lock, so two threads asking at the same time share one read of the
    // environment.
    if (!g_current) {
        g_current = deploymentFromEnvironment();
    }
    return *g_current;
}

void replaceDeployment(Deployment value) {
    std::lock_guard lock(g_mutex);
    g_current = std::move(value);
}
