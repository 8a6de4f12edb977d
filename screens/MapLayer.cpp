/*
 * Shows the level buttons on two page layers that swap roles, and turns touches into taps or page
 * slides. A touch arms the map; small sideways moves drag both layers along, a longer one calls
 * moveItems, and lifting the finger activates the pressed button or returns the layers to rest.
 * currentPage_ is the page of levels shown, whereas visiblePage_ is the index (0 or 1) of the
 * layer showing it. isMoving_ blocks a new slide until the last one is over, and touchArmed_
 * allows one slide per touch.
 */
#include "screens/MapLayer.h"

#include <cmath>

#include "core/CommonController.h"
#include "engine/actions/Actions.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/Touch.h"
#include "engine/scene/Director.h"
#include "engine/scene/VisibleRect.h"
#include "screens/Defines.h"
#include "screens/GameParams.h"
#include "screens/MapHubLayer.h"
#include "services/SoundManager.h"
#include "storage/MapManager.h"

using namespace engine;

namespace {
// Must match MapManager::getMaxItemPerPage, which addMenuItems uses to number the same buttons;
// otherwise they would change levels when a page is refilled.
constexpr int kItemsPerPage = 12;
constexpr const char* kSlideEndKey = "map-slide-end";
}  // namespace

// The map must be built before the dots are placed, because their height depends on its bottom
// button. If either layer fails to build, the scene is returned empty.
RefPtr<Scene> MapLayer::createScene() {
    RefPtr<MapHubLayer> hub = MapHubLayer::create();
    RefPtr<MapLayer> map = create();
    RefPtr<Scene> scene = Scene::create();
    if (!hub || !map)
        return scene;
    hub->setDotsPosition(map->getBottomMapPoint());
    hub->updateDots(map->getCurrentPage());
    // Added before the hub so that the hub is drawn over it.
    scene->addChild(map);
    scene->addChild(hub);
    map->hubLayer_ = hub.get();
    return scene;
}

RefPtr<MapLayer> MapLayer::create() {
    RefPtr<MapLayer> layer(new MapLayer);
    if (!layer->init())
        return nullptr;
    return layer;
}

bool MapLayer::init() {
    // Has to come before the base init, which runs addMenuItems and sets the page of the selected
    // level; a later reset would lose it.
    setCurrentPage(0);
    if (!CommonLayer::init(Defines::id.mapBackground))
        return false;
    isMoving_ = 0;
    touchMoved_ = pagePrepared_ = touchArmed_ = false;
    touchedItem_ = nullptr;
    touchListener_ = EventListenerTouchOneByOne::create();
    // The map claims touches anywhere, so it must not swallow them or the hub's buttons could miss
    // theirs.
    touchListener_->setSwallowTouches(false);
    touchListener_->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    touchListener_->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
    touchListener_->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    touchListener_->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touchListener_,
                                                                                          this);
    return true;
}

void MapLayer::addMenuItems() {
    CommonLayer::addMenuItems();
    MapManager* maps = MapManager::getInstance();
    const int n = maps->getMaxItemPerPage();
    MapPoint* selected = maps->getSelected();
    const int s = selected ? selected->getIndex() : 1;
    // Levels count from 1, so with 12 per page level 12 is on page 0 and level 13 on page 1. With
    // no level selected, level 1 decides.
    const int page = s > 0 ? (s - 1) / n : 0;
    const int first = page * n;
    const int levels = maps->getNumberOfLevels();
    const float right = VisibleRect::right().x;
    for (int i = 0; i < 2; ++i) {
        RefPtr<Layer> layer = Layer::create();
        layer->setAnchorPoint(Vec2::ZERO);
        layer->setPosition(float(i) * right, 0);
        for (int j = 0; j < n; ++j) {
            int number = first + i * n + j + 1;
            RefPtr<MapPointMenuItem> item = MapPointMenuItem::create(number);
            // Buttons past the last level are hidden, not left out: the layers are refilled for
            // other pages and need their full set.
            item->setVisible(number <= levels);
            layer->addChild(item, 0);
        }
        addChild(layer);
        pageLayers_[size_t(i)] = layer;
    }
    preparedX_ = right;
    setPositionForMapPoints();
    visiblePage_ = 0;
    currentPage_ = page;
}

// Rows are h + gap apart, a third of pos[2].y - pos[8].y - d, so h cancels out. With that
// difference at 600, d = 60 and h = 100, the gap is 80 and the step 180; the fourth row lies 60 +
// 540 = 600 below p0.y, the same as with d = 0.
void MapLayer::setPositionForMapPoints() {
    GameParams* params = GameParams::getInstance();
    const auto& pos = params->getMapPointPos();
    const float d = params->getDesignSize().height - VisibleRect::top().y;
    const auto& first = pageLayers_[0]->getChildren();
    if (first.empty())
        return;
    const float h = first.front()->getContentSize().height;
    const Vec2 p0 = pos[0];
    const float column = pos[1].x - p0.x;
    // Four rows, three gaps: the top row follows the visible top edge, the bottom one stays.
    const float gap = ((pos[2].y - pos[8].y - d) - 3 * h) / 3;
    for (const auto& layer : pageLayers_) {
        const auto& items = layer->getChildren();
        for (size_t i = 0; i < items.size(); ++i) {
            int k = int(i % 3), j = int(i / 3);
            items[i]->setPosition(p0.x + float(k) * column, p0.y - d - float(j) * (h + gap));
            items[i]->setScale(0.95f);
        }
    }
}

void MapLayer::onEnter() {
    CommonLayer::onEnter();
    SoundManager::getInstance()->playBackgroundMusic(SoundManager::kMusicLobby);
}

void MapLayer::onExit() {
    SoundManager::getInstance()->stopBackgroundMusic();
    CommonLayer::onExit();
}

// Index 11 is the fourth row's third button. Null if the layer has fewer, which setDotsPosition
// accepts.
MapPointMenuItem* MapLayer::getBottomMapPoint() const {
    const auto& items = pageLayers_[0]->getChildren();
    return items.size() > 11 ? dynamic_cast<MapPointMenuItem*>(items[11].get()) : nullptr;
}

// The point is converted into the layer's own space, so the hit test also holds while the layer is
// moving. Locked buttons are returned too; callers check getData.
MapPointMenuItem* MapLayer::getSelectedMapPoint(const Vec2& point) const {
    Layer* page = getVisiblePageLayer();
    Vec2 local = page->convertToNodeSpace(point);
    for (const auto& child : page->getChildren()) {
        // A hidden button beyond the last level never reacts, even when winning the final level
        // has made a record for it.
        if (!child->isVisible())
            continue;
        if (child->getBoundingBox().containsPoint(local))
            return dynamic_cast<MapPointMenuItem*>(child.get());
    }
    return nullptr;
}

bool MapLayer::isLimitedPage(bool forward, int page) const {
    return (!forward && page == 0) || (forward && page + 1 == MapManager::getInstance()->getMaxPage());
}

// On page 2 of a 30-level map the first button becomes level 25, and 30 - 24 = 6 buttons stay
// visible. setIndex also looks the record up again.
void MapLayer::updateItemsByPage(Layer* pageLayer, int page) {
    const int levels = MapManager::getInstance()->getNumberOfLevels();
    const auto& items = pageLayer->getChildren();
    for (size_t i = 0; i < items.size(); ++i) {
        auto* item = dynamic_cast<MapPointMenuItem*>(items[i].get());
        if (!item)
            continue;
        item->setIndex(page * kItemsPerPage + int(i) + 1);
        item->setVisible(int(i) < levels - page * kItemsPerPage);
    }
}

Vec2 MapLayer::restingPosition(int i) const {
    return i == visiblePage_ ? Vec2::ZERO : Vec2(preparedX_, 0);
}

// Puts the hidden layer one screen width away on the side the new page comes from and fills it
// with the neighbouring page. pagePrepared_ keeps this to once per drag, so later moves do not
// throw the layer back to its start.
void MapLayer::prepareToMoveItems(bool forward) {
    if (pagePrepared_ || isLimitedPage(forward, currentPage_))
        return;
    pagePrepared_ = true;
    Layer* layer = pageLayers_[size_t(1 - visiblePage_)].get();
    layer->stopAllActions();
    layer->setVisible(false);
    const float right = VisibleRect::right().x;
    preparedX_ = forward ? right : -right;
    layer->setPosition(preparedX_, 0);
    updateItemsByPage(layer, currentPage_ + (forward ? 1 : -1));
    layer->setVisible(true);
}

void MapLayer::moveItems(bool forward) {
    if (isMoving_ == 1 || !touchArmed_ || isLimitedPage(forward, currentPage_))
        return;
    // A slide that starts without a prepared page (a fast swipe) prepares it first.
    prepareToMoveItems(forward);
    isMoving_ = 1;
    touchArmed_ = false;
    Layer* oldPage = pageLayers_[size_t(visiblePage_)].get();
    Layer* newPage = pageLayers_[size_t(1 - visiblePage_)].get();
    const float right = VisibleRect::right().x;
    const Vec2 offset(forward ? right : -right, 0);

    currentPage_ += forward ? 1 : -1;
    // Filled again even if prepared, because the drag may have turned round since then.
    updateItemsByPage(newPage, currentPage_);
    if (hubLayer_)
        hubLayer_->updateDots(currentPage_);

    const float duration = GameParams::getInstance()->getPageMoveDuration();
    oldPage->stopAllActions();
    newPage->stopAllActions();
    oldPage->runAction(MoveTo::create(duration, Vec2::ZERO - offset));
    newPage->runAction(MoveTo::create(duration, Vec2::ZERO));
    // The extra 0.05 seconds let both moves finish before touches can drag the layers again.
    scheduleOnce(
        [this](float) {
            isMoving_ = 0;
            pagePrepared_ = false;
        },
        duration + 0.05f, kSlideEndKey);
    // The roles swap as the slide starts, so touches during it already look up the incoming page's
    // buttons. preparedX_ becomes the place where the outgoing layer will stop.
    visiblePage_ = 1 - visiblePage_;
    preparedX_ = -offset.x;
}

void MapLayer::moveBackItems(float) {
    // Each layer goes back to where it rests rather than by the drag's length: a follow step
    // still running when the finger lifted would otherwise leave the pages off their places.
    for (int i = 0; i < 2; ++i) {
        Layer* layer = pageLayers_[size_t(i)].get();
        layer->stopAllActions();
        layer->runAction(MoveTo::create(kSlideBackDuration, restingPosition(i)));
    }
}

// Starts each touch with fresh flags. A locked button has no record and so shows no press.
bool MapLayer::onTouchBegan(Touch* touch, Event*) {
    touchMoved_ = false;
    pagePrepared_ = false;
    touchArmed_ = true;
    touchedItem_ = RefPtr<MapPointMenuItem>(getSelectedMapPoint(touch->getLocation()));
    if (touchedItem_ && touchedItem_->getData()) {
        touchedItem_->selected();
        CommonController::getInstance()->onMapPointPressed(touchedItem_->getData());
    }
    return true;
}

void MapLayer::onTouchMoved(Touch* touch, Event*) {
    if (touchedItem_ && touchedItem_->getData())
        touchedItem_->unselected();
    const float startX = touch->getStartLocation().x;
    const float nowX = touch->getLocation().x;
    // A finger moving left goes forward: from x 200 to 190 is a forward drag of 10, enough to end
    // the tap but short of a slide.
    const bool forward = startX > nowX;
    // A finger that has travelled is no longer a tap, also where the pages cannot follow it
    // (past the first or last page, during a slide).
    if (std::fabs(startX - nowX) >= kTapDistance)
        touchMoved_ = true;
    if (isMoving_ != 0 || !touchArmed_ || isLimitedPage(forward, currentPage_))
        return;
    if (!pagePrepared_)
        prepareToMoveItems(forward);
    if (std::fabs(startX - nowX) >= kSlideDistance) {
        moveItems(forward);
    } else {
        // The pages follow the finger.
        const Vec2 delta(touch->getDelta().x, 0);
        for (const auto& layer : pageLayers_)
            layer->runAction(MoveBy::create(kFollowDuration, delta));
    }
    // Set even for a move below the tap distance, which is why onTouchEnded also compares the
    // final distance.
    touchMoved_ = true;
}

void MapLayer::onTouchEnded(Touch* touch, Event*) {
    // Taken out first so that touchedItem_ is cleared on each path. The local reference also keeps
    // the button alive through activate and unselected.
    RefPtr<MapPointMenuItem> item = std::move(touchedItem_);
    // A slide during this touch has disarmed it, so lifting the finger starts no level.
    if (!touchArmed_)
        return;
    const float startX = touch->getStartLocation().x;
    const float nowX = touch->getLocation().x;
    const float d = std::fabs(startX - nowX);
    if (d >= kSlideDistance)
        moveItems(startX > nowX);
    else if (touchMoved_ && startX != nowX)
        moveBackItems(startX - nowX);
    // What counts is where the finger ends: dragged from x 200 to 210 and lifted at 201, it still
    // activates the button while the pages slide back.
    if ((!touchMoved_ || d < kTapDistance) && item && item->getData()) {
        item->activate();
        item->unselected();
    }
}

void MapLayer::onTouchCancelled(Touch*, Event*) {
    // A touch taken away (the window lost focus) lets go of the button it pressed, unactivated.
    if (RefPtr<MapPointMenuItem> item = std::move(touchedItem_); item && item->getData())
        item->unselected();
    // Further moves of this touch can then no longer drag or slide the pages.
    touchArmed_ = false;
}
