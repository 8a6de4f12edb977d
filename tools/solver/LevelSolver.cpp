/*
 * Simulates whole plays of a level to estimate their time. play keeps the board as a flat list of
 * cells, row after row, where a negative value is a cell without a tile; each round it collects
 * the matchable pairs, removes a random one and adds its cost, or reshuffles when there is none.
 * The matching itself is left to the game's MatrixManager, a singleton whose matrix is overwritten
 * on every search, so a solver run cannot share it with a game in progress.
 */
#include "tools/solver/LevelSolver.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "core/Matrix.h"
#include "core/MatrixManager.h"

namespace {

constexpr int kPictures = LevelFile::kPictureCount;

// A cheap test that stops at the first picture seen twice. Values outside the picture range, such
// as empty cells, are not counted.
bool hasPair(const std::vector<int>& values) {
    int counts[kPictures] = {};
    for (int v : values)
        if (v >= 0 && v < kPictures && ++counts[v] >= 2)
            return true;
    return false;
}

// Every matchable pair of the board, as cell indexes.
std::vector<std::pair<int, int>> matchablePairs(int rows, int columns, const std::vector<int>& values) {
    MatrixManager* rules = MatrixManager::getInstance();
    rules->setMatrix(std::make_unique<Matrix>(rows, columns, values));
    std::vector<std::pair<int, int>> pairs;
    const int n = rows * columns;
    // With 6 columns, cell 8 is row 1, column 2. Starting b after a lists each pair once and never
    // matches a tile with itself.
    for (int a = 0; a < n; ++a) {
        if (values[a] < 0)
            continue;
        for (int b = a + 1; b < n; ++b) {
            if (values[b] != values[a])
                continue;
            // checkCondition has to run first, because getLinePoints is then read for the route it
            // found; a route of more than four points is refused.
            if (rules->checkCondition(a / columns, a % columns, b / columns, b % columns) &&
                rules->getLinePoints().size() <= 4)
                pairs.emplace_back(a, b);
        }
    }
    return pairs;
}

// Moves the remaining tiles between their cells until a pair can be matched (as the game's
// reshuffle does); false when no arrangement has one.
bool reshuffle(int rows, int columns, std::vector<int>& values, std::mt19937& rng) {
    if (!hasPair(values))
        return false;
    // Only the tiles change places; cells without one keep their values, so the board's shape
    // stays the same.
    std::vector<int> cells, tiles;
    for (int i = 0; i < static_cast<int>(values.size()); ++i)
        if (values[i] >= 0) {
            cells.push_back(i);
            tiles.push_back(values[i]);
        }
    // The search gives up after 200 shuffles, leaving the last arrangement in values.
    for (int tries = 0; tries < 200; ++tries) {
        std::shuffle(tiles.begin(), tiles.end(), rng);
        for (size_t i = 0; i < cells.size(); ++i)
            values[cells[i]] = tiles[i];
        if (!matchablePairs(rows, columns, values).empty())
            return true;
    }
    return false;
}

}  // namespace

std::vector<int> LevelSolver::fillRandomCells(const std::vector<int>& cells, std::mt19937& rng) {
    // All randomness comes from the caller's rng, so the same seed and the same order of calls
    // repeat the same plays.
    return LevelFile::fillRandomCells(
        cells, [&rng](std::uint32_t n) { return static_cast<std::uint32_t>(rng() % n); });
}

LevelSolver::Result LevelSolver::play(const LevelFile& level, std::mt19937& rng, const Pace& pace) {
    const int rows = level.getRows(), columns = level.getColumns();
    std::vector<int> values = fillRandomCells(level.getMatrix(), rng);
    Result result;
    bool first = true;
    // A round either removes two tiles or reshuffles into a board that has a pair, so plays end by
    // themselves; the limit is only a backstop.
    for (int guard = 0; guard < 10000; ++guard) {
        const auto remaining = std::count_if(values.begin(), values.end(), [](int v) { return v >= 0; });
        if (remaining == 0) {
            result.cleared = true;
            break;
        }
        auto pairs = matchablePairs(rows, columns, values);
        if (pairs.empty()) {
            // When no reshuffle helps, the play ends with cleared still false and the seconds and
            // moves so far kept.
            if (!reshuffle(rows, columns, values, rng))
                break;
            // The board that a game starts with is reshuffled before the clock runs.
            if (!first) {
                result.seconds += pace.reshuffle;
                ++result.reshuffles;
            }
            first = false;
            continue;
        }
        first = false;
        const auto [a, b] = pairs[rng() % pairs.size()];
        // By the default pace, 40 tiles with 4 matchable pairs cost 1.1 + 0.06 * 40 / 2 = 2.3
        // seconds. remaining was counted before this pair is removed.
        result.seconds += pace.taps + pace.scanPerTile * static_cast<double>(remaining) /
                                          std::sqrt(static_cast<double>(pairs.size()));
        values[a] = values[b] = LevelFile::kEmptyCell;
        ++result.moves;
    }
    return result;
}

LevelSolver::Result LevelSolver::play(const LevelFile& level, std::mt19937& rng) {
    return play(level, rng, Pace{});
}
