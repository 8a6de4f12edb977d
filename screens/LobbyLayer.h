#pragma once

#include "engine/scene/MenuItemImage.h"
#include "engine/scene/Scene.h"
#include "widgets/CommonLayer.h"

// The title screen: the logo and four buttons (play, leaderboard, settings, rate, the last one
// wiggling every three seconds). The level map's hub derives from it to keep the same buttons.
class LobbyLayer : public CommonLayer {
public:
    // Button tags, also the dispatch keys of lobbyMenuItemCallback.
    static constexpr int kTagLeaderboard = 1;
    static constexpr int kTagPlay = 2;
    static constexpr int kTagSetting = 3;
    static constexpr int kTagRate = 5;
    // The settings popup's z-order in the scene.
    static constexpr int kSettingPopupZ = 1000;

    [[nodiscard]] static engine::RefPtr<engine::Scene> createScene();
    [[nodiscard]] static engine::RefPtr<engine::Scene> scene() { return createScene(); }
    [[nodiscard]] static engine::RefPtr<LobbyLayer> create();
    using CommonLayer::init;
    bool init() override;

    void addSprites() override;
    void addMenuItems() override;
    void addActions() override;
    void onEnter() override;
    void onExit() override;

    void lobbyMenuItemCallback(engine::Ref* sender);

    engine::MenuItemImage* getLeaderboardButton() const { return leaderboardButton_; }
    engine::MenuItemImage* getPlayButton() const { return playButton_; }
    engine::MenuItemImage* getSettingButton() const { return settingButton_; }
    engine::MenuItemImage* getRateButton() const { return rateButton_; }

protected:
    LobbyLayer() = default;
    // The game service's leaderboard where there is one, else the player's own record.
    void showLeaderboard();
    // A popup over this screen, as high as the settings popup.
    void addPopup(engine::RefPtr<engine::Node> popup);

    // Non-owning: children of the screen's menu.
    engine::MenuItemImage* leaderboardButton_ = nullptr;
    engine::MenuItemImage* playButton_ = nullptr;
    engine::MenuItemImage* settingButton_ = nullptr;
    engine::MenuItemImage* rateButton_ = nullptr;
};
