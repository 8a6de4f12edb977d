/*
 * Checks the game board: how it is built, which squares count as remaining, and what removing,
 * swapping and shuffling change. In the value lists -1 marks an empty cell and 0 is an ordinary
 * tile. The board keeps each value twice, in the grid and in its Square, and the tests check that
 * both agree. Shuffles run on random numbers fed beforehand, which makes their results exact.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "core/GameManager.h"
#include "core/Matrix.h"
#include "engine/system/LogCapture.h"
#include "engine/system/Random.h"
#include "tests/rules/BoardText.h"

namespace {

TEST(RulesBoard, BuildsSquaresRowMajorFromGameState) {
    // The default Matrix constructor reads size and values from this shared instance, so they must
    // be set before the board is made.
    GameManager* game = GameManager::getInstance();
    game->setMatrixRow(3);
    game->setMatrixColumn(8);
    std::vector<int> data(24, -1);
    // Cells are numbered row by row: row 2, column 3 of 8 columns is 2 * 8 + 3 = 19, the serial
    // index expected below.
    data[2 * 8 + 3] = 7;
    data[0] = 4;
    data[8 + 7] = 4;
    game->setMatrixData(data);

    Matrix m;
    ASSERT_EQ(m.getRow(), 3);
    ASSERT_EQ(m.getColumn(), 8);
    Square* s = m.getSquare(2, 3);
    EXPECT_EQ(s->getSIndex(), 19);
    EXPECT_EQ(s->getPosition(), (BoardPoint{2, 3}));
    EXPECT_TRUE(s->isEqualsRC(2, 3));
    EXPECT_FALSE(s->isEqualsRC(3, 2));
    EXPECT_EQ(s->getIndex(), 7);
    EXPECT_TRUE(m.isEnable(2, 3));
    EXPECT_FALSE(m.isEnable(2, 4));
    EXPECT_FALSE(m.getSquare(2, 4)->isEnable());
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 8; ++j)
            EXPECT_EQ(m.getSquare(i, j)->getSIndex(), i * 8 + j);
    }

    // The list follows the serial index, here 0, 15 and 19, not the order in which the values were
    // set.
    const std::vector<Square*> remain = m.getRemainSquares();
    ASSERT_EQ(remain.size(), 3u);
    EXPECT_EQ(remain[0], m.getSquare(0, 0));
    EXPECT_EQ(remain[1], m.getSquare(1, 7));
    EXPECT_EQ(remain[2], m.getSquare(2, 3));
    // Equality goes by value, not by place: both squares hold 4, while the third holds 7.
    EXPECT_TRUE(remain[0]->isEquals(*remain[1]));
    EXPECT_FALSE(remain[0]->isEquals(*remain[2]));
}

TEST(RulesBoard, AllEmptyHasNoRemainingSquares) {
    Matrix m(2, 3, std::vector<int>(6, -1));
    EXPECT_TRUE(m.getRemainSquares().empty());
}

TEST(RulesBoard, ShortValueListLeavesMissingCellsEmpty) {
    engine::LogCapture log;
    Matrix m(3, 4, {0, 1, 2, 3, 0});
    // Five values fill serials 0 to 4 of 12 cells; serial 5, the first one missing, is row 1,
    // column 1.
    for (int serial = 5; serial < 12; ++serial) {
        EXPECT_EQ(m.getValue(serial / 4, serial % 4), -1) << serial;
        EXPECT_EQ(m.getSquare(serial / 4, serial % 4)->getIndex(), -1) << serial;
    }
    EXPECT_EQ(m.getValue(1, 0), 0);
    EXPECT_EQ(m.getRemainSquares().size(), 5u);
    // One line for the whole short list, not one for each of the seven missing cells.
    EXPECT_EQ(log.lines().size(), 1u);

    Matrix none(2, 2, {});
    EXPECT_TRUE(none.getRemainSquares().empty());
}

TEST(RulesBoard, NegativeSizeGivesEmptyBoard) {
    // The negative row count ends up as 0, so the values passed in find no cell.
    Matrix m(-3, 4, {1, 1});
    EXPECT_EQ(m.getRow(), 0);
    EXPECT_TRUE(m.getRemainSquares().empty());
}

TEST(RulesBoard, RemoveSquareKeepsOrderAndLogsUnknownSquare) {
    Matrix m(1, 4, {0, 1, 1, 0});
    Square* second = m.getSquare(0, 1);
    m.removeSquare(second);
    EXPECT_EQ(m.getRemainSquares(),
              (std::vector<Square*>{m.getSquare(0, 0), m.getSquare(0, 2), m.getSquare(0, 3)}));
    EXPECT_EQ(second->getIndex(), 1);  // neither the square nor the grid changes
    EXPECT_EQ(m.getValue(0, 1), 1);

    // Opened after the first, valid removal, so that what is counted comes from the second one.
    engine::LogCapture log;
    m.removeSquare(second);
    EXPECT_EQ(log.count("cannot remove square"), 1u);
    EXPECT_EQ(log.levelOf("cannot remove square"), engine::Log::Level::Warning);
    EXPECT_EQ(m.getRemainSquares().size(), 3u);
}

TEST(RulesBoard, Swap2ItemKeepsGridAndSquaresInStep) {
    Matrix m(2, 2, {0, 1, 2, 1});
    m.swap2Item(m.getSquare(0, 0), m.getSquare(1, 0));
    EXPECT_EQ(boardValues(m), (std::vector<int>{2, 1, 0, 1}));
    EXPECT_EQ(m.getSquare(0, 0)->getIndex(), 2);
    EXPECT_EQ(m.getSquare(1, 0)->getIndex(), 0);

    // Both squares hold 1, so swapping them must leave the values as they were.
    m.swap2Item(m.getSquare(0, 1), m.getSquare(1, 1));
    EXPECT_EQ(boardValues(m), (std::vector<int>{2, 1, 0, 1}));
}

TEST(RulesBoard, SwapItemsFollowsTheDrawnSequence) {
    // Draws reduce modulo 3: 5 -> 2, 3 -> 0, 4 -> 1.
    // i=0 swaps with 2: [2,1,0]; i=1 with 0: [1,2,0]; i=2 with 1: [1,0,2].
    Matrix m(2, 3, {0, -1, 1, -1, 2, -1});
    // The three tiles sit at serials 0, 2 and 4. The shuffled order 1, 0, 2 is written back to
    // those cells, and the empty ones between stay put.
    engine::Random::feed({5, 3, 4});
    m.swapItems();
    EXPECT_EQ(boardValues(m), (std::vector<int>{1, -1, 0, -1, 2, -1}));
    EXPECT_EQ(engine::Random::fedRemaining(), 0u);

    Matrix one(1, 3, {-1, 9, -1});
    // A lone tile still uses up one draw: 12345 modulo 1 is 0, so it swaps with itself.
    engine::Random::feed({12345});
    one.swapItems();
    EXPECT_EQ(boardValues(one), (std::vector<int>{-1, 9, -1}));
    EXPECT_EQ(engine::Random::fedRemaining(), 0u);
}

TEST(RulesBoard, SwapItemsKeepsMultisetEmptiesAndRemainingList) {
    // A fixed seed gives the same 200 boards on every run, so a failure can be repeated. Unsigned
    // overflow wraps by definition, and the shift drops the low bits, which are the least random
    // in such a generator.
    std::uint32_t seed = 12345;
    auto rnd = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    for (int round = 0; round < 200; ++round) {
        const int rows = 1 + static_cast<int>(rnd() % 8);
        const int cols = 1 + static_cast<int>(rnd() % 8);
        std::vector<int> values(static_cast<size_t>(rows * cols));
        // About a third of the cells become empty; the others get 0 to 19, so duplicates are
        // common.
        for (int& v : values)
            v = rnd() % 3 == 0 ? -1 : static_cast<int>(rnd() % 20);
        Matrix m(rows, cols, values);
        const std::vector<Square*> before = m.getRemainSquares();
        // One draw for each remaining square, as many as swapItems() takes; a board without tiles
        // feeds none.
        std::vector<std::uint32_t> draws(before.size());
        for (auto& d : draws)
            d = rnd();
        engine::Random::feed(draws);
        m.swapItems();

        std::vector<int> after = boardValues(m);
        for (size_t k = 0; k < values.size(); ++k)
            EXPECT_EQ(values[k] == -1, after[k] == -1);
        // Sorted copies are equal only if the shuffle neither lost, added nor altered a value.
        std::vector<int> a = values, b = after;
        std::sort(a.begin(), a.end());
        std::sort(b.begin(), b.end());
        EXPECT_EQ(a, b);
        // Compares pointers: the same squares stay in the same order, and only their values move.
        EXPECT_EQ(m.getRemainSquares(), before);
        for (int i = 0; i < rows; ++i) {
            for (int j = 0; j < cols; ++j)
                EXPECT_EQ(m.getSquare(i, j)->getIndex(), m.getValue(i, j));
        }
    }
}

}  // namespace
