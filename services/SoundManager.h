#pragma once

#include <cstdint>
#include <map>
#include <string>

// The one place through which the game plays effects and background music. Callers name a sound by
// a small id; the manager maps it to a file, honours the player's music and sound switches and keeps
// both in the settings store ("music-status", "sound-status").
class SoundManager {
public:
    // Effect ids (sound table).
    static constexpr int kSoundClick = 1001;
    static constexpr int kSoundNoMatch = 1002;
    static constexpr int kSoundMove = 1003;
    static constexpr int kSoundMatch = 1004;
    static constexpr int kSoundShuffle = 1005;
    static constexpr int kSoundGameOver = 1006;
    static constexpr int kSoundLevelWon = 1007;
    static constexpr int kSoundVictory = 1008;
    static constexpr int kSoundReadyGo = 1009;
    static constexpr int kSoundLastSeconds = 1010;
    // Music ids (music table; a separate name space from the effects).
    static constexpr int kMusicLobby = 1001;
    static constexpr int kMusicGame = 1002;

    static constexpr float kBackgroundMusicVolume = 0.5f;

    static SoundManager* getInstance();
    ~SoundManager() = default;
    SoundManager(const SoundManager&) = delete;
    SoundManager& operator=(const SoundManager&) = delete;

    // Once, at pitch 1, pan 0 and gain 1, while sound is on.
    void playSound(int id);
    // Looping, while music is on.
    void playBackgroundMusic(int id);
    // Always; also releases the music's data.
    void stopBackgroundMusic();
    void pauseBackgroundMusic();
    // Only while music is on.
    void resumeBackgroundMusic();

    void setSoundOn(bool on);
    // With apply, switching on plays musicId and switching off stops the music; without, only the
    // switch changes.
    void setMusicOn(bool on, int musicId, bool apply);
    bool isSoundOn() const { return soundOn_; }
    bool isMusicOn() const { return musicOn_; }

    const std::map<std::int32_t, std::string>& getSoundTable() const { return sounds_; }
    const std::map<std::int32_t, std::string>& getMusicTable() const { return musics_; }

private:
    SoundManager();

    bool musicOn_ = false;
    bool soundOn_ = true;
    std::map<std::int32_t, std::string> sounds_;
    std::map<std::int32_t, std::string> musics_;
};
