/*
 * Passes the game's requests on to StateManager and keeps no state of its own.
 */
#include "services/PlayServicesUtil.h"

#include "services/StateManager.h"

namespace com::noxa::plugin {

void PlayServicesUtil::sigin() {
    StateManager::beginUserInitiatedSignIn();
}

void PlayServicesUtil::submitHighScore(const std::string& leaderboardId, std::uint64_t score) {
    StateManager::submitHighScore(leaderboardId, score);
}

void PlayServicesUtil::showLeaderboard(const std::string& leaderboardId) {
    StateManager::showLeaderboard(leaderboardId);
}

// Asked anew on each call, so the answer follows what StateManager returns at that moment.
bool PlayServicesUtil::isAvailable() {
    return StateManager::getGameServices() != nullptr;
}

}  // namespace com::noxa::plugin
