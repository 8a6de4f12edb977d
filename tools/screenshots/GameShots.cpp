/*
 * Brings the game screen to a chosen level and state for the pictures. midGame opens the level
 * through CommonController, steps the Director by hand, and sends its taps through the event
 * dispatcher, so the board changes by the same path as under a player's finger. Both shots ignore
 * the scene they are handed, because opening the level brings up the game's own view.
 */
#include <cstdio>
#include <vector>

#include "core/CommonController.h"
#include "core/MatrixController.h"
#include "core/MatrixManager.h"
#include "engine/input/EventDispatcher.h"
#include "engine/scene/Director.h"
#include "play/MainGameLayer.h"
#include "screens/Defines.h"
#include "services/User.h"
#include "storage/ImageDecypt.h"
#include "storage/LevelFile.h"
#include "storage/MapManager.h"
#include "tools/screenshots/Shot.h"

namespace shots {

namespace {

void loadTilePictures() {
    for (int value = 0; value < LevelFile::kPictureCount; ++value) {
        char path[64];
        std::snprintf(path, sizeof path, Defines::id.character.c_str(), value);
        pelm::idea::ImageDecypt::loadResource(path);
    }
}

// A level three seconds in, with pairsPlayed pairs played through real taps: the last one's route
// is still drawn and the next hint (marks and the moving hand) is shown.
void midGame(int level, int pairsPlayed) {
    loadTilePictures();
    User::getInstance()->saveHints(3);
    MapManager* maps = MapManager::getInstance();
    // On a map that lacks the level, points are added one at a time, each after the current top
    // point is selected, until at(level) finds it.
    while (!maps->at(level)) {
        maps->setSelected(maps->top());
        maps->newNextPoint();
    }
    CommonController::getInstance()->onMapPointSelected(maps->at(level));
    engine::Director* director = engine::Director::getInstance();
    // 180 steps of 1/60 s make the three seconds, in stepped time, so the machine's speed does not
    // matter.
    for (int i = 0; i < 180; ++i)
        director->tick(1.f / 60);
    MatrixLayer* board = MatrixController::getInstance()->getGameView()->getMatrixLayer();
    // With two pairs, 30 steps (half a second) run between the first and the second, and none
    // after the second; only the shot's 0.2 s settle time follows, which keeps its route in the
    // picture.
    for (int played = 0; played < pairsPlayed; ++played) {
        std::vector<BoardPoint> pair;
        for (const auto& item : board->getItems())
            if (item->isAutoHint() && item->isValid())
                pair.push_back(item->getData()->getPosition());
        // The pair already hinted on the board is preferred; otherwise the rules are asked for
        // one. If that gives no pair either, the shot is taken with fewer pairs played.
        if (pair.size() != 2)
            pair = MatrixManager::getInstance()->searchEatable(5);
        if (pair.size() != 2)
            return;
        for (const BoardPoint& p : pair)
            director->getEventDispatcher()->tap(
                board->convertToWorldSpace(board->getPositionByRC(p.x, p.y, false)));
        // The last pair's route stays on screen; earlier ones have gone.
        if (played + 1 < pairsPlayed)
            for (int i = 0; i < 30; ++i)
                director->tick(1.f / 60);
    }
}

}  // namespace

std::vector<Shot> gameShots() {
    return {
        {"game_screen_start", [](engine::Scene*) { midGame(1, 0); }, 0.5f},
        {"game_screen_mid_game", [](engine::Scene*) { midGame(30, 2); }, 0.2f},
    };
}

}  // namespace shots
