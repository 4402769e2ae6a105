#include "platform/sound.h"

#include <SDL.h>
#include <SDL_mixer.h>

namespace {

constexpr int kRate = 44100;
constexpr int kChannels = 2;
constexpr int kBufferFrames = 2048;

// SDL_mixer plays one music stream per process; this is the one a SoundLoop owns.
Mix_Music* g_music = nullptr;

std::string sdlError(const std::string& what) {
    return what + ": " + SDL_GetError();
}

bool openAudio(std::string& error) {
    // Qt owns the process's signals; SDL must not take SIGINT and SIGTERM away from it.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = sdlError("no audio");
        return false;
    }
    Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
    if (Mix_OpenAudio(kRate, AUDIO_S16SYS, kChannels, kBufferFrames) != 0) {
        error = sdlError("no audio output");
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    return true;
}

void closeAudio() {
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

} // namespace

SoundLoopStart startSoundLoop(const std::string& path) {
    SoundLoopStart start;
    if (g_music != nullptr) {
        start.error = "another sound is playing";
        return start;
    }
    if (!openAudio(start.error)) {
        return start;
    }
    Mix_Music* music = Mix_LoadMUS(path.c_str());
    if (music == nullptr) {
        start.error = sdlError("cannot play " + path);
        closeAudio();
        return start;
    }
    if (Mix_PlayMusic(music, -1) != 0) {
        start.error = sdlError("cannot play " + path);
        Mix_FreeMusic(music);
        closeAudio();
        return start;
    }
    g_music = music;
    start.loop.reset(new SoundLoop);
    return start;
}

SoundLoop::~SoundLoop() {
    Mix_HaltMusic();
    Mix_FreeMusic(g_music);
    g_music = nullptr;
    closeAudio();
}

bool soundLoopPlaying() {
    return g_music != nullptr && Mix_PlayingMusic() != 0;
}
