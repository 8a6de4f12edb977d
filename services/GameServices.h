#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// Our own stand-in for the phone platform's game-service SDK: sign-in, one leaderboard per id and the
// leaderboard and achievement screens, with the SDK's habit of answering on a thread of its own (one
// thread for the service, answers in order; callers move them to their main thread). There is no
// account or server behind it: the sign-in screen answers with setSignInAnswer's status (success
// unless told otherwise), and the other screens close at once with success.
class GameServices {
public:
    enum class AuthOperation { SIGN_IN = 1, SIGN_OUT = 2 };
    enum class AuthStatus : int {
        VALID = 1,
        ERROR_INTERNAL = -2,
        ERROR_NOT_AUTHORIZED = -3,
        ERROR_TIMEOUT = -5
    };
    enum class UiStatus : int { VALID = 1, ERROR_INTERNAL = -2, ERROR_CANCELED = -6 };

    using AuthActionStartedCallback = std::function<void(AuthOperation)>;
    using AuthActionFinishedCallback = std::function<void(AuthOperation, AuthStatus)>;
    using UiCallback = std::function<void(UiStatus)>;

    // What the SDK is given to reach the platform: the activity, an opaque host handle.
    struct PlatformConfiguration {
        void* activity = nullptr;
    };

    GameServices(PlatformConfiguration configuration, AuthActionStartedCallback started,
                 AuthActionFinishedCallback finished);
    ~GameServices();
    GameServices(const GameServices&) = delete;
    GameServices& operator=(const GameServices&) = delete;

    bool isAuthorized() const { return authorized_; }
    // Shows the sign-in screen; its answer arrives on the service's thread through the finished callback.
    void startAuthorizationUI();
    void signOut();
    void submitScore(const std::string& leaderboardId, std::uint64_t score);
    void showLeaderboardUI(const std::string& leaderboardId, UiCallback closed);
    void showAllLeaderboardsUI(UiCallback closed);
    void showAllAchievementsUI(UiCallback closed);

    // Waits until the service's thread has given every answer started so far to its callback.
    void waitIdle();

    // SDK hooks of the platform's lifecycle; the stand-in only records them.
    static void onLoad(void* vm);
    static void onActivityCreated(void* activity, void* savedState);
    static void onActivityResult(void* activity, int requestCode, int resultCode, void* data);

    // The sign-in screen's answer; nullopt leaves it open until finishSignIn() (tests).
    static void setSignInAnswer(std::optional<AuthStatus> answer);
    void finishSignIn(AuthStatus status);

    // What reached the stand-in (tests, and the desktop's view of the leaderboard).
    struct Record {
        std::vector<std::pair<std::string, std::uint64_t>> submittedScores;
        int signInScreensShown = 0;
        std::vector<std::string> screensShown;  // "leaderboard:<id>", "leaderboards", "achievements"
    };
    Record record() const;
    struct ActivityResult {
        int requestCode = 0;
        int resultCode = 0;
        void* data = nullptr;
    };
    static int activityCreatedCount();
    static std::optional<ActivityResult> lastActivityResult();
    static void* loadedVm();

private:
    // The stand-in shows nothing: it records the screen and answers as a signed-in service would.
    void showUI(const std::string& screen, UiCallback closed);
    // Queues an answer for the service's thread.
    void answerLater(std::function<void()> answer);
    void runAnswers();

    PlatformConfiguration configuration_;
    AuthActionStartedCallback started_;
    AuthActionFinishedCallback finished_;
    std::atomic<bool> authorized_{false};
    mutable std::mutex mutex_;
    Record record_;
    std::condition_variable wake_;  // the service's thread: an answer or stop
    std::condition_variable idle_;  // waitIdle: the queue ran dry
    std::deque<std::function<void()>> answers_;
    bool answering_ = false;  // an answer is being given right now
    bool stop_ = false;
    std::thread thread_;  // the service's one thread
};
