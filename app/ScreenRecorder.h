#pragma once

#include <set>
#include <string>

namespace app {

// Writes a PNG of each screen and popup the game reaches into a folder, named by the screen
// ("lobby.png", "map-settings.png", "game-won.png", ...), once each. A screen is taken when it
// has shown unchanged for a moment, so opening animations have ended.
class ScreenRecorder {
public:
    static constexpr float kSettleTime = 2.0f;

    explicit ScreenRecorder(std::string dir);
    // After each frame has been drawn; dt is its game time.
    void afterFrame(float dt);
    const std::set<std::string>& getTaken() const { return taken_; }

private:
    std::string dir_;
    std::string screen_;
    float age_ = 0;
    std::set<std::string> taken_;
};

}  // namespace app
