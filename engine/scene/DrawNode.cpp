/*
 * Shapes become four-cornered rectangles in node space when requested and stay in rects_ until
 * clear(). Drawing replays that list in call order, transforming the corners and adding one
 * untextured quad per rectangle.
 */
#include "engine/scene/DrawNode.h"

#include <algorithm>

#include "engine/render/Renderer.h"

namespace engine {

RefPtr<DrawNode> DrawNode::create() {
    RefPtr<DrawNode> d(new DrawNode);
    d->init();
    return d;
}

void DrawNode::drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color) {
    float x0 = std::min(origin.x, destination.x), x1 = std::max(origin.x, destination.x);
    float y0 = std::min(origin.y, destination.y), y1 = std::max(origin.y, destination.y);
    rects_.push_back({{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, color});
}

void DrawNode::drawSegment(const Vec2& from, const Vec2& to, float width, const Color4F& color) {
    Vec2 d = to - from;
    float len = d.length();
    // Equal end points have no direction, and the divisions by len below need one, so nothing is
    // stored.
    if (len <= 0)
        return;
    // n is half the width across, e half the width along. From (0,0) to (10,0) at width 2, the
    // corners span (-1,-1) to (11,1).
    Vec2 n = Vec2(-d.y, d.x) * (width / 2 / len);
    Vec2 e = d * (width / 2 / len);
    Vec2 a = from - e, b = to + e;
    rects_.push_back({{a - n, b - n, b + n, a + n}, color});
}

void DrawNode::draw(Renderer& renderer, const AffineTransform& t, std::uint8_t opacity,
                    const Color3B& color) {
    for (const SolidRect& r : rects_) {
        Renderer::Vertex v[4];
        auto ch = [](float c, std::uint8_t tint) {
            return std::uint8_t(std::clamp(c, 0.f, 1.f) * float(tint));
        };
        // Clamped before the cast; 0.5 at full opacity gives 127.
        std::uint8_t a = std::uint8_t(std::clamp(r.color.a, 0.f, 1.f) * float(opacity));
        for (int i = 0; i < 4; ++i) {
            Vec2 p = t.apply(r.corners[i]);
            v[i] = {p.x, p.y, ch(r.color.r, color.r), ch(r.color.g, color.g), ch(r.color.b, color.b), a,
                    0,   0};
        }
        renderer.addQuad(nullptr, v);
    }
}

}  // namespace engine
