#pragma once

#include <string>

#include "engine/scene/Label.h"
#include "screens/PopupLayer.h"

// The game is paused: shows the level's best score and offers resume (the popup closes) or a
// replay.
class PausePopup : public PopupLayer {
public:
    enum Tag { kReplayTag = 1, kResumeTag = 2 };

    // The texts are not used.
    [[nodiscard]] static engine::RefPtr<PausePopup> create(const std::string& a, const std::string& b,
                                                           const std::string& c);
    using PopupLayer::init;
    virtual bool init(const std::string& a, const std::string& b, const std::string& c);
    virtual void addMenus() {}

    // The buttons and the header (the menu itself is the base's).
    void addSprites() override;
    void addLabels() override;
    // Only claims the touch: a tap outside the picture does not close this popup.
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;

    void pauseMenuItemCallback(engine::Ref* sender);

    engine::Label* getBestValueLabel() const { return bestValue_; }

protected:
    PausePopup() = default;

    // Non-owning: nodes of the scene tree.
    engine::Label* bestTitle_ = nullptr;
    engine::Label* bestValue_ = nullptr;
    engine::Sprite* header_ = nullptr;
    engine::MenuItemImage* resumeButton_ = nullptr;
    engine::MenuItemImage* replayButton_ = nullptr;
};
