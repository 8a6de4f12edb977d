#pragma once

#include <array>

#include "engine/input/EventListenerTouchOneByOne.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "screens/MapPointMenuItem.h"
#include "widgets/CommonLayer.h"

class MapHubLayer;

// The level map: level buttons on pages of twelve (four rows of three). A sideways swipe slides
// to the neighbouring page; a tap on an opened level starts it. Two page layers take turns: one
// shows the current page, the other slides the next one in.
class MapLayer : public CommonLayer {
public:
    // A drag this far (design units) slides the page at once; a touch that moved less than the
    // tap distance still counts as a tap.
    static constexpr float kSlideDistance = 20;
    static constexpr float kTapDistance = 3;
    // How long the pages take to follow the finger and to slide back.
    static constexpr float kFollowDuration = 0.05f;
    static constexpr float kSlideBackDuration = 0.15f;

    // The map with its hub on top, on the page of the selected level.
    [[nodiscard]] static engine::RefPtr<engine::Scene> createScene();
    [[nodiscard]] static engine::RefPtr<engine::Scene> scene() { return createScene(); }
    [[nodiscard]] static engine::RefPtr<MapLayer> create();
    using CommonLayer::init;
    bool init() override;

    void addMenuItems() override;
    void onEnter() override;
    void onExit() override;

    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void onTouchCancelled(engine::Touch* touch, engine::Event* event) override;

    // The bottom-right button of page layer 0.
    MapPointMenuItem* getBottomMapPoint() const;
    // The shown button under a point in world coordinates, or null. Hidden buttons (beyond the
    // last level) never answer.
    MapPointMenuItem* getSelectedMapPoint(const engine::Vec2& point) const;
    // Going back from the first page or forward from the last one.
    bool isLimitedPage(bool forward, int page) const;
    // Shows page's levels on a page layer.
    void updateItemsByPage(engine::Layer* pageLayer, int page);
    void prepareToMoveItems(bool forward);
    void moveItems(bool forward);
    // Slides both page layers back to where they rest.
    void moveBackItems(float distance);

    int getCurrentPage() const { return currentPage_; }
    void setCurrentPage(int page) { currentPage_ = page; }
    bool isMoving() const { return isMoving_ != 0; }
    engine::Layer* getPageLayer(int i) const { return pageLayers_[size_t(i)].get(); }
    // The page layer that shows the current page.
    engine::Layer* getVisiblePageLayer() const { return pageLayers_[size_t(visiblePage_)].get(); }
    MapHubLayer* getHubLayer() const { return hubLayer_; }

protected:
    MapLayer() = default;
    void setPositionForMapPoints();
    // Where page layer i rests: the shown one at the origin, the other where it was prepared.
    engine::Vec2 restingPosition(int i) const;

    std::array<engine::RefPtr<engine::Layer>, 2> pageLayers_;
    MapHubLayer* hubLayer_ = nullptr;  // the hub of the same scene; not owned
    engine::RefPtr<MapPointMenuItem> touchedItem_;
    bool touchMoved_ = false;
    bool pagePrepared_ = false;
    bool touchArmed_ = false;
    int isMoving_ = 0;
    int visiblePage_ = 0;
    int currentPage_ = 0;
    // Where the page layer not shown waits (one screen width to the right or left).
    float preparedX_ = 0;
    engine::RefPtr<engine::EventListenerTouchOneByOne> touchListener_;
};
