// The storage work on the main thread during play and at a level start: a settings write (the game
// clock persists its time every second), and reading a level (decode, decrypt, parse, fill).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/GameManager.h"
#include "engine/system/FileUtils.h"
#include "engine/system/Log.h"
#include "engine/system/UserDefault.h"
#include "storage/DBHelper.h"
#include "storage/DataHelper.h"
#include "storage/LevelFile.h"

namespace {

// A writable directory of the benchmark's own, removed at exit.
struct BenchDir {
    std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("mimbo-storage-bench-" + std::to_string(::getpid()));
    BenchDir() {
        std::filesystem::create_directories(path);
        engine::FileUtils::getInstance()->setWritablePath(path.string());
        engine::Log::setSink([](engine::Log::Level, const std::string&) {});
        // Made inside this constructor, the store outlives this object and is dropped below.
        engine::UserDefault::getInstance();
    }
    ~BenchDir() {
        engine::UserDefault::resetForTests();
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

BenchDir& benchDir() {
    static BenchDir dir;
    return dir;
}

// The largest boards of the level set (10 x 12), a third of the cells random.
std::string largestLevel() {
    std::vector<int> cells;
    for (int i = 0; i < 120; ++i)
        cells.push_back(i % 3 == 0 ? LevelFile::kRandomCell : (i / 6) % LevelFile::kPictureCount);
    return LevelFile("Garden.jpg", 300, 120, 200, 10, 12, cells).toProtectedText();
}

void BM_SaveGameTime(benchmark::State& state) {
    benchDir();
    int t = 600;
    for (auto _ : state) {
        DBHelper::saveString("game-time", DataHelper::encrypt(t));
        t = t > 0 ? t - 1 : 600;
    }
}
BENCHMARK(BM_SaveGameTime);

void BM_ReadLevel(benchmark::State& state) {
    benchDir();
    const std::string text = largestLevel();
    GameManager* game = GameManager::getInstance();
    for (auto _ : state) {
        if (!game->readJsonContent(text)) {
            state.SkipWithError("level not read");
            return;
        }
    }
}
BENCHMARK(BM_ReadLevel)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
