/*
 * Builds, opens and closes a layer that subclasses fill in through virtual methods. init creates
 * the picture, the menu and the touch listener; entering the scene starts the opening animation,
 * and addActions runs when that ends. The exit button and a tap outside the picture both lead to
 * hide, which tells the delegate at once and removes the layer after the closing animation. The
 * scene tree owns the nodes, and the raw pointers kept here are good only while the nodes stay in
 * it.
 */
#include "screens/PopupLayer.h"

#include <utility>

#include "core/CommonController.h"
#include "engine/actions/Actions.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/Touch.h"
#include "engine/scene/Director.h"
#include "screens/Defines.h"
#include "services/GoogleAnalyticsHelper.h"
#include "services/SoundManager.h"
#include "storage/MapManager.h"
#include "widgets/TextUtil.h"

using engine::RefPtr;
using engine::Vec2;

bool PopupLayer::init(const std::string& backgroundPath, const std::string& exitNormalPath,
                      const std::string& exitPressedPath, const Vec2& exitPosition) {
    if (!engine::Layer::init())
        return false;
    setPosition(Vec2::ZERO);
    backgroundPath_ = backgroundPath;
    exitNormalPath_ = exitNormalPath;
    exitPressedPath_ = exitPressedPath;
    exitButtonPosition_ = exitPosition;

    // The order matters: the menu is attached to the background sprite, addButton needs the menu
    // and addLabel needs the sprite. These calls reach the subclass's overrides, so whatever those
    // read must be set before the subclass calls this init.
    setBackground();
    addMenuItems();
    addSprites();
    addLabels();
    addProgressBars();
    addTables();
    initTouch();
    return true;
}

void PopupLayer::setBackground() {
    engine::Director* director = engine::Director::getInstance();
    const engine::Size window = director->getWinSizeInPixels();
    RefPtr<engine::Sprite> backdrop = engine::Sprite::create();
    backdrop->setTextureRect(engine::Rect(0, 0, window.width, window.height));
    backdrop->setColor(engine::Color3B(0, 0, 0));
    backdrop->setOpacity(150);
    backdrop->setTag(kBackdropTag);
    backdrop->setPosition(Vec2::ZERO);
    // The backdrop is centred on the layer's origin, so at its plain size it would cover only half
    // the window each way. Doubled, a width of 800 reaches from -800 to 800 and covers the visible
    // 0 to 800.
    backdrop->setScale(2);
    addChild(backdrop);

    RefPtr<engine::Sprite> background =
        backgroundPath_.empty() ? engine::Sprite::create() : engine::Sprite::create(backgroundPath_);
    // The opening and closing animations act on this sprite alone, so the backdrop appears at full
    // strength at once and keeps its dimming until the whole layer is removed.
    addChild(background);
    backgroundSprite_ = background.get();
}

void PopupLayer::addMenuItems() {
    RefPtr<engine::Menu> menu = engine::Menu::create();
    menu->setAnchorPoint(Vec2::ZERO);
    menu->setPosition(Vec2::ZERO);
    popupMenu_ = menu.get();
    if (!exitNormalPath_.empty()) {
        if (exitPressedPath_.empty())
            exitPressedPath_ = exitNormalPath_;
        RefPtr<engine::MenuItemImage> exit = engine::MenuItemImage::create(
            exitNormalPath_, exitPressedPath_, [this](engine::Ref* sender) { exitMenuItemCallback(sender); });
        exit->setPosition(exitButtonPosition_);
        // The high order keeps the exit button above the other buttons of the menu, which
        // subclasses add with small orders such as 1 to 3.
        menu->addChild(exit, 1000);
        exitButton_ = exit.get();
    }
    backgroundSprite_->addChild(menu);
}

engine::MenuItemImage* PopupLayer::addButton(const std::string& normal, const std::string& pressed,
                                             const std::string& disabled, const Vec2& position, int zOrder,
                                             int tag, const engine::MenuItem::Callback& callback) {
    RefPtr<engine::MenuItemImage> button = engine::MenuItemImage::create(normal, pressed, disabled, callback);
    button->setPosition(position);
    button->setTag(tag);
    popupMenu_->addChild(button, zOrder);
    // The menu holds the reference once the local RefPtr is gone, so the returned pointer is good
    // as long as the button stays in the menu. The menu must already exist, so a subclass calls
    // this only after PopupLayer::addMenuItems.
    return button.get();
}

engine::Label* PopupLayer::addLabel(const std::string& text, float fontSize, const engine::Color3B& colour,
                                    const Vec2& position, int zOrder) {
    RefPtr<engine::Label> label = engine::Label::createWithTTF(text, Defines::id.font, fontSize);
    label->setColor(colour);
    label->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    label->setPosition(position);
    backgroundSprite_->addChild(label, zOrder);
    return label.get();
}

std::string PopupLayer::bestScoreText() {
    const MapPoint* level = MapManager::getInstance()->getSelected();
    // With no level selected the score shown is 0.
    return TextUtil::formatWithCommas<int>(level != nullptr ? level->getScores() : 0);
}

void PopupLayer::holdButtonsForAFrame() {
    popupMenu_->holdForAFrame();
}

int PopupLayer::pressedTag(engine::Ref* sender) {
    SoundManager::getInstance()->playSound(SoundManager::kSoundClick);
    auto* item = dynamic_cast<engine::Node*>(sender);
    // A null sender gives -1 too, since dynamic_cast of a null pointer yields null. PausePopup's
    // switch has no case for -1, so such a press does nothing beyond the click sound.
    return item != nullptr ? item->getTag() : -1;
}

void PopupLayer::replaySelected() {
    holdButtonsForAFrame();
    CommonController::getInstance()->onReplaySelected();
    com::noxa::plugin::GoogleAnalyticsHelper::getInstance()->sendEvent("Game Event", "Replay", "button click",
                                                                       0);
}

void PopupLayer::menuSelected() {
    holdButtonsForAFrame();
    CommonController::getInstance()->onMenuSelected();
    com::noxa::plugin::GoogleAnalyticsHelper::getInstance()->sendEvent("Game Event", "Menu Button",
                                                                       "button click", 0);
}

void PopupLayer::initTouch() {
    touchListener_ = engine::EventListenerTouchOneByOne::create();
    touchListener_->setSwallowTouches(true);
    // The lambdas call virtual methods, so an override such as PausePopup::onTouchBegan takes
    // effect. They capture a bare this, so the listener must not be called after the popup is
    // gone.
    touchListener_->onTouchBegan = [this](engine::Touch* t, engine::Event* e) { return onTouchBegan(t, e); };
    touchListener_->onTouchMoved = [this](engine::Touch* t, engine::Event* e) { onTouchMoved(t, e); };
    touchListener_->onTouchEnded = [this](engine::Touch* t, engine::Event* e) { onTouchEnded(t, e); };
    touchListener_->onTouchCancelled = [this](engine::Touch* t, engine::Event* e) { onTouchCancelled(t, e); };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
        touchListener_, this);
}

void PopupLayer::onEnter() {
    engine::Layer::onEnter();
    show(1.0f);
    // The exchange empties the name as it is sent, so a popup that enters the scene a second time
    // does not report another view.
    if (!screenView_.empty())
        com::noxa::plugin::GoogleAnalyticsHelper::getInstance()->sendScreenView(
            std::exchange(screenView_, ""));
}

void PopupLayer::onExit() {
    engine::Layer::onExit();
}

void PopupLayer::show(float scale) {
    backgroundSprite_->setScale(kClosedScale);
    backgroundSprite_->setOpacity(150);
    backgroundSprite_->runAction(
        engine::Sequence::create(engine::Spawn::create(engine::ScaleTo::create(kAnimationSeconds, scale),
                                                       engine::FadeIn::create(kAnimationSeconds)),
                                 engine::CallFunc::create([this] { onActionShowFinished(); })));
}

void PopupLayer::onActionShowFinished() {
    addActions();
}

void PopupLayer::hide() {
    // A second tap outside while the popup closes must not close it (or tell the delegate) twice.
    if (hiding_)
        return;
    hiding_ = true;
    // This drops an opening animation still under way, together with its final callback: a popup
    // closed within its first 0.1 s does not start addActions, and the two animations do not fight
    // over scale and opacity.
    backgroundSprite_->stopAllActions();
    backgroundSprite_->runAction(engine::Sequence::create(
        engine::Spawn::create(engine::ScaleTo::create(kAnimationSeconds, kClosedScale),
                              engine::FadeOut::create(kAnimationSeconds)),
        engine::CallFunc::create([this] {
            // The parent may hold the last reference; keep this alive until the call returns.
            RefPtr<PopupLayer> keep(this);
            removeFromParentAndCleanup(true);
        })));
    // At this point the popup is still in the scene but isHiding() is already true, so code that
    // looks for open popups, as RunningScreen::topPopup does, skips it.
    if (delegate_ != nullptr)
        delegate_->onPopupHide(this);
}

void PopupLayer::exitMenuItemCallback(engine::Ref*) {
    hide();
}

void PopupLayer::setBackgroundPosition(const Vec2& position) {
    backgroundSprite_->setPosition(position);
}

bool PopupLayer::onTouchBegan(engine::Touch* touch, engine::Event*) {
    // The tap is converted to the sprite's own coordinates, so the test holds at any scale or
    // position. The offset is where the drawn picture starts inside the sprite: with an offset of
    // (10, 6) and a picture of 300 by 200, x from 10 to 310 and y from 6 to 206 count as inside,
    // and a tap at (5, 100) closes the popup.
    const Vec2 p = backgroundSprite_->convertToNodeSpace(touch->getLocation());
    const Vec2 offset = backgroundSprite_->getOffsetPosition();
    const engine::Rect& texture = backgroundSprite_->getTextureRect();
    const engine::Rect picture(offset.x, offset.y, texture.size.width, texture.size.height);
    if (!picture.containsPoint(p))
        hide();
    return true;
}

void PopupLayer::onTouchMoved(engine::Touch* touch, engine::Event* event) {
    engine::Layer::onTouchMoved(touch, event);
}

void PopupLayer::onTouchEnded(engine::Touch* touch, engine::Event* event) {
    engine::Layer::onTouchEnded(touch, event);
}

void PopupLayer::onTouchCancelled(engine::Touch* touch, engine::Event* event) {
    engine::Layer::onTouchCancelled(touch, event);
}

void PopupLayer::removeFromParentAndCleanup(bool) {
    engine::Layer::removeFromParentAndCleanup(true);
}
