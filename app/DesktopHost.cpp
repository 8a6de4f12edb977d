#include "app/DesktopHost.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "BuildSettings.h"
#include "app/AutoPlayer.h"
#include "app/ScreenRecorder.h"
#include "core/AppDelegate.h"
#include "engine/audio/AudioEngine.h"
#include "engine/render/PictureDiskCache.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/render/View.h"
#include "engine/scene/Director.h"
#include "engine/system/FileUtils.h"
#include "engine/system/FolderLock.h"
#include "engine/system/Log.h"
#include "engine/system/MainThreadQueue.h"
#include "screens/RunningScreen.h"
#include "storage/GameConfig.h"
#include "storage/Sqlite3Helper.h"

using namespace engine;

namespace app {

namespace {
bool haveDisplay() {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver && *driver)
        return true;  // the caller picked a driver; let SDL decide
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (w && *w);
}

// Milliseconds since the kernel started this process (its start time in /proc against the boot
// clock), so the time before main (loading libraries) counts too.
double msSinceProcessStart() {
    std::ifstream stat("/proc/self/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    size_t close = text.rfind(')');
    if (close == std::string::npos)
        return -1;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    unsigned long long startTicks = 0;
    for (int i = 3; i <= 22 && fields >> field; ++i)
        if (i == 22)
            startTicks = std::stoull(field);
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    double nowMs = double(now.tv_sec) * 1000 + double(now.tv_nsec) / 1e6;
    return nowMs - double(startTicks) * 1000 / double(sysconf(_SC_CLK_TCK));
}

void sayNoDisplay() {
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    if ((x && *x) || (w && *w))
        std::fprintf(stderr, "mimbo: cannot open display %s\n", x && *x ? x : w);
    else
        std::fprintf(stderr,
                     "mimbo: no display to open a window on (DISPLAY and WAYLAND_DISPLAY are not set).\n");
    std::fprintf(stderr,
                 "Run it headless instead: mimbo --headless --frames 120 --screenshot shot.png\n"
                 "(see mimbo --help).\n");
}

// Docks match a window to its desktop entry (mimbo-kid.desktop, StartupWMClass) by this class,
// which SDL takes from these variables when its video starts. A class set by the caller stands.
constexpr const char* kWindowClass = "mimbo-kid";
void nameWindowClass() {
    setenv("SDL_VIDEO_X11_WMCLASS", kWindowClass, 0);
    setenv("SDL_VIDEO_WAYLAND_WMCLASS", kWindowClass, 0);
}
// The game's icon, beside the asset folders (the picture the desktop entry shows).
constexpr const char* kIconFile = "mimbo-kid.png";
// The longest rest between frames: below the 0.25 s a step is clamped to, so no time is lost.
constexpr double kLongestRest = 0.2;
}  // namespace

DesktopHost::DesktopHost(AppOptions options) : options_(std::move(options)) {
    serverUrl_ = options_.serverUrl.empty() ? build::kContentServerUrl : options_.serverUrl;
}

DesktopHost::~DesktopHost() = default;

int DesktopHost::run() {
    if (int rc = start(); rc != 0)
        return rc;
    loop();
    return finish();
}

int DesktopHost::start() {
    // A quiet terminal unless asked: the informational lines are for whoever looks into a run.
    if (options_.verbose)
        Log::setStderrLevel(Log::Level::Info);
    else if (!std::getenv("MIMBO_LOG_LEVEL"))
        Log::setStderrLevel(Log::Level::Warning);
    if (!options_.headless && !haveDisplay()) {
        sayNoDisplay();
        return 2;
    }
    if (!options_.writableDir.empty()) {
        // Without this a game runs on and keeps no progress at all.
        std::string why;
        if (!FileUtils::isUsableDirectory(options_.writableDir, why)) {
            std::fprintf(stderr, "mimbo: cannot keep the game's files in %s: %s\n",
                         options_.writableDir.c_str(), why.c_str());
            return 1;
        }
        FileUtils::getInstance()->setWritablePath(options_.writableDir);
    }
    if (!lockWritableFolder())
        return 3;
    setUpAssets();
    if (options_.headless) {
        AudioEngine::getInstance()->useSilentBackend();
    } else {
        // The device opens once the first screen is up (the game says when): on a desktop a sound
        // server can take long to answer, and nothing sounds before.
        AudioEngine::getInstance()->holdDevice();
        nameWindowClass();
        if (!View::connectDisplay()) {  // before prepare starts the picture workers
            sayNoDisplay();
            return 2;
        }
    }
    GameConfig::setContentServerUrl(serverUrl_);
    if (!options_.noPictureCache)
        TextureCache::getInstance()->setPictureCacheDirectory(
            !options_.pictureCacheDir.empty() ? options_.pictureCacheDir
            : options_.headless               ? std::string()
                                              : PictureDiskCache::defaultDirectory());
    AppDelegate::prepare(options_.framePixels);
    if (!openView())
        return 2;
    delegate_ = std::make_unique<AppDelegate>();
    if (!delegate_->applicationDidFinishLaunching())
        return 2;

    View* view = Director::getInstance()->getView();
    Size out = view->getOutputSize();
    std::printf("mimbo %s: frame %dx%d (%s), %s %dx%d, video %s, renderer %s\n", build::kVersion,
                int(options_.framePixels.width), int(options_.framePixels.height), options_.frameName.c_str(),
                options_.headless ? "offscreen" : "window", int(out.width), int(out.height),
                View::getVideoDriverName().c_str(), view->getRendererName().c_str());
    std::fflush(stdout);

    if (options_.autoplay > 0)
        // With screenshots, each screen stays long enough to be taken before it is left.
        autoPlayer_ = std::make_unique<AutoPlayer>(
            options_.autoplay, stdout,
            options_.screenshotsDir.empty() ? 0 : ScreenRecorder::kSettleTime + 0.3f,
            float(options_.autoplayWait));
    if (!options_.screenshotsDir.empty())
        recorder_ = std::make_unique<ScreenRecorder>(options_.screenshotsDir);
    return 0;
}

int DesktopHost::finish() {
    Director* d = Director::getInstance();
    int rc = autoPlayer_ && autoPlayer_->hasFailed() ? 1 : 0;
    if (!options_.screenshot.empty()) {
        if (d->getView()->saveScreenshot(options_.screenshot)) {
            std::printf("mimbo: screenshot %s\n", options_.screenshot.c_str());
        } else {
            std::fprintf(stderr, "mimbo: could not write the screenshot %s\n", options_.screenshot.c_str());
            rc = 1;
        }
    }
    // Levels played but not kept are no successful autoplay (the error line named the file).
    if (autoPlayer_ && Sqlite3Helper::getInstance()->hasWriteFailed()) {
        std::fprintf(stderr, "mimbo: autoplay: the progress could not be saved\n");
        rc = 1;
    }
    autoPlayer_.reset();
    recorder_.reset();
    d->shutdown();
    delegate_.reset();
    AudioEngine::getInstance()->end();
    return rc;
}

bool DesktopHost::lockWritableFolder() {
    FolderLock::Outcome outcome = FolderLock::Outcome::Unavailable;
    std::string error;
    folderLock_ = FolderLock::acquire(FileUtils::getInstance()->getWritablePath(), outcome, error);
    if (outcome == FolderLock::Outcome::HeldByOther) {
        std::fprintf(stderr, "mimbo: %s; close it first, or start this one with another --writable-dir\n",
                     error.c_str());
        return false;
    }
    if (!folderLock_)
        MLOG_WARN("%s; a second game on this folder would not be stopped", error.c_str());
    return true;
}

void DesktopHost::setUpAssets() {
    std::string dir = options_.assetDir;
    if (dir.empty()) {
        // Beside the program in a build tree (bin/../assets), under share/ once installed.
        std::error_code ec;
        std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
        if (!ec) {
            std::filesystem::path prefix = exe.parent_path().parent_path();
            for (const std::filesystem::path& candidate :
                 {prefix / "assets", prefix / "share" / "mimbo-kid" / "assets"})
                if (std::filesystem::is_directory(candidate, ec)) {
                    dir = candidate.string();
                    break;
                }
        }
    }
    if (dir.empty() || !std::filesystem::is_directory(dir)) {
        MLOG_ERROR("mimbo: no asset folder%s%s", dir.empty() ? "" : " at ", dir.c_str());
        return;
    }
    FileUtils* files = FileUtils::getInstance();
    files->setAssetRoot(dir);
    files->setSearchPaths({"common"});
}

bool DesktopHost::openView() {
    Director* d = Director::getInstance();
    View::setContextAttributes(8, 8, 8, 8, 24, 8);
    if (options_.headless) {
        d->setView(View::createOffscreen(options_.framePixels));
        return true;
    }
    auto window = View::createWindow(AppDelegate::kViewTitle, options_.framePixels, options_.windowScale);
    if (!window) {
        sayNoDisplay();
        return false;
    }
    window->setTitle(AppDelegate::kGameName);
    d->setView(std::move(window));
    return true;
}

void DesktopHost::setWindowIcon() {
    View* view = Director::getInstance()->getView();
    std::string icon = FileUtils::getInstance()->fullPathForFilename(kIconFile);
    if (view && !icon.empty())
        view->setIcon(icon);
}

void DesktopHost::loop() {
    using Clock = std::chrono::steady_clock;
    Director* d = Director::getInstance();
    const double interval = d->getAnimationInterval();
    long frames = 0;
    double elapsed = 0;
    Clock::time_point last = Clock::now();
    Clock::time_point deadline = last;
    double worstFrameMs = 0, worstPlayingMs = 0;
    std::vector<double> levelFrameMs;  // frames on a board with nothing over it
    bool interactive = false;          // the lobby or the map has been shown
    MainThreadQueue::getInstance()->setWaker(&View::wake);
    while (!d->isEnding()) {
        double dt = interval;
        if (!options_.headless) {
            Clock::time_point now = Clock::now();
            // A long stall (a debugger, a dragged window) must not fast-forward the game.
            dt = std::min(std::chrono::duration<double>(now - last).count(), 0.25);
            last = now;
        }
        if (options_.redrawWhole && d->getView())
            d->getView()->getRenderer().invalidate();
        Clock::time_point frameStart = Clock::now();
        d->mainLoop(float(dt));
        double frameMs = std::chrono::duration<double, std::milli>(Clock::now() - frameStart).count();
        if (options_.frameStats && RunningScreen::currentName() == "game")
            levelFrameMs.push_back(frameMs);
        if (frames > 0)  // the first frame includes the launch's own work
            worstFrameMs = std::max(worstFrameMs, frameMs);
        if (interactive)
            worstPlayingMs = std::max(worstPlayingMs, frameMs);
        if (!interactive) {
            std::string screen = RunningScreen::currentName();
            interactive = screen == "map" || screen == "lobby";
            if (interactive && options_.quitWhenInteractive) {
                std::printf("mimbo: interactive (%s) %.0f ms after start\n", screen.c_str(),
                            msSinceProcessStart());
                std::fflush(stdout);
            }
            // Decoded on the main thread: once the first screen is up, not before it.
            if (interactive && !options_.headless)
                setWindowIcon();
            if (interactive && options_.quitWhenInteractive)
                break;
        }
        if (d->isAnimating()) {
            if (recorder_)
                recorder_->afterFrame(float(dt));
            if (autoPlayer_)
                autoPlayer_->afterFrame(float(dt));
        }
        ++frames;
        elapsed += dt;
        if (options_.frames > 0 && frames >= options_.frames)
            break;
        if (options_.seconds > 0 && elapsed >= options_.seconds - 1e-9)
            break;
        if (!options_.headless) {
            // Offscreen runs go as fast as they can; a window keeps to the frame interval.
            deadline += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(interval));
            Clock::time_point now = Clock::now();
            // The frame drew nothing and the next ones would not either: rest until something is
            // due (a frame early) or an event or another thread's task comes, instead of making
            // the same frame 60 times a second. Short rests, so a step never reaches the clamp.
            View* view = d->getView();
            const bool presentedNothing = view && view->getRenderer().frameUnchanged();
            const double rest = presentedNothing && !recorder_ ? d->secondsAtRest() : 0;
            if (presentedNothing && d->getNextScene()) {
                // The next frame shows a new scene (asked for between steps): nothing was
                // presented since the last wait, so it is drawn at once.
                deadline = now;
            } else if (rest > 2 * interval) {
                view->waitForEvents(std::min(rest - interval, kLongestRest));
                deadline = Clock::now();
            } else if (deadline > now)
                std::this_thread::sleep_until(deadline);
            else
                deadline = now;
        }
    }
    MainThreadQueue::getInstance()->setWaker(nullptr);
    if (options_.frameStats) {
        std::printf("mimbo: %ld frames, the longest %.1f ms, %.1f ms once the first screen was up\n", frames,
                    worstFrameMs, worstPlayingMs);
        if (!levelFrameMs.empty()) {
            std::nth_element(levelFrameMs.begin(), levelFrameMs.begin() + long(levelFrameMs.size() / 2),
                             levelFrameMs.end());
            std::printf("mimbo: median frame in a level %.2f ms over %zu frames\n",
                        levelFrameMs[levelFrameMs.size() / 2], levelFrameMs.size());
        }
        std::fflush(stdout);
    }
}

}  // namespace app
