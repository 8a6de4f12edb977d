#include <gtest/gtest.h>

#include <algorithm>

#include "core/GameManager.h"
#include "core/MatrixManager.h"
#include "engine/system/LogCapture.h"
#include "engine/system/Random.h"
#include "tests/rules/BoardText.h"

namespace {

std::vector<int> sorted(std::vector<int> v) {
    std::sort(v.begin(), v.end());
    return v;
}

class RulesPlay : public ::testing::Test {
protected:
    void SetUp() override {
        game->setTotalTime(100);
        game->newGame();
    }
    bool select(int row, int col) { return mm->executeCheckEatable(mm->getMatrix()->getSquare(row, col)); }

    MatrixManager* mm = MatrixManager::getInstance();
    GameManager* game = GameManager::getInstance();
};

TEST_F(RulesPlay, MatchingPairIsRemovedAndScored) {
    Matrix* m = useBoard({"AAB", "..B"});
    EXPECT_FALSE(select(0, 0));
    EXPECT_EQ(mm->numberOfSelectedItems(), 1);
    EXPECT_EQ(mm->getSelectedItem(0), m->getSquare(0, 0));
    EXPECT_TRUE(select(0, 1));
    EXPECT_EQ(mm->getLinePoints(), (std::vector<BoardPoint>{{0, 0}, {0, 1}}));
    EXPECT_EQ(game->getScore(), 20);
    EXPECT_EQ(m->getValue(0, 0), -1);
    EXPECT_EQ(m->getValue(0, 1), -1);
    EXPECT_FALSE(m->getSquare(0, 1)->isEnable());
    EXPECT_EQ(m->getRemainSquares(), (std::vector<Square*>{m->getSquare(0, 2), m->getSquare(1, 2)}));
    EXPECT_FALSE(mm->isFinish());
    mm->unselected();
    EXPECT_EQ(mm->numberOfSelectedItems(), 0);
}

TEST_F(RulesPlay, MismatchChangesNothing) {
    struct Case {
        const char* name;
        std::vector<std::string> board;
        BoardPoint first, second;
    };
    const Case cases[] = {
        {"different pictures", {"AB"}, {0, 0}, {0, 1}},
        {"no route", {"AB", "BA"}, {0, 0}, {1, 1}},
        {"same tile twice", {"AA"}, {0, 0}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Matrix* m = useBoard(c.board);
        const std::vector<int> before = boardValues(*m);
        EXPECT_FALSE(select(c.first.x, c.first.y));
        EXPECT_FALSE(select(c.second.x, c.second.y));
        EXPECT_EQ(boardValues(*m), before);
        EXPECT_EQ(
            m->getRemainSquares().size(),
            static_cast<size_t>(std::count_if(before.begin(), before.end(), [](int v) { return v >= 0; })));
        EXPECT_EQ(game->getScore(), 0);
        EXPECT_EQ(mm->numberOfSelectedItems(), 2);
        mm->unselected();
        EXPECT_EQ(mm->numberOfSelectedItems(), 0);
    }
}

TEST_F(RulesPlay, SelectionIsClearedOnlyWhenItHoldsTwo) {
    useBoard({"AB"});
    select(0, 0);
    mm->unselected();
    EXPECT_EQ(mm->numberOfSelectedItems(), 1);
    mm->clearSelectedItems();
    EXPECT_EQ(mm->numberOfSelectedItems(), 0);
}

TEST_F(RulesPlay, ClearingTenPairsWinsWithTimeBonus) {
    // Ten pairs side by side; 25 seconds left: 10 x 20 + 25.
    game->setTime3Star(40);
    game->setTime2Star(70);
    useBoard({"AABBCCDDEE", "FFGGHHIIJJ"});
    game->reduceTime(75);
    for (int r = 0; r < 2; ++r) {
        for (int c = 0; c < 10; c += 2) {
            EXPECT_FALSE(mm->isFinish());
            select(r, c);
            EXPECT_TRUE(select(r, c + 1));
            mm->unselected();
        }
    }
    EXPECT_TRUE(mm->isFinish());
    EXPECT_EQ(game->getScore(), 225);
    EXPECT_EQ(game->getStars(), 1);  // used 75 >= 70
}

TEST_F(RulesPlay, NewGameBuildsBoardFromGameStateAndUnsticksIt) {
    // A B / B A has no move; draws 1,1,2,3 swap only entries 0 and 1: B A / B A.
    game->setMatrixRow(2);
    game->setMatrixColumn(2);
    game->setMatrixData({0, 1, 1, 0});
    engine::Random::feed({1, 1, 2, 3});
    mm->newGame();
    EXPECT_EQ(engine::Random::fedRemaining(), 0u);
    EXPECT_EQ(boardValues(*mm->getMatrix()), (std::vector<int>{1, 0, 1, 0}));
    EXPECT_EQ(mm->numberOfSelectedItems(), 0);
    EXPECT_FALSE(mm->searchEatable(5).empty());
}

TEST_F(RulesPlay, NewGameKeepsTheReplacedBoardAlive) {
    game->setMatrixRow(1);
    game->setMatrixColumn(2);
    game->setMatrixData({3, 3});
    mm->newGame();
    Square* old = mm->getMatrix()->getSquare(0, 1);
    mm->newGame();
    EXPECT_EQ(old->getIndex(), 3);  // still valid for a view that shows the last game
}

TEST_F(RulesPlay, StuckBoardWithARepeatedPictureGetsAMoveAfterBoundedTries) {
    // A B / B A in the middle of a large board: no arrangement reached by the draws below has a
    // move, so the reshuffle used to run forever.
    Matrix* m = useBoard({"......", "..AB..", "..BA..", "......"});
    const std::vector<Square*> remain = m->getRemainSquares();
    const std::vector<int> before = boardValues(*m);
    std::vector<std::uint32_t> identity;
    for (int t = 0; t < MatrixManager::kMaxShuffleTries; ++t) {
        for (std::uint32_t i = 0; i < 4; ++i)
            identity.push_back(i);  // j = i: nothing moves
    }
    engine::Random::feed(identity);
    engine::LogCapture log;
    mm->resetMatrix(true);
    EXPECT_EQ(engine::Random::fedRemaining(), 0u);
    EXPECT_TRUE(log.contains("placing a pair"));
    EXPECT_FALSE(mm->searchEatable(5).empty());
    EXPECT_EQ(m->getRemainSquares(), remain);
    const std::vector<int> after = boardValues(*m);
    EXPECT_EQ(sorted(after), sorted(before));
    for (size_t k = 0; k < before.size(); ++k)
        EXPECT_EQ(before[k] == -1, after[k] == -1);
    for (int i = 0; i < m->getRow(); ++i) {
        for (int j = 0; j < m->getColumn(); ++j)
            EXPECT_EQ(m->getSquare(i, j)->getIndex(), m->getValue(i, j));
    }
}

TEST_F(RulesPlay, ReshuffleEndsWhenNoPictureIsLeftTwice) {
    const std::vector<std::vector<std::string>> boards = {
        {"A.", ".B"},           // two tiles, different pictures
        {"ABC", "...", "DEF"},  // no repeated picture at all
        {"..", ".."},           // nothing left
    };
    for (const auto& board : boards) {
        Matrix* m = useBoard(board);
        const std::vector<int> before = boardValues(*m);
        mm->resetMatrix(true);  // would never return before
        EXPECT_EQ(boardValues(*m), before);
    }
    // A level whose board is empty from the start: the game starts and counts as finished.
    game->setMatrixRow(3);
    game->setMatrixColumn(3);
    game->setMatrixData(std::vector<int>(9, -1));
    mm->newGame();
    EXPECT_TRUE(mm->isFinish());
}

TEST_F(RulesPlay, OddLeftoverStillReshufflesTheRest) {
    // Picture C occurs once and can never be cleared; the A and B tiles still get a move.
    Matrix* m = useBoard({"......", "..AB..", "..BA..", "....C."});
    mm->resetMatrix(false);
    EXPECT_FALSE(mm->searchEatable(5).empty());
    EXPECT_EQ(sorted(boardValues(*m)),
              sorted(BoardText::parse({"......", "..AB..", "..BA..", "....C."}).values));
}

}  // namespace
