/*
 * Keeps a game's clock and score, writing each change to the settings store as it is made, so that
 * a new process picks up the last values. A game starts by refilling the clock from the time
 * limit, runs by taking seconds off and adding points, and ends in a win or a loss. A win turns
 * the time left into points and stars before the level's record and the leaderboard see the
 * result.
 */
#include "core/GameManager.h"

#include <charconv>
#include <cstdint>

#include "BuildSettings.h"
#include "core/MatrixManager.h"
#include "engine/system/Log.h"
#include "services/GoogleAnalyticsHelper.h"
#include "services/PlayServicesUtil.h"
#include "storage/Base64.h"
#include "storage/DBHelper.h"
#include "storage/DataHelper.h"
#include "storage/MapManager.h"

namespace {
constexpr const char* kTotalTimeKey = "game-total-time";
constexpr const char* kTimeKey = "game-time";
constexpr const char* kScoreKey = "game-score";

void persist(const char* key, int value) {
    DBHelper::saveString(key, DataHelper::encrypt(value));
}

void sendGameEvent(const std::string& action, std::int64_t value) {
    com::noxa::plugin::GoogleAnalyticsHelper::getInstance()->sendEvent("Game Event", action, "button click",
                                                                       value);
}
}  // namespace

GameManager* GameManager::getInstance() {
    // Lives for the whole run, never destroyed.
    static GameManager* instance = new GameManager();
    return instance;
}

GameManager::GameManager() {
    // The limit is read first because it is the fallback for the time left: with 300 stored as the
    // limit and no readable time, the clock starts at 300.
    totalTime_ = getDataToInt(kTotalTimeKey, 600);
    time_ = getDataToInt(kTimeKey, totalTime_);
    score_ = getDataToInt(kScoreKey, 0);
}

int GameManager::getDataToInt(const std::string& key, int defaultValue) {
    const std::string text = util::base64_decode(DBHelper::getString(key, std::to_string(defaultValue)));
    if (!DBHelper::isNumber(text))
        return defaultValue;
    // A damaged value may hold more digits than an int takes: that is unreadable too.
    int value = 0;
    // An overflow such as 3000000000 sets ec, and a trailing non-digit leaves end short of the
    // text's end; either gives defaultValue.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size() ? value : defaultValue;
}

void GameManager::setTotalTime(int totalTime) {
    totalTime_ = totalTime;
    persist(kTotalTimeKey, totalTime);
}

void GameManager::setTime(int time) {
    time_ = time;
    persist(kTimeKey, time);
}

void GameManager::setScore(int score) {
    score_ = score;
    persist(kScoreKey, score);
}

void GameManager::newGame() {
    // The level's limit must be set before this, since the clock is copied from it.
    setTime(getTotalTime());
    setScore(0);
}

void GameManager::addScore(int points) {
    setScore(getScore() + points);
}

void GameManager::reduceTime(int seconds) {
    // Nothing clamps at zero: 2 seconds less 5 stores -3, which isOver also counts as over.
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
    // Both limits are exclusive: with 120 and 200, 119 seconds used earns 3 stars, 120 earns 2 and
    // 200 earns 1.
    if (used < time3Star)
        return 3;
    if (used < time2Star)
        return 2;
    return 1;
}

void GameManager::wonGame() {
    // The bonus goes in before the score is copied to the record. It leaves the clock alone, so a
    // second call would add it again.
    bonusScore();
    const int used = getUsedTime();
    stars_ = starsForUsedTime(used, getTime3Star(), getTime2Star());

    // The store always has a selected record (level 1 in memory at worst).
    MapManager* map = MapManager::getInstance();
    MapPoint* level = map->getSelected();
    level->setScores(getScore());
    level->setStars(getStars());
    map->updateSelected();

    MLOG("used time = %d", used);
    sendGameEvent("Victorious " + std::to_string(level->getIndex()), used);

    map->newNextPoint();

    // A damaged record could make the sum negative; the leaderboard takes no negative score.
    const int total = map->getTotalScore();
    com::noxa::plugin::PlayServicesUtil::submitHighScore(build::kLeaderboardId,
                                                         static_cast<std::uint64_t>(total > 0 ? total : 0));
}

void GameManager::loseGame() {
    stars_ = 0;
    sendGameEvent("Game Over " + std::to_string(MapManager::getInstance()->getSelected()->getIndex()), 0);
}
