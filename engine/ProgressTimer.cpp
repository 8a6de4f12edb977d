/*
 * Draws part of a sprite's picture as one quad, sized by a percentage. visibleFraction turns
 * percentage, rate, midpoint and direction into a rectangle in fractions of the node, and draw
 * maps that one rectangle both to node corners and to texture coordinates, so the picture is cut
 * off rather than squeezed. The sprite supplies the texture, its rectangle and a tint.
 */
#include "engine/ProgressTimer.h"

#include <algorithm>

#include "engine/Director.h"
#include "engine/Renderer.h"

namespace engine {

RefPtr<ProgressTimer> ProgressTimer::create(const RefPtr<Sprite>& sprite) {
    RefPtr<ProgressTimer> p(new ProgressTimer);
    p->init();
    p->anchor_ = Vec2::ANCHOR_MIDDLE;
    p->sprite_ = sprite;
    if (sprite)
        p->setContentSize(sprite->getContentSize());
    return p;
}

void ProgressTimer::setPercentage(float percentage) {
    percentage_ = std::clamp(percentage, 0.f, 100.f);
}

Rect ProgressTimer::visibleFraction() const {
    float alpha = percentage_ / 100.f;
    // Along an axis with rate r the shown length is (1 - r) + r·alpha, grown around the midpoint.
    float lx = (1 - rate_.x) + rate_.x * alpha;
    float ly = (1 - rate_.y) + rate_.y * alpha;
    // With rate (1, 0), midpoint (0, 0.5) and 25 percent, lx is 0.25 and ly is 1: the left quarter
    // shows. Reversed, mx becomes 1 and x0 is 1 * (1 - 0.25) = 0.75, the right quarter.
    float mx = reverse_ ? 1 - midpoint_.x : midpoint_.x;
    float my = reverse_ ? 1 - midpoint_.y : midpoint_.y;
    float x0 = mx * (1 - lx), y0 = my * (1 - ly);
    return Rect(x0, y0, lx, ly);
}

void ProgressTimer::draw(Renderer& renderer, const AffineTransform& t, std::uint8_t opacity,
                         const Color3B& color) {
    if (!sprite_ || !sprite_->getTexture() || opacity == 0)
        return;
    Rect f = visibleFraction();
    if (f.size.width <= 0 || f.size.height <= 0)
        return;
    Texture2D* tex = sprite_->getTexture();
    float factor = Director::getInstance()->getContentScaleFactor();
    const Rect& r = sprite_->getTextureRect();
    float tw = float(tex->getPixelsWide()), th = float(tex->getPixelsHigh());
    float w = size_.width, h = size_.height;
    // Node space (y up) to texture space (rows down).
    auto uv = [&](float fx, float fy) {
        // The factor turns the rectangle's units into pixels, which are then divided by the
        // texture size in pixels.
        return Vec2((r.origin.x + fx * r.size.width) * factor / tw,
                    (r.origin.y + (1 - fy) * r.size.height) * factor / th);
    };
    float fx0 = f.getMinX(), fx1 = f.getMaxX(), fy0 = f.getMinY(), fy1 = f.getMaxY();
    // The two tints multiply: 200 with 128 gives 200 * 128 / 255 = 100.
    Color3B c(std::uint8_t(color.r * sprite_->getColor().r / 255),
              std::uint8_t(color.g * sprite_->getColor().g / 255),
              std::uint8_t(color.b * sprite_->getColor().b / 255));
    Vec2 p[4] = {t.apply({fx0 * w, fy0 * h}), t.apply({fx1 * w, fy0 * h}), t.apply({fx1 * w, fy1 * h}),
                 t.apply({fx0 * w, fy1 * h})};
    Vec2 q[4] = {uv(fx0, fy0), uv(fx1, fy0), uv(fx1, fy1), uv(fx0, fy1)};
    Renderer::Vertex v[4];
    for (int i = 0; i < 4; ++i)
        v[i] = {p[i].x, p[i].y, c.r, c.g, c.b, opacity, q[i].x, q[i].y};
    renderer.addQuad(tex, v);
}

}  // namespace engine
