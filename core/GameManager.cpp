#include "core/GameManager.h"

#include "core/MatrixManager.h"
#include "engine/Log.h"

GameManager* GameManager::getInstance() {
    // Lives for the whole run, never destroyed.
    static GameManager* instance = new GameManager();
    return instance;
}

GameManager::GameManager() {
    // Persisted totalTime, time and score are read back here once they persist; the defaults are
    // 600, the total time just read, and 0.
}

void GameManager::setTotalTime(int totalTime) {
    totalTime_ = totalTime;
}

void GameManager::setTime(int time) {
    time_ = time;
}

void GameManager::setScore(int score) {
    score_ = score;
}

void GameManager::newGame() {
    setTime(getTotalTime());
    setScore(0);
}

void GameManager::addScore(int points) {
    setScore(getScore() + points);
}

void GameManager::reduceTime(int seconds) {
    setTime(getTime() - seconds);
}

int GameManager::getUsedTime() const {
    return getTotalTime() - getTime();
}

int GameManager::getBonusScores() const {
    return getTime();
}

void GameManager::bonusScore() {
    addScore(getBonusScores());
}

bool GameManager::isOver() const {
    return getTime() < 1;
}

bool GameManager::isNeedPause() const {
    return getGameScene() == GameScene::GAME && getState() != GameState::PAUSED && !isOver() &&
           !MatrixManager::getInstance()->isFinish();
}

int GameManager::starsForUsedTime(int used, int time3Star, int time2Star) {
    if (used < time3Star)
        return 3;
    if (used < time2Star)
        return 2;
    return 1;
}

void GameManager::wonGame() {
    bonusScore();
    const int used = getUsedTime();
    stars_ = starsForUsedTime(used, getTime3Star(), getTime2Star());

    // WIN: level record -- the selected level takes score and stars, then is stored.

    MLOG("used time = %d", used);

    // WIN: analytics -- "Game Event", "Victorious %d" (level number), "button click", used time.
    // WIN: level progress -- the next level opens.
    // WIN: leaderboard -- the sum of all best scores is submitted.
}

void GameManager::loseGame() {
    stars_ = 0;
    // LOSE: analytics -- "Game Event", "Game Over %d" (level number), "button click", 0.
}
