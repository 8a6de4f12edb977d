#pragma once

#include <vector>

#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "screens/LobbyLayer.h"

class MapPointMenuItem;

// The level map's header: the lobby's leaderboard, settings and rate buttons (not its play
// button), the total score and stars of all levels in two boxes, and one dot per page with the
// current page's dot lit.
class MapHubLayer : public LobbyLayer {
public:
    static constexpr int kScoreLabelZ = 30000;
    static constexpr int kStarLabelZ = 40000;

    [[nodiscard]] static engine::RefPtr<MapHubLayer> create();
    bool init() override;

    // The lobby's sprites (its logo) stay out of the hub.
    void addSprites() override {}
    void addMenuItems() override;
    void addLabels() override;
    // Entering the hub starts no music (the map does); leaving it stops the music as the lobby does.
    void onEnter() override;

    // Places the dot row halfway between the bottom of the button grid (given by its bottom-right
    // button) and the top of the leaderboard button, centred on hubDotsX.
    void setDotsPosition(MapPointMenuItem* bottomItem);
    // Lights the dot of page.
    void updateDots(int page);
    void mapHubCallback(engine::Ref* sender);

    engine::Label* getScoreLabel() const { return scoreLabel_; }
    engine::Label* getStarLabel() const { return starLabel_; }
    engine::MenuItemImage* getScoreBox() const { return scoreBox_; }
    engine::MenuItemImage* getStarBox() const { return starBox_; }
    const std::vector<engine::Sprite*>& getDots() const { return dots_; }
    const std::vector<engine::Sprite*>& getDisabledDots() const { return disabledDots_; }

protected:
    MapHubLayer() = default;

    // Non-owning: children of the hub or of its menu.
    engine::Label* scoreLabel_ = nullptr;
    engine::Label* starLabel_ = nullptr;
    engine::MenuItemImage* scoreBox_ = nullptr;
    engine::MenuItemImage* starBox_ = nullptr;
    std::vector<engine::Sprite*> dots_;
    std::vector<engine::Sprite*> disabledDots_;
};
