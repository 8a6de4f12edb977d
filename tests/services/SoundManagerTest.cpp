/*
 * Checks which requests the sound manager sends to the audio engine, using a backend that records
 * them instead of playing. Creating the manager already preloads files and reads the two stored
 * switches, so a test stores its settings first, then calls getInstance(), then clears the record
 * to see just its own calls. described() turns the record into short texts, which are compared as
 * whole lists, so order and extra requests count too.
 */
#include <gtest/gtest.h>

#include "ServicesTestEnv.h"
#include "engine/audio/AudioEngine.h"
#include "services/SoundManager.h"
#include "storage/DBHelper.h"

using engine::AudioRequest;
using Kind = engine::AudioRequest::Kind;

namespace {

// The silent backend records every request; each test runs in its own process, so the manager is
// created once per test with the settings the test stored first.
class SoundManagerTest : public ServicesTest {
protected:
    void SetUp() override {
        ServicesTest::SetUp();
        // The backend has to be in place before the first SoundManager::getInstance(), because
        // creation sends requests.
        engine::AudioEngine::getInstance()->useSilentBackend();
        engine::AudioEngine::getInstance()->clearRecorded();
    }

    static std::vector<AudioRequest> requests() { return engine::AudioEngine::getInstance()->recorded(); }
    static void clear() { engine::AudioEngine::getInstance()->clearRecorded(); }

    // The requests as short texts: "kind path".
    static std::vector<std::string> described() {
        std::vector<std::string> out;
        for (const auto& r : requests()) {
            switch (r.kind) {
                case Kind::PreloadEffect:
                    out.push_back("preload " + r.path);
                    break;
                case Kind::PlayEffect:
                    out.push_back("effect " + r.path);
                    break;
                case Kind::PreloadMusic:
                    out.push_back("preload music " + r.path);
                    break;
                case Kind::PlayMusic:
                    // Looping is part of the text, so music started without it would fail the
                    // comparison.
                    out.push_back("music " + r.path + (r.loop ? " loop" : " once"));
                    break;
                case Kind::StopMusic:
                    out.push_back("stop music");
                    break;
                case Kind::PauseMusic:
                    out.push_back("pause music");
                    break;
                case Kind::ResumeMusic:
                    out.push_back("resume music");
                    break;
                case Kind::MusicVolume:
                    out.push_back("music volume " + std::to_string(r.volume));
                    break;
                default:
                    // A kind without a text of its own still adds an entry, so an unexpected
                    // request makes the lists differ instead of passing unseen.
                    out.push_back("other " + std::to_string(static_cast<int>(r.kind)));
                    break;
            }
        }
        return out;
    }
};

// The order matters twice: it is the preload order, and the position gives the effect id, counted
// from 1001. So 1004 is pair_animal.mp3 and 1010 is lastsecond.wav.
const std::vector<std::string> kSoundFiles = {
    "sounds/button_onclick.mp3", "sounds/cant_move.mp3",  "sounds/moveto.mp3",     "sounds/pair_animal.mp3",
    "sounds/shuffle.mp3",        "sounds/game_over.wav",  "sounds/next_level.mp3", "sounds/victorious.mp3",
    "sounds/readygo.mp3",        "sounds/lastsecond.wav",
};

}  // namespace

TEST_F(SoundManagerTest, FirstStartPreloadsEveryEffectAndWritesBothSwitchesOn) {
    // Must come before getInstance(), which writes the key.
    ASSERT_FALSE(engine::UserDefault::getInstance()->hasKey("music-status"));
    SoundManager* sound = SoundManager::getInstance();
    std::vector<std::string> expected;
    for (const auto& file : kSoundFiles)
        expected.push_back("preload " + file);
    // Game music is preloaded before lobby music, the reverse of their ids, where 1001 is the
    // lobby and 1002 the game.
    expected.push_back("preload music sounds/game_music.mp3");
    expected.push_back("preload music sounds/lobby_music.mp3");
    // Built with the same std::to_string as in described(), so both sides read 0.500000.
    expected.push_back("music volume " + std::to_string(0.5f));
    EXPECT_EQ(described(), expected) << "creation plays nothing";
    EXPECT_TRUE(sound->isMusicOn());
    EXPECT_TRUE(sound->isSoundOn());
    EXPECT_TRUE(engine::UserDefault::getInstance()->hasKey("music-status"));
    EXPECT_TRUE(engine::UserDefault::getInstance()->hasKey("sound-status"));
    // The default passed is false, so true can only come from the stored value.
    EXPECT_TRUE(DBHelper::getBool("music-status", false));
    EXPECT_TRUE(DBHelper::getBool("sound-status", false));
    EXPECT_EQ(engine::AudioEngine::getInstance()->getBackgroundMusicVolume(), 0.5f);
}

TEST_F(SoundManagerTest, IdsNameFilesInTwoSeparateTables) {
    SoundManager* sound = SoundManager::getInstance();
    clear();
    for (int id = 1001; id <= 1010; ++id)
        sound->playSound(id);
    // 1001 was the button click among the effects; as music the same number names the lobby file.
    sound->playBackgroundMusic(1001);
    sound->playBackgroundMusic(1002);
    std::vector<std::string> expected;
    for (const auto& file : kSoundFiles)
        expected.push_back("effect " + file);
    expected.push_back("music sounds/lobby_music.mp3 loop");
    expected.push_back("music sounds/game_music.mp3 loop");
    EXPECT_EQ(described(), expected);
    for (const auto& r : requests()) {
        // The two music requests are in this list as well and loop, so they are left out of the
        // check.
        if (r.kind != Kind::PlayEffect)
            continue;
        EXPECT_FALSE(r.loop);
        EXPECT_EQ(r.pitch, 1.0f);
        EXPECT_EQ(r.pan, 0.0f);
        EXPECT_EQ(r.gain, 1.0f);
    }
    // An id missing from a table plays nothing and says so.
    clear();
    // 1011 and 1003 are the first numbers past the end of their tables.
    sound->playSound(1011);
    sound->playBackgroundMusic(1003);
    EXPECT_TRUE(requests().empty());
    EXPECT_TRUE(log.contains("no sound with id 1011"));
    EXPECT_TRUE(log.contains("no music with id 1003"));
}

TEST_F(SoundManagerTest, StoredSwitchesOffSilenceEffectsAndMusicButPauseAndStopStillPass) {
    // Stored before the manager exists, since it reads the switches when it is created.
    DBHelper::saveBool("music-status", false);
    DBHelper::saveBool("sound-status", false);
    SoundManager* sound = SoundManager::getInstance();
    EXPECT_FALSE(sound->isMusicOn());
    EXPECT_FALSE(sound->isSoundOn());
    clear();
    sound->playBackgroundMusic(1001);  // entering the lobby
    sound->playSound(1001);
    sound->pauseBackgroundMusic();   // to the background
    sound->resumeBackgroundMusic();  // and back
    sound->stopBackgroundMusic();    // leaving the lobby
    // Of the five calls, both plays and the resume are swallowed; pause and stop reach the engine
    // with the music switch off.
    EXPECT_EQ(described(), (std::vector<std::string>{"pause music", "stop music"}));
    EXPECT_FALSE(DBHelper::getBool("music-status", true));
    EXPECT_FALSE(DBHelper::getBool("sound-status", true));
}

TEST_F(SoundManagerTest, SwitchesApplyAtOnceOnlyWhenAskedAndSurviveARestart) {
    DBHelper::saveBool("music-status", false);
    SoundManager* sound = SoundManager::getInstance();
    clear();
    // The settings popup switches music on: the game music starts, whichever screen opened it.
    sound->setMusicOn(true, 1002, true);
    EXPECT_EQ(described(), std::vector<std::string>{"music sounds/game_music.mp3 loop"});
    // Effects off stops nothing that plays already.
    clear();
    sound->setSoundOn(false);
    // 1004 is a known effect, so the empty record comes from the switch, and it also shows that
    // setSoundOn sent no stop.
    sound->playSound(1004);
    EXPECT_TRUE(requests().empty());
    // Music off while it plays stops it at once.
    sound->setMusicOn(false, 1002, true);
    EXPECT_EQ(described(), std::vector<std::string>{"stop music"});
    // Without apply only the switch changes.
    clear();
    sound->setMusicOn(true, 1002, false);
    EXPECT_TRUE(requests().empty());
    EXPECT_TRUE(sound->isMusicOn());
    // The resume gets through, which shows that the switch took effect though no music was
    // started.
    sound->resumeBackgroundMusic();
    EXPECT_EQ(described(), std::vector<std::string>{"resume music"});

    // What the next start reads back from the settings file.
    engine::UserDefault::resetForTests();
    // Each default is the opposite of the expected value, so a missing key would fail the check.
    EXPECT_TRUE(DBHelper::getBool("music-status", false));
    EXPECT_FALSE(DBHelper::getBool("sound-status", true));
}
