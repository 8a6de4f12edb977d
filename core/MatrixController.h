#pragma once

#include <string>

#include "engine/render/Texture2D.h"
#include "engine/system/RefPtr.h"

class MainGameLayer;
class Square;

// The game controller: starts a game (game state, board, game screen), plays every tile selection
// through the rules, reshuffles a stuck board and handles pause, resume and the lost game.
class MatrixController final {
public:
    static MatrixController* getInstance();

    MatrixController(const MatrixController&) = delete;
    MatrixController& operator=(const MatrixController&) = delete;

    void newGame();
    void createGameView();
    void onItemSelected(Square* square);
    void swapItems();
    void doPause();
    void doResume();
    void loseGame();

    // The screen of the game being played (owned by the scene tree), or null once it has gone.
    MainGameLayer* getGameView() const { return gameView_; }
    // The game screen tells when it leaves the scene, so no call reaches a screen that is gone.
    void onGameViewGone(MainGameLayer* view);

private:
    MatrixController() = default;
    ~MatrixController() = default;

    MainGameLayer* gameView_ = nullptr;  // non-owning
    // The last game's background picture, kept while the player is on the map: the next level
    // usually has the same one, and decoding it again would hold up the level's start.
    engine::RefPtr<engine::Texture2D> background_;
    std::string backgroundName_;
};
