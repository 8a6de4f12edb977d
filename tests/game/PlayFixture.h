#pragma once

#include <string>
#include <vector>

#include "core/BoardPoint.h"
#include "engine/system/Vec2.h"
#include "play/MainGameLayer.h"
#include "play/MatrixLayer.h"
#include "storage/LevelFile.h"
#include "tests/game/GameTestEnv.h"

namespace gametest {

// A game played as a player plays it: levels started through the screen-flow controller, tiles
// reached only by touches at their place on screen, time only through the director's steps.
class PlayTest : public GameTest {
protected:
    void SetUp() override;

    // Puts a level file where a downloaded copy of level n goes, so the game reads it first.
    void installLevel(int n, const LevelFile& level);
    // The protected tile pictures, as the game loads them when it starts.
    void loadTilePictures();
    // Selects level n's record (opening it when needed) and starts it through the controller;
    // steps once so the game screen is running.
    void startLevel(int n = 1);

    MainGameLayer* screen() const;
    MatrixLayer* board() const;
    // Where a cell's tile is on screen (design units).
    engine::Vec2 cellOnScreen(int row, int column) const;
    engine::Vec2 nodeOnScreen(const engine::Node* node) const;
    void tapCell(int row, int column);
    void tapCell(const BoardPoint& p) { tapCell(p.x, p.y); }
    void swipeCells(const BoardPoint& from, const BoardPoint& to);
    // A pair that can be played now: the hinted one while a hint shows, else any matchable pair.
    std::vector<BoardPoint> playablePair() const;
    // Taps one playable pair; false when there is none.
    bool playOnePair();
    // Plays pairs until the board is empty, letting each removal finish.
    int playToTheEnd();

    int countEffects(int soundId) const;
    bool reported(const std::string& line) const;
    int selectedCount() const;
};

// A level with a fixed board; pictures and sizes as given.
LevelFile fixedLevel(int rows, int columns, std::vector<int> cells, int time = 100, int time3Star = 40,
                     int time2Star = 70);

}  // namespace gametest
