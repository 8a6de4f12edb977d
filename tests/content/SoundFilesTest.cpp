/*
 * Checks that each listed sound file has the header its extension promises, decodes with SDL_mixer
 * and lasts a plausible time. The fixture opens an audio device on SDL's dummy driver, and the
 * test reads back that device's format to turn decoded bytes into seconds. Entries marked as music
 * are then also opened through the music loader.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstring>
#include <fstream>
#include <string>

#include "ContentAssets.h"

using namespace contenttest;

namespace {

struct SoundFile {
    const char* path;
    bool music;
    double minSeconds, maxSeconds;
};

// The sound and music tables of the sound service, with the length that fits each moment.
const SoundFile kSounds[] = {
    {"sounds/button_onclick.mp3", false, 0.02, 0.3}, {"sounds/cant_move.mp3", false, 0.1, 0.8},
    {"sounds/moveto.mp3", false, 0.05, 0.8},         {"sounds/pair_animal.mp3", false, 0.1, 0.8},
    {"sounds/shuffle.mp3", false, 0.2, 1.5},         {"sounds/game_over.wav", false, 0.5, 3.0},
    {"sounds/next_level.mp3", false, 0.4, 3.0},      {"sounds/victorious.mp3", false, 0.5, 4.0},
    {"sounds/readygo.mp3", false, 0.5, 2.0},         {"sounds/lastsecond.wav", false, 0.1, 1.0},
    {"sounds/lobby_music.mp3", true, 15, 120},       {"sounds/game_music.mp3", true, 15, 120},
};

// Returns at most n bytes: fewer when the file is shorter, none when it cannot be opened, so the
// caller must check the size before indexing.
std::string head(const std::string& file, size_t n) {
    std::ifstream in(file, std::ios::binary);
    std::string s(n, '\0');
    in.read(s.data(), static_cast<std::streamsize>(n));
    s.resize(static_cast<size_t>(in.gcount()));
    return s;
}

bool endsWith(const std::string& s, const char* tail) {
    // The length test comes first because the unsigned subtraction would wrap for a string shorter
    // than the tail.
    return s.size() >= std::strlen(tail) &&
           s.compare(s.size() - std::strlen(tail), std::string::npos, tail) == 0;
}

class SoundFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // Must be set before SDL_Init, which picks the driver; the dummy one needs no sound
        // hardware.
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
        Mix_Init(MIX_INIT_MP3);
        ASSERT_EQ(Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024), 0) << Mix_GetError();
    }
    void TearDown() override {
        Mix_CloseAudio();
        Mix_Quit();
        SDL_Quit();
    }
};

}  // namespace

// Each file of the tables is where the game looks ("common"), in the format its name says, decodes
// with the game's audio library and lasts as long as its moment.
TEST_F(SoundFiles, EveryFileOfTheTablesDecodesInItsFormat) {
    int freq = 0, channels = 0;
    Uint16 format = 0;
    ASSERT_NE(Mix_QuerySpec(&freq, &format, &channels), 0);
    // Decoded chunks are in the device's format, so its actual values count. At 44100 Hz, stereo,
    // 16 bits this is 44100 * 2 * 2 = 176400 bytes a second.
    const double bytesPerSecond = double(freq) * channels * (SDL_AUDIO_BITSIZE(format) / 8);
    for (const SoundFile& s : kSounds) {
        SCOPED_TRACE(s.path);
        const std::string file = assetDir() + "/common/" + s.path;
        // Twelve bytes reach the end of the WAVE mark; bytes 4 to 7 hold the RIFF size and are not
        // compared.
        const std::string magic = head(file, 12);
        ASSERT_EQ(magic.size(), 12u);
        if (endsWith(s.path, ".wav")) {
            EXPECT_EQ(magic.substr(0, 4), "RIFF");
            EXPECT_EQ(magic.substr(8, 4), "WAVE");
        } else {
            const bool id3 = magic.substr(0, 3) == "ID3";
            // An MP3 without a tag starts with eleven set bits: 0xff, then the top three of the
            // next byte, as in 0xff 0xfb. The casts matter where char is signed, since 0xff would
            // compare as -1.
            const bool frameSync = static_cast<unsigned char>(magic[0]) == 0xff &&
                                   (static_cast<unsigned char>(magic[1]) & 0xe0) == 0xe0;
            EXPECT_TRUE(id3 || frameSync);
        }
        // Both kinds decode as a whole chunk, which gives the length.
        Mix_Chunk* chunk = Mix_LoadWAV(file.c_str());
        ASSERT_NE(chunk, nullptr) << Mix_GetError();
        const double seconds = chunk->alen / bytesPerSecond;
        EXPECT_GE(seconds, s.minSeconds);
        EXPECT_LE(seconds, s.maxSeconds);
        Mix_FreeChunk(chunk);
        if (s.music) {
            Mix_Music* music = Mix_LoadMUS(file.c_str());
            EXPECT_NE(music, nullptr) << Mix_GetError();
            if (music != nullptr)
                Mix_FreeMusic(music);
        }
    }
}
