/*
 * Builds a moving test scene from textures drawn in code, so it needs no picture files. create
 * calls init, which first puts the textures into the cache under made-up names and then adds the
 * tiles, bar, button and touch marks that use those names; the order matters. After that the
 * actions run on their own, and control comes back through two callbacks: onButton for the menu
 * item, and the touch listener for taps the menu does not take. Text depends on a font being
 * found; the rest works without one.
 */
#include "app/DemoScene.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListenerTouchOneByOne.h"
#include "engine/input/Touch.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/VisibleRect.h"
#include "engine/system/FileUtils.h"
#include "engine/system/Log.h"

using namespace engine;

namespace app {

namespace {
constexpr const char* kTile = "demo/tile";
constexpr const char* kButton = "demo/button";
constexpr const char* kButtonPressed = "demo/button_pressed";
constexpr const char* kBar = "demo/bar";

// A rounded square in white (tinted by the sprites), with a darker rim.
RefPtr<Texture2D> makeTile(int w, int h, std::uint8_t shade, float radius) {
    std::vector<std::uint8_t> px(size_t(w) * size_t(h) * 4, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // How far the pixel lies outside the inner rectangle left by taking radius off each
            // side, 0 within it. With w 48 and radius 10, x 0 and x 47 both give 10 and x 20 gives
            // 0. At a corner pixel cx and cy are both 10, so d is about 14.1 and the pixel stays
            // transparent; halfway along an edge d is just 10 and it is drawn.
            float cx = std::max({radius - float(x), float(x) - (float(w) - 1 - radius), 0.f});
            float cy = std::max({radius - float(y), float(y) - (float(h) - 1 - radius), 0.f});
            float d = std::sqrt(cx * cx + cy * cy);
            if (d > radius)
                continue;
            std::uint8_t* p = &px[(size_t(y) * size_t(w) + size_t(x)) * 4];
            bool rim = d > radius - 3 || x < 3 || y < 3 || x >= w - 3 || y >= h - 3;
            std::uint8_t v = rim ? std::uint8_t(shade * 3 / 4) : shade;
            p[0] = p[1] = p[2] = v;
            p[3] = 255;
        }
    return Texture2D::createWithPixels(w, h, std::move(px));
}

std::string demoFont() {
    // The first path that resolves wins: the game's own font, then system ones. An empty result
    // tells the callers to leave text out.
    for (const char* f : {"fonts/Bubblegum.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
                          "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                          "/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf"}) {
        std::string path = FileUtils::getInstance()->fullPathForFilename(f);
        if (!path.empty())
            return path;
    }
    return "";
}
}  // namespace

RefPtr<DemoScene> DemoScene::create() {
    RefPtr<DemoScene> s(new DemoScene);
    if (!s->init())
        return nullptr;
    return s;
}

bool DemoScene::init() {
    Scene::init();
    auto* cache = TextureCache::getInstance();
    float f = Director::getInstance()->getContentScaleFactor();
    // Textures are made in pixels, so sizes are multiplied by the content scale factor: at a
    // factor of 2 the 48-unit tile is 96 pixels wide and its corner radius 20.
    int tile = int(std::lround(48 * f));
    int bw = int(std::lround(140 * f)), bh = int(std::lround(56 * f));
    cache->addTexture(kTile, makeTile(tile, tile, 255, 10 * f));
    cache->addTexture(kButton, makeTile(bw, bh, 230, 18 * f));
    cache->addTexture(kButtonPressed, makeTile(bw, bh, 150, 18 * f));
    cache->addTexture(kBar, makeTile(int(std::lround(240 * f)), int(std::lround(14 * f)), 255, 0));

    addChild(LayerColor::create(Color4B(28, 52, 96, 255)), -10);
    std::string font = demoFont();
    addTiles();
    addLabels(font);
    addBar();
    addButton(font);
    addTouchMarks();
    return true;
}

void DemoScene::addTiles() {
    static constexpr std::array<Color3B, 6> colours = {Color3B(255, 99, 71),   Color3B(255, 215, 0),
                                                       Color3B(60, 179, 113),  Color3B(65, 105, 225),
                                                       Color3B(238, 130, 238), Color3B(255, 165, 0)};
    Vec2 c = VisibleRect::center();
    float w = VisibleRect::size().width;
    for (int i = 0; i < 6; ++i) {
        auto s = Sprite::create(kTile);
        s->setColor(colours[size_t(i)]);
        // Spreads the six tiles evenly about the centre, one seventh of the width apart: with w
        // 700, i 0 lands 250 to the left and i 5 lands 250 to the right.
        float x = c.x + (float(i) - 2.5f) * w / 7;
        s->setPosition(x, c.y + 120);
        s->setScale(0.9f);
        s->setRotation(float(i) * 15);
        // Each tile spins at its own pace and bobs up and down.
        s->runAction(RepeatForever::create(RotateBy::create(2.0f + 0.4f * float(i), i % 2 ? -360.f : 360.f)));
        // The two moves cancel out, so the tile does not drift however often the pair repeats.
        s->runAction(RepeatForever::create(
            Sequence::create(MoveBy::create(0.6f, Vec2(0, 12)), MoveBy::create(0.6f, Vec2(0, -12)))));
        addChild(s, 1);
    }
    auto frame = DrawNode::create();
    frame->drawSolidRect(Vec2(c.x - w * 0.45f, c.y + 80), Vec2(c.x + w * 0.45f, c.y + 160),
                         Color4F(1, 1, 1, 0.12f));
    addChild(frame, 0);
}

void DemoScene::addLabels(const std::string& font) {
    // counter_ stays null in this case, which is why onButton tests it.
    if (font.empty()) {
        MLOG("demo: no font found, labels left out");
        return;
    }
    Vec2 top = VisibleRect::top();
    auto title = Label::createWithTTF("Mimbo Kid", font, 40);
    title->setPosition(top.x, top.y - 70);
    title->setColor(Color3B(255, 230, 120));
    addChild(title, 2);
    auto sub = Label::createWithTTF("engine demo: tap the button", font, 18);
    sub->setPosition(top.x, top.y - 115);
    addChild(sub, 2);
    counter_ = Label::createWithTTF("taps: 0", font, 24);
    counter_->setPosition(VisibleRect::center().x, VisibleRect::center().y - 150);
    addChild(counter_, 2);
}

void DemoScene::addBar() {
    bar_ = ProgressTimer::create(Sprite::create(kBar));
    // Midpoint x 0 with a change rate in x alone makes the bar fill from its left edge at full
    // height.
    bar_->setMidpoint(Vec2(0, 0));
    bar_->setBarChangeRate(Vec2(1, 0));
    bar_->setColor(Color3B(120, 220, 140));
    bar_->setPosition(VisibleRect::center().x, VisibleRect::center().y + 40);
    bar_->runAction(
        RepeatForever::create(Sequence::create(ProgressFromTo::create(3, 0, 100), DelayTime::create(0.5f))));
    addChild(bar_, 1);
}

void DemoScene::addButton(const std::string& font) {
    button_ = MenuItemImage::create(kButton, kButtonPressed, [this](Ref*) { onButton(); });
    button_->setColor(Color3B(255, 140, 60));
    if (!font.empty()) {
        auto caption = Label::createWithTTF("Tap me", font, 24);
        caption->setColor(Color3B(70, 40, 20));
        // Children are placed from the button's lower left corner, so half its size is the middle;
        // as a child the caption also follows the pulse.
        Size s = button_->getContentSize();
        caption->setPosition(s.width / 2, s.height / 2);
        button_->addChild(caption, 1);
    }
    auto menu = Menu::create(button_);
    menu->setPosition(VisibleRect::center().x, VisibleRect::center().y - 80);
    addChild(menu, 3);
}

void DemoScene::onButton() {
    ++taps_;
    if (counter_)
        counter_->setString("taps: " + std::to_string(taps_));
    // A quick second tap may come during the 0.2 s pulse. The running one is stopped by its tag
    // and the scale put back to 1, so pulses neither overlap nor start from a half-grown size.
    button_->stopAllActionsByTag(1);
    auto pulse = Sequence::create(ScaleTo::create(0.08f, 1.15f), ScaleTo::create(0.12f, 1.0f));
    pulse->setTag(1);
    button_->setScale(1);
    button_->runAction(pulse);
    MLOG("demo: button tapped %d times", taps_);
}

void DemoScene::addTouchMarks() {
    auto listener = EventListenerTouchOneByOne::create();
    // Returning true claims the touch; without that onTouchEnded would not be called for it.
    listener->onTouchBegan = [](Touch*, Event*) { return true; };
    listener->onTouchEnded = [this](Touch* t, Event*) {
        auto mark = Sprite::create(kTile);
        mark->setPosition(t->getLocation());
        mark->setScale(0.4f);
        mark->setColor(Color3B(255, 255, 255));
        // Growing and fading run together for 0.4 s, then the mark removes itself, so marks do not
        // pile up in the scene.
        mark->runAction(Sequence::create(Spawn::create(ScaleTo::create(0.4f, 0.9f), FadeOut::create(0.4f)),
                                         RemoveSelf::create()));
        addChild(mark, 5);
    };
    // Bound to the scene: below the menu (drawn above), so button taps never leave a mark.
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
}

}  // namespace app
