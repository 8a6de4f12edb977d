/*
 * Drives the whole game inside a test process: it launches the application on an offscreen view,
 * moves time by ticking the director and sends touches through the event dispatcher. SetUp chooses
 * the writable folder, launch starts the game, and TearDown takes it down and resets the shared
 * singletons for the next test. A restart is played by starting the same binary again with two
 * environment variables, one naming the folder and one the phase. The new process reads them in
 * registerRestartPhase and SetUp, and its exit status and printed report decide the result.
 */
#include "tests/application/AppTestEnv.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/GameManager.h"
#include "core/MatrixManager.h"
#include "engine/audio/AudioEngine.h"
#include "engine/input/EventDispatcher.h"
#include "engine/render/TextureCache.h"
#include "engine/render/View.h"
#include "engine/scene/Director.h"
#include "engine/system/FileUtils.h"
#include "engine/system/UserDefault.h"
#include "play/MainGameLayer.h"
#include "screens/GameProfile.h"
#include "screens/LoadingLayer.h"
#include "screens/LosePopup.h"
#include "screens/RunningScreen.h"
#include "screens/WonPopup.h"
#include "storage/GameConfig.h"
#include "storage/LevelFile.h"
#include "storage/MapLoader.h"
#include "storage/MapManager.h"

// POSIX leaves the declaration of this variable to the program.
extern char** environ;

namespace apptest {

namespace {
constexpr const char* kDirVariable = "MIMBO_APP_TEST_DIR";
constexpr const char* kPhaseVariable = "MIMBO_APP_TEST_PHASE";
// Used both to register a phase and to build the filter in restart(), which must agree or the new
// process runs no test.
constexpr const char* kPhaseSuite = "ApplicationRestart";
constexpr float kFrame = 1.f / 60;
}  // namespace

// RESTART_PHASE calls this while static objects are initialised, before the tests run. Without the
// variable, or with another phase's name in it, nothing is registered. The result is constant and
// only gives the macro a variable to initialise.
bool registerRestartPhase(const char* phase, std::function<ApplicationTest*()> make) {
    const char* wanted = std::getenv(kPhaseVariable);
    if (wanted && std::string(wanted) == phase)
        ::testing::RegisterTest(kPhaseSuite, phase, nullptr, nullptr, __FILE__, __LINE__, std::move(make));
    return true;
}

void ApplicationTest::SetUp() {
    // In a restarted process the folder belongs to the parent's test, so temp_ stays null here.
    if (const char* dir = std::getenv(kDirVariable)) {
        dir_ = dir;
    } else {
        temp_ = std::make_unique<mimbo_test::TempDir>();
        dir_ = temp_->str();
    }
    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->setWritablePath(dir_);
    files->setAssetRoot(gametest::assetDir() + "/");
    engine::AudioEngine::getInstance()->useSilentBackend();
    // The host receives the address of reports, a member of this fixture, which is why TearDown
    // replaces it before the fixture is destroyed.
    HostBridge::install(std::make_unique<gametest::RecordingHost>(&reports));
}

// The director goes first, while the delegate and the stores still exist. The folder outlives the
// writing in closeStores, since temp_ is released only with the fixture.
void ApplicationTest::TearDown() {
    engine::Director::getInstance()->shutdown();
    delegate_.reset();
    closeStores();
    GameConfig::resetForTests();
    MapLoader::resetForTests();
    engine::TextureCache::getInstance()->removeAllTextures();
    HostBridge::install(nullptr);
}

// The server address and the view are set before the launch hook runs. A failed ASSERT leaves only
// this function; the calling test continues unless it checks for the failure.
void ApplicationTest::launch(const std::string& serverUrl) {
    GameConfig::setContentServerUrl(serverUrl);
    engine::Director* d = engine::Director::getInstance();
    d->setView(engine::View::createOffscreen(engine::Size(750, 1334)));
    delegate_ = std::make_unique<AppDelegate>();
    ASSERT_TRUE(delegate_->applicationDidFinishLaunching());
    ASSERT_TRUE(stepUntil([] { return !RunningScreen::find<LoadingLayer>(); }, 10))
        << "the loading screen never handed over";
    step(kFrame);  // the first screen enters
}

void ApplicationTest::step(float seconds) {
    engine::Director* d = engine::Director::getInstance();
    // The last frame is cut to what remains: 0.02 s gives one frame of 1/60 s and one of about
    // 0.0033 s. The small threshold keeps a rounding remainder from adding an almost empty frame.
    for (; seconds > 1e-6f; seconds -= kFrame)
        d->tick(std::min(kFrame, seconds));
}

// done() is asked before each frame and once more at the end, so it may run twice without a tick
// between and should have no side effects. If it holds at once, no time passes.
bool ApplicationTest::stepUntil(const std::function<bool()>& done, float seconds) {
    for (float t = 0; t < seconds && !done(); t += kFrame) {
        engine::Director::getInstance()->tick(kFrame);
        // The first second of game time runs at full speed; after it each frame also sleeps 0.2
        // ms, about 0.1 s of real time over a 10 s wait.
        if (t > 1)  // answers from the network thread need real time as well
            usleep(200);
    }
    return done();
}

void ApplicationTest::tap(const engine::Vec2& at) {
    engine::Director::getInstance()->getEventDispatcher()->tap(at);
}

void ApplicationTest::pressThenLift(const engine::Node* node, const std::function<void()>& whilePressed) {
    ASSERT_NE(node, nullptr);
    auto* events = engine::Director::getInstance()->getEventDispatcher();
    // The position is taken once, so the finger lifts where it went down even if whilePressed
    // moves or removes the node.
    const engine::Vec2 at = RunningScreen::centreOf(node);
    events->dispatchTouchBegan(0, at);
    whilePressed();
    step(kFrame);
    events->dispatchTouchEnded(0, at);
    step(kFrame);
}

std::string ApplicationTest::levelBackground(int n) {
    const std::string path = MapLoader::getInstance()->getDelegate()->existingPath(n);
    auto json = LevelFile::decodeText(engine::FileUtils::getInstance()->getStringFromFile(path));
    // Text that cannot be decoded and JSON that is no level both end in an empty name.
    auto level = json ? LevelFile::fromJson(*json) : std::nullopt;
    return level ? level->getBackground() : std::string();
}

void ApplicationTest::tapNode(const engine::Node* node) {
    ASSERT_NE(node, nullptr);
    tap(RunningScreen::centreOf(node));
}

void ApplicationTest::swipe(const engine::Vec2& from, const engine::Vec2& to, int steps) {
    engine::Director::getInstance()->getEventDispatcher()->swipe(from, to, steps);
}

std::string ApplicationTest::screen() {
    return RunningScreen::currentName();
}

bool ApplicationTest::playLevelToTheEnd() {
    auto ended = [] {
        return RunningScreen::find<WonPopup>() || RunningScreen::find<LosePopup>() ||
               dynamic_cast<WonPopup*>(RunningScreen::topPopup()) ||
               dynamic_cast<LosePopup*>(RunningScreen::topPopup());
    };
    for (int moves = 0; moves < 400 && !ended(); ++moves) {
        // Looked up anew each round, because the step before may have replaced the screen.
        auto* game = RunningScreen::find<MainGameLayer>();
        if (!game)
            return false;
        MatrixLayer* board = game->getMatrixLayer();
        MatrixManager* matrix = MatrixManager::getInstance();
        // The marked pair while a hint shows (the other tiles are locked), else any pair.
        engine::Node* a = board->getChildByTag(MatrixLayer::kHintMarkTag);
        engine::Node* b = board->getChildByTag(MatrixLayer::kHintMarkTag + 1);
        if (a && b) {
            tapNode(a);
            tapNode(b);
        } else {
            // Only the first and last points of the answer are tapped. With fewer than two points
            // the round just lets time pass.
            std::vector<BoardPoint> pair = matrix->searchEatable(5);
            if (pair.size() >= 2) {
                tap(board->convertToWorldSpace(board->getPositionByRC(pair.front())));
                tap(board->convertToWorldSpace(board->getPositionByRC(pair.back())));
            }
        }
        step(0.1f);
    }
    // The loop also stops for a popup found on the running screen, but the result looks only at
    // the top popup, half a second later.
    step(0.5f);
    return dynamic_cast<WonPopup*>(RunningScreen::topPopup()) != nullptr;
}

// Settings are flushed before their object is dropped, and that object goes only after the save
// database is closed. After a restart() this runs a second time, from TearDown.
void ApplicationTest::closeStores() {
    engine::UserDefault::getInstance()->flush();
    MapManager::resetForTests();  // closes the save database
    engine::UserDefault::resetForTests();
}

bool ApplicationTest::restart(const std::string& phase) {
    // The new process reads the same folder, so everything must be on disk before it starts.
    closeStores();
    std::string filter = std::string("--gtest_filter=") + kPhaseSuite + "." + phase;
    // On Linux this link leads to the running binary, wherever it was started from.
    std::string self = "/proc/self/exe";
    const char* argv[] = {self.c_str(), filter.c_str(), nullptr};
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string entry = *e;
        // Inherited entries of both names are dropped, as a phase may itself restart; a name
        // listed twice would leave it open which value getenv finds.
        if (entry.rfind(std::string(kDirVariable) + "=", 0) != 0 &&
            entry.rfind(std::string(kPhaseVariable) + "=", 0) != 0)
            env.push_back(entry);
    }
    env.push_back(std::string(kDirVariable) + "=" + dir_);
    env.push_back(std::string(kPhaseVariable) + "=" + phase);
    // These pointers lead into the strings of env, so env must be complete before they are
    // collected and must outlive the spawn.
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    // The phase's report goes to a file, so that a filter matching no test is not taken for a pass.
    std::string report = dir_ + "phase-" + phase + ".txt";
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    // Only standard output is redirected; the phase's error output still appears with the
    // parent's. An earlier report of the same phase is overwritten.
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, report.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    pid_t pid = 0;
    // Failure comes back as the return value, not through errno.
    int rc = posix_spawn(&pid, self.c_str(), &files, nullptr, const_cast<char* const*>(argv), envp.data());
    posix_spawn_file_actions_destroy(&files);
    if (rc != 0)
        return false;
    int status = 0;
    // A wait interrupted by a signal returns -1 and is taken up again.
    while (waitpid(pid, &status, 0) < 0) {
    }
    std::string out = engine::FileUtils::getInstance()->getStringFromFile(report);
    std::printf("%s", out.c_str());
    // A crash fails the first check and a failed test the second. With no matching test GoogleTest
    // can still exit with 0, but it then reports 0 tests passed.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 &&
           out.find("[  PASSED  ] 1 test.") != std::string::npos;
}

}  // namespace apptest
