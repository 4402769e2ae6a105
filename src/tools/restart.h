#pragma once

#include <optional>
#include <string>

// The restart after a reset: a small script waits until this process has ended (and so has
// let go of the single-instance lock), starts the program again and deletes itself.

inline constexpr int kDefaultRestartDelay = 2;

// The caller's delay in seconds when it is at least 1, else the default.
int restartDelay(std::optional<int> requested);

// The restart batch file of the Windows build, as GBK bytes: four lines joined by "\r\n" with
// the program's path and the delay count in place of their placeholders. Kept as the
// reference the shell script below follows step by step.
std::string restartBatchText(const std::string& programPath, int delay);

// The same four steps in POSIX sh: wait `delay` seconds, start the program in the background,
// delete the script by its own full path (so it goes also when the working folder is another).
std::string restartShellScript(const std::string& programPath, const std::string& scriptPath,
                               int delay);

// `text` as one sh word that stands for itself: single-quoted, with each "'" written as '\''.
// Blanks, quotes, "$", "`", "\" and any non-ASCII bytes pass through unchanged.
std::string shellQuote(const std::string& text);

// The file of the running program, from /proc/self/exe; nothing when it is gone (deleted or
// replaced since the start) or cannot be read.
std::optional<std::string> runningProgramPath();

struct RestartFailure {
    std::string reason;
};

// Writes "Restart.sh" to the program folder, starts it detached in a session of its own, and
// ends this process at once with exit code 0, skipping the exit routine so the holdings in
// memory are not saved over the file just reset. Returns only when no restart can happen
// (program file not found, script not written or not started); the process then goes on.
RestartFailure RestartProgram(int delay = kDefaultRestartDelay);
