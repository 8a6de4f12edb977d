#pragma once

#include <string>

#include "engine/input/EventListenerTouchOneByOne.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/Sprite.h"
#include "screens/PopupDelegate.h"

// A layer laid over the running screen: a dimmed full-screen backdrop, a background picture that
// scales in when the popup enters the scene, a menu of buttons on that picture, and a touch
// listener that keeps every touch from the screen beneath. init builds it in a fixed order:
// setBackground, addMenuItems, addSprites, addLabels, addProgressBars, addTables, initTouch; the
// subclass's animations (addActions) start once the popup has opened.
class PopupLayer : public engine::Layer {
public:
    static constexpr int kBackdropTag = 12345;
    static constexpr float kAnimationSeconds = 0.1f;
    static constexpr float kClosedScale = 0.75f;

    bool init() override { return init("", "", "", engine::Vec2::ZERO); }
    // backgroundPath empty: an empty background sprite; exitNormalPath empty: no exit button (an
    // empty pressed path shows the normal picture).
    virtual bool init(const std::string& backgroundPath, const std::string& exitNormalPath,
                      const std::string& exitPressedPath, const engine::Vec2& exitPosition);
    virtual PopupDelegate* getDelegate() const { return delegate_; }
    // Not owned; null for none.
    virtual void setDelegate(PopupDelegate* delegate) { delegate_ = delegate; }
    // Holds the popup's buttons; a child of the background sprite, so positions are on the picture.
    virtual engine::Menu* getPopupMenu() const { return popupMenu_; }
    virtual engine::Sprite* getBackgroundSprite() const { return backgroundSprite_; }
    // A single-touch listener that swallows touches, with this popup's scene-graph priority.
    virtual void initTouch();
    virtual void addSprites() {}
    virtual void addLabels() {}
    virtual void addTables() {}
    // The popup menu, with the exit button when there is one.
    virtual void addMenuItems();
    virtual void addProgressBars() {}
    virtual void addActions() {}
    // The appear animation has ended: starts addActions.
    virtual void onActionShowFinished();
    // Appear: the picture grows from 0.75 to scale and fades in over 0.1 s.
    virtual void show(float scale);
    // Disappear: the picture shrinks to 0.75 and fades out over 0.1 s, then the popup removes
    // itself; the delegate hears of it at once. A popup hides only once.
    virtual void hide();
    virtual void exitMenuItemCallback(engine::Ref* sender);
    // The backdrop, then the background picture.
    virtual void setBackground();

    void setBackgroundPosition(const engine::Vec2& position);
    // The analytics screen view the popup reports when it is shown (entering a scene), not when
    // it is built: a popup built and dropped was never seen.
    void setScreenView(const std::string& name) { screenView_ = name; }
    bool isHiding() const { return hiding_; }

    void onEnter() override;
    void onExit() override;
    // A tap outside the picture closes the popup; every touch is claimed.
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void onTouchCancelled(engine::Touch* touch, engine::Event* event) override;
    // Always with clean-up, so no action or listener of a removed popup lives on.
    void removeFromParentAndCleanup(bool cleanup) override;

protected:
    PopupLayer() = default;
    // A button of the popup menu; an empty disabled path shows the normal picture when disabled.
    engine::MenuItemImage* addButton(const std::string& normal, const std::string& pressed,
                                     const std::string& disabled, const engine::Vec2& position, int zOrder,
                                     int tag, const engine::MenuItem::Callback& callback);
    // A label of the labels' font on the background picture, centred on position.
    engine::Label* addLabel(const std::string& text, float fontSize, const engine::Color3B& colour,
                            const engine::Vec2& position, int zOrder);
    // The selected level's best score with thousands separators.
    static std::string bestScoreText();
    // After a press that asks the flow for a new scene: no second press until the next frame.
    void holdButtonsForAFrame();
    // A button press: plays the click and gives the pressed item's tag, or -1 when the sender is no
    // node.
    static int pressedTag(engine::Ref* sender);
    // The flow buttons the game-end and pause popups share: each holds the buttons for a frame,
    // tells the screen flow and sends its analytics event.
    void replaySelected();
    void menuSelected();

    PopupDelegate* delegate_ = nullptr;           // non-owning
    engine::Menu* popupMenu_ = nullptr;           // non-owning: a child of the background sprite
    engine::Sprite* backgroundSprite_ = nullptr;  // non-owning: a child
    std::string backgroundPath_;
    std::string exitNormalPath_;
    std::string exitPressedPath_;
    engine::MenuItemImage* exitButton_ = nullptr;  // non-owning: a child of the popup menu
    engine::Vec2 exitButtonPosition_;
    engine::RefPtr<engine::EventListenerTouchOneByOne> touchListener_;
    bool hiding_ = false;
    std::string screenView_;  // empty once reported
};
