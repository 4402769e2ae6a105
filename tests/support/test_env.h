#pragma once

#include "platform/deployment.h"

#include <string>

// The temporary folder this test process runs in. LANHU_HOME, HOME, TMPDIR and
// XDG_RUNTIME_DIR all point into it, so no test sees another's files or the user's.
const std::string& testRoot();

// A fresh empty folder under testRoot().
std::string makeTestFolder(const std::string& name);

std::string testDataPath(const std::string& name);

// The job threads (see JobRunner) this process has now, as the kernel counts them.
int jobThreadCount();

// Replaces one value of the program's deployment for the life of the object; the whole value
// as it was comes back at the end.
class ScopedDeployment {
public:
    ScopedDeployment(std::string Deployment::*field, std::string value);
    ~ScopedDeployment();
    ScopedDeployment(const ScopedDeployment&) = delete;
    ScopedDeployment& operator=(const ScopedDeployment&) = delete;

private:
    Deployment m_old;
};

// Sets (or, with nullptr, removes) a variable that a library reads (SDL's audio driver, PATH,
// TZ) for the life of the object. The program's own variables go through ScopedDeployment.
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
