/*
 * Draws a cut-out of a held sprite's texture as a bar. The percentage becomes a rectangle of
 * fractions, which sets both the area covered and the texture coordinates, so the picture is
 * cropped rather than squeezed.
 */
#include "engine/scene/ProgressTimer.h"

#include <algorithm>

#include "engine/render/Renderer.h"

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
    float mx = reverse_ ? 1 - midpoint_.x : midpoint_.x;
    float my = reverse_ ? 1 - midpoint_.y : midpoint_.y;
    // The hidden length is split by the midpoint: at 25 percent with rate 1 and midpoint 0, lx is
    // 0.25 and x0 is 0; reversed, mx is 1 and x0 is 0.75.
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
    float w = size_.width, h = size_.height;
    auto [uv0, uv1] = sprite_->texCoords(f);
    // The sprite's own draw is not used, so its colour has to be multiplied in here.
    renderer.addRect(sprite_->getTexture(), t, Vec2(f.getMinX() * w, f.getMinY() * h),
                     Vec2(f.getMaxX() * w, f.getMaxY() * h), uv0, uv1, color * sprite_->getColor(), opacity);
}

}  // namespace engine
