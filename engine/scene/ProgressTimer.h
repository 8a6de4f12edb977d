#pragma once

#include "engine/scene/Sprite.h"

namespace engine {

// Shows part of a sprite as a bar: percentage 0..100 of it, growing from the midpoint
// (0..1 in each axis) along the axes whose change rate is 1 (rate 0 keeps the axis whole).
class ProgressTimer : public Node {
public:
    enum class Type { BAR };

    [[nodiscard]] static RefPtr<ProgressTimer> create(const RefPtr<Sprite>& sprite);

    void setType(Type t) { type_ = t; }
    Type getType() const { return type_; }
    void setMidpoint(const Vec2& m) { midpoint_ = m; }
    const Vec2& getMidpoint() const { return midpoint_; }
    void setBarChangeRate(const Vec2& r) { rate_ = r; }
    const Vec2& getBarChangeRate() const { return rate_; }
    // Clamped to 0..100.
    void setPercentage(float percentage);
    float getPercentage() const { return percentage_; }
    Sprite* getSprite() const { return sprite_.get(); }
    void setReverseDirection(bool r) { reverse_ = r; }

    // The shown part in the sprite's normalised space (0..1 each axis).
    Rect visibleFraction() const;

    void draw(Renderer& renderer, const AffineTransform& transform, std::uint8_t opacity,
              const Color3B& color) override;

protected:
    ProgressTimer() = default;
    RefPtr<Sprite> sprite_;
    Type type_ = Type::BAR;
    Vec2 midpoint_{0.5f, 0.5f};
    Vec2 rate_{1, 1};
    float percentage_ = 0;
    bool reverse_ = false;
};

}  // namespace engine
