/*
 * Shows the current board as a grid of tiles and turns touches into tile selections. Each cell has
 * a menu holding one tile item; items_ and menus_ run in parallel, row by row, so one index serves
 * both. A touch ends in activate() on one or two tiles, and the outcome comes back through
 * update(), which reads the selected pair from MatrixManager to restore the tiles, or to draw the
 * route and queue the pair for hiding. Matched tiles are hidden but stay in items_, so indices
 * hold. autoHint() also governs input, since it locks the tiles outside the hinted pair.
 */
#include "play/MatrixLayer.h"

#include <cmath>
#include <limits>

#include "core/GameManager.h"
#include "core/Matrix.h"
#include "core/MatrixManager.h"
#include "core/Square.h"
#include "engine/actions/Actions.h"
#include "engine/input/EventDispatcher.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/VisibleRect.h"
#include "screens/Defines.h"
#include "screens/GameParams.h"
#include "services/SoundManager.h"
#include "services/User.h"

using engine::RefPtr;
using engine::Vec2;

engine::RefPtr<MatrixLayer> MatrixLayer::create() {
    return create(engine::VisibleRect::top().y);
}

// areaTop_ has to be set before init, because resortItems reads it to learn how much room the
// board has.
engine::RefPtr<MatrixLayer> MatrixLayer::create(float areaTop) {
    RefPtr<MatrixLayer> layer(new MatrixLayer);
    layer->areaTop_ = areaTop;
    layer->init("");
    return layer;
}

bool MatrixLayer::init(const std::string& backgroundImage) {
    lineColor_ = engine::Color4F(0, 1, 0, 1);
    // Set before the base init, since addMenuItems returns at once while board_ is null and would
    // leave the layer without tiles.
    board_ = MatrixManager::getInstance()->getMatrix();
    addLayers();
    CommonLayer::init(backgroundImage);
    lineNode_ = engine::DrawNode::create();
    addChild(lineNode_, kLineZOrder);

    // The callbacks capture a bare this, so the listener is registered in onEnter and taken out
    // again in onExit. Moves need no work: a swipe is judged by its start and end points alone.
    touchListener_ = engine::EventListenerTouchOneByOne::create();
    touchListener_->onTouchBegan = [this](engine::Touch* t, engine::Event*) { return onBoardTouchBegan(t); };
    touchListener_->onTouchMoved = [](engine::Touch*, engine::Event*) {};
    touchListener_->onTouchEnded = [this](engine::Touch* t, engine::Event*) { onBoardTouchEnded(t); };
    touchListener_->onTouchCancelled = [this](engine::Touch*, engine::Event*) { onBoardTouchCancelled(); };
    return true;
}

void MatrixLayer::onEnter() {
    CommonLayer::onEnter();
    // Scene-graph priority: the game screen's buttons and any popup laid over the screen see a
    // touch first, so nothing behind a popup is ever played.
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
        touchListener_, this);
    // A game that is already decided gets no hint. The tiles must be laid out by now, because the
    // marks and the hand copy the positions of the menus.
    GameManager* game = GameManager::getInstance();
    if (!game->isOver() && !MatrixManager::getInstance()->isFinish())
        autoHint();
}

void MatrixLayer::onExit() {
    engine::Director::getInstance()->getEventDispatcher()->removeEventListener(touchListener_.get());
    // The touch in progress may never report its end once the listener is gone, so the pressed
    // tile is released here.
    pressed_ = nullptr;
    CommonLayer::onExit();
}

void MatrixLayer::addMenuItems() {
    if (!board_)
        return;
    rows_ = board_->getRow();
    columns_ = board_->getColumn();
    items_.clear();
    menus_.clear();
    for (int i = 0; i < rows_; ++i) {
        for (int j = 0; j < columns_; ++j) {
            RefPtr<MatrixMenuItem> item = MatrixMenuItem::create(board_->getSquare(i, j));
            // The index is also the tile's place in items_: with 10 columns, row 2 and column 3
            // give 23.
            item->setIndex(i * columns_ + j);
            item->setTag(kItemTag);
            RefPtr<engine::Menu> menu = engine::Menu::create(item);
            // The board's own listener handles every touch on the tiles.
            menu->setEnabled(false);
            items_.push_back(item);
            menus_.push_back(menu);
            addChild(menu);
        }
    }
    resortItems();
    // Read only after resortItems has placed the menus: getPositionByRC measures every cell from
    // this centre of cell (0, 0).
    if (!menus_.empty())
        firstPosition_ = menus_[0]->getPosition();
}

void MatrixLayer::resortItems() {
    if (items_.empty())
        return;
    GameParams* params = GameParams::getInstance();
    const engine::Size area = params->fittedBoardArea(areaTop_);
    float maxWidth = area.width;
    float maxHeight = area.height;
    engine::Size tile = items_[0]->getContentSize();
    float w = tile.width, h = tile.height;
    // Tiles shrink to fit but never grow. Ten columns of 100 in a width of 800 give 0.8; eight
    // rows of 100 are then 640 high, and if only 600 is free the scale becomes 600 / 800 = 0.75.
    // The second value replaces the first safely, as it is always the smaller one when its test
    // passes.
    float scale = 1;
    if (w * float(columns_) > maxWidth)
        scale = maxWidth / (w * float(columns_));
    if (h * float(rows_) * scale > maxHeight)
        scale = maxHeight / (h * float(rows_));
    float cellWidth = w * scale, cellHeight = h * scale;
    float boardWidth = w * float(columns_) * scale, boardHeight = h * float(rows_) * scale;
    float left = engine::VisibleRect::center().x - boardWidth / 2;
    float top = params->getBoardCenterY() + boardHeight / 2;
    for (int i = 0; i < rows_; ++i) {
        for (int j = 0; j < columns_; ++j) {
            size_t k = static_cast<size_t>(i * columns_ + j);
            MatrixMenuItem* item = items_[k].get();
            engine::Menu* menu = menus_[k].get();
            item->setScale(scale);
            // The item keeps its picture's size (its images and picture are drawn in it, centred);
            // the cell's size lives on the menu, which hit tests and route points use.
            menu->setContentSize(engine::Size(cellWidth, cellHeight));
            item->setPosition(Vec2::ZERO);
            // y grows upwards, so row 0 gets the highest y. The added half cell turns the cell's
            // corner into its centre.
            menu->setPosition(left + float(j) * cellWidth + cellWidth / 2,
                              top - float(i) * cellHeight - cellHeight / 2);
            item->setVisible(true);
            item->setEnabled(true);
            item->setColor(engine::Color3B(255, 255, 255));
            // Comes after setScale, because reset asks for a tile face in the size that the
            // current scale gives on screen.
            item->reset();
        }
    }
}

engine::Size MatrixLayer::getCellSize() const {
    return menus_.empty() ? engine::Size() : menus_[0]->getContentSize();
}

// Cells are counted from the centre of cell (0, 0). With outside set, a route point one step off
// the board is pulled in to 0.6 of a cell from the nearest tile centre, just past the edge: row -1
// becomes -0.6, and with 8 rows, row 8 becomes 7.6 while the last centre is at 7.
Vec2 MatrixLayer::getPositionByRC(int row, int column, bool outside) const {
    engine::Size cell = getCellSize();
    float fr = float(row), fk = float(column);
    if (outside) {
        if (row == -1)
            fr = -0.6f;
        if (row == rows_)
            fr = float(rows_) - 0.4f;
        if (column == -1)
            fk = -0.6f;
        if (column == columns_)
            fk = float(columns_) - 0.4f;
    }
    return Vec2(firstPosition_.x + fk * cell.width, firstPosition_.y - fr * cell.height);
}

// Returns null for an empty or removed cell too, since isMyLocation matches only tiles that are
// still valid.
MatrixMenuItem* MatrixLayer::getItemByRC(int row, int column) const {
    for (const auto& item : items_)
        if (item->isMyLocation(row, column))
            return item.get();
    return nullptr;
}

engine::Menu* MatrixLayer::getMenuByRC(int row, int column) const {
    for (size_t k = 0; k < items_.size(); ++k)
        if (items_[k]->isMyLocation(row, column))
            return menus_[k].get();
    return nullptr;
}

MatrixMenuItem* MatrixLayer::getItemByTouchLocation(const Vec2& point) const {
    // Menu positions are in this layer's space, so the touch point is converted first. The borders
    // count as inside; on a border shared by two valid tiles the lower index wins.
    Vec2 p = convertToNodeSpace(point);
    for (size_t k = 0; k < menus_.size(); ++k) {
        const engine::Menu* menu = menus_[k].get();
        engine::Size s = menu->getContentSize();
        Vec2 c = menu->getPosition();
        bool inside = p.x >= c.x - s.width / 2 && p.x <= c.x + s.width / 2 && p.y >= c.y - s.height / 2 &&
                      p.y <= c.y + s.height / 2;
        // A removed tile stays on screen for a moment but is no longer part of the board.
        if (inside && items_[k]->isValid())
            return items_[k].get();
    }
    return nullptr;
}

void MatrixLayer::removeItem(int k) {
    if (k >= 0 && static_cast<size_t>(k) < items_.size())
        removeItem(items_[static_cast<size_t>(k)].get());
}

void MatrixLayer::removeItem(MatrixMenuItem* item) {
    if (item)
        item->setVisible(false);
}

void MatrixLayer::letGoOfHiddenTiles() {
    // The faces are released first, so that the cache call afterwards can find them unused. Tiles
    // waiting in removalQueue_ are still visible and are passed over.
    for (const RefPtr<MatrixMenuItem>& item : items_)
        if (!item->isVisible())
            item->letGoOfFace();
    engine::TextureCache::getInstance()->removeUnusedRemadeTextures();
}

// --- touches ------------------------------------------------------------------------------

bool MatrixLayer::acceptsTouches() const {
    // A board whose game has been replaced (its screen leaves at the end of the step) is not played.
    return board_ && board_ == MatrixManager::getInstance()->getMatrix() &&
           !GameManager::getInstance()->isOver() && !MatrixManager::getInstance()->isFinish();
}

bool MatrixLayer::onBoardTouchBegan(engine::Touch* touch) {
    pressed_ = nullptr;
    // The touch is claimed even when no tile can be pressed, because returning false would mean
    // that its end is never delivered here.
    if (!acceptsTouches())
        return true;
    MatrixMenuItem* item = getItemByTouchLocation(touch->getLocation());
    if (item && item->getState() != MatrixMenuItemState::LOCKED) {
        pressed_ = RefPtr<MatrixMenuItem>(item);
        item->selected();
    }
    return true;
}

void MatrixLayer::onBoardTouchCancelled() {
    if (RefPtr<MatrixMenuItem> item = std::move(pressed_))
        item->unselected();
}

void MatrixLayer::onBoardTouchEnded(engine::Touch* touch) {
    // Activating a tile can end the game and replace the screen, so the layer and the pressed tile
    // are both held until this method returns.
    RefPtr<MatrixLayer> keep(this);
    RefPtr<MatrixMenuItem> pressed = std::move(pressed_);
    if (pressed)
        pressed->unselected();
    if (!acceptsTouches())
        return;
    MatrixMenuItem* a = getItemByTouchLocation(touch->getStartLocation());
    MatrixMenuItem* b = getItemByTouchLocation(touch->getLocation());
    if (!a || !b)
        return;
    if (a == b) {
        // A tap: the press must have started on this tile.
        if (pressed.get() == a)
            a->activate();
        return;
    }
    if (a->getState() == MatrixMenuItemState::LOCKED || b->getState() == MatrixMenuItemState::LOCKED)
        return;
    // If another tile c is already selected, a swipe from a to b skips a and plays b against c. If
    // a itself is the selected tile, it goes through swipeActivate, which leaves it selected, and
    // b becomes the second choice.
    MatrixManager* rules = MatrixManager::getInstance();
    if (rules->numberOfSelectedItems() == 0 || rules->getSelectedItem(0) == a->getData())
        swipeActivate(a);
    // The first activation may have ended the game or hidden b; b must still be on the board.
    if (acceptsTouches() && b->isValid() && b->isVisible())
        swipeActivate(b);
}

// The SWIPED state makes activate() leave an already selected tile selected, where a tap would
// deselect it. The state must therefore be set before activate(), which puts it back to ACTIVE.
void MatrixLayer::swipeActivate(MatrixMenuItem* item) {
    RefPtr<MatrixMenuItem> keep(item);
    item->setState(MatrixMenuItemState::SWIPED);
    item->selected();
    item->unselected();
    item->activate();
}

// --- results of a selection -----------------------------------------------------------------

void MatrixLayer::update(bool removed) {
    if (removed)
        updateWhenEated();
    else
        updateWhenNotEated();
}

// One selected tile means a first choice, which is highlighted; two mean a failed match, and both
// return to normal. The selection must still be in MatrixManager when this runs, as the tiles are
// found through it.
void MatrixLayer::updateWhenNotEated() {
    MatrixManager* rules = MatrixManager::getInstance();
    int selected = rules->numberOfSelectedItems();
    if (selected == 1) {
        getItem(rules->getSelectedItem(0)->getSIndex())->setEnabled(false);
        SoundManager::getInstance()->playSound(SoundManager::kSoundClick);
    } else if (selected == 2) {
        getItem(rules->getSelectedItem(0)->getSIndex())->setEnabled(true);
        getItem(rules->getSelectedItem(1)->getSIndex())->setEnabled(true);
        SoundManager::getInstance()->playSound(SoundManager::kSoundNoMatch);
    }
}

void MatrixLayer::updateWhenEated() {
    SoundManager::getInstance()->playSound(SoundManager::kSoundMatch);
    drawLineWhenEated();
    removeItemsWhenEated();
}

void MatrixLayer::drawLineWhenEated() {
    MatrixManager* rules = MatrixManager::getInstance();
    if (rules->numberOfSelectedItems() != 2)
        return;
    BoardPoint t1 = rules->getSelectedItem(0)->getPosition();
    BoardPoint t2 = rules->getSelectedItem(1)->getPosition();
    Vec2 p1 = getPositionByRC(t1.x, t1.y, false);
    Vec2 p2 = getPositionByRC(t2.x, t2.y, false);
    std::vector<BoardPoint> points = rules->getLinePoints();
    float width = GameParams::getInstance()->getLineWidth();
    auto isTile = [&](const BoardPoint& p) { return p == t1 || p == t2; };
    if (points.size() == 2) {
        drawLine(getPositionByRC(points[0].x, points[0].y, false),
                 getPositionByRC(points[1].x, points[1].y, false), width);
    } else if (points.size() == 3) {
        // The one point that is neither tile is the corner, so the order of the points does not
        // matter. It shares a row with one tile and a column with the other, hence it lies on the
        // board and needs no outside handling.
        for (const BoardPoint& p : points) {
            if (isTile(p))
                continue;
            Vec2 k = getPositionByRC(p.x, p.y, false);
            drawLine(p1, k, width);
            drawLine(k, p2, width);
            break;
        }
    } else if (points.size() == 4) {
        // With two corners, d must be the one in line with the first tile, or the segments would
        // cross the board diagonally. For tiles (0, 2) and (0, 5) joined over the top, the corners
        // are (-1, 2) and (-1, 5); the first shares column 2 with t1 and becomes d.
        BoardPoint d{}, e{};
        bool hasD = false;
        for (const BoardPoint& p : points) {
            if (isTile(p))
                continue;
            if (!hasD && (p.x == t1.x || p.y == t1.y)) {
                d = p;
                hasD = true;
            } else {
                e = p;
            }
        }
        Vec2 dp = getPositionByRC(d.x, d.y, true);
        Vec2 ep = getPositionByRC(e.x, e.y, true);
        drawLine(p1, dp, width);
        drawLine(dp, ep, width);
        drawLine(ep, p2, width);
    }
}

// Expects a horizontal or vertical segment. Horizontal ones are lengthened by half the width at
// both ends, which fills the square where they meet a vertical one: width 10 from (100, 200) to
// (300, 200) covers (95, 195) to (305, 205).
void MatrixLayer::drawLine(const Vec2& a, const Vec2& b, float width) {
    float half = width / 2;
    if (a.x != b.x && a.x < b.x)
        lineNode_->drawSolidRect(Vec2(a.x - half, a.y - half), Vec2(b.x + half, b.y + half), lineColor_);
    else if (a.x != b.x)
        lineNode_->drawSolidRect(Vec2(a.x + half, a.y - half), Vec2(b.x - half, b.y + half), lineColor_);
    else if (a.y != b.y)
        lineNode_->drawSolidRect(Vec2(a.x - half, a.y), Vec2(b.x + half, b.y), lineColor_);
    else
        lineNode_->drawSolidRect(a, a, lineColor_);
}

void MatrixLayer::removeItemsWhenEated() {
    MatrixManager* rules = MatrixManager::getInstance();
    if (rules->numberOfSelectedItems() != 2)
        return;
    lastRemoved_[0] = getItem(rules->getSelectedItem(0)->getSIndex());
    lastRemoved_[1] = getItem(rules->getSelectedItem(1)->getSIndex());
    checkEatedAutoHintItem();
    removalQueue_.emplace_back(lastRemoved_[0]);
    removalQueue_.emplace_back(lastRemoved_[1]);
    // The pair stays visible for kRemoveDelay so that the player sees the route. Another match may
    // come within that time, which is why pairs wait in a queue and each callback takes the two
    // oldest tiles.
    runAction(engine::Sequence::create(engine::DelayTime::create(kRemoveDelay),
                                       engine::CallFunc::create([this] { hideFrontPair(); })));
    runAction(engine::Sequence::create(engine::DelayTime::create(kRemoveDelay),
                                       engine::CallFunc::create([this] { lineNode_->clear(); })));
}

void MatrixLayer::hideFrontPair() {
    for (int i = 0; i < 2 && !removalQueue_.empty(); ++i) {
        RefPtr<MatrixMenuItem> item = std::move(removalQueue_.front());
        removalQueue_.pop_front();
        removeItem(item.get());
    }
}

// --- hint -----------------------------------------------------------------------------------

void MatrixLayer::setAllStates(MatrixMenuItemState state) {
    for (auto& item : items_)
        item->setState(state);
}

// While the player owns hints, every tile is locked and only the hinted pair is made ACTIVE again,
// so no other tile can be played. Without hints, or when no pair is found, all tiles are set
// ACTIVE, or the board would stay locked.
void MatrixLayer::autoHint() {
    if (!User::getInstance()->isHasHint()) {
        setAllStates(MatrixMenuItemState::ACTIVE);
        return;
    }
    setAllStates(MatrixMenuItemState::LOCKED);
    std::vector<BoardPoint> pair = MatrixManager::getInstance()->searchForHint();
    engine::Menu* menus[2] = {nullptr, nullptr};
    if (pair.size() >= 2) {
        menus[0] = getMenuByRC(pair[0].x, pair[0].y);
        menus[1] = getMenuByRC(pair[1].x, pair[1].y);
    }
    if (!menus[0] || !menus[1]) {
        setAllStates(MatrixMenuItemState::ACTIVE);
        return;
    }
    for (int k = 0; k < 2; ++k) {
        RefPtr<engine::Sprite> mark = engine::Sprite::create(Defines::id.blockHint);
        mark->setPosition(menus[k]->getPosition());
        mark->setScale(items_[0]->getScale());
        addChild(mark, kHintMarkZOrder, kHintMarkTag + k);
        auto* item = static_cast<MatrixMenuItem*>(menus[k]->getChildByTag(kItemTag));
        item->setAutoHint(true);
        item->setState(MatrixMenuItemState::ACTIVE);
    }
    Vec2 start = menus[0]->getPosition();
    Vec2 end = menus[1]->getPosition();
    RefPtr<engine::Sprite> hand = engine::Sprite::create(Defines::id.hintHand);
    hand->setPosition(start);
    addChild(hand, kHintHandZOrder, kHintHandTag);
    // The time follows the horizontal distance, or the vertical one when both tiles share a
    // column, so it is not zero for two different cells. A distance of 300 at speed 150 takes 2
    // seconds.
    float distance = std::fabs(start.x - end.x);
    if (start.x == end.x)
        distance = std::fabs(start.y - end.y);
    float duration = distance / GameParams::getInstance()->getHintHandSpeed();
    hand->runAction(engine::RepeatForever::create(engine::Sequence::create(
        engine::MoveTo::create(duration, end), engine::Hide::create(), engine::DelayTime::create(0.05f),
        engine::Place::create(start), engine::Show::create())));
}

// Called before autoHint after a hinted match or a reshuffle, because autoHint adds new sprites
// under the same tags without removing the old ones.
void MatrixLayer::removeHintItems() {
    for (int tag : {kHintMarkTag, kHintMarkTag + 1, kHintHandTag})
        if (getChildByTag(tag))
            removeChildByTag(tag);
}

void MatrixLayer::checkEatedAutoHintItem() {
    MatrixMenuItem* a = lastRemoved_[0];
    MatrixMenuItem* b = lastRemoved_[1];
    if (!a || !b || (!a->isAutoHint() && !b->isAutoHint()))
        return;
    // A hint is spent only if both removed tiles were hinted. This must happen before autoHint
    // below, which reads the remaining hints: after the last one it unlocks all tiles and shows no
    // marks.
    if (a->isAutoHint() && b->isAutoHint())
        User::getInstance()->decreaseHints();
    a->setAutoHint(false);
    b->setAutoHint(false);
    removeHintItems();
    autoHint();
}

void MatrixLayer::updateReseting() {
    removeHintItems();
    // reset clears each valid tile's hint flag, so it has to run before autoHint sets the flags of
    // the new pair.
    for (auto& item : items_)
        item->reset();
    autoHint();
    SoundManager::getInstance()->playSound(SoundManager::kSoundShuffle);
}
