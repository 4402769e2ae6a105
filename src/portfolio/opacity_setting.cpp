#include "portfolio/opacity_setting.h"

#include "market/numbers.h"
#include "platform/files.h"
#include "platform/folders.h"

#include <algorithm>
#include <system_error>

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool startsWithNumber(std::string_view text) {
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        text.remove_prefix(1);
    }
    return !text.empty() && isDigit(text.front());
}

} // namespace

std::string opacitySettingPath() {
    return programFile("tmd.ini");
}

int opacityFromFileText(const std::optional<std::string>& text) {
    if (!text || !startsWithNumber(*text)) {
        return kOpacityDesign;
    }
    return std::clamp<int>(toInt(*text), kOpacityMinimum, kOpacityMaximum);
}

int loadOpacitySetting(const std::string& path) {
    return opacityFromFileText(readFile(path));
}

bool saveOpacitySetting(int position, const std::string& path) {
    return writeFileAtomic(path, std::to_string(position));
}

OpacityWorker::OpacityWorker(std::string path, Apply apply, std::chrono::milliseconds period)
    : m_path(std::move(path)), m_apply(std::move(apply)), m_period(period) {
    try {
        m_thread = std::thread([this] { run(); });
    } catch (const std::system_error&) {
        // Without a thread the window keeps the opacity it has; nothing else depends on it.
    }
}

OpacityWorker::~OpacityWorker() {
    stop();
}

void OpacityWorker::stop() {
    {
        std::lock_guard lock(m_wakeMutex);
        m_stop = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

void OpacityWorker::run() {
    while (!m_stop) {
        m_apply(loadOpacitySetting(m_path));
        std::unique_lock lock(m_wakeMutex);
        m_wake.wait_for(lock, m_period, [this] { return m_stop.load(); });
    }
}
