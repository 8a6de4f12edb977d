#pragma once

#include <vector>

#include "engine/scene/Node.h"
#include "engine/system/Color4F.h"

namespace engine {

// Draws filled rectangles (and thick lines as rectangles) in node space.
class DrawNode : public Node {
public:
    [[nodiscard]] static RefPtr<DrawNode> create();

    // A filled rectangle between two opposite corners (any order).
    void drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color);
    // A segment of a width, with square ends.
    void drawSegment(const Vec2& from, const Vec2& to, float width, const Color4F& color);
    void clear() { rects_.clear(); }

    struct SolidRect {
        Vec2 corners[4];
        Color4F color;
    };
    const std::vector<SolidRect>& getRects() const { return rects_; }

    void draw(Renderer& renderer, const AffineTransform& transform, std::uint8_t opacity,
              const Color3B& color) override;

protected:
    DrawNode() = default;
    std::vector<SolidRect> rects_;
};

}  // namespace engine
