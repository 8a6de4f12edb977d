#pragma once

#include <deque>
#include <vector>

#include "core/BoardPoint.h"
#include "engine/input/EventListenerTouchOneByOne.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/Menu.h"
#include "engine/system/Color4F.h"
#include "engine/system/RefPtr.h"
#include "engine/system/Vec2.h"
#include "play/MatrixMenuItem.h"
#include "widgets/CommonLayer.h"

class Matrix;

// The board view: one tile widget per cell of the current board, laid out to fit the board area;
// turns taps and swipes into tile selections, draws the route of a matched pair and hides the pair
// shortly after, and shows the automatic hint (two marked tiles and a moving hand) while the
// player owns hints.
//
// One board-level touch listener hit-tests the cells for taps and swipes alike: a menu per tile
// would swallow the touch, so a swipe starting on a tile would never reach the board. The tile
// menus stay as the cells' containers but do not listen.
class MatrixLayer : public CommonLayer {
public:
    static constexpr int kItemTag = 123;
    static constexpr int kLineZOrder = 1000;
    static constexpr int kHintMarkZOrder = 100;
    static constexpr int kHintHandZOrder = 1001;
    static constexpr int kHintMarkTag = 2001;  // and 2002
    static constexpr int kHintHandTag = 2003;
    static constexpr float kRemoveDelay = 0.35f;

    // A board below the visible top, or below areaTop (the game screen's top bar).
    [[nodiscard]] static engine::RefPtr<MatrixLayer> create();
    [[nodiscard]] static engine::RefPtr<MatrixLayer> create(float areaTop);

    bool init(const std::string& backgroundImage) override;
    void addMenuItems() override;
    virtual void removeItem(int k);
    virtual void removeItem(MatrixMenuItem* item);
    virtual void addLayers() {}
    // The board is won: the faces of the tiles already gone are let go while the won popup shows
    // (a pair still vanishing keeps its own).
    void letGoOfHiddenTiles();

    void onEnter() override;
    void onExit() override;

    using CommonLayer::update;  // the per-frame update(float) stays reachable beside the game's own
    void update(bool removed);
    void updateWhenEated();
    void updateWhenNotEated();
    void updateReseting();

    void autoHint();
    void removeHintItems();
    void checkEatedAutoHintItem();

    void drawLineWhenEated();
    void drawLine(const engine::Vec2& from, const engine::Vec2& to, float width);
    void removeItemsWhenEated();

    engine::Vec2 getPositionByRC(int row, int column, bool outside) const;
    engine::Vec2 getPositionByRC(const BoardPoint& p) const { return getPositionByRC(p.x, p.y, false); }
    MatrixMenuItem* getItemByRC(int row, int column) const;
    engine::Menu* getMenuByRC(int row, int column) const;
    MatrixMenuItem* getItemByTouchLocation(const engine::Vec2& point) const;

    // Read access for the game screen, tools and tests.
    const std::vector<engine::RefPtr<MatrixMenuItem>>& getItems() const { return items_; }
    MatrixMenuItem* getItem(int k) const { return items_.at(static_cast<size_t>(k)).get(); }
    engine::Size getCellSize() const;
    engine::DrawNode* getLineNode() const { return lineNode_.get(); }
    size_t pendingRemovals() const { return removalQueue_.size(); }
    int getRows() const { return rows_; }
    int getColumns() const { return columns_; }

protected:
    MatrixLayer() = default;

private:
    void resortItems();
    void setAllStates(MatrixMenuItemState state);
    void hideFrontPair();
    bool acceptsTouches() const;
    bool onBoardTouchBegan(engine::Touch* touch);
    void onBoardTouchEnded(engine::Touch* touch);
    void onBoardTouchCancelled();
    // Selects and activates a tile as a swipe does.
    void swipeActivate(MatrixMenuItem* item);

    std::deque<engine::RefPtr<MatrixMenuItem>> removalQueue_;
    Matrix* board_ = nullptr;  // MatrixManager owns it
    std::vector<engine::RefPtr<MatrixMenuItem>> items_;
    std::vector<engine::RefPtr<engine::Menu>> menus_;
    MatrixMenuItem* lastRemoved_[2] = {nullptr, nullptr};  // items_ owns them
    engine::Vec2 firstPosition_;
    engine::RefPtr<engine::EventListenerTouchOneByOne> touchListener_;
    engine::Color4F lineColor_{0, 1, 0, 1};
    engine::RefPtr<engine::DrawNode> lineNode_;
    int rows_ = 0;
    int columns_ = 0;
    // The board stays below this height (the game screen's top bar).
    float areaTop_ = 0;
    // The tile pressed by the touch in progress (held until it ends).
    engine::RefPtr<MatrixMenuItem> pressed_;
};
