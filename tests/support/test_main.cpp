/*
 * Provides the test binary's main and the helpers declared in test_env.h. Before Qt or gtest
 * start, main creates a private temporary root, points the home, temporary and runtime variables
 * into it, and loads the program's deployment from that environment. The tests then run, and the
 * root is removed afterwards whatever their result.
 */
#include "platform/job_runner.h"
#include "support/test_env.h"

#include <QApplication>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

// Set once in prepareEnvironment before any test runs; testRoot and makeTestFolder read it.
std::string g_root;

void prepareEnvironment() {
    std::string pattern = (fs::temp_directory_path() / "lanhu-test-XXXXXX").string();
    // mkdtemp fills in the XXXXXX inside pattern's buffer and returns that buffer, which is copied
    // into g_root.
    g_root = ::mkdtemp(pattern.data());
    for (const char* sub : {"home", "program", "tmp", "runtime"}) {
        fs::create_directories(fs::path(g_root) / sub);
    }
    // The runtime folder is made owner-only (0700), the mode XDG_RUNTIME_DIR requires.
    fs::permissions(fs::path(g_root) / "runtime", fs::perms::owner_all, fs::perm_options::replace);
    ::setenv("HOME", (g_root + "/home").c_str(), 1);
    ::setenv("LANHU_HOME", (g_root + "/program").c_str(), 1);
    ::setenv("TMPDIR", (g_root + "/tmp").c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", (g_root + "/runtime").c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Nothing a test starts may reach the internet: unless a test points the services at its
    // own simulator, they all go to a loopback port where nothing listens.
    ::setenv("LANHU_SERVICE_BASE", "http://127.0.0.1:9", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    // Child processes (the program, the simulator) read the variables; this process reads them
    // once, here.
    replaceDeployment(deploymentFromEnvironment());
}

} // namespace

const std::string& testRoot() {
    return g_root;
}

std::string makeTestFolder(const std::string& name) {
    fs::path folder = fs::path(g_root) / name;
    // Removing first makes the folder empty even when an earlier test used the same name.
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder.string();
}

std::string testDataPath(const std::string& name) {
    return std::string(LANHU_TEST_DATA_DIR) + "/" + name;
}

int jobThreadCount() {
    int count = 0;
    // Each entry under /proc/self/task is one thread of this process, and its comm file holds the
    // thread name. The kernel keeps at most 15 characters of that name, so only a name that short
    // can ever match kJobThreadName.
    for (const auto& task : fs::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        std::getline(comm, name);
        count += name == kJobThreadName ? 1 : 0;
    }
    return count;
}

ScopedDeployment::ScopedDeployment(std::string Deployment::*field, std::string value)
    : m_old(deployment()) {
    Deployment changed = m_old;
    changed.*field = std::move(value);
    replaceDeployment(std::move(changed));
}

ScopedDeployment::~ScopedDeployment() {
    replaceDeployment(m_old);
}

ScopedEnv::ScopedEnv(const char* name, const char* value) : m_name(name) {
    const char* old = std::getenv(name);
    // Whether the variable existed is recorded separately from its text. The destructor can then
    // unset a variable that was not there, instead of leaving it set.
    m_hadOld = old != nullptr;
    m_old = m_hadOld ? old : "";
    if (value != nullptr) {
        ::setenv(name, value, 1);
    } else {
        ::unsetenv(name);
    }
}

ScopedEnv::~ScopedEnv() {
    if (m_hadOld) {
        ::setenv(m_name.c_str(), m_old.c_str(), 1);
    } else {
        ::unsetenv(m_name.c_str());
    }
}

int main(int argc, char** argv) {
    prepareEnvironment();
    // QApplication is made after prepareEnvironment so it sees QT_QPA_PLATFORM and the test
    // folders. gtest is initialised after Qt has taken its own arguments out of argc and argv.
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    int result = RUN_ALL_TESTS();
    // The error_code overload keeps a failed removal from throwing, so the tests' result is still
    // returned.
    std::error_code ec;
    fs::remove_all(g_root, ec);
    return result;
}
