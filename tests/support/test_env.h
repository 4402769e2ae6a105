#pragma once

#include <string>

// The temporary folder this test process runs in. LANHU_HOME, HOME, TMPDIR and
// XDG_RUNTIME_DIR all point into it, so no test sees another's files or the user's.
const std::string& testRoot();

// A fresh empty folder under testRoot().
std::string makeTestFolder(const std::string& name);

std::string testDataPath(const std::string& name);

// Sets (or, with nullptr, removes) an environment variable for the life of the object.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string m_name;
    std::string m_old;
    bool m_hadOld;
};
