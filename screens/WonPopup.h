#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/scene/Label.h"
#include "screens/PopupLayer.h"

// The level is cleared: the stars earned appear one by one, the score and the time used count up,
// and the buttons lead to the map, a replay or the next level (disabled on the final level).
class WonPopup : public PopupLayer {
public:
    enum Tag { kMenuTag = 1, kNextTag = 2, kReplayTag = 3 };
    static constexpr float kRevealDelay = 0.15f;
    static constexpr float kStarSeconds = 0.38f;
    static constexpr float kCountSeconds = 0.75f;
    static constexpr float kStarDrop = 100;
    static constexpr float kStarStartScale = 9;
    // The turning light is a soft glow: its picture has a quarter of the pixels across that it is
    // shown at, and is drawn four times its size.
    static constexpr float kLightScale = 4;
    // Tiles left on the board when the popup's pictures start being read, on a worker.
    static constexpr int kPicturesAheadTiles = 10;

    // The pictures the popup shows.
    static const std::vector<std::string>& pictures();
    // Starts reading them on a worker (the level nears its end): each at the pixels it is shown at.
    static void prefetchPictures();
    // Lets go of them (the popup has closed): they are read again for the next won level.
    static void releasePictures();

    // The texts are not used.
    [[nodiscard]] static engine::RefPtr<WonPopup> create(const std::string& a, const std::string& b,
                                                         const std::string& c);
    using PopupLayer::init;
    virtual bool init(const std::string& a, const std::string& b, const std::string& c);
    virtual void addMenus() {}

    void addSprites() override;
    void addLabels() override;
    void addMenuItems() override;
    void addActions() override;
    // Only claims the touch: a tap outside the picture does not close this popup.
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onExit() override;

    void wonMenuItemCallback(engine::Ref* sender);

    engine::Label* getScoreValueLabel() const { return scoreValue_; }
    engine::Label* getTimeValueLabel() const { return timeValue_; }
    engine::Sprite* getFullStar(int i) const { return stars_.at(size_t(i)); }
    engine::Sprite* getLight() const { return light_; }
    engine::MenuItemImage* getNextButton() const { return nextButton_; }

protected:
    WonPopup() = default;
    // The sparkles over the whole visible width, on the popup itself.
    void addSmallStars();
    void revealStars();

    // Non-owning: nodes of the scene tree.
    engine::Label* scoreTitle_ = nullptr;
    engine::Label* scoreValue_ = nullptr;
    engine::Label* timeTitle_ = nullptr;
    engine::Label* timeValue_ = nullptr;
    engine::Sprite* header_ = nullptr;
    engine::Sprite* light_ = nullptr;
    std::array<engine::Sprite*, 3> stars_{};
    engine::MenuItemImage* menuButton_ = nullptr;
    engine::MenuItemImage* nextButton_ = nullptr;
    engine::MenuItemImage* replayButton_ = nullptr;
};
