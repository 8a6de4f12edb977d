#pragma once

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
};
