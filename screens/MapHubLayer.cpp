/*
 * Builds the map's header from the lobby's buttons and adds page dots and two boxes with the total
 * score and stars. The base init runs the overridden add methods; init then fits the created nodes
 * to the visible area and sets the game state. MapLayer::createScene places the dots afterwards,
 * and the map calls updateDots when its page changes.
 */
#include "screens/MapHubLayer.h"

#include <string>

#include "core/GameManager.h"
#include "engine/scene/Menu.h"
#include "engine/scene/VisibleRect.h"
#include "screens/Defines.h"
#include "screens/GameParams.h"
#include "screens/MapPointMenuItem.h"
#include "storage/MapManager.h"
#include "widgets/TextUtil.h"

using namespace engine;

RefPtr<MapHubLayer> MapHubLayer::create() {
    RefPtr<MapHubLayer> layer(new MapHubLayer);
    if (!layer->init())
        return nullptr;
    return layer;
}

// Calls CommonLayer::init directly, so LobbyLayer::init does not run for the hub.
bool MapHubLayer::init() {
    if (!CommonLayer::init(""))
        return false;
    // The pointer does not own the button, so it must be cleared once the menu has let go of it.
    if (playButton_) {
        playButton_->removeFromParent();
        playButton_ = nullptr;
    }
    // The boxes and totals keep their distance from the visible top.
    const float d = GameParams::getInstance()->getDesignSize().height - VisibleRect::top().y;
    // With a design height of 1000 and a visible top at 940, d is 60 and each of these nodes moves
    // down by 60. A node that was not created is skipped.
    for (Node* node : {static_cast<Node*>(scoreBox_), static_cast<Node*>(starBox_),
                       static_cast<Node*>(scoreLabel_), static_cast<Node*>(starLabel_)})
        if (node)
            node->setPositionY(node->getPositionY() - d);
    GameManager* game = GameManager::getInstance();
    game->setGameScene(GameScene::MAP);
    // Level buttons start a level only in the IDLE state, so building the hub is what lets them
    // react again.
    game->setState(GameState::IDLE);
    return true;
}

void MapHubLayer::addMenuItems() {
    LobbyLayer::addMenuItems();
    const Id& id = Defines::id;
    const int pages = MapManager::getInstance()->getMaxPage();
    for (int i = 0; i < pages; ++i) {
        // Each page gets a lit dot at z 10 over an unlit one at z 0. The unlit ones stay visible,
        // so changing the page only means showing or hiding lit dots.
        RefPtr<Sprite> dot = Sprite::create(id.mapHubDot);
        dot->setVisible(false);
        addChild(dot, 10);
        dots_.push_back(dot.get());
        RefPtr<Sprite> off = Sprite::create(id.mapHubDotDisable);
        addChild(off, 0);
        disabledDots_.push_back(off.get());
    }
    if (!dots_.empty())
        dots_.front()->setVisible(true);

    GameParams* params = GameParams::getInstance();
    auto callback = [this](Ref* sender) { mapHubCallback(sender); };
    RefPtr<MenuItemImage> score = MenuItemImage::create(id.mapHubScoreBg, id.mapHubScoreBg, callback);
    // Anchored at its left edge, while the star box is anchored at its right edge.
    score->setAnchorPoint(Vec2(0, 0.5f));
    score->setPosition(params->getHubScoreBgPos());
    getMenu()->addChild(score);
    scoreBox_ = score.get();
    RefPtr<MenuItemImage> star = MenuItemImage::create(id.mapHubStarBg, id.mapHubStarBg, callback);
    star->setAnchorPoint(Vec2(1, 0.5f));
    star->setPosition(params->getHubStarBgPos());
    getMenu()->addChild(star);
    starBox_ = star.get();
}

void MapHubLayer::addLabels() {
    LobbyLayer::addLabels();
    GameParams* params = GameParams::getInstance();
    MapManager* maps = MapManager::getInstance();
    const float size = params->getFontSizes()[0];
    RefPtr<Label> score =
        Label::createWithTTF(TextUtil::formatWithCommas<int>(maps->getTotalScore()), Defines::id.font, size);
    score->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    score->setPosition(params->getHubScorePos());
    addChild(score, kScoreLabelZ);
    scoreLabel_ = score.get();
    RefPtr<Label> stars = Label::createWithTTF(std::to_string(maps->getTotalStar()), Defines::id.font, size);
    stars->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    stars->setPosition(params->getHubStarPos());
    addChild(stars, kStarLabelZ);
    starLabel_ = stars.get();
}

void MapHubLayer::onEnter() {
    CommonLayer::onEnter();
}

void MapHubLayer::setDotsPosition(MapPointMenuItem* bottomItem) {
    if (dots_.empty() || !bottomItem || !leaderboardButton_)
        return;
    const float b = bottomItem->getBottomPos();
    const float t = leaderboardButton_->getPositionY() + leaderboardButton_->getContentSize().height / 2;
    const float y = (b + t) / 2;
    const float m = float(dots_.size());
    const float w = dots_.front()->getContentSize().width;
    // Dots stand 1.5 widths apart, so m of them span 1.5 * (m - 1) * w between the outer centres,
    // and the first lies half of that left of the middle. With m = 4 and w = 20 the offsets are
    // -45, -15, 15 and 45.
    const float x0 = GameParams::getInstance()->getHubDotsX() - (3 * m - 3) * w / 4;
    for (size_t i = 0; i < dots_.size(); ++i) {
        Vec2 p(x0 + float(i) * 1.5f * w, y);
        dots_[i]->setPosition(p);
        disabledDots_[i]->setPosition(p);
    }
}

// A page outside the dots leaves all of them unlit.
void MapHubLayer::updateDots(int page) {
    for (Sprite* dot : dots_)
        dot->setVisible(false);
    if (page >= 0 && size_t(page) < dots_.size())
        dots_[size_t(page)]->setVisible(true);
}

// Shared by the score and star boxes, so the sender does not matter.
void MapHubLayer::mapHubCallback(Ref*) {
    getMenu()->holdForAFrame();
    showLeaderboard();
}
