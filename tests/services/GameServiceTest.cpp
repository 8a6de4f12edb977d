#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <thread>

#include "engine/system/LogCapture.h"
#include "engine/system/MainThreadQueue.h"
#include "services/GameServices.h"
#include "services/PlayServicesUtil.h"
#include "services/StateManager.h"

using com::noxa::plugin::PlayServicesUtil;
using Status = GameServices::AuthStatus;
using Lines = std::vector<std::string>;

namespace {

class GameServiceTest : public ::testing::Test {
protected:
    // The host reports its activity: the game-services object is set up with a finish callback that
    // counts results the way the host notification would deliver them.
    void createActivity() {
        StateManager::initServices(
            GameServices::PlatformConfiguration{}, [this](GameServices::AuthOperation) { ++started; },
            [this](GameServices::AuthOperation, Status status) {
                results.push_back(static_cast<int>(status));
            });
    }
    static GameServices* services() { return StateManager::getGameServices(); }
    // The service's thread has answered, and the main thread has taken the answers (a tick).
    static void settle() {
        if (services())
            services()->waitIdle();
        engine::MainThreadQueue::getInstance()->drain();
    }
    // Log lines since the last call.
    Lines take() {
        settle();
        Lines lines = log.lines();
        log.clear();
        return lines;
    }

    engine::LogCapture log{true};
    int started = 0;
    std::vector<int> results;  // written on the main thread, when the queue is drained
};

}  // namespace

TEST_F(GameServiceTest, NothingHappensBeforeTheActivityExistsAndTheObjectIsMadeOnce) {
    PlayServicesUtil::sigin();
    PlayServicesUtil::submitHighScore("board", 10);
    PlayServicesUtil::showLeaderboard("board");
    StateManager::showLeaderboards();
    StateManager::showAchievements();
    StateManager::signOut();
    EXPECT_EQ(take(), Lines{});

    createActivity();
    EXPECT_EQ(take(), (Lines{"Initializing Services", "Uninitialized services, so creating", "Created"}));
    GameServices* first = services();
    createActivity();
    EXPECT_EQ(take(), (Lines{"Initializing Services", "Created"}));
    EXPECT_EQ(services(), first);
}

TEST_F(GameServiceTest, SignedOutOperationsSignInOrDoNothingAndNothingIsKept) {
    GameServices::setSignInAnswer(Status::ERROR_NOT_AUTHORIZED);  // the player backs out of sign-in
    createActivity();
    take();

    PlayServicesUtil::sigin();
    EXPECT_EQ(take(), (Lines{"Check StartAuthorizationUI", "StartAuthorizationUI",
                             "Sign in finished with a result of -3"}));
    EXPECT_EQ(results, std::vector<int>{-3});
    EXPECT_EQ(started, 1);

    PlayServicesUtil::submitHighScore("board", 100);  // a game won while signed out
    StateManager::showLeaderboards();
    StateManager::signOut();
    EXPECT_EQ(take(), Lines{});

    // The leaderboard and achievement buttons open sign-in instead of their screens.
    const Lines signInAgain = {"Check StartAuthorizationUI", "StartAuthorizationUI",
                               "Sign in finished with a result of -3"};
    PlayServicesUtil::showLeaderboard("board");
    EXPECT_EQ(take(), signInAgain);
    StateManager::showAchievements();
    EXPECT_EQ(take(), signInAgain);
    const auto record = services()->record();
    EXPECT_TRUE(record.submittedScores.empty());
    EXPECT_TRUE(record.screensShown.empty());
    EXPECT_EQ(record.signInScreensShown, 3);

    // Signed in later, the next won game submits the new total; the earlier score was not queued.
    GameServices::setSignInAnswer(Status::VALID);
    PlayServicesUtil::sigin();
    take();
    PlayServicesUtil::submitHighScore("board", 250);
    EXPECT_EQ(take(), Lines{"High score submitted"});
    EXPECT_EQ(services()->record().submittedScores,
              (std::vector<std::pair<std::string, std::uint64_t>>{{"board", 250}}));
}

TEST_F(GameServiceTest, SignedInOperationsReachTheServiceWithTheirLogLines) {
    createActivity();
    PlayServicesUtil::sigin();
    take();
    EXPECT_EQ(results, std::vector<int>{1});
    ASSERT_TRUE(services()->isAuthorized());

    PlayServicesUtil::sigin();
    EXPECT_EQ(take(), Lines{"Check StartAuthorizationUI"});

    const std::uint64_t big = 0xFFFFFFFFFFull * 7;
    PlayServicesUtil::submitHighScore("board", big);
    PlayServicesUtil::showLeaderboard("board");
    EXPECT_EQ(take(),
              (Lines{"High score submitted", "Show leaderboard: board", "Leaderboard Result: success."}));
    StateManager::showLeaderboards();
    EXPECT_EQ(take(), (Lines{"Show leaderboards", "Leaderboards Result: success."}));
    StateManager::showAchievements();
    EXPECT_EQ(take(), (Lines{"Show achievements", "Achievements Result: success."}));
    const auto record = services()->record();
    EXPECT_EQ(record.submittedScores, (std::vector<std::pair<std::string, std::uint64_t>>{{"board", big}}));
    EXPECT_EQ(record.screensShown, (Lines{"leaderboard:board", "leaderboards", "achievements"}));
    EXPECT_EQ(record.signInScreensShown, 1);

    StateManager::signOut();
    EXPECT_FALSE(services()->isAuthorized());
    EXPECT_EQ(take().front(), "SignOut");
    StateManager::signOut();  // signed out already: nothing
    EXPECT_EQ(take(), Lines{});
}

namespace {
int threadsOfThisProcess() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("Threads:", 0) == 0)
            return std::stoi(line.substr(8));
    }
    return -1;
}
}  // namespace

TEST_F(GameServiceTest, AnswersReachTheGameOnlyOnTheMainThreadDuringATickWithNoThreadPerCall) {
    GameServices::setSignInAnswer(Status::ERROR_NOT_AUTHORIZED);  // every sign-in asks again
    const std::thread::id mainThread = std::this_thread::get_id();
    std::vector<std::thread::id> answeredOn;
    StateManager::initServices(
        GameServices::PlatformConfiguration{},
        [&](GameServices::AuthOperation) { answeredOn.push_back(std::this_thread::get_id()); },
        [&](GameServices::AuthOperation, Status status) {
            answeredOn.push_back(std::this_thread::get_id());
            results.push_back(static_cast<int>(status));
        });
    const int threadsBefore = threadsOfThisProcess();
    for (int i = 0; i < 40; ++i)
        PlayServicesUtil::sigin();
    EXPECT_LE(threadsOfThisProcess(), threadsBefore);
    services()->waitIdle();
    // The service has answered every sign-in, but game code hears nothing before the main thread
    // drains the queue.
    EXPECT_TRUE(results.empty());
    EXPECT_TRUE(answeredOn.empty());
    EXPECT_EQ(log.count("Sign in finished with a result of -3"), 0u);
    engine::MainThreadQueue::getInstance()->drain();
    EXPECT_EQ(results, std::vector<int>(40, -3));
    ASSERT_EQ(answeredOn.size(), 80u);
    for (auto id : answeredOn)
        EXPECT_EQ(id, mainThread);
    EXPECT_EQ(log.count("Sign in finished with a result of -3"), 40u);
    EXPECT_EQ(threadsOfThisProcess(), threadsBefore);
}
