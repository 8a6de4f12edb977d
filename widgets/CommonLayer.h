#pragma once

#include <string>

#include "engine/render/ImagePrefetcher.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Sprite.h"

// Base of the full screens and of the board view. init builds a screen in a fixed order of virtual
// steps (background name, addBackground, addSprites, addMenus, addMenuItems, addLabels,
// addProgressBars, addTables, addActions), then listens for the back key. The base steps do nothing
// but addBackground and addMenus.
class CommonLayer : public engine::Layer {
public:
    [[nodiscard]] static engine::RefPtr<CommonLayer> create();

    bool init() override { return init(""); }
    virtual bool init(const std::string& backgroundImage);
    // The back key (a phone's back button, Escape on the desktop); does nothing here.
    virtual void onBackPressed() {}

    // The screen's one menu (a child; null until addMenus runs).
    virtual engine::Menu* getMenu() const { return menu_; }
    virtual const std::string& getBackgroundImage() const { return backgroundImage_; }
    virtual void setBackgroundImage(const std::string& name) { backgroundImage_ = name; }
    // The background picture (a child), or null when there is none.
    virtual engine::Sprite* getBackGroundSprite() const { return backgroundSprite_; }
    virtual void setBackGroundSprite(engine::Sprite* sprite) { backgroundSprite_ = sprite; }

    virtual void addSprites() {}
    virtual void addLabels() {}
    virtual void addMenuItems() {}
    // An empty menu at (0, 0), z-order 99.
    virtual void addMenus();
    virtual void addProgressBars() {}
    virtual void addTables() {}
    virtual void addActions() {}
    // The background picture centred on the visible area and scaled up to cover its width (or,
    // when the width already fits, its height).
    virtual void addBackground();
    // The scale addBackground gives a picture of this size (design units) on a visible area.
    static float backgroundScale(const engine::Size& visible, const engine::Size& picture);
    // The screen pixels a background picture of a given pixel size is shown at on this frame, for
    // decoding it at that size ahead (the values it needs are taken now: it runs on a worker).
    static engine::ImagePrefetcher::ShownSize backgroundShownSize();
    // The rows of a background picture that lie on the screen (it is centred and may be taller):
    // the others are never drawn, so none is kept.
    static engine::ImagePrefetcher::SeenRows backgroundSeenRows();
    // The screen pixels of a picture drawn at its own size (a scale of 1): its design units times
    // the frame's pixels per unit, fewer than the file's where the content scale factor is larger.
    static engine::ImagePrefetcher::ShownSize ownSizeShown();

    // A listener that uses these claims every touch.
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onKeyPressed(engine::KeyCode key, engine::Event* event) override;
    void onKeyReleased(engine::KeyCode key, engine::Event* event) override;

protected:
    CommonLayer() = default;

    engine::Menu* menu_ = nullptr;  // non-owning: a child
    std::string backgroundImage_;
    engine::Sprite* backgroundSprite_ = nullptr;  // non-owning: a child
};
