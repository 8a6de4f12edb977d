#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "engine/scene/Scene.h"
#include "engine/system/RefPtr.h"
#include "engine/system/Vec2.h"

namespace app {

// Plays levels as a player would, by taps at the centres of what a player taps: play in the
// lobby, the selected level on the map, pairs found by the hint search (the marked pair while a
// hint shows) on the board, next on the won popup, replay on the lost one, resume on the pause
// popup. Taps go in as mouse events through the view's window, the path of the real mouse. One
// line per level played goes to out; the director is told to end after the last one.
class AutoPlayer {
public:
    struct Result {
        int level = 0;
        bool won = false;
        int score = 0;
        int stars = 0;
        int seconds = 0;
    };

    // Game seconds between two taps, and after a screen or popup appears before its button is
    // pressed (popups open over 0.1 s, the won popup's stars arrive within a second).
    static constexpr float kTapInterval = 0.1f;
    static constexpr float kSettleTime = 0.6f;
    // Line points of the longest route (two turns), as the stuck check searches.
    static constexpr int kAnyRoutePoints = 5;
    // Taps on the map's selected level that may go without a game starting before it gives up.
    static constexpr int kMaxRefusedTaps = 3;

    // settle: game seconds a screen shows before its button is pressed (at least kSettleTime);
    // boardWait: game seconds a new board is left untouched (a line says when it appears).
    AutoPlayer(int levels, std::FILE* out, float settle = kSettleTime, float boardWait = 0);
    // One step after each frame; dt is the frame's game time.
    void afterFrame(float dt);
    bool isDone() const { return int(results_.size()) >= levels_; }
    // It could not go on: a level it was to play cannot be started (its file is refused, or the map
    // does not offer it). It has said so on out and told the director to end.
    bool hasFailed() const { return failed_; }
    const std::vector<Result>& getResults() const { return results_; }

private:
    void tap(const engine::Vec2& point);
    void onLobby();
    void onMap();
    void onGame();
    void record(bool won);
    void giveUp(int level);
    static std::string line(const Result& r);

    int levels_;
    std::FILE* out_;
    float settle_;
    float boardWait_;
    engine::RefPtr<engine::Scene> announcedScene_;  // the game scene whose board was announced
    std::vector<Result> results_;
    float wait_ = 0;       // game time left before the next action
    std::string screen_;   // the screen (and popup) seen last frame
    float screenAge_ = 0;  // how long it has been showing
    // The game scene whose result is recorded (held, so a new scene is never mistaken for it).
    engine::RefPtr<engine::Scene> recordedScene_;
    // The second tile of a pair, tapped a frame interval after the first.
    bool secondPending_ = false;
    engine::Vec2 secondTile_;
    bool failed_ = false;
    int refusedTaps_ = 0;  // taps on the map since a game screen was last seen
};

}  // namespace app
