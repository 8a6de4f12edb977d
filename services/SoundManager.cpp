/*
 * Fills two id-to-path tables and preloads their files when the singleton is first requested, then
 * answers play requests by looking the id up and passing the path to the audio engine. The two
 * switches gate playing and resuming here, while stopping and pausing always reach the engine. The
 * setters write each switch to the settings store at once, and the constructor takes its starting
 * values from there.
 */
#include "services/SoundManager.h"

#include <memory>
#include <utility>

#include "engine/audio/AudioEngine.h"
#include "engine/system/Log.h"
#include "storage/DBHelper.h"

namespace {
constexpr const char* kMusicStatusKey = "music-status";
constexpr const char* kSoundStatusKey = "sound-status";

// Effect and music ids overlap, so each kind needs its own table: 1001 is the click in this one
// and the lobby music in the other.
constexpr std::pair<int, const char*> kSoundFiles[] = {
    {SoundManager::kSoundClick, "sounds/button_onclick.mp3"},
    {SoundManager::kSoundNoMatch, "sounds/cant_move.mp3"},
    {SoundManager::kSoundMove, "sounds/moveto.mp3"},
    {SoundManager::kSoundMatch, "sounds/pair_animal.mp3"},
    {SoundManager::kSoundShuffle, "sounds/shuffle.mp3"},
    {SoundManager::kSoundGameOver, "sounds/game_over.wav"},
    {SoundManager::kSoundLevelWon, "sounds/next_level.mp3"},
    {SoundManager::kSoundVictory, "sounds/victorious.mp3"},
    {SoundManager::kSoundReadyGo, "sounds/readygo.mp3"},
    {SoundManager::kSoundLastSeconds, "sounds/lastsecond.wav"},
};
// Game music first, then the lobby's.
constexpr std::pair<int, const char*> kMusicFiles[] = {
    {SoundManager::kMusicGame, "sounds/game_music.mp3"},
    {SoundManager::kMusicLobby, "sounds/lobby_music.mp3"},
};
}  // namespace

SoundManager* SoundManager::getInstance() {
    static std::unique_ptr<SoundManager> instance(new SoundManager());
    return instance.get();
}

SoundManager::SoundManager() {
    musicOn_ = false;
    soundOn_ = true;
    auto* audio = engine::AudioEngine::getInstance();
    for (const auto& [id, file] : kSoundFiles) {
        sounds_[id] = file;
        audio->preloadEffect(file);
    }
    for (const auto& [id, file] : kMusicFiles) {
        musics_[id] = file;
        audio->preloadBackgroundMusic(file);
    }
    audio->setBackgroundMusicVolume(kBackgroundMusicVolume);
    // With apply false the stored choice is taken over without starting any music, and the lobby
    // id goes unused. Both setters also write back what was read, so when a key is missing its
    // default of true gets stored.
    setMusicOn(DBHelper::getBool(kMusicStatusKey, true), kMusicLobby, false);
    setSoundOn(DBHelper::getBool(kSoundStatusKey, true));
}

void SoundManager::playSound(int id) {
    if (!soundOn_)
        return;
    auto it = sounds_.find(id);
    if (it == sounds_.end()) {
        MLOG_WARN("no sound with id %d", id);
        return;
    }
    engine::AudioEngine::getInstance()->playEffect(it->second, false, 1.0f, 0.0f, 1.0f);
}

void SoundManager::playBackgroundMusic(int id) {
    if (!musicOn_)
        return;
    auto it = musics_.find(id);
    if (it == musics_.end()) {
        MLOG_WARN("no music with id %d", id);
        return;
    }
    engine::AudioEngine::getInstance()->playBackgroundMusic(it->second, true);
}

void SoundManager::stopBackgroundMusic() {
    engine::AudioEngine::getInstance()->stopBackgroundMusic();
}

void SoundManager::pauseBackgroundMusic() {
    engine::AudioEngine::getInstance()->pauseBackgroundMusic();
}

void SoundManager::resumeBackgroundMusic() {
    if (musicOn_)
        engine::AudioEngine::getInstance()->resumeBackgroundMusic();
}

void SoundManager::setSoundOn(bool on) {
    soundOn_ = on;
    DBHelper::saveBool(kSoundStatusKey, on);
}

void SoundManager::setMusicOn(bool on, int musicId, bool apply) {
    // Set before the call below, because playBackgroundMusic() returns early while musicOn_ is
    // false.
    musicOn_ = on;
    DBHelper::saveBool(kMusicStatusKey, on);
    if (!apply)
        return;
    if (on) {
        playBackgroundMusic(musicId);
    } else {
        stopBackgroundMusic();
    }
}
