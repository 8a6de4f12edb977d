/*
 * Creates the game-services object once and forwards requests to it after checking that it exists
 * and, where needed, that the player is signed in. Answers travel the other way: the service calls
 * a wrapper lambda, which posts a task to the main-thread queue, and that task logs or runs the
 * caller's callback. initServices() has to come first, since the other operations return at once
 * while the pointer is empty.
 */
#include "services/StateManager.h"

#include "engine/system/Log.h"
#include "engine/system/MainThreadQueue.h"

std::unique_ptr<GameServices> StateManager::sGameServices;

namespace {
// The service answers on a thread of its own; game code hears the answers on the main thread, in
// the order they came, during a tick.
void onMainThread(std::function<void()> task) {
    engine::MainThreadQueue::getInstance()->post(std::move(task));
}

// Logs "<screen> Result: success." or "... failure." when a screen of the service closes.
GameServices::UiCallback logResult(const char* screen) {
    // Both lambdas keep only the pointer, so the text must still exist when the log task runs; the
    // callers here pass string literals, which last for the whole run.
    return [screen](GameServices::UiStatus status) {
        onMainThread([screen, status] {
            MLOG("%s Result: %s.", screen, status == GameServices::UiStatus::VALID ? "success" : "failure");
        });
    };
}
}  // namespace

void StateManager::initServices(GameServices::PlatformConfiguration configuration,
                                GameServices::AuthActionStartedCallback started,
                                GameServices::AuthActionFinishedCallback finished) {
    MLOG("Initializing Services");
    // Only the first call has an effect beyond logging: later calls drop their configuration and
    // callbacks and keep the existing object.
    if (!sGameServices) {
        MLOG("Uninitialized services, so creating");
        sGameServices = std::make_unique<GameServices>(
            configuration,
            [started = std::move(started)](GameServices::AuthOperation op) {
                // An empty started callback posts nothing, whereas the finish wrapper posts in
                // either case because its task also logs the status.
                if (started)
                    onMainThread([started, op] { started(op); });
            },
            [finished = std::move(finished)](GameServices::AuthOperation op,
                                             GameServices::AuthStatus status) {
                onMainThread([finished, op, status] {
                    MLOG("Sign in finished with a result of %d", static_cast<int>(status));
                    if (finished)
                        finished(op, status);
                });
            });
    }
    MLOG("Created");
}

void StateManager::beginUserInitiatedSignIn() {
    if (!sGameServices)
        return;
    MLOG("Check StartAuthorizationUI");
    if (sGameServices->isAuthorized())
        return;
    MLOG("StartAuthorizationUI");
    sGameServices->startAuthorizationUI();
}

void StateManager::signOut() {
    if (!sGameServices || !sGameServices->isAuthorized())
        return;
    MLOG("SignOut");
    sGameServices->signOut();
}

void StateManager::submitHighScore(const std::string& leaderboardId, std::uint64_t score) {
    if (!sGameServices || !sGameServices->isAuthorized())
        return;
    MLOG("High score submitted");
    sGameServices->submitScore(leaderboardId, score);
}

void StateManager::showAchievements() {
    if (!sGameServices)
        return;
    if (!sGameServices->isAuthorized()) {
        // A signed-out player gets sign-in instead, and the achievements must be requested again
        // afterwards.
        beginUserInitiatedSignIn();
        return;
    }
    MLOG("Show achievements");
    sGameServices->showAllAchievementsUI(logResult("Achievements"));
}

void StateManager::showLeaderboard(const std::string& leaderboardId) {
    if (!sGameServices)
        return;
    if (!sGameServices->isAuthorized()) {
        beginUserInitiatedSignIn();
        return;
    }
    MLOG("Show leaderboard: %s", leaderboardId.c_str());
    sGameServices->showLeaderboardUI(leaderboardId, logResult("Leaderboard"));
}

void StateManager::showLeaderboards() {
    // Unlike showLeaderboard(), this returns silently for a signed-out player and does not start
    // sign-in.
    if (!sGameServices || !sGameServices->isAuthorized())
        return;
    MLOG("Show leaderboards");
    sGameServices->showAllLeaderboardsUI(logResult("Leaderboards"));
}
