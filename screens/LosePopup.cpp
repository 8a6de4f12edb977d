/*
 * Fills PopupLayer's frame for a lost level and passes its two buttons on to the base class's menu
 * and replay handlers. The add methods override the base's steps for sprites, labels and buttons,
 * and take positions and font sizes from GameParams. Both buttons share one callback, which tells
 * them apart by their tag.
 */
#include "screens/LosePopup.h"

#include "engine/scene/VisibleRect.h"
#include "screens/Defines.h"
#include "screens/GameParams.h"

using engine::RefPtr;
using engine::Vec2;

RefPtr<LosePopup> LosePopup::create(const std::string& a, const std::string& b, const std::string& c) {
    RefPtr<LosePopup> popup(new LosePopup);
    popup->init(a, b, c);
    return popup;
}

// The three texts are ignored and the base gets empty strings. The background is placed after the
// base init, in the middle of the popup's width and at half the visible height.
bool LosePopup::init(const std::string&, const std::string&, const std::string&) {
    if (!PopupLayer::init(Defines::id.commonPopup, "", "", Vec2::ZERO))
        return false;
    setBackgroundPosition(Vec2(getContentSize().width / 2, engine::VisibleRect::size().height / 2));
    setScreenView("Lose Popup");
    return true;
}

void LosePopup::addMenuItems() {
    PopupLayer::addMenuItems();
    const GameParams* params = GameParams::getInstance();
    auto callback = [this](engine::Ref* sender) { loseMenuItemCallback(sender); };
    menuButton_ = addButton(Defines::id.loseMenuNormal, Defines::id.loseMenuActive, "",
                            params->getLoseMenuPos(), 2, kMenuTag, callback);
    replayButton_ = addButton(Defines::id.loseReplayNormal, Defines::id.loseReplayActive, "",
                              params->getLoseReplayPos(), 5, kReplayTag, callback);
}

// Needs backgroundSprite_ to exist already: the header is its child, so the header's position is
// relative to that picture.
void LosePopup::addSprites() {
    RefPtr<engine::Sprite> header = engine::Sprite::create(Defines::id.loseHeader);
    header->setPosition(GameParams::getInstance()->getLoseHeaderPos());
    backgroundSprite_->addChild(header, 1);
    header_ = header.get();
}

void LosePopup::addLabels() {
    const GameParams* params = GameParams::getInstance();
    const float size = params->getFontSizes()[8];
    bestTitle_ = addLabel("BEST SCORE", size, engine::Color3B(96, 122, 63), params->getLoseBestTitlePos(), 3);
    bestValue_ =
        addLabel(bestScoreText(), size, engine::Color3B(207, 71, 41), params->getLoseBestValuePos(), 4);
}

bool LosePopup::onTouchBegan(engine::Touch*, engine::Event*) {
    return true;
}

// A sender with neither tag is ignored.
void LosePopup::loseMenuItemCallback(engine::Ref* sender) {
    switch (pressedTag(sender)) {
        case kMenuTag:
            menuSelected();
            break;
        case kReplayTag:
            replaySelected();
            break;
        default:
            break;
    }
}
