#pragma once

#include <string>

namespace engine {

// One request made of the audio player, as recorded for tests.
struct AudioRequest {
    enum class Kind {
        PreloadEffect,
        UnloadEffect,
        PlayEffect,
        StopEffect,
        StopAllEffects,
        PauseAllEffects,
        ResumeAllEffects,
        EffectsVolume,
        PreloadMusic,
        PlayMusic,
        StopMusic,
        PauseMusic,
        ResumeMusic,
        MusicVolume,
    };

    Kind kind = Kind::PlayEffect;
    std::string path;  // as the caller gave it (effects and music)
    bool loop = false;
    float pitch = 1;
    float pan = 0;
    float gain = 1;
    float volume = 1;  // volume requests
    int id = -1;       // effect id answered or addressed (-1 when none)
};

}  // namespace engine
