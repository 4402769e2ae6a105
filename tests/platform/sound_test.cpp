#include "platform/files.h"
#include "platform/sound.h"
#include "support/test_env.h"

#include <QThread>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

// The chime the build installs beside the program.
std::string shippedChime() {
    return (fs::path(LANHU_MONITOR_PATH).parent_path() / "提醒音乐.mp3").string();
}

// SDL's "disk" driver writes what it would play to a file, faster than real time when its
// delay is small, so a test hears many passes of the loop in a fraction of a second.
class DiskAudio {
public:
    static constexpr std::uintmax_t kBytesPerSecond = 44100 * 2 * 2;

    DiskAudio()
        : m_path(makeTestFolder("disk-audio") + "/out.raw"), m_driver("SDL_AUDIODRIVER", "disk"),
          m_file("SDL_DISKAUDIOFILE", m_path.c_str()), m_delay("SDL_DISKAUDIODELAY", "1") {}

    // The first `seconds` of what was played, once that much has been written.
    std::vector<std::int16_t> firstSeconds(int seconds) const {
        const std::uintmax_t wanted = std::uintmax_t(seconds) * kBytesPerSecond;
        for (int i = 0; i < 400 && size() < wanted; ++i) {
            QThread::msleep(50);
        }
        std::vector<std::int16_t> out(std::min(size(), wanted) / 2);
        std::ifstream in(m_path, std::ios::binary);
        in.read(reinterpret_cast<char*>(out.data()), std::streamsize(out.size() * 2));
        return out;
    }
    std::uintmax_t size() const {
        std::error_code ec;
        auto n = fs::file_size(m_path, ec);
        return ec ? 0 : n;
    }

private:
    std::string m_path;
    ScopedEnv m_driver;
    ScopedEnv m_file;
    ScopedEnv m_delay;
};

// Bell strikes in 16-bit audio: 10 ms blocks whose level jumps to several times the one before.
int countStrikes(const std::vector<std::int16_t>& samples) {
    constexpr std::size_t kBlock = 882; // 10 ms of 44100 Hz stereo
    constexpr double kAudible = 500.0;
    int strikes = 0;
    double previous = 0.0;
    for (std::size_t start = 0; start + kBlock <= samples.size(); start += kBlock) {
        double sum = 0.0;
        for (std::size_t i = start; i < start + kBlock; ++i) {
            sum += double(samples[i]) * samples[i];
        }
        double level = std::sqrt(sum / kBlock);
        if (level > kAudible && level > 3.0 * previous) {
            ++strikes;
        }
        previous = level;
    }
    return strikes;
}

TEST(SoundLoop, ShippedChimeDecodesAndLoopsUntilStopped) {
    DiskAudio disk;
    SoundLoopStart start = startSoundLoop(shippedChime());
    ASSERT_TRUE(start.loop) << start.error;
    // The chime is three bells in three seconds: played once, ten seconds hold three strikes;
    // looped, they hold at least nine.
    EXPECT_GE(countStrikes(disk.firstSeconds(10)), 9);
    EXPECT_TRUE(soundLoopPlaying());

    start.loop.reset();
    EXPECT_FALSE(soundLoopPlaying());
    std::uintmax_t stoppedAt = disk.size();
    QThread::msleep(200);
    EXPECT_EQ(disk.size(), stoppedAt) << "the output must be closed once the loop stops";
}

TEST(SoundLoop, MissingOrUndecodableFileDoesNotPlay) {
    std::string folder = makeTestFolder("bad-sound");
    ASSERT_TRUE(writeFileAtomic(folder + "/garbage.mp3", std::string(4000, 'x')));
    ASSERT_TRUE(writeFileAtomic(folder + "/empty.mp3", ""));
    for (const char* name : {"missing.mp3", "garbage.mp3", "empty.mp3"}) {
        SoundLoopStart start = startSoundLoop(folder + "/" + name);
        EXPECT_FALSE(start.loop) << name;
        EXPECT_FALSE(start.error.empty()) << name;
        EXPECT_FALSE(soundLoopPlaying()) << name;
    }
}

TEST(SoundLoop, NoAudioOutputMeansNoLoopAndAClearReason) {
    ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
    SoundLoopStart start = startSoundLoop(shippedChime());
    EXPECT_FALSE(start.loop);
    EXPECT_FALSE(start.error.empty());
}

TEST(SoundLoop, OneLoopAtATime) {
    SoundLoopStart first = startSoundLoop(shippedChime());
    ASSERT_TRUE(first.loop) << first.error;
    SoundLoopStart second = startSoundLoop(shippedChime());
    EXPECT_FALSE(second.loop);
    EXPECT_TRUE(soundLoopPlaying());
    first.loop.reset();
    SoundLoopStart again = startSoundLoop(shippedChime());
    EXPECT_TRUE(again.loop) << again.error;
}

} // namespace
