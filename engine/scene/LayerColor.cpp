/*
 * Draws a node's rectangle as one untextured quad in the node's own colour and opacity.
 */
#include "engine/scene/LayerColor.h"

#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"

namespace engine {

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
    // Sets the window size first, so the requested size must be set after it.
    Layer::init();
    setContentSize(Size(width, height));
    color_ = Color3B(color.r, color.g, color.b);
    // The alpha becomes the node's opacity, so changing that opacity later fades the fill.
    opacity_ = color.a;
    return true;
}

void LayerColor::draw(Renderer& renderer, const AffineTransform& t, std::uint8_t opacity,
                      const Color3B& color) {
    renderer.addRect(nullptr, t, Vec2::ZERO, Vec2(size_.width, size_.height), Vec2::ZERO, Vec2::ZERO, color,
                     opacity);
}

}  // namespace engine
