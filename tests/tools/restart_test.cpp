/*
 * Covers the restart pieces from pure text to a real run: the delay rule, the Windows batch text
 * and its GBK encoding, the POSIX shell script, shellQuote through a real shell, the script run in
 * a folder named to break careless quoting, and RestartProgram in a copy of the probe program.
 * RestartProgramTest passes the program folder in LANHU_HOME and a markers folder in
 * PROBE_MARKERS; the probe writes a marker per run, so each test reads back what the first and the
 * restarted run saw.
 */
#include "platform/charset.h"
#include "platform/files.h"
#include "support/test_env.h"
#include "tools/restart.h"

#include <QProcess>
#include <QThread>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

// Blanks, both quotes, "$", a command substitution and Chinese: everything a careless script
// would split, expand or run.
const std::string kNastyName = "it's a \"quoted\" 文件夹 $HOME `touch injected`";

// Polls every 50 ms, 300 times at the default 15000 ms, and checks once more after the last wait
// so a condition met at the end still counts.
bool waitFor(const std::function<bool()>& condition, int timeoutMs = 15000) {
    for (int waited = 0; waited < timeoutMs; waited += 50) {
        if (condition()) {
            return true;
        }
        QThread::msleep(50);
    }
    return condition();
}

// Runs the command through the shell with popen and returns all it printed; an empty string if
// popen fails.
std::string runSh(const std::string& command) {
    std::string output;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[256];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
            output.append(buffer, n);
        }
        ::pclose(pipe);
    }
    return output;
}

TEST(RestartDelay, AtLeastOneElseTheDefault) {
    struct Case {
        std::optional<int> requested;
        int delay;
    };
    // Missing, zero or negative requests fall back to 2 seconds; 1 and above are kept as given.
    const Case cases[] = {{std::nullopt, 2}, {0, 2}, {-3, 2}, {1, 1}, {7, 7}};
    for (const Case& c : cases) {
        EXPECT_EQ(restartDelay(c.requested), c.delay);
    }
}

TEST(RestartBatchText, FourGbkLinesWithThePlaceholdersFilled) {
    // Lines end in CRLF and the last line has none; the delay follows ping's -n.
    EXPECT_EQ(restartBatchText("C:\\PROGRA~1\\LANHU~1\\LANHU.EXE", 2),
              "@echo off \r\n@ping 127.0.0.1 -n 2 >nul\r\nstart \"\" "
              "\"C:\\PROGRA~1\\LANHU~1\\LANHU.EXE\"\r\n"
              "del Restart.bat");
    // A path that itself holds the delay's placeholder: only the template's own is replaced.
    std::string batch = restartBatchText("D:\\秒数\\岚湖股票监控.exe", 5);
    EXPECT_EQ(gbkToUtf8(batch), "@echo off \r\n@ping 127.0.0.1 -n 5 >nul\r\n"
                                "start \"\" \"D:\\秒数\\岚湖股票监控.exe\"\r\ndel Restart.bat");
    EXPECT_NE(batch.find(utf8ToGbk("岚湖股票监控")), std::string::npos);
    // Finding the GBK bytes but not the UTF-8 ones shows the whole text was converted.
    EXPECT_EQ(batch.find("岚湖"), std::string::npos) << "the batch file is GBK, not UTF-8";
}

TEST(RestartShellScript, WaitsStartsInTheBackgroundAndDeletesItselfByFullPath) {
    // Paths are single-quoted, the program is started with & so the script does not wait for it,
    // and -- keeps rm from reading the path as options.
    EXPECT_EQ(restartShellScript("/opt/lanhu/lanhu-monitor", "/home/u/lanhu/Restart.sh", 2),
              "#!/bin/sh\n"
              "sleep 2\n"
              "'/opt/lanhu/lanhu-monitor' &\n"
              "rm -f -- '/home/u/lanhu/Restart.sh'\n");
}

TEST(ShellQuote, EveryTextComesBackUnchangedThroughARealShell) {
    const std::string texts[] = {"plain",      "with blank", "it's",        "\"double\"",
                                 "$HOME ${x}", "`id`",       "$(id)",       "back\\slash",
                                 "岚湖 股票",  "",           "a'b''c'",     "new\nline",
                                 "*glob? [a]", "-n",         "semi; colon", kNastyName};
    for (const std::string& text : texts) {
        // printf '%s' prints its argument without adding a newline, so the output equals the text
        // only if the quoting survives splitting and expansion, including the empty text and -n.
        EXPECT_EQ(runSh("printf '%s' " + shellQuote(text)), text) << text;
    }
}

// The script as written for this platform, run for real: it waits, starts the stand-in once
// and removes itself, in a folder whose name would break a careless script.
TEST(RestartShellScript, RunForRealStartsTheProgramAfterTheDelayAndIsGone) {
    std::string folder = makeTestFolder(kNastyName);
    std::string standIn = folder + "/stand in's program";
    ASSERT_TRUE(
        writeFileAtomic(standIn, "#!/bin/sh\necho started >> \"$(dirname \"$0\")/started\"\n"));
    fs::permissions(standIn, fs::perms::owner_all);
    std::string script = folder + "/Restart.sh";
    // One second of delay keeps the test short while the elapsed-time check can still see it.
    ASSERT_TRUE(writeFileAtomic(script, restartShellScript(standIn, script, 1)));

    std::string elsewhere = makeTestFolder("elsewhere");
    auto started = std::chrono::steady_clock::now();
    QProcess sh;
    // Running from another folder shows the script's paths do not depend on the working folder.
    sh.setWorkingDirectory(QString::fromStdString(elsewhere));
    sh.start(QStringLiteral("/bin/sh"), {QString::fromStdString(script)});
    ASSERT_TRUE(sh.waitForFinished(15000));
    ASSERT_TRUE(waitFor([&] { return fileExists(folder + "/started"); }));
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::seconds(1));
    EXPECT_FALSE(fs::exists(script)) << "the script removes itself from another working folder";
    // A further wait gives a second start the chance to append, so a single line proves one start.
    QThread::msleep(200);
    EXPECT_EQ(readFile(folder + "/started").value_or(""), "started\n");
    // No injected file in either folder means the backquoted command in the folder name never ran.
    EXPECT_FALSE(fs::exists(elsewhere + "/injected"));
    EXPECT_FALSE(fs::exists(folder + "/injected"));
}

class RestartProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_root = makeTestFolder("restart " + kNastyName);
        m_home = m_root + "/program folder";
        m_markers = m_root + "/markers";
        fs::create_directories(m_home);
        fs::create_directories(m_markers);
        // The program is a copy of the probe under an awkward name, apart from its folder.
        m_program = m_root + "/bin 'x'/岚湖 probe";
        fs::create_directories(fs::path(m_program).parent_path());
        // LANHU_RESTART_PROBE_PATH is the built probe's path, copied so the program lives apart
        // from its program folder.
        fs::copy_file(LANHU_RESTART_PROBE_PATH, m_program);
    }

    QProcessEnvironment environment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("LANHU_HOME"), QString::fromStdString(m_home));
        env.insert(QStringLiteral("PROBE_MARKERS"), QString::fromStdString(m_markers));
        return env;
    }

    void run(QProcess& probe, const QProcessEnvironment& env) {
        probe.setProcessEnvironment(env);
        // Forwarded channels let the probe's output appear in the test log.
        probe.setProcessChannelMode(QProcess::ForwardedChannels);
        probe.start(QString::fromStdString(m_program), {});
        ASSERT_TRUE(probe.waitForFinished(15000));
    }

    std::string marker(const char* name) const {
        return readFile(m_markers + "/" + name).value_or("<none>");
    }

    std::string m_root, m_home, m_markers, m_program;
};

TEST_F(RestartProgramTest, EndsAtOnceWithCodeZeroAndTheScriptStartsTheProgramAgain) {
    QProcess probe;
    run(probe, environment());
    EXPECT_EQ(probe.exitStatus(), QProcess::NormalExit);
    // The probe returns 3 if RestartProgram comes back, so code 0 with a normal exit means the
    // restart ended the process itself.
    EXPECT_EQ(probe.exitCode(), 0);
    EXPECT_EQ(marker("first-run"), "instance");
    EXPECT_EQ(marker("restart-failed"), "<none>");
    EXPECT_EQ(marker("exit-routine"), "<none>") << "the restart skips the exit routine";
    // The script sits in the program folder (not the executable's) while it waits.
    EXPECT_TRUE(fs::exists(m_home + "/Restart.sh"));

    ASSERT_TRUE(waitFor([&] { return marker("second-run") != "<none>"; }));
    // The restarted run can claim the single-instance lock only if the first run gave it up.
    EXPECT_EQ(marker("second-run"), "instance") << "the new copy must get the single instance";
    EXPECT_TRUE(waitFor([&] { return !fs::exists(m_home + "/Restart.sh"); }));
}

TEST_F(RestartProgramTest, ProgramFileGoneMeansNoRestartAndNoEnd) {
    QProcessEnvironment env = environment();
    // PROBE_DELETE_SELF makes the probe remove its own executable before restarting.
    env.insert(QStringLiteral("PROBE_DELETE_SELF"), QStringLiteral("1"));
    QProcess probe;
    run(probe, env);
    EXPECT_EQ(probe.exitCode(), 3) << "RestartProgram must return and the program go on";
    EXPECT_NE(marker("restart-failed"), "<none>");
    // No script is left behind when the restart cannot proceed.
    EXPECT_FALSE(fs::exists(m_home + "/Restart.sh"));
}

TEST_F(RestartProgramTest, UnwritableProgramFolderMeansNoRestartAndNoEnd) {
    std::string blocker = m_root + "/a file";
    ASSERT_TRUE(writeFileAtomic(blocker, "x"));
    QProcessEnvironment env = environment();
    // LANHU_HOME under a regular file makes the program folder impossible to create.
    env.insert(QStringLiteral("LANHU_HOME"), QString::fromStdString(blocker + "/program"));
    QProcess probe;
    run(probe, env);
    EXPECT_EQ(probe.exitCode(), 3);
    EXPECT_NE(marker("restart-failed"), "<none>");
}

} // namespace
