#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioRequest.h"

namespace engine {

class AudioBackend;

// Sound effects and one background music. Paths are looked up through FileUtils. The SDL_mixer
// backend is used when an audio device opens; otherwise (or when forced) a silent backend that
// plays nothing. Every request is recorded (the most recent ones) so tests can check it.
class AudioEngine {
public:
    static AudioEngine* getInstance();

    // Switches to the silent backend for the rest of the run (headless runs, tests).
    void useSilentBackend();
    // Whether nothing is heard; asking opens a device held back.
    bool isSilent();

    // Keeps the device (and SDL_mixer) closed until openHeldDevice(): opening it can take long on
    // a desktop (a sound server, every effect decoded), and a start's first screens do not sound.
    // Requests meanwhile are recorded as usual and carried out, in order, when it opens; an effect
    // played meanwhile answers -1 (it cannot be stopped by id) and sounds then. Effects preloaded
    // meanwhile are decoded later, one by each preloadNextHeldEffect() (false when none is left),
    // or when first played.
    void holdDevice();
    void openHeldDevice();
    bool preloadNextHeldEffect();

    void preloadEffect(const std::string& path);
    void unloadEffect(const std::string& path);
    // Plays an effect once (or looping) with pitch (1 = as recorded), pan (-1 left .. 1 right)
    // and gain (0..1). Answers an id for stopEffect, or -1 when the file is missing or unplayable.
    int playEffect(const std::string& path, bool loop = false, float pitch = 1, float pan = 0,
                   float gain = 1);
    void stopEffect(int id);
    void stopAllEffects();
    void pauseAllEffects();
    void resumeAllEffects();
    void setEffectsVolume(float volume);  // 0..1
    float getEffectsVolume() const { return effectsVolume_; }

    // Opens a music ahead of time so starting it later reads nothing from disk. Opened musics stay
    // open until end().
    void preloadBackgroundMusic(const std::string& path);
    void playBackgroundMusic(const std::string& path, bool loop = true);
    void stopBackgroundMusic();
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    void setBackgroundMusicVolume(float volume);  // 0..1
    float getBackgroundMusicVolume() const { return musicVolume_; }
    // True while a music is started and not stopped (also while paused).
    bool isBackgroundMusicPlaying();
    // Files may arrive after the start (a page loads its music behind the first screens): a music
    // asked for while its file was missing starts now if it is there and still wanted (not stopped
    // or replaced since; paused if it was paused meanwhile).
    void filesArrived();
    // Until filesArrived(), a missing sound or music is logged as information ("not there yet"),
    // not as a warning.
    static void setFilesStillArriving(bool arriving);

    std::vector<AudioRequest> recorded() const { return recorded_; }
    void clearRecorded() { recorded_.clear(); }

    // Closes the audio device (the next request opens a backend again).
    void end();

private:
    AudioEngine();
    ~AudioEngine();
    AudioBackend& backend();
    bool held() const;
    // Runs op on the backend now, or when the held device opens.
    void onBackend(std::function<void(AudioBackend&)> op);
    // Starts the music of the full path (none when empty) and notes whether it plays.
    void startMusic(const std::string& full, bool loop);
    void record(AudioRequest r);

    std::unique_ptr<AudioBackend> backend_;
    bool forceSilent_ = false;
    bool deviceHeld_ = false;
    std::vector<std::function<void(AudioBackend&)>> heldRequests_;
    std::vector<std::string> preloadsToCome_;  // full paths
    float effectsVolume_ = 1;
    float musicVolume_ = 1;
    bool musicPlaying_ = false;
    // The music asked for whose file was missing, and whether it was paused since.
    std::string missingMusic_;
    bool missingMusicLoops_ = false;
    bool missingMusicPaused_ = false;
    std::vector<AudioRequest> recorded_;
};

}  // namespace engine
