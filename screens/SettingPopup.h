#pragma once

#include <string>

#include "engine/scene/MenuItemImage.h"
#include "engine/scene/MenuItemToggle.h"
#include "engine/scene/Sprite.h"
#include "screens/PopupLayer.h"

// The settings popup of the lobby and the map hub: music and sound switches (stored by the sound
// service), a help button and a close button. A tap outside its picture closes it.
class SettingPopup : public PopupLayer {
public:
    static constexpr int kTagHelp = 1;
    static constexpr int kTagSound = 2;
    static constexpr int kTagMusic = 3;
    static constexpr int kTagClose = 4;

    // The three texts are not used.
    [[nodiscard]] static engine::RefPtr<SettingPopup> create(const std::string& title,
                                                             const std::string& text,
                                                             const std::string& extra);
    using PopupLayer::init;
    bool init(const std::string& title, const std::string& text, const std::string& extra);

    void addMenuItems() override;
    void addSprites() override;

    void settingMenuItemCallback(engine::Ref* sender);

    engine::Sprite* getHeader() const { return header_; }
    engine::MenuItemImage* getHelpButton() const { return helpButton_; }
    engine::MenuItemImage* getCloseButton() const { return closeButton_; }
    engine::MenuItemToggle* getMusicSwitch() const { return musicSwitch_; }
    engine::MenuItemToggle* getSoundSwitch() const { return soundSwitch_; }

protected:
    SettingPopup() = default;

    // Non-owning: children of the popup's picture or its menu.
    engine::Sprite* header_ = nullptr;
    engine::MenuItemImage* helpButton_ = nullptr;
    engine::MenuItemImage* closeButton_ = nullptr;
    engine::MenuItemToggle* musicSwitch_ = nullptr;
    engine::MenuItemToggle* soundSwitch_ = nullptr;
};
