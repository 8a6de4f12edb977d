#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "core/CommonController.h"
#include "core/GameManager.h"
#include "core/MatrixController.h"
#include "core/MatrixManager.h"
#include "engine/input/EventDispatcher.h"
#include "engine/render/PictureDiskCache.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/VisibleRect.h"
#include "play/TileFace.h"
#include "screens/Defines.h"
#include "screens/GameParams.h"
#include "services/SoundManager.h"
#include "services/User.h"
#include "storage/ImageDecypt.h"
#include "storage/ProtectedPicture.h"
#include "tests/game/PlayFixture.h"

using engine::Size;
using engine::Vec2;
using gametest::fixedLevel;

namespace {

class BoardViewTest : public gametest::PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        useFrame(Size(750, 1334));
    }

    // Starts level 1 with this board and this many hints.
    void play(const LevelFile& level, int hints = 0) {
        User::getInstance()->saveHints(hints);
        installLevel(1, level);
        startLevel(1);
        ASSERT_NE(board(), nullptr);
    }
    MatrixMenuItem* item(int row, int column) const {
        return board()->getItem(row * board()->getColumns() + column);
    }
    bool highlighted(int row, int column) const { return !item(row, column)->isSelectable(); }
    std::vector<engine::DrawNode::SolidRect> lines() const { return board()->getLineNode()->getRects(); }
    // The rectangle's extent in the board's space.
    static engine::Rect bounds(const engine::DrawNode::SolidRect& r) {
        float x0 = r.corners[0].x, x1 = x0, y0 = r.corners[0].y, y1 = y0;
        for (const Vec2& c : r.corners) {
            x0 = std::min(x0, c.x), x1 = std::max(x1, c.x);
            y0 = std::min(y0, c.y), y1 = std::max(y1, c.y);
        }
        return engine::Rect(x0, y0, x1 - x0, y1 - y0);
    }
};

TEST_F(BoardViewTest, TheBoardFitsItsAreaCentredOnTheScreen) {
    const struct { int rows, columns; } boards[] = {{4, 8}, {12, 3}, {12, 10}, {2, 2}};
    for (const auto& b : boards) {
        SCOPED_TRACE(std::to_string(b.rows) + " x " + std::to_string(b.columns));
        std::vector<int> cells;
        for (int k = 0; k < b.rows * b.columns; ++k)
            cells.push_back((k / 2) % 20);
        play(fixedLevel(b.rows, b.columns, cells));
        GameParams* params = GameParams::getInstance();
        const Size cell = board()->getCellSize();
        const Size tile = board()->getItem(0)->getContentSize();
        // The board area within the visible width, below the top bar.
        const Size area = params->fittedBoardArea(screen()->getTopBar()->getBoundingBox().getMinY());
        EXPECT_LE(area.width, params->getBoardAreaSize().width);
        EXPECT_LE(area.height, params->getBoardAreaSize().height -
                                   (params->getDesignSize().height - engine::VisibleRect::top().y));
        const float width = cell.width * float(b.columns), height = cell.height * float(b.rows);
        EXPECT_LE(width, area.width + 0.01f);
        EXPECT_LE(height, area.height + 0.01f);
        // Scaled as much as the tighter side needs and no more (never above the picture's size).
        EXPECT_TRUE(std::fabs(width - area.width) < 0.01f || std::fabs(height - area.height) < 0.01f ||
                    std::fabs(cell.width - tile.width) < 0.01f);
        EXPECT_NEAR(cell.width / tile.width, cell.height / tile.height, 1e-4);
        const Vec2 first = board()->getPositionByRC(0, 0, false);
        const Vec2 last = board()->getPositionByRC(b.rows - 1, b.columns - 1, false);
        EXPECT_NEAR((first.x + last.x) / 2, engine::VisibleRect::center().x, 0.01f);
        EXPECT_NEAR((first.y + last.y) / 2, params->getBoardCenterY(), 0.01f);
        EXPECT_NEAR(first.x - cell.width / 2, engine::VisibleRect::center().x - width / 2, 0.01f);
        EXPECT_NEAR(item(0, 0)->getScale(), cell.width / tile.width, 1e-5);
    }
}

// The tile pictures are decoded at the most pixels a board shows them at in this window (a short
// row of tiles, at their own size), not at their files' size, and show at the same size as before.
TEST_F(BoardViewTest, TilePicturesAreKeptAtTheMostPixelsABoardShowsThem) {
    std::vector<std::string> paths;
    for (int value = 0; value < LevelFile::kPictureCount; ++value) {
        char path[64];
        std::snprintf(path, sizeof path, Defines::id.character.c_str(), value);
        engine::TextureCache::getInstance()->removeTextureForKey(path);
        paths.push_back(path);
    }
    pelm::idea::ImageDecypt::prefetchResources(paths, MatrixMenuItem::pictureShownSize());
    play(fixedLevel(1, 4, {1, 2, 2, 1}));
    const float frame = engine::Director::getInstance()->getFrameScale();
    const std::vector<std::uint8_t> file = pelm::idea::ProtectedPicture::readFile(paths[1]);
    int fileWidth = 0, fileHeight = 0;
    ASSERT_TRUE(engine::PictureDiskCache::probeSize(file.data(), file.size(), fileWidth, fileHeight));
    for (int column = 0; column < 4; ++column) {
        SCOPED_TRACE(column);
        MatrixMenuItem* tile = item(0, column);
        EXPECT_FLOAT_EQ(tile->getScale(), 1);
        const engine::Sprite* picture = tile->getPicture();
        const engine::Texture2D* t = picture->getTexture();
        EXPECT_EQ(t->getContentSizeInPixels().width, float(fileWidth));
        EXPECT_LT(t->getPixelsWide(), fileWidth / 2);
        const float shown = picture->getContentSize().width * picture->getScale() * frame;
        EXPECT_FLOAT_EQ(shown, TileFace::kPictureHeight * tile->getContentSize().height * frame);
        EXPECT_GE(float(t->getPixelsWide()), shown);
        EXPECT_LT(float(t->getPixelsWide()), shown + 1);
    }
}

TEST_F(BoardViewTest, ARouteAroundTheTopEdgeRunsSixTenthsOfACellAboveTheFirstRow) {
    play(fixedLevel(2, 3, {0, 1, 0, 2, 1, 2}));
    tapCell(0, 0);
    tapCell(0, 2);
    ASSERT_EQ(MatrixManager::getInstance()->getMatrix()->remainCount(), 4u);
    const Size cell = board()->getCellSize();
    const float w = GameParams::getInstance()->getLineWidth();
    const Vec2 a = board()->getPositionByRC(0, 0, false), b = board()->getPositionByRC(0, 2, false);
    const float above = a.y + 0.6f * cell.height;
    std::vector<engine::DrawNode::SolidRect> drawn = lines();
    ASSERT_EQ(drawn.size(), 3u);
    // Up from the first tile: no overhang along the line, half the width either side.
    EXPECT_EQ(bounds(drawn[0]).getMinX(), a.x - w / 2);
    EXPECT_EQ(bounds(drawn[0]).getMaxX(), a.x + w / 2);
    EXPECT_FLOAT_EQ(bounds(drawn[0]).getMinY(), a.y);
    EXPECT_FLOAT_EQ(bounds(drawn[0]).getMaxY(), above);
    // Across: half the width beyond both corners.
    EXPECT_FLOAT_EQ(bounds(drawn[1]).getMinX(), a.x - w / 2);
    EXPECT_FLOAT_EQ(bounds(drawn[1]).getMaxX(), b.x + w / 2);
    EXPECT_FLOAT_EQ(bounds(drawn[1]).getMinY(), above - w / 2);
    EXPECT_FLOAT_EQ(bounds(drawn[1]).getMaxY(), above + w / 2);
    EXPECT_FLOAT_EQ(bounds(drawn[2]).getMinX(), b.x - w / 2);

    // The line and the pair go 0.35 s later.
    step(0.3f);
    EXPECT_TRUE(item(0, 0)->isVisible());
    EXPECT_EQ(lines().size(), 3u);
    step(0.1f);
    EXPECT_FALSE(item(0, 0)->isVisible());
    EXPECT_FALSE(item(0, 2)->isVisible());
    EXPECT_TRUE(lines().empty());
}

TEST_F(BoardViewTest, AOneTurnRouteHasTwoSegmentsThroughItsCorner) {
    play(fixedLevel(2, 2, {0, -1, -1, 0}));
    tapCell(0, 0);
    tapCell(1, 1);
    std::vector<engine::DrawNode::SolidRect> drawn = lines();
    ASSERT_EQ(drawn.size(), 2u);
    const float w = GameParams::getInstance()->getLineWidth();
    const Vec2 a = board()->getPositionByRC(0, 0, false), k = board()->getPositionByRC(0, 1, false),
               b = board()->getPositionByRC(1, 1, false);
    EXPECT_FLOAT_EQ(bounds(drawn[0]).getMinX(), a.x - w / 2);
    EXPECT_FLOAT_EQ(bounds(drawn[0]).getMaxX(), k.x + w / 2);
    EXPECT_FLOAT_EQ(bounds(drawn[1]).getMinY(), b.y);
    EXPECT_FLOAT_EQ(bounds(drawn[1]).getMaxY(), k.y);
}

TEST_F(BoardViewTest, TapsSelectDeselectAndPlayTheirSounds) {
    play(fixedLevel(2, 4, {0, 1, 2, 3, 0, 1, 2, 3}, 100));
    // A tile's picture is baked into its normal face; over the highlight it is drawn on its own.
    ASSERT_TRUE(item(0, 1)->isFaceBaked());
    EXPECT_FALSE(item(0, 1)->getPicture()->isVisible());
    tapCell(0, 1);
    EXPECT_EQ(selectedCount(), 1);
    EXPECT_TRUE(highlighted(0, 1));
    EXPECT_TRUE(item(0, 1)->getPicture()->isVisible());
    EXPECT_TRUE(item(0, 1)->getSelectedImage()->isVisible());
    EXPECT_FALSE(item(0, 1)->getNormalImage()->isVisible());
    EXPECT_EQ(countEffects(SoundManager::kSoundClick), 1);
    // The selected tile tapped again: deselected, no sound.
    tapCell(0, 1);
    EXPECT_EQ(selectedCount(), 0);
    EXPECT_FALSE(highlighted(0, 1));
    EXPECT_EQ(countEffects(SoundManager::kSoundClick), 1);
    // Two tiles that differ: both back to normal, the no-match sound.
    tapCell(0, 0);
    tapCell(0, 1);
    EXPECT_EQ(selectedCount(), 0);
    EXPECT_FALSE(highlighted(0, 0));
    EXPECT_FALSE(highlighted(0, 1));
    EXPECT_EQ(countEffects(SoundManager::kSoundNoMatch), 1);
    // A tap between tiles, or beside the board, selects nothing.
    tap(cellOnScreen(0, 0) + Vec2(0, board()->getCellSize().height * 3));
    EXPECT_EQ(selectedCount(), 0);
}

// A removed tile stays on screen for 0.35 s; a tap on it must neither select it nor disturb the
// selection made since.
TEST_F(BoardViewTest, TapsOnATileWhoseRemovalIsPendingAreIgnored) {
    play(fixedLevel(2, 4, {0, 0, 1, 2, 3, 3, 1, 2}, 100));
    GameManager* game = GameManager::getInstance();
    tapCell(0, 0);
    tapCell(0, 1);
    ASSERT_EQ(game->getScore(), 20);
    ASSERT_TRUE(item(0, 0)->isVisible());

    tapCell(0, 0);  // the removed first tile (still highlighted)
    EXPECT_EQ(selectedCount(), 0);
    tapCell(0, 2);
    ASSERT_EQ(selectedCount(), 1);
    tapCell(0, 1);  // the removed second tile
    tapCell(0, 0);
    EXPECT_EQ(selectedCount(), 1);
    EXPECT_EQ(MatrixManager::getInstance()->getSelectedItem(0), item(0, 2)->getData());
    EXPECT_TRUE(highlighted(0, 2));
    EXPECT_EQ(game->getScore(), 20);
    EXPECT_EQ(MatrixManager::getInstance()->getMatrix()->remainCount(), 6u);

    // The selection still plays.
    tapCell(1, 2);
    EXPECT_EQ(game->getScore(), 40);
    step(0.4f);
    for (auto [r, c] : {std::pair{0, 0}, {0, 1}, {0, 2}, {1, 2}})
        EXPECT_FALSE(item(r, c)->isVisible()) << r << ", " << c;
}

TEST_F(BoardViewTest, PairsRemovedInQuickSuccessionAreHiddenInOrder) {
    play(fixedLevel(2, 4, {0, 0, 1, 1, 2, 2, 3, 3}, 100));
    tapCell(0, 0);
    tapCell(0, 1);
    step(0.2f);
    tapCell(0, 2);
    tapCell(0, 3);
    EXPECT_EQ(board()->pendingRemovals(), 4u);
    step(0.16f);
    EXPECT_FALSE(item(0, 0)->isVisible());
    EXPECT_FALSE(item(0, 1)->isVisible());
    EXPECT_TRUE(item(0, 2)->isVisible());
    // Clearing the first line clears the second one too.
    EXPECT_TRUE(lines().empty());
    step(0.2f);
    EXPECT_FALSE(item(0, 2)->isVisible());
    EXPECT_FALSE(item(0, 3)->isVisible());
    EXPECT_EQ(board()->pendingRemovals(), 0u);
}

// A tile's face is made for its board's tile size; it must not outlive the board. The faces of
// tiles already gone go when the board is won (the pair still vanishing keeps its own), and the
// rest with the game screen, so a run of levels of other sizes does not pile them up.
TEST_F(BoardViewTest, TileFacesGoWithTheirBoard) {
    play(fixedLevel(1, 4, {1, 2, 2, 1}, 100));
    engine::TextureCache* cache = engine::TextureCache::getInstance();
    auto faceKey = [this](int column) {
        EXPECT_TRUE(item(0, column)->isFaceBaked());
        return TileFace::cacheKey(Defines::id.mainChar, MatrixMenuItem::picturePath(column == 0 ? 1 : 2),
                                  item(0, column)->getNormalImage()->getTexture()->getPixelsWide());
    };
    const std::string gone = faceKey(1), lastPair = faceKey(0);
    ASSERT_TRUE(cache->getTextureForKey(gone));
    tapCell(0, 1);
    tapCell(0, 2);
    step(0.4f);
    tapCell(0, 0);
    tapCell(0, 3);
    ASSERT_TRUE(MatrixManager::getInstance()->isFinish());
    EXPECT_FALSE(cache->getTextureForKey(gone));
    EXPECT_TRUE(cache->getTextureForKey(lastPair));  // still on screen for a moment

    play(fixedLevel(2, 2, {3, 4, 4, 3}, 100));
    step(0.1f);
    EXPECT_FALSE(cache->getTextureForKey(lastPair));
}

TEST_F(BoardViewTest, SwipesPlayLikeTaps) {
    play(fixedLevel(2, 4, {0, 1, 2, 3, 0, 1, 2, 3}, 100));
    // Nothing selected: A then B, as two taps.
    swipeCells({0, 0}, {1, 0});
    EXPECT_EQ(GameManager::getInstance()->getScore(), 20);
    // S selected: a swipe from A to B leaves A alone and pairs S with B.
    tapCell(0, 1);
    swipeCells({0, 2}, {1, 1});
    EXPECT_EQ(GameManager::getInstance()->getScore(), 40);
    EXPECT_TRUE(item(0, 2)->isValid());
    EXPECT_EQ(selectedCount(), 0);
    // A swipe from the selected tile keeps it selected and pairs it.
    tapCell(0, 2);
    swipeCells({0, 2}, {1, 2});
    EXPECT_EQ(GameManager::getInstance()->getScore(), 60);
    // Starting or ending off the tiles does nothing.
    tapCell(0, 3);
    engine::Director::getInstance()->getEventDispatcher()->swipe(cellOnScreen(0, 3) + Vec2(0, 200),
                                                                 cellOnScreen(1, 3));
    EXPECT_EQ(selectedCount(), 1);
}

TEST_F(BoardViewTest, AHintLocksTheOtherTilesAndUsesACreditWhenBothGo) {
    play(fixedLevel(2, 4, {0, 1, 1, 0, 2, 3, 3, 2}, 100), 3);
    ASSERT_NE(board()->getChildByTag(MatrixLayer::kHintMarkTag), nullptr);
    ASSERT_NE(board()->getChildByTag(MatrixLayer::kHintMarkTag + 1), nullptr);
    ASSERT_NE(board()->getChildByTag(MatrixLayer::kHintHandTag), nullptr);
    std::vector<BoardPoint> hinted = playablePair();
    ASSERT_EQ(hinted.size(), 2u);
    EXPECT_EQ(hinted[0], (BoardPoint{0, 1}));
    EXPECT_EQ(hinted[1], (BoardPoint{0, 2}));
    for (const auto& it : board()->getItems())
        EXPECT_EQ(it->getState(),
                  it->isAutoHint() ? MatrixMenuItemState::ACTIVE : MatrixMenuItemState::LOCKED);

    // The hand travels the horizontal distance at the hint speed, then starts again.
    engine::Node* hand = board()->getChildByTag(MatrixLayer::kHintHandTag);
    const Vec2 from = board()->getPositionByRC(0, 1, false), to = board()->getPositionByRC(0, 2, false);
    const float duration = (to.x - from.x) / GameParams::getInstance()->getHintHandSpeed();
    step(duration / 2);
    EXPECT_NEAR(hand->getPositionX(), (from.x + to.x) / 2, 1.5f);

    // A locked tile does not react.
    tapCell(0, 0);
    EXPECT_EQ(selectedCount(), 0);
    tapCell(0, 1);
    tapCell(0, 2);
    EXPECT_EQ(GameManager::getInstance()->getScore(), 20);
    EXPECT_EQ(User::getInstance()->getNumberOfHints(), 2);
    // The next hint at once.
    std::vector<BoardPoint> next = playablePair();
    ASSERT_EQ(next.size(), 2u);
    EXPECT_NE(next[0], hinted[0]);
    EXPECT_NE(board()->getChildByTag(MatrixLayer::kHintHandTag), nullptr);
}

TEST_F(BoardViewTest, WithoutHintsEveryTileCanBePlayed) {
    play(fixedLevel(2, 4, {0, 1, 1, 0, 2, 3, 3, 2}, 100), 0);
    EXPECT_EQ(board()->getChildByTag(MatrixLayer::kHintHandTag), nullptr);
    for (const auto& it : board()->getItems())
        EXPECT_EQ(it->getState(), MatrixMenuItemState::ACTIVE);
    tapCell(1, 1);
    tapCell(1, 2);
    EXPECT_EQ(GameManager::getInstance()->getScore(), 20);
}

TEST_F(BoardViewTest, AStuckBoardIsReshuffledAndTheTilesFollow) {
    // Its only move is (1, 3) with (3, 3), around the right edge; nothing is left after it.
    play(fixedLevel(4, 4, {0, 6, 5, 1, 3, 4, 0, 7, 2, 6, 3, 2, 1, 5, 4, 7}, 100));
    tapCell(1, 3);
    tapCell(3, 3);
    EXPECT_EQ(GameManager::getInstance()->getScore(), 20);
    EXPECT_EQ(countEffects(SoundManager::kSoundShuffle), 1);
    EXPECT_EQ(selectedCount(), 0);
    EXPECT_EQ(MatrixManager::getInstance()->searchEatable(5).size(), 2u);
    for (const auto& it : board()->getItems()) {
        if (!it->isValid())
            continue;
        char path[64];
        std::snprintf(path, sizeof path, Defines::id.character.c_str(), it->getData()->getIndex());
        EXPECT_EQ(it->getPicture()->getTexture(), pelm::idea::ImageDecypt::getTexture(path).get());
    }
    // And the game goes on to the end.
    step(0.4f);
    playToTheEnd();
    EXPECT_TRUE(MatrixManager::getInstance()->isFinish());
}

TEST_F(BoardViewTest, TheControllerRefusesARemovedOrRepeatedTile) {
    play(fixedLevel(2, 2, {0, 0, 1, 1}, 100));
    MatrixController* controller = MatrixController::getInstance();
    tapCell(0, 0);
    tapCell(0, 1);
    ASSERT_EQ(GameManager::getInstance()->getScore(), 20);
    controller->onItemSelected(item(0, 0)->getData());  // removed
    EXPECT_EQ(selectedCount(), 0);
    // A tile cannot be its own pair.
    Square* c = item(1, 0)->getData();
    controller->onItemSelected(c);
    controller->onItemSelected(c);
    EXPECT_EQ(selectedCount(), 1);
    EXPECT_EQ(MatrixManager::getInstance()->getMatrix()->remainCount(), 2u);
    EXPECT_EQ(GameManager::getInstance()->getScore(), 20);
}

// A replay makes a new board at once; the old screen runs until the next tick and must not play
// its tiles on the new board.
TEST_F(BoardViewTest, TheScreenOfAReplacedGameIsNotPlayed) {
    play(fixedLevel(2, 2, {0, 0, 1, 1}, 100));
    MatrixLayer* old = board();
    const Vec2 a = cellOnScreen(0, 0), b = cellOnScreen(0, 1);
    Square* oldSquare = item(0, 0)->getData();
    CommonController::getInstance()->onReplaySelected();
    ASSERT_NE(old, board());
    tap(a);
    tap(b);
    MatrixController::getInstance()->onItemSelected(oldSquare);
    EXPECT_EQ(selectedCount(), 0);
    EXPECT_EQ(MatrixManager::getInstance()->getMatrix()->remainCount(), 4u);
    EXPECT_EQ(GameManager::getInstance()->getScore(), 0);
    // The new screen plays once it runs.
    step(1.f / 60);
    tapCell(0, 0);
    tapCell(0, 1);
    EXPECT_EQ(GameManager::getInstance()->getScore(), 20);
}

}  // namespace

namespace {

engine::RefPtr<engine::Texture2D> solid(int w, int h, std::uint32_t rgba) {
    std::vector<std::uint8_t> px(size_t(w) * size_t(h) * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
        px[i] = std::uint8_t(rgba >> 24), px[i + 1] = std::uint8_t(rgba >> 16);
        px[i + 2] = std::uint8_t(rgba >> 8), px[i + 3] = std::uint8_t(rgba);
    }
    return engine::Texture2D::createWithPixels(w, h, std::move(px));
}

// A tile face is the picture drawn over the background, centred, at the scale given.
TEST(TileFaceTest, ThePictureIsDrawnOverTheBackgroundCentredAndScaled) {
    const struct {
        int pictureSize;
        float scale;
        std::uint32_t picture;
        std::uint32_t centre;  // expected at the face's centre
    } cases[] = {
        {40, 0.45f, 0x0000ffff, 0x0000ffff},  // shrunk, opaque: the picture covers
        {40, 0.45f, 0x0000ff80, 0x7f0080ff},  // half transparent: blended with the red
        {5, 3.6f, 0x00ff00ff, 0x00ff00ff},    // grown
        {40, 0.45f, 0x00000000, 0xff0000ff},  // transparent: the background shows
    };
    for (const auto& c : cases) {
        auto face = TileFace::compose(*solid(20, 20, 0xff0000ff),
                                      *solid(c.pictureSize, c.pictureSize, c.picture), c.scale);
        ASSERT_NE(face, nullptr);
        EXPECT_EQ(face->getPixelsWide(), 20);
        const std::uint32_t centre = face->pixelAt(10, 10);
        for (int shift : {24, 16, 8, 0})
            EXPECT_NEAR(int((centre >> shift) & 0xff), int((c.centre >> shift) & 0xff), 2)
                << std::hex << centre;
        // 18 pixels wide picture in a 20 pixel face: the edge column is the background's.
        EXPECT_EQ(face->pixelAt(0, 10), 0xff0000ffu);
        EXPECT_EQ(face->pixelAt(19, 0), 0xff0000ffu);
    }
}

// A face made at the size a board shows it: fewer pixels, the same size in layout and the same look.
TEST(TileFaceTest, AFaceMadeAtTheShownSizeKeepsItsLayoutSizeAndLook) {
    auto face = TileFace::compose(*solid(20, 20, 0xff0000ff), *solid(40, 40, 0x0000ffff), 0.4f, 10, 10);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->getPixelsWide(), 10);
    EXPECT_EQ(face->getPixelsHigh(), 10);
    EXPECT_EQ(face->getContentSizeInPixels().width, 20);
    EXPECT_EQ(face->getContentSizeInPixels().height, 20);
    EXPECT_EQ(face->pixelAt(5, 5), 0x0000ffffu);  // the picture, 8 of the 10 pixels across
    EXPECT_EQ(face->pixelAt(0, 5), 0xff0000ffu);  // the background's edge, still opaque
    EXPECT_EQ(face->pixelAt(9, 9), 0xff0000ffu);
}

}  // namespace
