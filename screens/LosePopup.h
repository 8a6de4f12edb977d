#pragma once

#include <string>

#include "engine/scene/Label.h"
#include "screens/PopupLayer.h"

// The time ran out: shows the level's best score and offers the map or a replay.
class LosePopup : public PopupLayer {
public:
    enum Tag { kMenuTag = 1, kReplayTag = 2 };

    // The texts are not used.
    [[nodiscard]] static engine::RefPtr<LosePopup> create(const std::string& a, const std::string& b,
                                                          const std::string& c);
    using PopupLayer::init;
    virtual bool init(const std::string& a, const std::string& b, const std::string& c);
    virtual void addMenus() {}

    void addSprites() override;
    void addLabels() override;
    void addMenuItems() override;
    // Only claims the touch: a tap outside the picture does not close this popup.
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;

    void loseMenuItemCallback(engine::Ref* sender);

    engine::Label* getBestValueLabel() const { return bestValue_; }

protected:
    LosePopup() = default;

    // Non-owning: nodes of the scene tree.
    engine::Label* bestTitle_ = nullptr;
    engine::Label* bestValue_ = nullptr;
    engine::Sprite* header_ = nullptr;
    engine::MenuItemImage* menuButton_ = nullptr;
    engine::MenuItemImage* replayButton_ = nullptr;
};
