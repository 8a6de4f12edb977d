/*
 * Builds a popup whose four controls all report to one callback, which tells them apart by tag.
 * SoundManager holds the lasting state: the switches are set from it when they are built and write
 * back to it when pressed. Help and close end in the same exit call, while a switch leaves the
 * popup open.
 */
#include "screens/SettingPopup.h"

#include "engine/scene/Menu.h"
#include "engine/scene/VisibleRect.h"
#include "screens/Defines.h"
#include "screens/GameParams.h"
#include "screens/HelpPopup.h"
#include "services/GoogleAnalyticsHelper.h"
#include "services/SoundManager.h"

using namespace engine;

RefPtr<SettingPopup> SettingPopup::create(const std::string& title, const std::string& text,
                                          const std::string& extra) {
    RefPtr<SettingPopup> popup(new SettingPopup);
    // A failed init gives the caller a null pointer, never a half-built popup.
    if (!popup->init(title, text, extra))
        return nullptr;
    return popup;
}

bool SettingPopup::init(const std::string&, const std::string&, const std::string&) {
    if (!PopupLayer::init(Defines::id.commonPopup, "", "", Vec2::ZERO))
        return false;
    setBackgroundPosition(Vec2(getContentSize().width / 2, VisibleRect::size().height / 2));
    return true;
}

void SettingPopup::addMenuItems() {
    PopupLayer::addMenuItems();
    const Id& id = Defines::id;
    GameParams* params = GameParams::getInstance();
    Menu* menu = getPopupMenu();
    // Captures the popup by raw pointer, so no item may call it once the popup is gone.
    auto callback = [this](Ref* sender) { settingMenuItemCallback(sender); };

    RefPtr<MenuItemImage> close =
        MenuItemImage::create(id.settingCloseNormal, id.settingCloseActive, callback);
    close->setPosition(params->getSettingClosePos());
    close->setTag(kTagClose);
    menu->addChild(close, 1);
    // Only a plain pointer is kept; the menu's reference keeps the button alive once the local one
    // ends.
    closeButton_ = close.get();

    RefPtr<MenuItemImage> help = MenuItemImage::create(id.settingHelpNormal, id.settingHelpActive, callback);
    help->setPosition(params->getSettingHelpPos());
    help->setTag(kTagHelp);
    menu->addChild(help, 5);
    helpButton_ = help.get();

    auto makeSwitch = [&](const std::string& offNormal, const std::string& offActive,
                          const std::string& onNormal, const std::string& onActive, const Vec2& position,
                          int z, int tag) {
        // The order of the pictures is the rule the other code relies on: index 0 is off and index
        // 1 is on, so the selected index reads as a boolean.
        RefPtr<MenuItemToggle> toggle = MenuItemToggle::createWithCallback(
            callback,
            {MenuItemImage::create(offNormal, offActive), MenuItemImage::create(onNormal, onActive)});
        toggle->setPosition(position);
        toggle->setTag(tag);
        menu->addChild(toggle, z);
        return toggle.get();
    };
    musicSwitch_ = makeSwitch(id.settingMusicOffNormal, id.settingMusicOffActive, id.settingMusicNormal,
                              id.settingMusicActive, params->getSettingMusicPos(), 4, kTagMusic);
    soundSwitch_ = makeSwitch(id.settingSoundOffNormal, id.settingSoundOffActive, id.settingSoundNormal,
                              id.settingSoundActive, params->getSettingSoundPos(), 3, kTagSound);
    SoundManager* sound = SoundManager::getInstance();
    musicSwitch_->setSelectedIndex(sound->isMusicOn() ? 1 : 0);
    soundSwitch_->setSelectedIndex(sound->isSoundOn() ? 1 : 0);
}

void SettingPopup::addSprites() {
    PopupLayer::addSprites();
    RefPtr<Sprite> header = Sprite::create(Defines::id.settingHeader);
    header->setPosition(GameParams::getInstance()->getSettingHeaderPos());
    // A child of the picture, not of the popup, so its position is in the picture's coordinates
    // and it moves along with it.
    getBackgroundSprite()->addChild(header, 2);
    header_ = header.get();
}

void SettingPopup::settingMenuItemCallback(Ref* sender) {
    SoundManager* sound = SoundManager::getInstance();
    // The click is requested before any switch is applied, so the old sound setting still holds at
    // that moment.
    sound->playSound(SoundManager::kSoundClick);
    auto* node = dynamic_cast<Node*>(sender);
    auto event = [](const char* action) {
        com::noxa::plugin::GoogleAnalyticsHelper::getInstance()->sendEvent("Game Event", action,
                                                                           "button click", 0);
    };
    // A sender that is no Node gets INVALID_TAG, which avoids reading a tag through a null
    // pointer.
    switch (node ? node->getTag() : Node::INVALID_TAG) {
        case kTagHelp:
            // Help becomes a sibling of this popup, because this one is about to leave. It has to
            // be added before the exit call, while getParent() can still answer.
            if (Node* parent = getParent())
                parent->addChild(HelpPopup::create());
            event("Help");
            exitMenuItemCallback(sender);
            break;
        case kTagSound:
            // Reads the index as the new state, so the toggle must have moved on before it calls
            // back: index 1 here turns the sound on.
            sound->setSoundOn(soundSwitch_->getSelectedIndex() != 0);
            event("Sound On/Off");
            break;
        case kTagMusic:
            sound->setMusicOn(musicSwitch_->getSelectedIndex() != 0, SoundManager::kMusicGame, true);
            event("Music On/Off");
            break;
        case kTagClose:
            exitMenuItemCallback(sender);
            break;
        default:
            break;
    }
}
