/*
 * Puts two buttons, a header and the best score on the shared popup base, and uses the pressed
 * button's tag to choose between resume and replay. The base's init calls addSprites and addLabels
 * while it builds, after the background picture and the menu exist, which both methods rely on.
 * Resume restarts the game and closes the popup from here; replay is left to the base's
 * replaySelected, which does not hide the popup itself.
 */
#include "screens/PausePopup.h"

#include "core/MatrixController.h"
#include "engine/scene/VisibleRect.h"
#include "screens/Defines.h"
#include "screens/GameParams.h"
#include "services/GoogleAnalyticsHelper.h"

using engine::RefPtr;
using engine::Vec2;

RefPtr<PausePopup> PausePopup::create(const std::string& a, const std::string& b, const std::string& c) {
    RefPtr<PausePopup> popup(new PausePopup);
    popup->init(a, b, c);
    return popup;
}

bool PausePopup::init(const std::string&, const std::string&, const std::string&) {
    if (!PopupLayer::init(Defines::id.commonPopup, "", "", Vec2::ZERO))
        return false;
    setBackgroundPosition(Vec2(getContentSize().width / 2, engine::VisibleRect::size().height / 2));
    setScreenView("Pause Popup");
    return true;
}

void PausePopup::addSprites() {
    const GameParams* params = GameParams::getInstance();
    auto callback = [this](engine::Ref* sender) { pauseMenuItemCallback(sender); };
    resumeButton_ = addButton(Defines::id.pausePlayNormal, Defines::id.pausePlayActive, "",
                              params->getPauseResumePos(), 3, kResumeTag, callback);
    replayButton_ = addButton(Defines::id.pauseReplayNormal, Defines::id.pauseReplayActive, "",
                              params->getPauseReplayPos(), 2, kReplayTag, callback);

    RefPtr<engine::Sprite> header = engine::Sprite::create(Defines::id.pauseHeader);
    header->setPosition(params->getPauseHeaderPos());
    backgroundSprite_->addChild(header, 1);
    header_ = header.get();
}

void PausePopup::addLabels() {
    const GameParams* params = GameParams::getInstance();
    const float size = params->getFontSizes()[8];
    bestTitle_ =
        addLabel("Best Score", size, engine::Color3B(96, 122, 63), params->getPauseBestTitlePos(), 4);
    bestValue_ =
        addLabel(bestScoreText(), size, engine::Color3B(207, 71, 41), params->getPauseBestValuePos(), 5);
}

// Replaces the base's version, which would hide the popup on a tap outside the picture. Returning
// true still claims the touch, and since the base's listener swallows claimed touches, it does not
// reach the game beneath.
bool PausePopup::onTouchBegan(engine::Touch*, engine::Event*) {
    return true;
}

void PausePopup::pauseMenuItemCallback(engine::Ref* sender) {
    switch (pressedTag(sender)) {
        case kReplayTag:
            replaySelected();
            break;
        case kResumeTag:
            // The game runs again at the press; the popup only then closes.
            popupMenu_->setEnabled(false);
            // The menu is disabled first because the popup stays on screen for the closing
            // animation and this callback does not check isHiding(): a second press could
            // otherwise resume again or ask for a replay.
            MatrixController::getInstance()->doResume();
            exitMenuItemCallback(sender);
            com::noxa::plugin::GoogleAnalyticsHelper::getInstance()->sendEvent(
                "Game Event", "Play after Pause", "button click", 0);
            break;
        default:
            break;
    }
}
