/*
 * Builds the lobby screen: a logo, four menu buttons, a wiggle on the rate button, and music that
 * plays while the layer is on stage. The buttons share one callback, which tells them apart by
 * tag, performs the action, then reports it to analytics and plays a click. Popups are attached to
 * the layer's parent, so they need the layer to be in a scene, as createScene arranges.
 * addMenuItems has to run before addActions, which uses the rate button it creates.
 */
#include "screens/LobbyLayer.h"

#include "BuildSettings.h"
#include "core/CommonController.h"
#include "core/GameManager.h"
#include "engine/actions/Actions.h"
#include "engine/scene/VisibleRect.h"
#include "screens/Defines.h"
#include "screens/GameParams.h"
#include "screens/ParentalGatePopup.h"
#include "screens/RecordPopup.h"
#include "screens/SettingPopup.h"
#include "services/GoogleAnalyticsHelper.h"
#include "services/HostBridge.h"
#include "services/PlayServicesUtil.h"
#include "services/SoundManager.h"

using namespace engine;
using com::noxa::plugin::GoogleAnalyticsHelper;
using com::noxa::plugin::PlayServicesUtil;

RefPtr<Scene> LobbyLayer::createScene() {
    RefPtr<Scene> scene = Scene::create();
    // If the layer cannot be built, the scene is still returned, but empty.
    if (RefPtr<LobbyLayer> layer = create())
        scene->addChild(layer);
    return scene;
}

RefPtr<LobbyLayer> LobbyLayer::create() {
    RefPtr<LobbyLayer> layer(new LobbyLayer);
    if (!layer->init())
        return nullptr;
    return layer;
}

bool LobbyLayer::init() {
    if (!CommonLayer::init(Defines::id.lobbyBackground))
        return false;
    GameManager::getInstance()->setGameScene(GameScene::LOBBY);
    GoogleAnalyticsHelper::getInstance()->sendScreenView("Lobby Layer");
    return true;
}

void LobbyLayer::addSprites() {
    RefPtr<Sprite> logo = Sprite::create(Defines::id.logo);
    // The offset follows the logo's height: a logo 100 units high is positioned 65 units below the
    // visible top.
    logo->setPosition(VisibleRect::top() - Vec2(0, logo->getContentSize().height * 0.65f));
    addChild(logo);
}

void LobbyLayer::addMenuItems() {
    const Id& id = Defines::id;
    GameParams* params = GameParams::getInstance();
    auto callback = [this](Ref* sender) { lobbyMenuItemCallback(sender); };
    auto add = [&](const std::string& normal, const std::string& pressed, const Vec2& position, int z,
                   int tag) {
        RefPtr<MenuItemImage> button = MenuItemImage::create(normal, pressed, callback);
        button->setPosition(position);
        button->setTag(tag);
        getMenu()->addChild(button, z);
        // The menu keeps the button as its child, so this plain pointer outlives the local
        // reference.
        return button.get();
    };
    leaderboardButton_ = add(id.lobbyLeaderboardNormal, id.lobbyLeaderboardActive,
                             params->getLobbyLeaderboardPos(), 4, kTagLeaderboard);
    // A quarter of the visible centre's x below the centre: 40 units on a 320-wide design.
    Vec2 centre = VisibleRect::center();
    playButton_ =
        add(id.lobbyPlaynowNormal, id.lobbyPlaynowActive, centre - Vec2(0, centre.x / 4), 1, kTagPlay);
    // Play reports twice: onPlayPressed comes from this separate pressed callback, and
    // onPlaySelected from the shared callback when the item is activated.
    playButton_->setPressedCallback([](Ref*) { CommonController::getInstance()->onPlayPressed(); });
    settingButton_ =
        add(id.lobbySettingNormal, id.lobbySettingActive, params->getLobbySettingPos(), 2, kTagSetting);
    rateButton_ = add(id.lobbyRateNormal, id.lobbyRateActive, params->getLobbyRatePos(), 3, kTagRate);
}

void LobbyLayer::addActions() {
    // A wiggle every three seconds that ends where it started, turned 20 times a second: a few
    // degrees a step look the same, and a third of the frames are drawn.
    rateButton_->runAction(Stepped::create(
        RepeatForever::create(Sequence::create(RotateBy::create(0.25f, -10), RotateBy::create(0.25f, 10),
                                               RotateBy::create(0.25f, 15), RotateBy::create(0.25f, -15),
                                               DelayTime::create(2))),
        20));
}

void LobbyLayer::onEnter() {
    CommonLayer::onEnter();
    SoundManager::getInstance()->playBackgroundMusic(SoundManager::kMusicLobby);
}

void LobbyLayer::onExit() {
    // Mirrors onEnter: the music stops before the base class leaves the stage, as it started after
    // the base class had entered.
    SoundManager::getInstance()->stopBackgroundMusic();
    CommonLayer::onExit();
}

void LobbyLayer::lobbyMenuItemCallback(Ref* sender) {
    getMenu()->holdForAFrame();
    // A null sender, or one that is not a node, yields INVALID_TAG here and is never dereferenced.
    auto* node = dynamic_cast<Node*>(sender);
    int tag = node ? node->getTag() : Node::INVALID_TAG;
    const char* action = nullptr;
    switch (tag) {
        case kTagLeaderboard:
            showLeaderboard();
            action = "Leaderboard";
            break;
        case kTagPlay:
            CommonController::getInstance()->onPlaySelected();
            action = "Play";
            break;
        case kTagSetting:
            addPopup(SettingPopup::create("", "", ""));
            action = "Setting";
            break;
        case kTagRate:
            // The store page leaves the game: a grown-up lets it open.
            addPopup(ParentalGatePopup::create([] { HostBridge::getInstance()->goRateApp(); }));
            // The event records the tap on the button, whether or not the gate is passed
            // afterwards.
            action = "Rate App";
            break;
        default:
            break;
    }
    // An unknown tag leaves action null, so no event is sent, though the click still sounds.
    if (action)
        GoogleAnalyticsHelper::getInstance()->sendEvent("Game Event", action, "button click", 0);
    SoundManager::getInstance()->playSound(SoundManager::kSoundClick);
}

// Without Play services the button still has a result: the game's own record popup opens in place
// of the online leaderboard.
void LobbyLayer::showLeaderboard() {
    if (PlayServicesUtil::isAvailable())
        PlayServicesUtil::showLeaderboard(build::kLeaderboardId);
    else
        addPopup(RecordPopup::create());
}

// The popup becomes a sibling of this layer, ordered against it by kSettingPopupZ. When the layer
// has no parent, or the popup's create returned null, nothing is added.
void LobbyLayer::addPopup(RefPtr<Node> popup) {
    if (Node* parent = getParent(); parent != nullptr && popup)
        parent->addChild(popup, kSettingPopupZ);
}
