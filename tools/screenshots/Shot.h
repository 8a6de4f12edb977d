#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Scene.h"

namespace shots {

// One picture of a screen: build puts what is shown into the running scene (already set up for a
// profile, with a fresh writable directory); the scene then runs for settle seconds of stepped
// time before the frame is taken.
struct Shot {
    std::string name;
    std::function<void(engine::Scene* scene)> build;
    float settleSeconds = 2;
};

// The popups: won (one and three stars, and on the final level), lost and paused, over the lobby
// background.
std::vector<Shot> popupShots();
// The game screen: level 1 at its start, and level 30 mid-game with a route drawn and a hint shown.
std::vector<Shot> gameShots();
// Loading, lobby (with its settings and help popups) and the level map (two pages, and with the
// settings popup).
std::vector<Shot> screenShots();

}  // namespace shots
