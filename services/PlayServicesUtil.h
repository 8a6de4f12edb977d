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
    // Whether the platform has a game service (the phone's); a desktop or a page has none.
    static bool isAvailable();
};

}  // namespace com::noxa::plugin
