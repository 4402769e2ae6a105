#include "platform/sound.h"

#include "platform/dynamic_library.h"

#include <SDL.h>
#include <SDL_mixer.h>

namespace {

// SDL_mixer and the decoders it brings (some sixty libraries) are loaded the first time an
// alarm rings, not with the program: a program that starts every trading morning should not
// pay for a sound it may never play.
struct SoundLibrary {
    decltype(&SDL_SetHint) setHint = nullptr;
    decltype(&SDL_InitSubSystem) initSubSystem = nullptr;
    decltype(&SDL_QuitSubSystem) quitSubSystem = nullptr;
    decltype(&SDL_GetError) getError = nullptr;
    decltype(&Mix_Init) init = nullptr;
    decltype(&Mix_Quit) quit = nullptr;
    decltype(&Mix_OpenAudio) openAudio = nullptr;
    decltype(&Mix_CloseAudio) closeAudio = nullptr;
    decltype(&Mix_LoadMUS) loadMusic = nullptr;
    decltype(&Mix_FreeMusic) freeMusic = nullptr;
    decltype(&Mix_PlayMusic) playMusic = nullptr;
    decltype(&Mix_HaltMusic) haltMusic = nullptr;
    decltype(&Mix_PlayingMusic) playingMusic = nullptr;
    bool loaded = false;
};

// Loaded once and kept: unloading audio libraries with their threads is not worth the risk.
const SoundLibrary& soundLibrary() {
    static const SoundLibrary library = [] {
        SoundLibrary l;
        void* sdl = ::dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_GLOBAL);
        void* mixer = sdl != nullptr ? ::dlopen("libSDL2_mixer-2.0.so.0", RTLD_NOW) : nullptr;
        l.loaded = mixer != nullptr && bindSymbol(sdl, "SDL_SetHint", l.setHint) &&
                   bindSymbol(sdl, "SDL_InitSubSystem", l.initSubSystem) &&
                   bindSymbol(sdl, "SDL_QuitSubSystem", l.quitSubSystem) &&
                   bindSymbol(sdl, "SDL_GetError", l.getError) &&
                   bindSymbol(mixer, "Mix_Init", l.init) && bindSymbol(mixer, "Mix_Quit", l.quit) &&
                   bindSymbol(mixer, "Mix_OpenAudio", l.openAudio) &&
                   bindSymbol(mixer, "Mix_CloseAudio", l.closeAudio) &&
                   bindSymbol(mixer, "Mix_LoadMUS", l.loadMusic) &&
                   bindSymbol(mixer, "Mix_FreeMusic", l.freeMusic) &&
                   bindSymbol(mixer, "Mix_PlayMusic", l.playMusic) &&
                   bindSymbol(mixer, "Mix_HaltMusic", l.haltMusic) &&
                   bindSymbol(mixer, "Mix_PlayingMusic", l.playingMusic);
        return l;
    }();
    return library;
}

constexpr int kRate = 44100;
constexpr int kChannels = 2;
constexpr int kBufferFrames = 2048;

// SDL_mixer plays one music stream per process; this is the one a SoundLoop owns.
Mix_Music* g_music = nullptr;

std::string sdlError(const std::string& what) {
    return what + ": " + soundLibrary().getError();
}

bool openAudio(std::string& error) {
    const SoundLibrary& sdl = soundLibrary();
    if (!sdl.loaded) {
        error = "no audio: SDL2_mixer is not installed";
        return false;
    }
    // Qt owns the process's signals; SDL must not take SIGINT and SIGTERM away from it.
    sdl.setHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (sdl.initSubSystem(SDL_INIT_AUDIO) != 0) {
        error = sdlError("no audio");
        return false;
    }
    sdl.init(MIX_INIT_MP3 | MIX_INIT_OGG);
    if (sdl.openAudio(kRate, AUDIO_S16SYS, kChannels, kBufferFrames) != 0) {
        error = sdlError("no audio output");
        sdl.quit();
        sdl.quitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    return true;
}

void closeAudio() {
    const SoundLibrary& sdl = soundLibrary();
    sdl.closeAudio();
    sdl.quit();
    sdl.quitSubSystem(SDL_INIT_AUDIO);
}

} // namespace

SoundLoopStart startSoundLoop(const std::string& path, int plays) {
    SoundLoopStart start;
    if (g_music != nullptr) {
        start.error = "another sound is playing";
        return start;
    }
    if (!openAudio(start.error)) {
        return start;
    }
    const SoundLibrary& sdl = soundLibrary();
    Mix_Music* music = sdl.loadMusic(path.c_str());
    if (music == nullptr) {
        start.error = sdlError("cannot play " + path);
        closeAudio();
        return start;
    }
    if (sdl.playMusic(music, plays) != 0) {
        start.error = sdlError("cannot play " + path);
        sdl.freeMusic(music);
        closeAudio();
        return start;
    }
    g_music = music;
    start.loop.reset(new SoundLoop);
    return start;
}

SoundLoop::~SoundLoop() {
    const SoundLibrary& sdl = soundLibrary();
    sdl.haltMusic();
    sdl.freeMusic(g_music);
    g_music = nullptr;
    closeAudio();
}

bool soundLoopPlaying() {
    return g_music != nullptr && soundLibrary().playingMusic() != 0;
}
