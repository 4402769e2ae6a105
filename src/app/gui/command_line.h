#pragma once

#include <optional>

// Answers --help and --version and refuses anything else the program does not take. Runs
// before QApplication exists, because that needs a display and these answers must not.
// Returns the exit code when the program is to end at once, nothing when it is to start.
std::optional<int> answerCommandLine(int argc, char* argv[]);
