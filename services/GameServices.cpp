/*
 * Serves sign-in, score and screen requests from an in-memory record, and gives the delayed
 * answers on one worker thread. Sign-in and the screen calls note the request under mutex_ and
 * queue a closure; runAnswers takes closures off in order and runs them with the lock released.
 * Sign-out skips the queue and calls back on the caller's thread. The load and activity hooks and
 * the chosen sign-in answer sit in a process-wide state with its own mutex, shared by all
 * instances.
 */
#include "services/GameServices.h"

namespace {
struct SdkState {
    std::mutex mutex;
    std::optional<GameServices::AuthStatus> signInAnswer = GameServices::AuthStatus::VALID;
    int activityCreated = 0;
    std::optional<GameServices::ActivityResult> activityResult;
    void* vm = nullptr;
};
// Built on first use, so the static hooks work before any GameServices exists.
SdkState& sdk() {
    static SdkState state;
    return state;
}
}  // namespace

// thread_ is declared last in the class, so the mutex, queue and flags that runAnswers uses exist
// before the thread starts.
GameServices::GameServices(PlatformConfiguration configuration, AuthActionStartedCallback started,
                           AuthActionFinishedCallback finished)
    : configuration_(configuration),
      started_(std::move(started)),
      finished_(std::move(finished)),
      thread_([this] { runAnswers(); }) {}

// Queued answers are delivered before stop_ is set. Destroying the service from inside one of its
// own callbacks would wait forever, because answering_ stays true until that callback returns.
GameServices::~GameServices() {
    waitIdle();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void GameServices::answerLater(std::function<void()> answer) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        answers_.push_back(std::move(answer));
    }
    wake_.notify_one();
}

void GameServices::runAnswers() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || !answers_.empty(); });
        if (answers_.empty())
            return;  // stopping, and nothing left to answer
        std::function<void()> answer = std::move(answers_.front());
        answers_.pop_front();
        // The queue can be empty while its last answer still runs; this flag keeps waitIdle from
        // returning then.
        answering_ = true;
        // A callback may call back into the service, for example to show a screen, and mutex_ is
        // not recursive.
        lock.unlock();
        answer();
        // Destroys what the closure captured before the service can count as idle, and still
        // outside the lock.
        answer = nullptr;
        lock.lock();
        answering_ = false;
        if (answers_.empty())
            idle_.notify_all();
    }
}

void GameServices::waitIdle() {
    std::unique_lock<std::mutex> lock(mutex_);
    idle_.wait(lock, [this] { return answers_.empty() && !answering_; });
}

void GameServices::startAuthorizationUI() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ++record_.signInScreensShown;
    }
    if (started_)
        started_(AuthOperation::SIGN_IN);
    std::optional<AuthStatus> answer;
    {
        std::lock_guard<std::mutex> lock(sdk().mutex);
        answer = sdk().signInAnswer;
    }
    // With nullopt nothing is queued, and the sign-in stays open until someone calls finishSignIn.
    if (answer) {
        answerLater([this, status = *answer] { finishSignIn(status); });
    }
}

void GameServices::finishSignIn(AuthStatus status) {
    // Set before the callback runs, so isAuthorized() already gives the new state inside it.
    authorized_ = status == AuthStatus::VALID;
    if (finished_)
        finished_(AuthOperation::SIGN_IN, status);
}

void GameServices::signOut() {
    if (started_)
        started_(AuthOperation::SIGN_OUT);
    authorized_ = false;
    if (finished_)
        finished_(AuthOperation::SIGN_OUT, AuthStatus::ERROR_NOT_AUTHORIZED);
}

void GameServices::submitScore(const std::string& leaderboardId, std::uint64_t score) {
    // Scores sent while signed out are dropped, not kept for a later sign-in.
    if (!authorized_)
        return;
    std::lock_guard<std::mutex> lock(mutex_);
    record_.submittedScores.emplace_back(leaderboardId, score);
}

void GameServices::showLeaderboardUI(const std::string& leaderboardId, UiCallback closed) {
    showUI("leaderboard:" + leaderboardId, std::move(closed));
}

void GameServices::showAllLeaderboardsUI(UiCallback closed) {
    showUI("leaderboards", std::move(closed));
}

void GameServices::showAllAchievementsUI(UiCallback closed) {
    showUI("achievements", std::move(closed));
}

void GameServices::showUI(const std::string& screen, UiCallback closed) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        record_.screensShown.push_back(screen);
    }
    // Fixed at the time of the call: a sign-out before the queued answer runs does not change it.
    // The screen is recorded either way.
    const UiStatus status = authorized_ ? UiStatus::VALID : UiStatus::ERROR_INTERNAL;
    answerLater([closed = std::move(closed), status] {
        if (closed)
            closed(status);
    });
}

GameServices::Record GameServices::record() const {
    std::lock_guard<std::mutex> lock(mutex_);
    Record copy = record_;
    return copy;
}

void GameServices::onLoad(void* vm) {
    std::lock_guard<std::mutex> lock(sdk().mutex);
    sdk().vm = vm;
}

void GameServices::onActivityCreated(void*, void*) {
    std::lock_guard<std::mutex> lock(sdk().mutex);
    ++sdk().activityCreated;
}

void GameServices::onActivityResult(void*, int requestCode, int resultCode, void* data) {
    std::lock_guard<std::mutex> lock(sdk().mutex);
    // Only the latest result is kept, and data is stored as a bare pointer without ownership.
    sdk().activityResult = ActivityResult{requestCode, resultCode, data};
}

std::optional<GameServices::ActivityResult> GameServices::lastActivityResult() {
    std::lock_guard<std::mutex> lock(sdk().mutex);
    return sdk().activityResult;
}

void GameServices::setSignInAnswer(std::optional<AuthStatus> answer) {
    std::lock_guard<std::mutex> lock(sdk().mutex);
    sdk().signInAnswer = answer;
}

int GameServices::activityCreatedCount() {
    std::lock_guard<std::mutex> lock(sdk().mutex);
    return sdk().activityCreated;
}

void* GameServices::loadedVm() {
    std::lock_guard<std::mutex> lock(sdk().mutex);
    return sdk().vm;
}
