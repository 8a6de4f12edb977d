#pragma once

#include <cstdint>
#include <string>

namespace com::noxa::plugin {

// The game's calls to the game service.
class PlayServicesUtil {
public:
    static void sigin();
    static void submitHighScore(const std::string& leaderboardId, std::uint64_t score);
    static void showLeaderboard(const std::string& leaderboardId);
};

}  // namespace com::noxa::plugin
