#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

// The monitor window's translucency lives in "tmd.ini" in the program folder: the slider
// position as bare decimal digits, nothing else. The slider writes it, the monitor's worker
// reads it, so a change reaches the window within one period.

inline constexpr int kOpacityMinimum = 1;
inline constexpr int kOpacityMaximum = 255;
inline constexpr int kOpacityDesign = 200;

std::string opacitySettingPath();

// The position a file holds. A missing file, or one that does not start with a number, gives
// the slider's design position: read as 0 it would make the monitor open invisible. A number
// is held to the slider's range.
int opacityFromFileText(const std::optional<std::string>& text);

// The position "tmd.ini" at `path` holds (see opacityFromFileText).
int loadOpacitySetting(const std::string& path = opacitySettingPath());

// Replaces the file with the position's digits; false when it could not be written.
bool saveOpacitySetting(int position, const std::string& path = opacitySettingPath());

// A background thread that reads the setting every period and hands it to `apply`, on its own
// thread, until it is stopped. One per open monitor window.
class OpacityWorker {
public:
    using Apply = std::function<void(int position)>;

    OpacityWorker(std::string path, Apply apply,
                  std::chrono::milliseconds period = std::chrono::milliseconds(500));
    ~OpacityWorker();
    OpacityWorker(const OpacityWorker&) = delete;
    OpacityWorker& operator=(const OpacityWorker&) = delete;

    // Raises the stop flag and waits for the thread; `apply` is not called after it returns.
    void stop();

private:
    void run();

    std::string m_path;
    Apply m_apply;
    std::chrono::milliseconds m_period;
    std::atomic<bool> m_stop{false};
    // Only wakes the sleeping thread at once when it is stopped; the flag itself is the atomic.
    std::mutex m_wakeMutex;
    std::condition_variable m_wake;
    std::thread m_thread;
};
