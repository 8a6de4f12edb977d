#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/AppDelegate.h"
#include "engine/scene/Node.h"
#include "engine/system/Vec2.h"
#include "tests/game/GameTestEnv.h"
#include "tests/http/TestHttpServer.h"

namespace apptest {

// The whole application as a player meets it: launched through its launch hook on an offscreen
// 750 x 1334 frame with silent audio, the generated assets and a writable folder of its own, and
// driven only by taps and swipes at screen positions and by stepped time.
//
// A restart is a new process: restart(phase) runs this binary's RESTART_PHASE(phase) over the same
// writable folder and answers whether it passed.
class ApplicationTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Launches the game (content server: none, or serverUrl) and steps until the loading screen
    // has handed over.
    void launch(const std::string& serverUrl = "");
    // Steps the director by seconds of game time in frames of 1/60 s.
    void step(float seconds);
    // Steps until done() holds or seconds have passed; answers done().
    bool stepUntil(const std::function<bool()>& done, float seconds);
    void tap(const engine::Vec2& at);
    // A finger down on node, whilePressed run, a frame, the finger lifted, a frame.
    void pressThenLift(const engine::Node* node, const std::function<void()>& whilePressed);
    // The background picture named by level n's file (empty when it cannot be read).
    static std::string levelBackground(int n);
    void tapNode(const engine::Node* node);
    void swipe(const engine::Vec2& from, const engine::Vec2& to, int steps = 4);
    // Plays the level on screen to its end by tapping matching pairs; answers whether it was won.
    bool playLevelToTheEnd();
    // The running screen and its popup, as "map", "lobby-settings", ...
    static std::string screen();

    // Settings and the save database are written as a closing game writes them.
    void closeStores();
    bool restart(const std::string& phase);

    const std::string& writableDir() const { return dir_; }

    std::vector<std::string> reports;
    engine::LogCapture log{true};

private:
    std::unique_ptr<mimbo_test::TempDir> temp_;
    std::string dir_;
    std::unique_ptr<AppDelegate> delegate_;
};

// The second half of a restart: a test body that exists only in the process restart() starts, so
// no listing of the tests shows it (it is part of the test that restarts).
bool registerRestartPhase(const char* phase, std::function<ApplicationTest*()> make);

}  // namespace apptest

#define RESTART_PHASE(phase)                                                         \
    class phase##Phase : public ::apptest::ApplicationTest {                         \
    public:                                                                          \
        void TestBody() override;                                                    \
    };                                                                               \
    [[maybe_unused]] const bool phase##Registered = ::apptest::registerRestartPhase( \
        #phase, []() -> ::apptest::ApplicationTest* { return new phase##Phase; });   \
    void phase##Phase::TestBody()
