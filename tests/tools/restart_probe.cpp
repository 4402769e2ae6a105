// A stand-in for the program in the restart test. The first run claims the single instance
// and restarts itself through the real restart; the run that the restart script starts
// records whether it could claim the instance in turn. Markers go to $PROBE_MARKERS.
#include "platform/files.h"
#include "platform/instance_lock.h"
#include "tools/restart.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

std::string marker(const char* name) {
    return std::string(std::getenv("PROBE_MARKERS")) + "/" + name;
}

} // namespace

int main() {
    bool owner = acquireInstanceLock("lanhu-restart-probe");
    if (fileExists(marker("first-run"))) {
        return writeFileAtomic(marker("second-run"), owner ? "instance" : "no instance") ? 0 : 1;
    }
    writeFileAtomic(marker("first-run"), owner ? "instance" : "no instance");
    // The restart must leave without the exit routine; this stands for it.
    std::atexit([] { writeFileAtomic(marker("exit-routine"), "ran"); });
    if (std::getenv("PROBE_DELETE_SELF") != nullptr) {
        std::error_code ignored;
        std::filesystem::remove(std::filesystem::read_symlink("/proc/self/exe", ignored), ignored);
    }
    RestartFailure failure = RestartProgram(1);
    writeFileAtomic(marker("restart-failed"), failure.reason);
    return 3;
}
