#pragma once

#include <memory>
#include <string>

struct SoundLoopStart;

// Plays a sound file over and over, from the moment it starts until the SoundLoop object is
// destroyed. The audio device is opened for the loop and closed with it, so a program that
// waits hours for an alarm holds no sound card meanwhile. One loop plays at a time.
//
// The mixer runs at 44100 Hz, 16-bit signed, two channels; SDL picks the output (PulseAudio,
// ALSA, ...), and SDL_AUDIODRIVER chooses one by name ("dummy" or "disk" without a sound card).
class SoundLoop {
public:
    ~SoundLoop();
    SoundLoop(const SoundLoop&) = delete;
    SoundLoop& operator=(const SoundLoop&) = delete;

private:
    friend SoundLoopStart startSoundLoop(const std::string& path, int plays);
    SoundLoop() = default;
};

struct SoundLoopStart {
    std::unique_ptr<SoundLoop> loop; // empty when the sound cannot play
    std::string error;               // why not, for the log
};

// Starts looping the file (MP3, Ogg, WAV, ...), over and over or `plays` times. Fails for a
// missing or undecodable file, when no audio output can be opened, and while another loop
// plays. A loop that has played its times stays open until destroyed.
SoundLoopStart startSoundLoop(const std::string& path, int plays = -1);

// True while a started loop is playing. Lets a test see the music run exactly as long as the
// alarm's message is open.
bool soundLoopPlaying();
