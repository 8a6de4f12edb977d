/*
 * Builds a popup from the help picture, a close button in its own menu and a full background
 * behind them. init keeps a plain pointer to the button, which fittedScale measures with the
 * picture whenever show opens the popup.
 */
#include "screens/HelpPopup.h"

#include <algorithm>

#include "engine/scene/Menu.h"
#include "engine/scene/VisibleRect.h"
#include "screens/Defines.h"

using namespace engine;

RefPtr<HelpPopup> HelpPopup::create() {
    RefPtr<HelpPopup> popup(new HelpPopup);
    if (!popup->init())
        return nullptr;
    return popup;
}

bool HelpPopup::init() {
    const Id& id = Defines::id;
    if (!PopupLayer::init(id.helpContent, "", "", Vec2::ZERO))
        return false;
    RefPtr<MenuItemImage> close = MenuItemImage::create(
        id.helpCloseNormal, id.helpCloseActive, [this](Ref* sender) { exitMenuItemCallback(sender); });
    close->setAnchorPoint(Vec2(1, 1));
    close->setPosition(VisibleRect::rightTop() - Vec2(5, 5));
    RefPtr<Menu> menu = Menu::create();
    // At zero, the menu leaves the button's position, worked out in visible-screen coordinates,
    // unshifted.
    menu->setPosition(Vec2::ZERO);
    menu->addChild(close);
    addChild(menu);
    closeButton_ = close.get();

    setBackgroundPosition(VisibleRect::center());
    // The lobby background sits behind the dimmed backdrop, so the screen beneath is hidden.
    RefPtr<Sprite> background = Sprite::create(id.helpBackground);
    background->setPosition(VisibleRect::center());
    addChild(background, -1);
    return true;
}

float HelpPopup::fittedScale() const {
    Sprite* picture = getBackgroundSprite();
    Size size = picture ? picture->getContentSize() : Size();
    Size button = closeButton_ ? closeButton_->getContentSize() : Size();
    // A missing or empty picture would otherwise cause a division by zero below.
    if (size.width <= 0 || size.height <= 0)
        return 1;
    // Example: a 320 x 480 view with a 30 x 30 button leaves 305 x 400, so a 400 x 500 picture
    // gets min(0.7625, 0.8, 1) = 0.7625.
    float w = VisibleRect::right().x - button.width / 2;
    float h = VisibleRect::top().y - button.height * 8 / 3;
    return std::min({w / size.width, h / size.height, 1.f});
}

void HelpPopup::show(float) {
    PopupLayer::show(fittedScale());
}
