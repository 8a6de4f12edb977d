#pragma once

#include <string>
#include <vector>

#include "core/GameScene.h"
#include "core/GameState.h"

// The state of the game being played and of its level: play state, screen, time limit and time
// left, score, stars, star-time thresholds, background and the board's size and tile values.
class GameManager {
public:
    static GameManager* getInstance();

    GameManager(const GameManager&) = delete;
    GameManager& operator=(const GameManager&) = delete;

    virtual GameState getState() const { return state_; }
    virtual void setState(GameState state) { state_ = state; }
    virtual GameScene getGameScene() const { return gameScene_; }
    virtual void setGameScene(GameScene scene) { gameScene_ = scene; }
    virtual int getStars() const { return stars_; }
    virtual int getTotalTime() const { return totalTime_; }
    virtual int getTime() const { return time_; }
    virtual int getScore() const { return score_; }
    virtual const std::string& getBackgroundFile() const { return backgroundFile_; }
    virtual int getTime3Star() const { return time3Star_; }
    virtual int getTime2Star() const { return time2Star_; }
    virtual int getMatrixRow() const { return matrixRow_; }
    virtual int getMatrixColumn() const { return matrixColumn_; }
    virtual const std::vector<int>& getMatrixData() const { return matrixData_; }

    // totalTime, time and score are written through to the settings store as protected values
    // ("game-total-time", "game-time", "game-score") and read back when the singleton is made.
    void setTotalTime(int totalTime);
    void setTime(int time);
    void setScore(int score);

    void setBackgroundFile(const std::string& file) { backgroundFile_ = file; }
    void setTime3Star(int seconds) { time3Star_ = seconds; }
    void setTime2Star(int seconds) { time2Star_ = seconds; }
    void setMatrixRow(int rows) { matrixRow_ = rows; }
    void setMatrixColumn(int columns) { matrixColumn_ = columns; }
    void setMatrixData(std::vector<int> data) { matrixData_ = std::move(data); }

    void newGame();
    void addScore(int points);
    void reduceTime(int seconds);
    int getUsedTime() const;
    int getBonusScores() const;
    void bonusScore();
    bool isOver() const;
    bool isNeedPause() const;

    // Win: bonus, stars, the selected level record's best values (stored), the next level opened,
    // the sum of all best scores to the leaderboard. Loss: stars 0; the record is left alone.
    void wonGame();
    void loseGame();

    // Reads a level file (through the engine's file access) into the game state, filling random
    // cells in pairs. False, with one log line, for a file that is missing or cannot be read as a
    // level; the game state is then left exactly as it was, and the caller must not start the level
    // (no newGame, no new screen): the player stays where they were.
    bool readJsonFile(const std::string& path);
    bool readJsonContent(const std::string& text);

    static int starsForUsedTime(int used, int time3Star, int time2Star);

    // A persisted number: the stored protected text decoded, when it is a plain decimal number
    // that fits an int; otherwise defaultValue (also for a missing key).
    static int getDataToInt(const std::string& key, int defaultValue);

private:
    GameManager();
    virtual ~GameManager() = default;

    GameState state_ = GameState::IDLE;
    GameScene gameScene_ = GameScene::NONE;
    int stars_ = 0;
    int totalTime_ = 600;
    int time_ = 600;
    int score_ = 0;
    std::string backgroundFile_ = "Garden.jpg";
    int time3Star_ = 0;
    int time2Star_ = 0;
    int matrixRow_ = 4;
    int matrixColumn_ = 4;
    std::vector<int> matrixData_;
};
