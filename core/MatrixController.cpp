/*
 * Carries a tile selection from the screen to the rules and the outcome back to the screen. A new
 * game sets up game state, then board, then view; after that an accepted selection is checked,
 * shown, dropped from the rules if it made up a pair, and followed by the won screen or a search
 * for a remaining move. The view pointer may be null, so it is tested before use.
 */
#include "core/MatrixController.h"

#include <algorithm>
#include <string>

#include "core/CommonController.h"
#include "core/GameManager.h"
#include "core/Matrix.h"
#include "core/MatrixManager.h"
#include "core/Square.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "play/MainGameLayer.h"
#include "screens/WonPopup.h"
#include "services/User.h"
#include "storage/MapManager.h"
#include "storage/MapPoint.h"

MatrixController* MatrixController::getInstance() {
    static MatrixController* instance = new MatrixController();
    return instance;
}

void MatrixController::newGame() {
    // The board reads its size and values from GameManager, so the game state goes first; the view
    // comes last, when both exist.
    GameManager::getInstance()->newGame();
    MatrixManager::getInstance()->newGame();
    createGameView();
}

void MatrixController::createGameView() {
    // A different background replaces the kept one; letting it go first keeps one decoded at a time.
    const std::string& name = GameManager::getInstance()->getBackgroundFile();
    if (name != backgroundName_)
        background_ = nullptr;
    engine::RefPtr<MainGameLayer> layer = MainGameLayer::create();
    engine::Sprite* picture = layer->getBackGroundSprite();
    background_ = engine::RefPtr<engine::Texture2D>(picture ? picture->getTexture() : nullptr);
    backgroundName_ = name;
    engine::RefPtr<engine::Scene> scene = engine::Scene::create();
    scene->addChild(layer);
    gameView_ = layer.get();
    engine::Director::getInstance()->replaceScene(scene);
}

void MatrixController::onGameViewGone(MainGameLayer* view) {
    // An older screen may leave after a newer one was registered: its late call must not clear the
    // new pointer.
    if (gameView_ == view)
        gameView_ = nullptr;
}

void MatrixController::onItemSelected(Square* square) {
    MatrixManager* rules = MatrixManager::getInstance();
    // Only a tile of the current board that is still there; a tile already selected cannot be its
    // own pair.
    const Matrix* board = rules->getMatrix();
    if (!square || !square->isEnable() || !board)
        return;
    const BoardPoint at = square->getPosition();
    if (at.x < 0 || at.y < 0 || at.x >= board->getRow() || at.y >= board->getColumn() ||
        board->getSquare(at.x, at.y) != square)
        return;
    for (int i = 0; i < rules->numberOfSelectedItems(); ++i)
        if (rules->getSelectedItem(i) == square)
            return;

    bool removed = rules->executeCheckEatable(square);
    // The view goes before unselected() and the search below, which drop the selected pair and
    // overwrite the line points.
    if (gameView_)
        gameView_->update(removed);
    rules->unselected();
    if (removed && board->remainCount() > 0 && board->remainCount() <= size_t(WonPopup::kPicturesAheadTiles))
        WonPopup::prefetchPictures();  // the level nears its end
    if (rules->isFinish()) {
        // The won popup offers the next level: its background is decoded while the popup plays.
        if (MapPoint* played = MapManager::getInstance()->getSelected())
            CommonController::getInstance()->prefetchLevelBackground(played->getIndex() + 1);
        if (gameView_)
            gameView_->updateWhenWon();
        // Leaves before the move search: an empty board has no move and needs no reshuffle.
        return;
    }
    // The limit is exclusive, so 5 accepts the longest routes, with 4 points.
    if (rules->searchEatable(5).empty())
        swapItems();
}

void MatrixController::swapItems() {
    MatrixManager::getInstance()->resetMatrix(true);
    if (gameView_)
        gameView_->getMatrixLayer()->updateReseting();
}

void MatrixController::doPause() {
    GameManager* game = GameManager::getInstance();
    if (!gameView_ || !game->isNeedPause())
        return;
    game->setState(GameState::PAUSED);
    gameView_->updatePause();
}

void MatrixController::doResume() {
    GameManager* game = GameManager::getInstance();
    // The state changes back only from PAUSED, while the user action below is set to PLAY in any
    // state.
    if (game->getState() == GameState::PAUSED) {
        if (gameView_)
            gameView_->updateResume();
        game->setState(GameState::PLAYING);
    }
    User::getInstance()->setAction(UserAction::PLAY);
}

void MatrixController::loseGame() {
    GameManager::getInstance()->loseGame();
    if (gameView_)
        gameView_->updateWhenLose();
}
