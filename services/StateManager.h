#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "services/GameServices.h"

// Static front of the one game-services object of the process: sign-in, the leaderboard and the
// achievement screens. Operations that need a signed-in player check first and either do nothing
// or start sign-in; nothing is queued or retried, and before initServices() nothing happens. The
// service answers on a thread of its own; its answers (the start and finish callbacks, the log lines
// of closed screens) are posted to the main-thread queue and reach game code during a tick.
class StateManager {
public:
    static void initServices(GameServices::PlatformConfiguration configuration,
                             GameServices::AuthActionStartedCallback started,
                             GameServices::AuthActionFinishedCallback finished);
    static GameServices* getGameServices() { return sGameServices.get(); }

    static void beginUserInitiatedSignIn();
    static void signOut();
    static void submitHighScore(const std::string& leaderboardId, std::uint64_t score);
    static void showAchievements();
    static void showLeaderboard(const std::string& leaderboardId);
    static void showLeaderboards();

private:
    static std::unique_ptr<GameServices> sGameServices;
};
