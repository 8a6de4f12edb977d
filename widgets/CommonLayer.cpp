/*
 * Assembles a layer by running its virtual building steps in turn, then routes released keys to
 * the back handler. It also works out how far a background picture is scaled. The size and row
 * functions made for the image prefetcher use that same calculation, so a picture decoded ahead
 * fits the way addBackground shows it.
 */
#include "widgets/CommonLayer.h"

#include <utility>

#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListenerKeyboard.h"
#include "engine/input/KeyCode.h"
#include "engine/scene/Director.h"
#include "engine/scene/VisibleRect.h"

using engine::RefPtr;

// init is called on the finished object, not from the constructor, where virtual steps would not
// reach a subclass.
RefPtr<CommonLayer> CommonLayer::create() {
    RefPtr<CommonLayer> layer(new CommonLayer);
    layer->init("");
    return layer;
}

bool CommonLayer::init(const std::string& backgroundImage) {
    engine::Layer::init();
    // Must come before addBackground, which reads the stored name.
    setBackgroundImage(backgroundImage);
    addBackground();
    addSprites();
    // Sets menu_, so addMenuItems has a menu to fill.
    addMenus();
    addMenuItems();
    addLabels();
    addProgressBars();
    addTables();
    addActions();

    // Hooked up after the building steps, so a key finds the layer complete. Only releases are
    // connected; onKeyPressed is not called from here.
    RefPtr<engine::EventListenerKeyboard> keys = engine::EventListenerKeyboard::create();
    keys->onKeyReleased = [this](engine::KeyCode key, engine::Event* event) { onKeyReleased(key, event); };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);
    return true;
}

void CommonLayer::addBackground() {
    if (backgroundImage_.empty())
        return;
    RefPtr<engine::Sprite> sprite = engine::Sprite::create(backgroundImage_);
    sprite->setPosition(engine::VisibleRect::center());
    addChild(sprite);
    backgroundSprite_ = sprite.get();

    sprite->setScale(backgroundScale(engine::VisibleRect::size(), sprite->getContentSize()));
}

// Never shrinks: a picture at least as large as the area both ways keeps 1. An 800 by 1000 area
// with a 400 by 600 picture gives 801 / 400 = 2.0025; the added unit carries the picture just past
// the edge.
float CommonLayer::backgroundScale(const engine::Size& visible, const engine::Size& picture) {
    // Width decides first; the other dimension is not looked at once it has.
    float scale = 1;
    if (picture.width <= 0 || picture.height <= 0)
        scale = 1;  // a missing picture: an empty sprite, nothing to scale
    else if (visible.width > picture.width)
        scale = (visible.width + 1) / picture.width;
    else if (visible.height > picture.height)
        scale = (visible.height + 1) / picture.height;
    return scale;
}

engine::ImagePrefetcher::ShownSize CommonLayer::backgroundShownSize() {
    engine::Director* d = engine::Director::getInstance();
    const engine::Size visible = engine::VisibleRect::size();
    const float factor = d->getContentScaleFactor(), frameScale = d->getFrameScale();
    // File pixels become design units, are scaled, then become screen pixels. With factor 2, frame
    // scale 0.5 and a 600 by 700 area, 1000 by 1500 pixels are 500 by 750 units, scaled by 1.202
    // to 300.5 by 450.75.
    return [visible, factor, frameScale](const engine::Size& pixels) {
        const engine::Size units(pixels.width / factor, pixels.height / factor);
        const float s = backgroundScale(visible, units) * frameScale;
        return engine::Size(units.width * s, units.height * s);
    };
}

engine::ImagePrefetcher::SeenRows CommonLayer::backgroundSeenRows() {
    const engine::Size visible = engine::VisibleRect::size();
    const float factor = engine::Director::getInstance()->getContentScaleFactor();
    return [visible, factor](const engine::Size& pixels) {
        const engine::Size units(pixels.width / factor, pixels.height / factor);
        const float shown = units.height * backgroundScale(visible, units);
        // The share cut off at the top, and equally at the bottom: 901.5 units shown on 700 hide
        // about 0.11 each, leaving rows 0.11 to 0.89. The frame scale would cancel out here. A
        // height of zero takes the 0 branch and is never divided by.
        const float hidden = shown > visible.height ? (shown - visible.height) / 2 / shown : 0.f;
        return std::make_pair(hidden, 1 - hidden);
    };
}

engine::ImagePrefetcher::ShownSize CommonLayer::ownSizeShown() {
    engine::Director* d = engine::Director::getInstance();
    const float perPixel = d->getFrameScale() / d->getContentScaleFactor();
    return [perPixel](const engine::Size& pixels) {
        return engine::Size(pixels.width * perPixel, pixels.height * perPixel);
    };
}

void CommonLayer::addMenus() {
    // With anchor and position at zero, items placed in the menu use the layer's own coordinates.
    RefPtr<engine::Menu> menu = engine::Menu::create();
    menu->setAnchorPoint(engine::Vec2::ZERO);
    menu->setPosition(engine::Vec2::ZERO);
    addChild(menu, 99);
    menu_ = menu.get();
}

bool CommonLayer::onTouchBegan(engine::Touch*, engine::Event*) {
    return true;
}

void CommonLayer::onKeyPressed(engine::KeyCode, engine::Event*) {}

// An override that doesn't call this one loses onBackPressed.
void CommonLayer::onKeyReleased(engine::KeyCode key, engine::Event*) {
    if (key == engine::KeyCode::BACK)
        onBackPressed();
}
