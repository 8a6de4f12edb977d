#include "engine/scene/Layer.h"

#include "engine/input/KeyCode.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/system/Color4F.h"

namespace engine {

Scene::Scene() {
    ignoreAnchor_ = true;
    anchor_ = Vec2::ANCHOR_MIDDLE;
}

RefPtr<Scene> Scene::create() {
    RefPtr<Scene> s(new Scene);
    s->init();
    return s;
}

bool Scene::init() {
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

Layer::Layer() {
    ignoreAnchor_ = true;
    anchor_ = Vec2::ANCHOR_MIDDLE;
}

RefPtr<Layer> Layer::create() {
    RefPtr<Layer> l(new Layer);
    l->init();
    return l;
}

bool Layer::init() {
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

bool Layer::onTouchBegan(Touch*, Event*) {
    return false;
}
void Layer::onTouchMoved(Touch*, Event*) {}
void Layer::onTouchEnded(Touch*, Event*) {}
void Layer::onTouchCancelled(Touch*, Event*) {}
void Layer::onKeyPressed(KeyCode, Event*) {}
void Layer::onKeyReleased(KeyCode, Event*) {}

RefPtr<LayerColor> LayerColor::create(const Color4B& color) {
    Size s = Director::getInstance()->getWinSize();
    return create(color, s.width, s.height);
}

RefPtr<LayerColor> LayerColor::create(const Color4B& color, float width, float height) {
    RefPtr<LayerColor> l(new LayerColor);
    l->initWithColor(color, width, height);
    return l;
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    Layer::init();
    setContentSize(Size(width, height));
    color_ = Color3B(color.r, color.g, color.b);
    opacity_ = color.a;
    return true;
}

void LayerColor::draw(Renderer& renderer, const AffineTransform& t, std::uint8_t opacity,
                      const Color3B& color) {
    renderer.addRect(nullptr, t, Vec2::ZERO, Vec2(size_.width, size_.height), Vec2::ZERO, Vec2::ZERO, color,
                     opacity);
}

}  // namespace engine
