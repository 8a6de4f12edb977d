#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioRequest.h"
#include "engine/scene/Scene.h"
#include "engine/system/LogCapture.h"
#include "engine/system/Size.h"
#include "engine/system/Vec2.h"
#include "services/HostBridge.h"
#include "tests/http/TestHttpServer.h"

namespace gametest {

// A host bridge that keeps what the game reports (screen views and events) as text lines:
// "screen:<name>" and "event:<category>|<action>|<label>|<value>".
class RecordingHost : public HostBridge {
public:
    explicit RecordingHost(std::vector<std::string>* lines) : lines_(lines) {}
    void goRateApp() override { lines_->push_back("rate"); }
    std::optional<std::string> getGameVersion() override { return "1.0"; }
    void sendScreenView(const std::string& name) override { lines_->push_back("screen:" + name); }
    void sendEvent(const std::string& category, const std::string& action, const std::string& label,
                   std::int64_t value) override {
        lines_->push_back("event:" + category + "|" + action + "|" + label + "|" + std::to_string(value));
    }

private:
    std::vector<std::string>* lines_;
};

// The game as a test meets it: the generated assets, a fresh writable directory, the silent audio
// backend, a recording host, and a device profile chosen for a frame (offscreen view optional).
// Time only moves through step().
class GameTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Picks the profile for a frame of this many pixels, as the launch hook does; with a view,
    // frames are drawn offscreen at that size.
    void useFrame(const engine::Size& pixels, bool withView = false);
    // A scene that runs at once (replacing any other).
    engine::RefPtr<engine::Scene> runScene();

    // Advances the director by seconds in steps of dt (the last step may be shorter).
    void step(float seconds, float dt = 1.f / 60);
    void tap(const engine::Vec2& at);
    // Draws one frame and reads pixel (x, y) of it, top-left origin, as 0xRRGGBBAA.
    void drawFrame();
    std::uint32_t pixel(int x, int y) const;
    bool saveScreenshot(const std::string& path);

    // Reports sent to the host since the start (or the last clear).
    std::vector<std::string> reports;
    // Effects asked of the audio player, by file path.
    std::vector<std::string> effectsPlayed() const;
    // The file path of a sound id of the sound table.
    static std::string soundPath(int id);

    engine::LogCapture log{true};

private:
    std::unique_ptr<mimbo_test::TempDir> writable_;
    std::vector<std::uint8_t> pixels_;
    int width_ = 0, height_ = 0;
};

// The asset folder the build writes.
std::string assetDir();

// A picture of one colour in the texture cache under name, of this many pixels.
void addSolidPicture(const std::string& name, int width, int height, std::uint32_t rgba = 0x808080ff);

// Frame sizes and the directory each one picks.
struct FrameCase {
    float width, height;
    const char* dir;
};

}  // namespace gametest
