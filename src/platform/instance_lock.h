#pragma once

#include <string>

// Marks this process as the running instance under `name`: an exclusive lock on a file in
// the runtime folder. True when this process now holds it, false when another process does.
// The lock is held until the process ends, however it ends, so a crashed instance never
// blocks the next start.
bool acquireInstanceLock(const std::string& name);
