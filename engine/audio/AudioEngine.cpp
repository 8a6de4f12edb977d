/*
 * Plays sound effects and one music stream through a backend chosen on first use: SDL_mixer when
 * it loads and a device opens, otherwise a silent one. While the device is held, operations are
 * queued and run in order by openHeldDevice; effect preloads then move to a second list, which
 * preloadNextHeldEffect works through one per call. Requests are also recorded, whether or not
 * they lead to a sound. Music whose file is missing is remembered, and filesArrived starts it once
 * the file can be found.
 */
#include "engine/audio/AudioEngine.h"
#include "engine/audio/AlsaMessages.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <utility>

#include "engine/system/FileUtils.h"
#include "engine/system/Log.h"
#include "engine/system/SharedLibrary.h"

namespace engine {

// What plays the sounds. Paths given here are full paths.
class AudioBackend {
public:
    // The engine destroys whichever backend it has through this base.
    virtual ~AudioBackend() = default;
    virtual bool isSilent() const = 0;
    virtual bool preload(const std::string& path) = 0;
    virtual void unload(const std::string& path) = 0;
    // Returns an id for stop(), or -1 when the sound could not start. The gain belongs to this one
    // sound and is multiplied by the volume shared by the effects.
    virtual int play(const std::string& path, bool loop, float pitch, float pan, float gain,
                     float volume) = 0;
    virtual void stop(int id) = 0;
    virtual void stopAll() = 0;
    virtual void pauseAll() = 0;
    virtual void resumeAll() = 0;
    virtual void setEffectsVolume(float v) = 0;
    virtual bool preloadMusic(const std::string& path) = 0;
    virtual bool playMusic(const std::string& path, bool loop, float volume) = 0;
    virtual void stopMusic() = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    virtual void setMusicVolume(float v) = 0;
    // True once a started music has played to its end.
    virtual bool musicEnded() const = 0;
};

namespace {

// Plays nothing; ids count up.
class SilentBackend : public AudioBackend {
public:
    bool isSilent() const override { return true; }
    bool preload(const std::string&) override { return true; }
    void unload(const std::string&) override {}
    int play(const std::string&, bool, float, float, float, float) override { return ++lastId_; }
    void stop(int) override {}
    void stopAll() override {}
    void pauseAll() override {}
    void resumeAll() override {}
    void setEffectsVolume(float) override {}
    bool preloadMusic(const std::string&) override { return true; }
    bool playMusic(const std::string&, bool, float) override { return true; }
    void stopMusic() override {}
    void pauseMusic() override {}
    void resumeMusic() override {}
    void setMusicVolume(float) override {}
    // Silent music counts as playing until it is stopped, even when it was not asked to loop.
    bool musicEnded() const override { return false; }

private:
    int lastId_ = 0;
};

// Rounds a level from 0 to 1 onto the mixer's scale of 0 to 128: 0.5 gives 64 and 1.5 is cut to
// 128. The lower bound matters too, as the mixer takes a negative volume as a question, not a
// setting.
int mixVolume(float v) {
    return std::clamp(int(std::lround(v * MIX_MAX_VOLUME)), 0, MIX_MAX_VOLUME);
}

// clang-format off
#define MIMBO_MIXER_FUNCTIONS(X)                                                                       \
    X(Init) X(Quit) X(OpenAudio) X(CloseAudio) X(QuerySpec) X(AllocateChannels) X(LoadWAV) X(LoadMUS) \
    X(QuickLoad_RAW) X(FreeChunk) X(FreeMusic) X(PlayChannel) X(HaltChannel) X(GetChunk) X(Volume)     \
    X(SetPanning) X(Pause) X(Resume) X(PlayMusic) X(HaltMusic) X(PauseMusic) X(ResumeMusic)            \
    X(VolumeMusic) X(PlayingMusic)
// clang-format on

// SDL_mixer, loaded when a device is first opened rather than linked: with its codecs, synthesiser
// and their sound servers it is a quarter of what a start would otherwise load before main. The
// page links it (there is no dlopen there).
struct Mixer {
// decltype takes the type from the header without using the function, so these fields alone create
// no link to the library.
#define MIMBO_MIXER_FIELD(name) decltype(&Mix_##name) name = nullptr;
    MIMBO_MIXER_FUNCTIONS(MIMBO_MIXER_FIELD)
#undef MIMBO_MIXER_FIELD
};

// The functions, or nullptr (and a log line, once) when the library cannot be loaded.
const Mixer* mixer() {
    // The initialiser runs once, so after a failed load later calls get nullptr without another
    // try.
    static const Mixer* loaded = []() -> const Mixer* {
        static Mixer m;
#ifdef __EMSCRIPTEN__
#define MIMBO_MIXER_LINKED(name) m.name = &Mix_##name;
        MIMBO_MIXER_FUNCTIONS(MIMBO_MIXER_LINKED)
#undef MIMBO_MIXER_LINKED
#else
        static SharedLibrary library("libSDL2_mixer-2.0.so.0");
#define MIMBO_MIXER_RESOLVED(name) library.resolve("Mix_" #name, m.name);
        MIMBO_MIXER_FUNCTIONS(MIMBO_MIXER_RESOLVED)
#undef MIMBO_MIXER_RESOLVED
        if (!library.error().empty()) {
            MLOG_WARN("engine: %s; sound is silent", library.error().c_str());
            return nullptr;
        }
#endif
        return &m;
    }();
    return loaded;
}

// SDL_mixer: effects as chunks (a re-sampled copy per pitch), one music stream.
class MixerBackend : public AudioBackend {
public:
    // Returns nullptr when the library, SDL's audio or the device is missing; backend() then falls
    // back to a SilentBackend.
    static std::unique_ptr<MixerBackend> open() {
        const Mixer* mix = mixer();
        if (!mix)
            return nullptr;
        // Done before SDL's audio starts, so complaints made while the device is being opened
        // already go to the log.
        AlsaMessages::routeToLog();
        // SDL counts initialisations of a subsystem. The flag keeps a retry after a failed device
        // from adding a second one, which the single quit in the destructor would not undo.
        if (!sdlAudioUp_) {
            if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
                MLOG("engine: no audio (%s); sound is silent", SDL_GetError());
                return nullptr;
            }
            sdlAudioUp_ = true;
        }
        mix->Init(MIX_INIT_MP3 | MIX_INIT_OGG);
        // Stereo at 44100 Hz in signed 16-bit samples, the format resampled() needs. A buffer of
        // 1024 frames is about 23 ms of sound.
        if (mix->OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
            // SDL's audio stays up (SDL_Quit ends it at exit): closing it waits for its device
            // watcher, a tenth of a second in the frame that asked for the first sound.
            MLOG("engine: no audio device (%s); sound is silent", Mix_GetError());
            return nullptr;
        }
        // Up to sixteen effects sound at once; with all channels busy, play() returns -1.
        mix->AllocateChannels(16);
        return std::unique_ptr<MixerBackend>(new MixerBackend(*mix));
    }

    // Undoes open() in reverse: playback halts, the loaded sounds are freed, then the mixer and
    // SDL's audio close. Clearing the flag lets a later open() initialise SDL again.
    ~MixerBackend() override {
        mix_.HaltChannel(-1);
        mix_.HaltMusic();
        for (auto& [path, m] : musics_)
            mix_.FreeMusic(m);
        for (auto& [k, c] : chunks_)
            mix_.FreeChunk(c);
        mix_.CloseAudio();
        mix_.Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        sdlAudioUp_ = false;
    }

    bool isSilent() const override { return false; }

    // Loads only the normal-pitch copy; other pitches are made when first played.
    bool preload(const std::string& path) override { return chunk(path, 1) != nullptr; }

    // Drops the copies of a path at whatever pitch, which is why it walks the map instead of
    // looking up one key.
    void unload(const std::string& path) override {
        for (auto it = chunks_.begin(); it != chunks_.end();) {
            if (it->first.first == path) {
                // Passing -1 to AllocateChannels only reports the count. Channels holding this
                // chunk are halted before its samples are freed.
                for (int ch = 0; ch < mix_.AllocateChannels(-1); ++ch)
                    if (mix_.GetChunk(ch) == it->second)
                        mix_.HaltChannel(ch);
                mix_.FreeChunk(it->second);
                it = chunks_.erase(it);
            } else {
                ++it;
            }
        }
    }

    // The id returned is a channel number, from 0 up. It is good only while that sound plays,
    // since the channel then goes to another sound.
    int play(const std::string& path, bool loop, float pitch, float pan, float gain, float volume) override {
        Mix_Chunk* c = chunk(path, pitch);
        if (!c)
            return -1;
        // The first -1 picks a free channel. The last argument counts extra repeats, so 0 plays
        // the sound once and -1 loops without end.
        int ch = mix_.PlayChannel(-1, c, loop ? -1 : 0);
        if (ch < 0)
            return -1;
        // A channel keeps the volume of its previous sound, so it is set anew for each play.
        mix_.Volume(ch, mixVolume(gain * volume));
        // The side panned away from is lowered and the other stays full: 0 gives 255 and 255, 0.5
        // gives 128 on the left and 255 on the right, and -1 silences the right.
        float p = std::clamp(pan, -1.f, 1.f);
        mix_.SetPanning(ch, std::uint8_t(std::lround(255 * std::min(1.f, 1 - p))),
                        std::uint8_t(std::lround(255 * std::min(1.f, 1 + p))));
        return ch;
    }

    void stop(int id) override {
        // An id of -1, from a play that failed or was queued, must not get through: the mixer
        // would halt all channels.
        if (id >= 0)
            mix_.HaltChannel(id);
    }
    void stopAll() override { mix_.HaltChannel(-1); }
    void pauseAll() override { mix_.Pause(-1); }
    void resumeAll() override { mix_.Resume(-1); }
    void setEffectsVolume(float v) override { mix_.Volume(-1, mixVolume(v)); }

    bool preloadMusic(const std::string& path) override { return music(path) != nullptr; }

    bool playMusic(const std::string& path, bool loop, float volume) override {
        // Halted before the lookup, so a track that fails to load leaves silence and not the
        // previous music.
        mix_.HaltMusic();
        Mix_Music* m = music(path);
        if (!m)
            return false;
        mix_.VolumeMusic(mixVolume(volume));
        // Unlike PlayChannel, this counts plays and not repeats, hence 1 for once through.
        if (mix_.PlayMusic(m, loop ? -1 : 1) != 0) {
            MLOG_WARN("engine: cannot play music %s (%s)", path.c_str(), Mix_GetError());
            return false;
        }
        return true;
    }
    void stopMusic() override { mix_.HaltMusic(); }
    void pauseMusic() override { mix_.PauseMusic(); }
    void resumeMusic() override { mix_.ResumeMusic(); }
    void setMusicVolume(float v) override { mix_.VolumeMusic(mixVolume(v)); }
    // The mixer reports paused music as playing, so a pause is not taken for the end.
    bool musicEnded() const override { return !mix_.PlayingMusic(); }

private:
    explicit MixerBackend(const Mixer& mix) : mix_(mix) {}

    // Musics stay open once loaded: a game switches between two of them again and again.
    Mix_Music* music(const std::string& path) {
        auto it = musics_.find(path);
        if (it != musics_.end())
            return it->second;
        Mix_Music* m = mix_.LoadMUS(path.c_str());
        // Failures are not stored, so the next request for this path tries the file again.
        if (!m) {
            MLOG_WARN("engine: cannot load music %s (%s)", path.c_str(), Mix_GetError());
            return nullptr;
        }
        musics_[path] = m;
        return m;
    }

    // Finds or makes the chunk for a path and pitch. The key holds the pitch in thousandths, so
    // 1.25 becomes 1250 and pitches that differ by less than the rounding share a copy.
    Mix_Chunk* chunk(const std::string& path, float pitch) {
        int pitchKey = int(std::lround(pitch * 1000));
        // A pitch that is negative, zero or rounds to zero, such as 0.0004, plays as normal pitch.
        if (pitchKey <= 0)
            pitchKey = 1000;
        auto key = std::make_pair(path, pitchKey);
        auto it = chunks_.find(key);
        if (it != chunks_.end())
            return it->second;
        Mix_Chunk* c = nullptr;
        if (pitchKey == 1000) {
            c = mix_.LoadWAV(path.c_str());
            if (!c)
                MLOG_WARN("engine: cannot load sound %s (%s)", path.c_str(), Mix_GetError());
        } else if (Mix_Chunk* base = chunk(path, 1)) {
            // The pitch is taken back from the key, so the copy matches what later lookups expect.
            // The base came from a call with key 1000, which cannot recurse further, and stays
            // cached as well.
            c = resampled(base, float(pitchKey) / 1000.f);
        }
        if (c)
            chunks_[key] = c;
        return c;
    }

    // A copy played faster (pitch > 1) or slower, by linear interpolation of 16-bit frames.
    Mix_Chunk* resampled(const Mix_Chunk* base, float pitch) const {
        int freq = 0, channels = 0;
        Uint16 format = 0;
        // The mixer converts sounds to the device's format on loading, so that format describes
        // the samples here, not the file's. Anything but 16-bit is refused because the loop reads
        // Sint16.
        mix_.QuerySpec(&freq, &format, &channels);
        if (format != AUDIO_S16SYS || channels <= 0)
            return nullptr;
        // alen counts bytes, and a stereo frame takes four. At pitch 1.5, 4410 frames become 2940.
        size_t frames = base->alen / (2 * size_t(channels));
        size_t outFrames = size_t(double(frames) / pitch);
        // An empty sound also ends here, so frames - 1 below cannot wrap round.
        if (outFrames == 0)
            return nullptr;
        // Allocated by SDL because SDL's own free must release it, whether here or in the mixer.
        auto* out = static_cast<Sint16*>(SDL_malloc(outFrames * size_t(channels) * 2));
        if (!out)
            return nullptr;
        const auto* in = reinterpret_cast<const Sint16*>(base->abuf);
        for (size_t i = 0; i < outFrames; ++i) {
            // At pitch 1.5, output frame 1 falls at 1.5 and mixes input frames 1 and 2 half and
            // half. The limits make the last frame its own neighbour, and a mix of two samples
            // always fits in 16 bits.
            double pos = double(i) * pitch;
            size_t i0 = std::min(frames - 1, size_t(pos));
            size_t i1 = std::min(frames - 1, i0 + 1);
            double f = pos - double(i0);
            for (int c = 0; c < channels; ++c)
                out[i * size_t(channels) + size_t(c)] =
                    Sint16(in[i0 * size_t(channels) + size_t(c)] * (1 - f) +
                           in[i1 * size_t(channels) + size_t(c)] * f);
        }
        // The chunk takes the buffer without copying it, so out must outlive this function on
        // success and is freed here only on failure.
        Mix_Chunk* c =
            mix_.QuickLoad_RAW(reinterpret_cast<Uint8*>(out), Uint32(outFrames * size_t(channels) * 2));
        if (c)
            c->allocated = 1;  // Mix_FreeChunk frees the samples too
        else
            SDL_free(out);
        return c;
    }

    // Refers to the static table in mixer(), which outlives any backend.
    const Mixer& mix_;
    // This map and the next own what they hold; entries leave through unload() or the destructor.
    std::map<std::pair<std::string, int>, Mix_Chunk*> chunks_;
    std::map<std::string, Mix_Music*> musics_;
    static inline bool sdlAudioUp_ = false;  // SDL's audio subsystem, initialised once by open
};

constexpr size_t kMaxRecorded = 4096;

AudioRequest request(AudioRequest::Kind kind, const std::string& path = {}) {
    AudioRequest r;
    r.kind = kind;
    r.path = path;
    return r;
}

}  // namespace

// As the instance is never destroyed, end() is what closes the device.
AudioEngine* AudioEngine::getInstance() {
    static AudioEngine* instance = new AudioEngine;  // lives until the process ends
    return instance;
}

// Defined here because destroying the backend pointer needs AudioBackend to be a complete type.
AudioEngine::AudioEngine() = default;
AudioEngine::~AudioEngine() = default;

// A backend that already exists, or forced silence, overrides the hold, so holdDevice() changes
// nothing while a device is open.
bool AudioEngine::held() const {
    return deviceHeld_ && !backend_ && !forceSilent_;
}

// Runs an operation now or queues it for later. Since it may outlive the call, captured arguments
// must be copies, not references.
void AudioEngine::onBackend(std::function<void(AudioBackend&)> op) {
    if (held())
        heldRequests_.push_back(std::move(op));
    else
        op(backend());
}

void AudioEngine::holdDevice() {
    deviceHeld_ = true;
}

// Loads one waiting effect and returns true, or returns false when there is none or the device is
// still held. The entry is removed before loading, so a file that fails is not tried again.
bool AudioEngine::preloadNextHeldEffect() {
    if (held() || preloadsToCome_.empty())
        return false;
    const std::string full = preloadsToCome_.front();
    preloadsToCome_.erase(preloadsToCome_.begin());
    backend().preload(full);
    return true;
}

void AudioEngine::openHeldDevice() {
    if (!deviceHeld_)
        return;
    // Cleared first, so calls made from here on go to the backend. The exchange empties the queue
    // before the loop, so a request added meanwhile cannot disturb the iteration.
    deviceHeld_ = false;
    for (auto& op : std::exchange(heldRequests_, {}))
        op(backend());
}

AudioBackend& AudioEngine::backend() {
    if (!backend_) {
        if (!forceSilent_)
            backend_ = MixerBackend::open();
        // The silent backend is kept like a real one, so a failed device is not tried again until
        // end() drops it.
        if (!backend_)
            backend_ = std::make_unique<SilentBackend>();
    }
    return *backend_;
}

// Throws held requests away unplayed. A backend that is already silent stays, and its ids count
// on; a real one closes now and is replaced on next use.
void AudioEngine::useSilentBackend() {
    forceSilent_ = true;
    deviceHeld_ = false;
    heldRequests_.clear();
    preloadsToCome_.clear();
    if (backend_ && !backend_->isSilent())
        backend_.reset();
}

bool AudioEngine::isSilent() {
    // Only trying to open the device gives the answer, so asking ends the hold and runs the queue.
    openHeldDevice();
    return backend().isSilent();
}

void AudioEngine::record(AudioRequest r) {
    // At 4096 entries the oldest 2048 go together, so the rest are shifted once in 2048 records
    // and not on each one.
    if (recorded_.size() >= kMaxRecorded)
        recorded_.erase(recorded_.begin(), recorded_.begin() + kMaxRecorded / 2);
    recorded_.push_back(std::move(r));
}

namespace {
// Set while files are known to be still on their way: a file missing then is no failure yet.
bool filesStillArriving = false;

// Returns an empty string when the file is not found, and logs a warning only when no more files
// are expected.
std::string fullPath(const std::string& path, const char* what) {
    std::string full = FileUtils::getInstance()->fullPathForFilename(path);
    if (full.empty() && filesStillArriving)
        MLOG("engine: %s not there yet: %s", what, path.c_str());
    else if (full.empty())
        MLOG_WARN("engine: %s not found: %s", what, path.c_str());
    return full;
}
}  // namespace

void AudioEngine::setFilesStillArriving(bool arriving) {
    filesStillArriving = arriving;
}

// While held, the preload goes through the request queue and not straight onto the waiting list,
// which keeps its order relative to a queued unloadEffect.
void AudioEngine::preloadEffect(const std::string& path) {
    record(request(AudioRequest::Kind::PreloadEffect, path));
    std::string full = fullPath(path, "sound");
    if (full.empty())
        return;
    if (held())
        // Decoding every effect in the frame the device opens would stall it: one a frame after.
        heldRequests_.push_back([this, full](AudioBackend&) { preloadsToCome_.push_back(full); });
    else
        backend().preload(full);
}

void AudioEngine::unloadEffect(const std::string& path) {
    record(request(AudioRequest::Kind::UnloadEffect, path));
    // Looked up without fullPath(), as unloading a file that is not there deserves no warning.
    std::string full = FileUtils::getInstance()->fullPathForFilename(path);
    if (full.empty())
        return;
    onBackend([this, full](AudioBackend& b) {
        // Inside the operation, because preloads queued earlier reach this list only when the
        // queue runs; erasing at the time of the call would miss them.
        std::erase(preloadsToCome_, full);
        b.unload(full);
    });
}

// Returns -1 when the file is missing, the sound cannot start or the device is held. A held sound
// keeps the effects volume of the moment it was asked for.
int AudioEngine::playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) {
    std::string full = fullPath(path, "sound");
    int id = -1;
    if (!full.empty() && held())
        heldRequests_.push_back([full, loop, pitch, pan, gain, volume = effectsVolume_](AudioBackend& b) {
            b.play(full, loop, pitch, pan, gain, volume);
        });
    else if (!full.empty())
        id = backend().play(full, loop, pitch, pan, gain, effectsVolume_);
    // Recorded after the attempt so that it can carry the id; a missing file is recorded too, with
    // -1.
    AudioRequest r = request(AudioRequest::Kind::PlayEffect, path);
    r.loop = loop;
    r.pitch = pitch;
    r.pan = pan;
    r.gain = gain;
    r.volume = effectsVolume_;
    r.id = id;
    record(r);
    return id;
}

void AudioEngine::stopEffect(int id) {
    AudioRequest r = request(AudioRequest::Kind::StopEffect);
    r.id = id;
    record(r);
    onBackend([id](AudioBackend& b) { b.stop(id); });
}

void AudioEngine::stopAllEffects() {
    record(request(AudioRequest::Kind::StopAllEffects));
    onBackend([](AudioBackend& b) { b.stopAll(); });
}

void AudioEngine::pauseAllEffects() {
    record(request(AudioRequest::Kind::PauseAllEffects));
    onBackend([](AudioBackend& b) { b.pauseAll(); });
}

void AudioEngine::resumeAllEffects() {
    record(request(AudioRequest::Kind::ResumeAllEffects));
    onBackend([](AudioBackend& b) { b.resumeAll(); });
}

void AudioEngine::setEffectsVolume(float volume) {
    // Limited before it is stored, so the record, the backend and later plays see the same value.
    effectsVolume_ = std::clamp(volume, 0.f, 1.f);
    AudioRequest r = request(AudioRequest::Kind::EffectsVolume);
    r.volume = effectsVolume_;
    record(r);
    onBackend([v = effectsVolume_](AudioBackend& b) { b.setEffectsVolume(v); });
}

void AudioEngine::preloadBackgroundMusic(const std::string& path) {
    record(request(AudioRequest::Kind::PreloadMusic, path));
    std::string full = fullPath(path, "music");
    if (!full.empty())
        onBackend([full](AudioBackend& b) { b.preloadMusic(full); });
}

void AudioEngine::playBackgroundMusic(const std::string& path, bool loop) {
    AudioRequest r = request(AudioRequest::Kind::PlayMusic, path);
    r.loop = loop;
    r.volume = musicVolume_;
    record(r);
    std::string full = fullPath(path, "music");
    startMusic(full, loop);
    // Remembers the path as it was asked for, to be looked up again by filesArrived; a file that
    // was found clears an earlier missing one.
    missingMusic_ = full.empty() ? path : std::string();
    missingMusicLoops_ = loop;
    missingMusicPaused_ = false;
}

void AudioEngine::stopBackgroundMusic() {
    record(request(AudioRequest::Kind::StopMusic));
    onBackend([](AudioBackend& b) { b.stopMusic(); });
    musicPlaying_ = false;
    // Without this, filesArrived could start music that has been stopped in the meantime.
    missingMusic_.clear();
}

void AudioEngine::pauseBackgroundMusic() {
    record(request(AudioRequest::Kind::PauseMusic));
    onBackend([](AudioBackend& b) { b.pauseMusic(); });
    // Matters only for music still missing: filesArrived reads it to decide whether to pause what
    // it starts.
    missingMusicPaused_ = true;
}

void AudioEngine::resumeBackgroundMusic() {
    record(request(AudioRequest::Kind::ResumeMusic));
    onBackend([](AudioBackend& b) { b.resumeMusic(); });
    missingMusicPaused_ = false;
}

// Gives missing music another try. If the file is still not found its name is kept, so a later
// call can succeed.
void AudioEngine::filesArrived() {
    filesStillArriving = false;
    if (missingMusic_.empty())
        return;
    std::string full = FileUtils::getInstance()->fullPathForFilename(missingMusic_);
    if (full.empty())
        return;
    missingMusic_.clear();
    startMusic(full, missingMusicLoops_);
    // Music paused while its file was missing is started and paused at once, so a later resume has
    // something to continue.
    if (musicPlaying_ && missingMusicPaused_)
        onBackend([](AudioBackend& b) { b.pauseMusic(); });
}

void AudioEngine::setBackgroundMusicVolume(float volume) {
    musicVolume_ = std::clamp(volume, 0.f, 1.f);
    AudioRequest r = request(AudioRequest::Kind::MusicVolume);
    r.volume = musicVolume_;
    record(r);
    onBackend([v = musicVolume_](AudioBackend& b) { b.setMusicVolume(v); });
}

// The end of a track is noticed only on being asked. The backend pointer is tested directly, as
// calling backend() would open the device just to answer.
bool AudioEngine::isBackgroundMusicPlaying() {
    if (musicPlaying_ && backend_ && backend_->musicEnded())
        musicPlaying_ = false;
    return musicPlaying_;
}

void AudioEngine::startMusic(const std::string& full, bool loop) {
    if (full.empty()) {
        musicPlaying_ = false;
    } else if (held()) {
        musicPlaying_ = true;  // as far as anyone can tell until the device opens
        // On opening, the real result replaces the guess above. The volume is read when this runs,
        // so changes made during the hold count.
        heldRequests_.push_back(
            [this, full, loop](AudioBackend& b) { musicPlaying_ = b.playMusic(full, loop, musicVolume_); });
    } else {
        musicPlaying_ = backend().playMusic(full, loop, musicVolume_);
    }
}

// Closes the device and drops what was queued or waiting. The volumes, the record and forced
// silence stay, and a later request opens a backend again.
void AudioEngine::end() {
    deviceHeld_ = false;
    heldRequests_.clear();
    preloadsToCome_.clear();
    backend_.reset();
    musicPlaying_ = false;
    missingMusic_.clear();
}

}  // namespace engine
