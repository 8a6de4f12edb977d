// Pair search and reshuffle on the largest boards the level set uses (10 x 12).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "core/MatrixManager.h"
#include "engine/system/Log.h"
#include "engine/system/Random.h"

namespace {

constexpr int kRows = 10;
constexpr int kColumns = 12;

// Every cell filled; neighbours differ and no edge holds a picture twice, so nothing connects.
std::vector<int> fullStuckBoard() {
    std::vector<int> v;
    for (int i = 0; i < kRows; ++i) {
        for (int j = 0; j < kColumns; ++j)
            v.push_back((7 * i + 3 * j) % 20);
    }
    return v;
}

// Twelve 2 x 2 blocks "A B / B A" with empty lanes between them: long scans that all fail.
std::vector<int> blockStuckBoard() {
    std::vector<int> v(kRows * kColumns, -1);
    int block = 0;
    for (int r = 1; r + 1 < kRows; r += 3) {
        for (int c = 1; c + 1 < kColumns; c += 3, ++block) {
            const int a = (2 * block) % 20;
            const int b = a + 1;
            v[r * kColumns + c] = a;
            v[r * kColumns + c + 1] = b;
            v[(r + 1) * kColumns + c] = b;
            v[(r + 1) * kColumns + c + 1] = a;
        }
    }
    return v;
}

void useBoard(const std::vector<int>& values) {
    MatrixManager::getInstance()->setMatrix(std::make_unique<Matrix>(kRows, kColumns, values));
}

void silenceLog() {
    engine::Log::setSink([](engine::Log::Level, const std::string&) {});
}

void searchStuck(benchmark::State& state, const std::vector<int>& values) {
    silenceLog();
    useBoard(values);
    MatrixManager* mm = MatrixManager::getInstance();
    if (!mm->searchEatable(5).empty()) {
        state.SkipWithError("board is not stuck");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(mm->searchEatable(5));
}

void BM_SearchEatable_FullStuck(benchmark::State& state) {
    searchStuck(state, fullStuckBoard());
}
void BM_SearchEatable_BlockStuck(benchmark::State& state) {
    searchStuck(state, blockStuckBoard());
}

void resetStuck(benchmark::State& state, const std::vector<int>& values, bool forceAllTries) {
    silenceLog();
    MatrixManager* mm = MatrixManager::getInstance();
    useBoard(values);
    if (!mm->searchEatable(5).empty()) {
        state.SkipWithError("board is not stuck");
        return;
    }
    const size_t tiles = mm->getMatrix()->getRemainSquares().size();
    std::vector<std::uint32_t> identity;
    for (int t = 0; t < MatrixManager::kMaxShuffleTries; ++t) {
        for (std::uint32_t i = 0; i < tiles; ++i)
            identity.push_back(i);
    }
    for (auto _ : state) {
        state.PauseTiming();
        useBoard(values);
        // Draws that move nothing keep the board stuck through every try, then a pair is placed.
        if (forceAllTries)
            engine::Random::feed(identity);
        state.ResumeTiming();
        mm->resetMatrix(true);
    }
    engine::Random::clearFeed();
}

void BM_ResetMatrix_FullStuck(benchmark::State& state) {
    resetStuck(state, fullStuckBoard(), false);
}
void BM_ResetMatrix_BlockStuck(benchmark::State& state) {
    resetStuck(state, blockStuckBoard(), false);
}
void BM_ResetMatrix_BlockStuckAllTries(benchmark::State& state) {
    resetStuck(state, blockStuckBoard(), true);
}

}  // namespace

BENCHMARK(BM_SearchEatable_FullStuck);
BENCHMARK(BM_SearchEatable_BlockStuck);
BENCHMARK(BM_ResetMatrix_FullStuck);
BENCHMARK(BM_ResetMatrix_BlockStuck);
BENCHMARK(BM_ResetMatrix_BlockStuckAllTries);

BENCHMARK_MAIN();
