/*
 * Drives whole levels through the same controllers and touch events the game uses, and reads the
 * results back from the matrix manager and the recorded reports. A test may install a level file
 * first, then startLevel opens the record and runs the game screen. From there pairs are found in
 * board coordinates, turned into screen positions and tapped, with steps between them to let the
 * animations run.
 */
#include "tests/game/PlayFixture.h"

#include <algorithm>
#include <cstdio>

#include "core/CommonController.h"
#include "core/GameManager.h"
#include "core/MatrixController.h"
#include "core/MatrixManager.h"
#include "engine/input/EventDispatcher.h"
#include "engine/system/FileUtils.h"
#include "screens/Defines.h"
#include "storage/ImageDecypt.h"
#include "storage/MapLoader.h"
#include "storage/MapManager.h"
#include "storage/MapPoint.h"

namespace gametest {

void PlayTest::SetUp() {
    GameTest::SetUp();
    MapLoader::resetForTests();
}

void PlayTest::installLevel(int n, const LevelFile& level) {
    const std::string path = MapLoader::getInstance()->getDelegate()->getPath(n);
    ASSERT_TRUE(engine::FileUtils::writeFileAtomically(path, level.toProtectedText()));
}

void PlayTest::loadTilePictures() {
    // Each value is put into the character path pattern, and a picture already held is skipped, so
    // calling this for every level costs little.
    for (int value = 0; value < LevelFile::kPictureCount; ++value) {
        char path[64];
        std::snprintf(path, sizeof path, Defines::id.character.c_str(), value);
        if (!pelm::idea::ImageDecypt::getTexture(path))
            pelm::idea::ImageDecypt::loadResource(path);
    }
}

void PlayTest::startLevel(int n) {
    // The game loads them once at start; a test may have chosen another profile since.
    loadTilePictures();
    MapManager* maps = MapManager::getInstance();
    // Records are opened one after another from the top one, so asking for a later level opens
    // those before it as well.
    while (!maps->at(n)) {
        maps->setSelected(maps->top());
        maps->newNextPoint();
    }
    GameManager::getInstance()->setState(GameState::STARTING);
    CommonController::getInstance()->onMapPointSelected(maps->at(n));
    // The controller only asks for the new screen; a tick is needed before it runs.
    step(1.f / 60);
}

MainGameLayer* PlayTest::screen() const {
    return MatrixController::getInstance()->getGameView();
}

// Null until a game screen exists; the cell helpers below use the result unchecked, so start a
// level first.
MatrixLayer* PlayTest::board() const {
    return screen() ? screen()->getMatrixLayer() : nullptr;
}

// A node's position is in its parent's space, so the parent does the conversion.
engine::Vec2 PlayTest::nodeOnScreen(const engine::Node* node) const {
    return node->getParent()->convertToWorldSpace(node->getPosition());
}

engine::Vec2 PlayTest::cellOnScreen(int row, int column) const {
    const MatrixLayer* view = board();
    return view->convertToWorldSpace(view->getPositionByRC(row, column, false));
}

void PlayTest::tapCell(int row, int column) {
    tap(cellOnScreen(row, column));
}

void PlayTest::swipeCells(const BoardPoint& from, const BoardPoint& to) {
    engine::Director::getInstance()->getEventDispatcher()->swipe(cellOnScreen(from.x, from.y),
                                                                 cellOnScreen(to.x, to.y));
}

// Hinted tiles count only when exactly two valid ones are found; with none, or one left over, the
// manager's search decides.
std::vector<BoardPoint> PlayTest::playablePair() const {
    std::vector<BoardPoint> hinted;
    for (const auto& item : board()->getItems())
        if (item->isAutoHint() && item->isValid())
            hinted.push_back(item->getData()->getPosition());
    if (hinted.size() == 2)
        return hinted;
    return MatrixManager::getInstance()->searchEatable(5);
}

bool PlayTest::playOnePair() {
    std::vector<BoardPoint> pair = playablePair();
    if (pair.size() != 2)
        return false;
    tapCell(pair[0]);
    tapCell(pair[1]);
    return true;
}

// Stops when the board is finished or no pair is left, so a caller who needs a finished board must
// check isFinish as well as the count.
int PlayTest::playToTheEnd() {
    int pairs = 0;
    while (!MatrixManager::getInstance()->isFinish() && playOnePair()) {
        ++pairs;
        step(0.4f);
    }
    return pairs;
}

// Compares file paths, not ids, so two ids that share a file are counted together.
int PlayTest::countEffects(int soundId) const {
    std::vector<std::string> played = effectsPlayed();
    return int(std::count(played.begin(), played.end(), soundPath(soundId)));
}

bool PlayTest::reported(const std::string& line) const {
    return std::find(reports.begin(), reports.end(), line) != reports.end();
}

int PlayTest::selectedCount() const {
    return MatrixManager::getInstance()->numberOfSelectedItems();
}

// LevelFile takes the times before the board size, the reverse of the order here.
LevelFile fixedLevel(int rows, int columns, std::vector<int> cells, int time, int time3Star, int time2Star) {
    return LevelFile("Garden.jpg", time, time3Star, time2Star, rows, columns, std::move(cells));
}

}  // namespace gametest
