#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <SDL.h>
#include <dlfcn.h>
#include "TestImages.h"

#include "engine/audio/AlsaMessages.h"
#include "engine/audio/AudioEngine.h"
#include "engine/system/FileUtils.h"
#include "engine/system/LogCapture.h"

using namespace engine;

namespace {

// A short 16-bit stereo WAV tone.
std::vector<std::uint8_t> wav(int frames) {
    std::vector<std::uint8_t> b;
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b.push_back(std::uint8_t(v >> (8 * i)));
    };
    auto u16 = [&](std::uint16_t v) {
        b.push_back(std::uint8_t(v));
        b.push_back(std::uint8_t(v >> 8));
    };
    std::uint32_t data = std::uint32_t(frames) * 4;
    b.insert(b.end(), {'R', 'I', 'F', 'F'});
    u32(36 + data);
    b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    u32(16);
    u16(1);
    u16(2);
    u32(44100);
    u32(44100 * 4);
    u16(4);
    u16(16);
    b.insert(b.end(), {'d', 'a', 't', 'a'});
    u32(data);
    for (int i = 0; i < frames; ++i) {
        auto s = std::int16_t(8000 * std::sin(i * 0.05));
        u16(std::uint16_t(s));
        u16(std::uint16_t(s));
    }
    return b;
}

class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = enginetest::makeTempDir();
        auto bytes = wav(4410);
        FileUtils::createDirectories(dir + "sounds");
        FileUtils::writeFileAtomically(dir + "sounds/click.wav", bytes.data(), bytes.size());
        FileUtils::getInstance()->setAssetRoot(dir);
        FileUtils::getInstance()->setSearchPaths({});
    }
    void TearDown() override {
        AudioEngine::getInstance()->end();
        enginetest::removeTree(dir);
    }
    std::string dir;
};

TEST_F(AudioTest, SilentBackendRecordsEveryRequest) {
    AudioEngine* audio = AudioEngine::getInstance();
    audio->useSilentBackend();
    EXPECT_TRUE(audio->isSilent());
    LogCapture log;
    int id = audio->playEffect("sounds/click.wav", false, 1.5f, -0.5f, 0.25f);
    EXPECT_GE(id, 0);
    EXPECT_EQ(audio->playEffect("sounds/missing.wav"), -1);
    EXPECT_TRUE(log.contains("sound not found: sounds/missing.wav"));
    audio->setEffectsVolume(2);  // clamped
    EXPECT_FLOAT_EQ(audio->getEffectsVolume(), 1);

    audio->playBackgroundMusic("sounds/click.wav");
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    audio->pauseBackgroundMusic();
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    audio->stopBackgroundMusic();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    audio->playBackgroundMusic("sounds/none.mp3");
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());

    auto r = audio->recorded();
    ASSERT_EQ(r.size(), 7u);
    EXPECT_EQ(r[0].kind, AudioRequest::Kind::PlayEffect);
    EXPECT_EQ(r[0].path, "sounds/click.wav");
    EXPECT_FLOAT_EQ(r[0].pitch, 1.5f);
    EXPECT_FLOAT_EQ(r[0].pan, -0.5f);
    EXPECT_FLOAT_EQ(r[0].gain, 0.25f);
    EXPECT_EQ(r[0].id, id);
    EXPECT_EQ(r[1].id, -1);
    EXPECT_EQ(r[3].kind, AudioRequest::Kind::PlayMusic);
    EXPECT_TRUE(r[3].loop);
    EXPECT_EQ(r[5].kind, AudioRequest::Kind::StopMusic);
}

// A page's music arrives after the first screens: the music asked for meanwhile starts when its
// file is there, unless it was stopped before.
TEST_F(AudioTest, MusicAskedForBeforeItsFileArrivesStartsWhenItIsThere) {
    AudioEngine* audio = AudioEngine::getInstance();
    audio->useSilentBackend();
    AudioEngine::setFilesStillArriving(true);
    LogCapture log;
    const auto bytes = wav(441);
    struct Case {
        const char* name;
        bool stopBeforeArrival;
        bool playingAfter;
    } cases[] = {{"sounds/late.wav", false, true}, {"sounds/stopped.wav", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        audio->playBackgroundMusic(c.name);
        EXPECT_FALSE(audio->isBackgroundMusicPlaying());
        audio->filesArrived();  // other files came, not this one
        EXPECT_FALSE(audio->isBackgroundMusicPlaying());
        if (c.stopBeforeArrival)
            audio->stopBackgroundMusic();
        FileUtils::writeFileAtomically(dir + c.name, bytes.data(), bytes.size());
        audio->filesArrived();
        EXPECT_EQ(audio->isBackgroundMusicPlaying(), c.playingAfter);
        audio->stopBackgroundMusic();
    }
    // Awaited files are no failure; once they are in, a missing one is.
    EXPECT_EQ(log.levelOf(std::string("music not there yet: ") + cases[0].name), Log::Level::Info);
    audio->playBackgroundMusic("sounds/none.mp3");
    EXPECT_EQ(log.levelOf("music not found: sounds/none.mp3"), Log::Level::Warning);
}

// With SDL's dummy audio driver a device opens and SDL_mixer really decodes and mixes.
TEST_F(AudioTest, MixerBackendPlaysEffectsAtAPitchAndMusic) {
    AudioEngine* audio = AudioEngine::getInstance();
    if (audio->isSilent())
        GTEST_SKIP() << "no audio device (set SDL_AUDIODRIVER=dummy)";
    audio->preloadEffect("sounds/click.wav");
    EXPECT_GE(audio->playEffect("sounds/click.wav"), 0);
    EXPECT_GE(audio->playEffect("sounds/click.wav", false, 1.5f, 0.8f, 0.5f), 0);  // re-sampled copy
    EXPECT_GE(audio->playEffect("sounds/click.wav", false, 0.5f), 0);
    audio->stopAllEffects();
    audio->preloadBackgroundMusic("sounds/click.wav");
    audio->playBackgroundMusic("sounds/click.wav", true);
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    audio->stopBackgroundMusic();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    // A preloaded music stays open: it starts again after a stop.
    audio->playBackgroundMusic("sounds/click.wav", true);
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    audio->stopBackgroundMusic();
    audio->unloadEffect("sounds/click.wav");
}

// A device held back (a window's start) opens nothing, not even SDL_mixer, until told; what was
// asked for meanwhile is then carried out in order on the real device (SDL's dummy one here).
TEST_F(AudioTest, AHeldDeviceOpensWhenToldAndPlaysWhatWasAskedMeanwhile) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    AudioEngine* audio = AudioEngine::getInstance();
    audio->clearRecorded();
    // A process of its own (as every test here runs): nothing has loaded SDL_mixer yet.
    const bool mixerLoadedBefore = dlopen("libSDL2_mixer-2.0.so.0", RTLD_NOW | RTLD_NOLOAD) != nullptr;
    audio->holdDevice();
    audio->setBackgroundMusicVolume(0.5f);
    audio->preloadEffect("sounds/click.wav");
    audio->playBackgroundMusic("sounds/click.wav", true);
    EXPECT_EQ(audio->playEffect("sounds/click.wav"), -1);  // it sounds when the device opens
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    if (!mixerLoadedBefore) {
        EXPECT_EQ(dlopen("libSDL2_mixer-2.0.so.0", RTLD_NOW | RTLD_NOLOAD), nullptr);
    }
    std::vector<AudioRequest::Kind> kinds;
    for (const AudioRequest& r : audio->recorded())
        kinds.push_back(r.kind);
    EXPECT_EQ(kinds, (std::vector<AudioRequest::Kind>{
                         AudioRequest::Kind::MusicVolume, AudioRequest::Kind::PreloadEffect,
                         AudioRequest::Kind::PlayMusic, AudioRequest::Kind::PlayEffect}));

    audio->openHeldDevice();
    ASSERT_FALSE(audio->isSilent()) << "SDL's dummy audio device did not open";
    EXPECT_NE(dlopen("libSDL2_mixer-2.0.so.0", RTLD_NOW | RTLD_NOLOAD), nullptr);
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    EXPECT_GE(audio->playEffect("sounds/click.wav"), 0);
    // The effect preloaded meanwhile is decoded by a later call, one at a time.
    EXPECT_TRUE(audio->preloadNextHeldEffect());
    EXPECT_FALSE(audio->preloadNextHeldEffect());

    // A music stopped before the device opened does not start when it does.
    audio->end();
    audio->holdDevice();
    audio->playBackgroundMusic("sounds/click.wav", true);
    audio->stopBackgroundMusic();
    audio->preloadEffect("sounds/click.wav");
    audio->unloadEffect("sounds/click.wav");  // and an effect let go of is not loaded after all
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    audio->openHeldDevice();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    EXPECT_FALSE(audio->preloadNextHeldEffect());
    EXPECT_FALSE(audio->isSilent());
}

}  // namespace

// ALSA's complaints (here: a device it does not know) reach the log as trace lines, in its words,
// and not the terminal.
TEST(AlsaMessages, GoToTheLogAsTrace) {
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!alsa)
        GTEST_SKIP() << "no ALSA library";
    using Open = int (*)(void** pcm, const char* name, int stream, int mode);
    auto open = reinterpret_cast<Open>(dlsym(alsa, "snd_pcm_open"));
    ASSERT_NE(open, nullptr);
    ASSERT_TRUE(AlsaMessages::routeToLog());
    LogCapture log;
    void* pcm = nullptr;
    EXPECT_LT(open(&pcm, "mimbo-no-such-device", 0, 0), 0);
    EXPECT_TRUE(log.contains("ALSA lib ")) << "no ALSA line in the log";
    EXPECT_TRUE(log.contains("Unknown PCM mimbo-no-such-device"));
    EXPECT_EQ(log.levelOf("ALSA lib "), Log::Level::Trace);
    dlclose(alsa);
}
