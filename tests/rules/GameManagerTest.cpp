/*
 * Checks the clock, score, star and pause rules on the one GameManager that the tests share. State
 * set by one test stays for the next, so the later tests first set a total time and call newGame,
 * which refills the clock from it and zeroes the score. The first test sets nothing up and needs
 * an instance that no other test has touched.
 */
#include <gtest/gtest.h>

#include "core/GameManager.h"
#include "core/MatrixManager.h"
#include "engine/system/LogCapture.h"
#include "tests/rules/BoardText.h"

namespace {

TEST(RulesGame, FreshStartDefaults) {
    GameManager* game = GameManager::getInstance();
    EXPECT_EQ(game->getState(), GameState::IDLE);
    EXPECT_EQ(game->getGameScene(), GameScene::NONE);
    EXPECT_EQ(game->getStars(), 0);
    EXPECT_EQ(game->getTotalTime(), 600);
    EXPECT_EQ(game->getTime(), 600);
    EXPECT_EQ(game->getScore(), 0);
    EXPECT_EQ(game->getBackgroundFile(), "Garden.jpg");
    EXPECT_EQ(game->getTime3Star(), 0);
    EXPECT_EQ(game->getTime2Star(), 0);
    EXPECT_EQ(game->getMatrixRow(), 4);
    EXPECT_EQ(game->getMatrixColumn(), 4);
    EXPECT_TRUE(game->getMatrixData().empty());
    // The casts pin the numeric values of the enumerators, so a reordering that shifts them fails
    // here.
    EXPECT_EQ(static_cast<int>(GameState::PAUSED), 3);
    EXPECT_EQ(static_cast<int>(GameScene::GAME), 3);
}

// Three stars need a used time strictly below time3Star, two need it strictly below time2Star, and
// anything else gives one. In the last row 100 - 99 = 1 second is used, which is not below 0 but
// is below 5, hence two stars.
TEST(RulesGame, StarsFromUsedTime) {
    struct Case {
        int timeLeft, time3Star, time2Star, stars;
    };
    const Case cases[] = {
        {61, 40, 70, 3},  // used 39
        {60, 40, 70, 2},  // used 40: not below time3Star
        {31, 40, 70, 2},  // used 69
        {30, 40, 70, 1},  // used 70
        {0, 40, 70, 1},   // used everything
        {100, 0, 0, 1},   // thresholds 0: always one star
        {99, 0, 5, 2},
    };
    GameManager* game = GameManager::getInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.timeLeft);
        game->setTotalTime(100);
        game->newGame();
        game->setTime3Star(c.time3Star);
        game->setTime2Star(c.time2Star);
        game->addScore(40);
        game->setTime(c.timeLeft);
        engine::LogCapture log;
        game->wonGame();
        EXPECT_EQ(game->getStars(), c.stars);
        // Winning adds one point per second left: 40 + 61 = 101 in the first case.
        EXPECT_EQ(game->getScore(), 40 + c.timeLeft);
        EXPECT_EQ(game->getUsedTime(), 100 - c.timeLeft);
        EXPECT_EQ(log.count("used time = " + std::to_string(100 - c.timeLeft)), 1u);
    }
}

// The first game is won with 50 - 45 = 5 seconds used, so the stars really are 3 before the lost
// game and the final 0 cannot be a value that was never set.
TEST(RulesGame, LostGameKeepsPairPointsAndClearsStars) {
    GameManager* game = GameManager::getInstance();
    game->setTotalTime(50);
    game->newGame();
    game->setTime3Star(40);
    game->setTime2Star(45);
    game->setTime(45);
    game->wonGame();
    ASSERT_EQ(game->getStars(), 3);

    game->newGame();
    EXPECT_EQ(game->getTime(), 50);
    EXPECT_EQ(game->getScore(), 0);
    game->addScore(60);
    game->reduceTime(50);
    EXPECT_TRUE(game->isOver());
    game->loseGame();
    EXPECT_EQ(game->getStars(), 0);
    EXPECT_EQ(game->getScore(), 60);
}

// A pause is needed only while the scene is GAME, the state is PLAYING, at least one second is
// left and the board still has tiles. isOver follows the clock alone, so a cleared board with 1
// second left is not over.
TEST(RulesGame, ClockAndPause) {
    GameManager* game = GameManager::getInstance();
    game->setTotalTime(2);
    game->newGame();
    useBoard({"AA"});
    game->setGameScene(GameScene::GAME);
    game->setState(GameState::PLAYING);
    EXPECT_FALSE(game->isOver());
    EXPECT_TRUE(game->isNeedPause());

    game->reduceTime(1);  // 1 second left
    EXPECT_FALSE(game->isOver());
    EXPECT_EQ(game->getBonusScores(), 1);

    struct Case {
        const char* name;
        GameScene scene;
        GameState state;
        int timeLeft;
        bool finished;
        bool needPause;
    };
    const Case cases[] = {
        {"playing", GameScene::GAME, GameState::PLAYING, 1, false, true},
        {"lobby", GameScene::LOBBY, GameState::PLAYING, 1, false, false},
        {"map", GameScene::MAP, GameState::IDLE, 1, false, false},
        {"paused", GameScene::GAME, GameState::PAUSED, 1, false, false},
        {"time out", GameScene::GAME, GameState::PLAYING, 0, false, false},
        {"board cleared", GameScene::GAME, GameState::PLAYING, 1, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        useBoard(c.finished ? std::vector<std::string>{".."} : std::vector<std::string>{"AA"});
        game->setGameScene(c.scene);
        game->setState(c.state);
        game->setTime(c.timeLeft);
        EXPECT_EQ(game->isOver(), c.timeLeft < 1);
        EXPECT_EQ(game->isNeedPause(), c.needPause);
    }
}

}  // namespace
