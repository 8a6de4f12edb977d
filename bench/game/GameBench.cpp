// The game screen at the phone frame (750 x 1334 pixels, the iphone6 profile): a full board of 12
// rows of 10 tiles with the hint hand moving, the top bar, time bar and background.
//   BM_GameScreenCpuFrame   the game's side of a frame: tick (clock, hint hand, input) and the
//                           traversal building the quads, nothing submitted to a device.
//   BM_GameScreenFrameGL    a whole frame on the offscreen path, waiting until it is drawn.
//   BM_WonPopupFrameGL      a frame of the won popup over the game screen, its light turning,
//                           on the offscreen path: only what changed (0) or drawn whole (1).
//   BM_StartLevel           starting a level: the level file read, decrypted and parsed, the
//                           board built, the game screen built and entered.
//   BM_StartLevelFromMap    the same from the level map (the old screen gone, its pictures too).
//   BM_StartLevelFirstTime  the same when none of the screen's pictures has been decoded yet.
//                           (the first level on a background).
//   BM_LevelStartWorstFrame the longest whole frame of such a start from the map, the level's
//                           button held for a number of frames before it is let go.
// Run with SDL_VIDEODRIVER=offscreen; the label of each run names the renderer in use.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "core/CommonController.h"
#include "core/GameManager.h"
#include "core/MatrixController.h"
#include "engine/audio/AudioEngine.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/render/View.h"
#include "engine/scene/Director.h"
#include "engine/system/FileUtils.h"
#include "play/MainGameLayer.h"
#include "screens/Defines.h"
#include "screens/GameProfile.h"
#include "screens/WonPopup.h"
#include "services/User.h"
#include "storage/ImageDecypt.h"
#include "storage/LevelFile.h"
#include "storage/MapLoader.h"
#include "storage/MapManager.h"
#include "storage/MapPoint.h"

using namespace engine;

namespace {

constexpr int kRows = 12;
constexpr int kColumns = 10;

// As the game does when it starts.
void loadTilePictures() {
    for (int value = 0; value < LevelFile::kPictureCount; ++value) {
        char picture[64];
        std::snprintf(picture, sizeof picture, Defines::id.character.c_str(), value);
        pelm::idea::ImageDecypt::loadResource(picture);
    }
}

struct GameFrame {
    explicit GameFrame(bool withView) {
        if (!std::getenv("SDL_VIDEODRIVER"))
            setenv("SDL_VIDEODRIVER", "offscreen", 1);
        dir = std::filesystem::temp_directory_path() / ("mimbo-game-bench-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        FileUtils* files = FileUtils::getInstance();
        files->setWritablePath(dir.string() + "/");
        files->setAssetRoot(std::string(MIMBO_ASSET_DIR) + "/");
        AudioEngine::getInstance()->useSilentBackend();
        Director* d = Director::getInstance();
        if (withView)
            d->setView(View::createOffscreen(Size(750, 1334)));
        GameProfile::setUp(Size(750, 1334));

        loadTilePictures();

        std::vector<int> cells;
        for (int k = 0; k < kRows * kColumns; ++k)
            cells.push_back((k / 2) % 20);
        LevelFile level("Garden.jpg", 600, 200, 400, kRows, kColumns, cells);
        std::string path = MapLoader::getInstance()->getDelegate()->getPath(1);
        FileUtils::writeFileAtomically(path, level.toProtectedText());
        User::getInstance()->saveHints(3);
        MapManager::getInstance()->setSelected(MapManager::getInstance()->at(1));
        // As at start, the selected level's background is decoded ahead (at the size it is shown).
        CommonController::getInstance()->prefetchLevelBackground(1);
        CommonController::getInstance()->onMapPointSelected(MapManager::getInstance()->at(1));
        d->tick(1.0f / 60);
    }
    ~GameFrame() {
        Director::getInstance()->shutdown();
        MapManager::resetForTests();
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
    std::string label() const {
        View* v = Director::getInstance()->getView();
        return v ? v->getRendererName() : "no device";
    }
    std::filesystem::path dir;
};

void BM_GameScreenCpuFrame(benchmark::State& state) {
    GameFrame frame(false);
    Director* d = Director::getInstance();
    Renderer collector(nullptr);
    const Size px = d->getFrameSize();
    const float s = d->getFrameScale();
    AffineTransform root{s, 0, 0, -s, 0, px.height};
    for (auto _ : state) {
        d->tick(1.0f / 60);
        collector.begin(Color4B(0, 0, 0, 255));
        d->getRunningScene()->visit(collector, root, 255, Color3B::WHITE);
        collector.end();
        benchmark::DoNotOptimize(collector.getQuadCount());
        // Keep the clock from ending the game during a long run.
        GameManager::getInstance()->setTime(600);
    }
    state.counters["quads"] = double(collector.getQuadCount());
    state.counters["budget_ms"] = 0.5;
    state.SetLabel(frame.label());
}
BENCHMARK(BM_GameScreenCpuFrame)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

void BM_GameScreenFrameGL(benchmark::State& state) {
    GameFrame frame(true);
    Director* d = Director::getInstance();
    View* v = d->getView();
    for (auto _ : state) {
        d->mainLoop(1.0f / 60);
        v->finish();
        GameManager::getInstance()->setTime(600);
    }
    state.counters["quads"] = double(v->getRenderer().getQuadCount());
    state.counters["batches"] = double(v->getRenderer().getBatchCount());
    state.counters["budget_ms"] = 8;
    state.SetLabel(frame.label());
}
BENCHMARK(BM_GameScreenFrameGL)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

void BM_WonPopupFrameGL(benchmark::State& state) {
    GameFrame frame(true);
    Director* d = Director::getInstance();
    View* v = d->getView();
    WonPopup::prefetchPictures();
    d->getRunningScene()->addChild(WonPopup::create("", "", ""), 10);
    // Past its opening: the stars have landed and the numbers stopped; the light turns on.
    for (int i = 0; i < 240; ++i)
        d->mainLoop(1.0f / 60);
    v->finish();
    for (auto _ : state) {
        if (state.range(0) == 1)
            v->getRenderer().invalidate();
        d->mainLoop(1.0f / 60);
        v->finish();
    }
    state.counters["quads"] = double(v->getRenderer().getQuadCount());
    state.SetLabel(frame.label());
}
BENCHMARK(BM_WonPopupFrameGL)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

void BM_StartLevel(benchmark::State& state) {
    GameFrame frame(false);
    Director* d = Director::getInstance();
    for (auto _ : state) {
        CommonController::getInstance()->onReplaySelected();
        d->tick(0);  // the new screen takes over and is entered
        benchmark::DoNotOptimize(MatrixController::getInstance()->getGameView());
    }
    state.counters["budget_ms"] = 20;
}
BENCHMARK(BM_StartLevel)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

// From the level map, as a player starts the next level on the same background.
void BM_StartLevelFromMap(benchmark::State& state) {
    GameFrame frame(false);
    Director* d = Director::getInstance();
    for (auto _ : state) {
        state.PauseTiming();
        CommonController::getInstance()->showMap();
        d->tick(0);
        GameManager::getInstance()->setState(GameState::STARTING);
        state.ResumeTiming();
        CommonController::getInstance()->onMapPointSelected(MapManager::getInstance()->at(1));
        d->tick(0);
        benchmark::DoNotOptimize(MatrixController::getInstance()->getGameView());
    }
    state.counters["budget_ms"] = 20;
}
BENCHMARK(BM_StartLevelFromMap)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

// The same on a background that is not decoded yet (levels alternate between two; the tile
// pictures, loaded when the game starts, stay): the first level on a background.
void BM_StartLevelFirstTime(benchmark::State& state) {
    GameFrame frame(false);
    Director* d = Director::getInstance();
    TextureCache* cache = TextureCache::getInstance();
    const std::string path = MapLoader::getInstance()->getDelegate()->getPath(1);
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<int> cells;
        for (int k = 0; k < kRows * kColumns; ++k)
            cells.push_back((k / 2) % 20);
        LevelFile level(++n % 2 ? "Beach.jpg" : "Garden.jpg", 600, 200, 400, kRows, kColumns, cells);
        FileUtils::writeFileAtomically(path, level.toProtectedText());
        cache->removeAllTextures();
        loadTilePictures();
        state.ResumeTiming();
        CommonController::getInstance()->onReplaySelected();
        d->tick(0);
        benchmark::DoNotOptimize(MatrixController::getInstance()->getGameView());
    }
    state.counters["budget_ms"] = 20;
}
BENCHMARK(BM_StartLevelFirstTime)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

// The longest frame of a level start from the map on a background not decoded yet (the game
// screen's other pictures are, as in the game), whole frames
// on the offscreen path: the level's button pressed (its background is then decoded ahead), held
// for range(0) frames at 60 a second (0: pressed and let go within one frame), let go (the level
// starts), and a few frames of the new screen.
void BM_LevelStartWorstFrame(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    GameFrame frame(true);
    Director* d = Director::getInstance();
    View* v = d->getView();
    TextureCache* cache = TextureCache::getInstance();
    const std::string path = MapLoader::getInstance()->getDelegate()->getPath(1);
    double worst = 0, startFrames = 0;
    int n = 0;
    auto timed = [&](const std::function<void()>& before) {
        Clock::time_point t0 = Clock::now();
        if (before)
            before();
        d->mainLoop(1.0f / 60);
        v->finish();
        double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        worst = std::max(worst, ms);
        // Frames at 60 a second, as the display would pace them.
        std::this_thread::sleep_until(t0 + std::chrono::microseconds(16667));
        return ms;
    };
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<int> cells;
        for (int k = 0; k < kRows * kColumns; ++k)
            cells.push_back((k / 2) % 20);
        LevelFile level(++n % 2 ? "Beach.jpg" : "Garden.jpg", 600, 200, 400, kRows, kColumns, cells);
        FileUtils::writeFileAtomically(path, level.toProtectedText());
        CommonController::getInstance()->showMap();
        d->mainLoop(0);
        // Only the backgrounds are new: the game screen's own pictures stay cached in the game.
        cache->removeTextureForKey("Beach.jpg");
        cache->removeTextureForKey("Garden.jpg");
        GameManager::getInstance()->setState(GameState::IDLE);
        d->mainLoop(0);
        v->finish();
        state.ResumeTiming();
        MapPoint* point = MapManager::getInstance()->at(1);
        timed([point] { CommonController::getInstance()->onMapPointPressed(point); });
        for (int i = 0; i < state.range(0); ++i)
            timed(nullptr);
        startFrames += timed([point] {
            GameManager::getInstance()->setState(GameState::STARTING);
            CommonController::getInstance()->onMapPointSelected(point);
        });
        for (int i = 0; i < 3; ++i)
            timed([] { GameManager::getInstance()->setTime(600); });
    }
    state.counters["worst_frame_ms"] = worst;
    state.counters["start_frame_ms"] = startFrames / double(state.iterations());
    state.counters["budget_ms"] = 50;
    state.SetLabel(frame.label());
}
BENCHMARK(BM_LevelStartWorstFrame)
    ->Arg(0)
    ->Arg(6)
    ->Iterations(8)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
