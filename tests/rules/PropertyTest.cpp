/*
 * Compares the connection finder, the move searches and the reshuffle with independent answers on
 * many random boards. Each round builds a board from a fixed seed, makes it the MatrixManager's
 * current one and checks the manager's result against RouteReference or against the tiles the
 * board started with. The generators are local to each test, so the rounds do not depend on which
 * tests ran before, and a failure message names the round to replay.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "core/MatrixManager.h"
#include "engine/system/Random.h"
#include "tests/rules/BoardText.h"
#include "tests/rules/RouteReference.h"

namespace {

struct RandomBoard {
    int rows, columns;
    std::vector<int> values;
};

// Sides run from 1 to maxSide, and each board draws its own fill density, so both crowded and
// sparse boards turn up. pictures must be at least 1, or the picture range would be inverted.
RandomBoard makeBoard(std::mt19937& rng, int maxSide, int pictures) {
    std::uniform_int_distribution<int> side(1, maxSide);
    // Braces evaluate left to right, so the row count is drawn before the column count. Changing
    // the order of any draw changes every later board of the same seed.
    RandomBoard b{side(rng), side(rng), {}};
    const double density = std::uniform_real_distribution<double>(0.2, 1.0)(rng);
    std::bernoulli_distribution filled(density);
    std::uniform_int_distribution<int> picture(0, pictures - 1);
    for (int k = 0; k < b.rows * b.columns; ++k)
        b.values.push_back(filled(rng) ? picture(rng) : -1);
    return b;
}

// The route that the line points describe, checked against the board: both tiles, the corners in
// some order forming a chain of clear axis-aligned segments, and exactly one corner per turn.
::testing::AssertionResult routeIsValid(const RouteReference& ref, BoardPoint t1, BoardPoint t2,
                                        const std::vector<BoardPoint>& points, int turns) {
    // A route has both tiles plus one corner per turn: 2 points for a straight line, 3 for one
    // turn, 4 for two.
    if (points.size() != static_cast<size_t>(turns + 2))
        return ::testing::AssertionFailure() << points.size() << " points for " << turns << " turns";
    // The tiles may stand anywhere in the list, because some route shapes put the corners first.
    if (std::count(points.begin(), points.end(), t1) != 1 ||
        std::count(points.begin(), points.end(), t2) != 1)
        return ::testing::AssertionFailure() << "tiles missing from the line points";
    std::vector<BoardPoint> corners;
    for (const BoardPoint& p : points) {
        if (!(p == t1) && !(p == t2))
            corners.push_back(p);
    }
    // next_permutation reaches every order only when it starts from the sorted one, and it must
    // use the same comparison.
    std::sort(corners.begin(), corners.end(),
              [](BoardPoint a, BoardPoint b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
    // The body runs before the first permutation step, so a straight line with no corners is still
    // checked once.
    do {
        std::vector<BoardPoint> chain{t1};
        chain.insert(chain.end(), corners.begin(), corners.end());
        chain.push_back(t2);
        bool ok = true;
        // clearSegment looks only strictly between its ends, so the corners need their own test
        // for being free. The two tiles are occupied and are left out of it.
        for (const BoardPoint& c : corners)
            ok = ok && ref.free(c.x, c.y);
        for (size_t k = 0; ok && k + 1 < chain.size(); ++k)
            ok = ref.clearSegment(chain[k], chain[k + 1]);
        if (ok)
            return ::testing::AssertionSuccess();
    } while (std::next_permutation(corners.begin(), corners.end(), [](BoardPoint a, BoardPoint b) {
        return a.x != b.x ? a.x < b.x : a.y < b.y;
    }));
    return ::testing::AssertionFailure() << "line points do not form a clear route";
}

// Takes the first tile in row-major order that has a partner, and that tile's first partner in the
// same order. For {"AB", "AB"} with one turn allowed it returns (0, 0) and (1, 0). kNoRoute is 99,
// above the limits used here, so unconnected pairs are passed over and a stuck board gives an
// empty list.
std::vector<BoardPoint> referenceSearch(const RandomBoard& b, const RouteReference& ref, int maxTurns) {
    for (int i = 0; i < b.rows; ++i) {
        for (int j = 0; j < b.columns; ++j) {
            const int v = b.values[static_cast<size_t>(i * b.columns + j)];
            if (v == -1)
                continue;
            for (int k = 0; k < b.rows; ++k) {
                for (int l = 0; l < b.columns; ++l) {
                    if (b.values[static_cast<size_t>(k * b.columns + l)] != v || (k == i && l == j))
                        continue;
                    if (ref.minTurns({i, j}, {k, l}) <= maxTurns)
                        return {{i, j}, {k, l}};
                }
            }
        }
    }
    return {};
}

// Tries each pair of tiles in both directions and whatever their pictures, since checkCondition is
// expected to judge the route and not whether the pictures match.
TEST(RulesProperty, ConnectionMatchesTurnCountingReference) {
    MatrixManager* mm = MatrixManager::getInstance();
    std::mt19937 rng(20261223);
    for (int round = 0; round < 400; ++round) {
        const RandomBoard b = makeBoard(rng, 8, 20);
        useBoard(b.rows, b.columns, b.values);
        const RouteReference ref(b.rows, b.columns, b.values);
        for (int a = 0; a < b.rows * b.columns; ++a) {
            for (int c = 0; c < b.rows * b.columns; ++c) {
                if (a == c || b.values[static_cast<size_t>(a)] == -1 ||
                    b.values[static_cast<size_t>(c)] == -1)
                    continue;
                // Turns a flat index into row and column: with 5 columns, index 7 is (1, 2).
                const BoardPoint t1{a / b.columns, a % b.columns};
                const BoardPoint t2{c / b.columns, c % b.columns};
                const int turns = ref.minTurns(t1, t2);
                const bool connects = mm->checkCondition(t1.x, t1.y, t2.x, t2.y);
                ASSERT_EQ(connects, turns != RouteReference::kNoRoute)
                    << "round " << round << " " << t1 << " -> " << t2;
                if (connects) {
                    // The line points belong to the latest check, so they must be read before the
                    // next checkCondition call.
                    ASSERT_TRUE(routeIsValid(ref, t1, t2, mm->getLinePoints(), turns))
                        << "round " << round << " " << t1 << " -> " << t2;
                }
            }
        }
    }
}

TEST(RulesProperty, SearchMatchesReferenceSearch) {
    MatrixManager* mm = MatrixManager::getInstance();
    std::mt19937 rng(7);
    for (int round = 0; round < 400; ++round) {
        // Few pictures and sparse boards give both stuck boards and boards with only 2-turn moves.
        const RandomBoard b = makeBoard(rng, 10, 1 + round % 12);
        useBoard(b.rows, b.columns, b.values);
        const RouteReference ref(b.rows, b.columns, b.values);
        // Equality covers the choice and order of the pair, not just whether a move exists.
        // searchEatable may use two turns, searchForHint only one.
        ASSERT_EQ(mm->searchEatable(5), referenceSearch(b, ref, 2)) << "round " << round;
        ASSERT_EQ(mm->searchForHint(), referenceSearch(b, ref, 1)) << "round " << round;
    }
}

TEST(RulesProperty, ReshuffleEndsWithAMoveAndKeepsTheTiles) {
    MatrixManager* mm = MatrixManager::getInstance();
    std::mt19937 rng(99);
    for (int round = 0; round < 300; ++round) {
        const RandomBoard b = makeBoard(rng, 10, 20);
        Matrix* m = useBoard(b.rows, b.columns, b.values);
        const std::vector<Square*> remain = m->getRemainSquares();
        // One draw per remaining tile for each allowed try, so the feed lasts even if every try is
        // used up.
        std::vector<std::uint32_t> draws(remain.size() * MatrixManager::kMaxShuffleTries);
        for (auto& d : draws)
            d = static_cast<std::uint32_t>(rng());
        engine::Random::feed(draws);
        mm->resetMatrix(true);
        // A reshuffle that succeeds early leaves draws behind; they must not leak into the next
        // round or another test.
        engine::Random::clearFeed();

        std::vector<int> pictures;
        for (int v : b.values) {
            if (v >= 0)
                pictures.push_back(v);
        }
        std::sort(pictures.begin(), pictures.end());
        // Needs the sorted list, where equal pictures are neighbours. A move must exist afterwards
        // exactly when some picture occurs twice.
        const bool repeated = std::adjacent_find(pictures.begin(), pictures.end()) != pictures.end();
        EXPECT_EQ(!mm->searchEatable(5).empty(), repeated) << "round " << round;

        const std::vector<int> after = boardValues(*m);
        std::vector<int> tiles;
        for (size_t k = 0; k < after.size(); ++k) {
            // Pictures may trade places, but empty cells must stay where they were.
            ASSERT_EQ(after[k] == -1, b.values[k] == -1) << "round " << round;
            if (after[k] >= 0)
                tiles.push_back(after[k]);
        }
        std::sort(tiles.begin(), tiles.end());
        EXPECT_EQ(tiles, pictures);
        // The same Square objects must remain in the same order, each carrying the picture that
        // the matrix now holds at its position.
        EXPECT_EQ(m->getRemainSquares(), remain);
        for (Square* s : remain)
            EXPECT_EQ(s->getIndex(), m->getValue(s->getPosition().x, s->getPosition().y));
    }
}

}  // namespace
