#pragma once

#include <string>
#include <vector>

#include "engine/scene/Sprite.h"

// A large soft picture drawn under its parent sprite (a negative z), where the parent's opaque
// middle hides most of it: a software rasteriser blends every pixel a quad covers, seen or not.
// It is drawn as polygons over only the pixels that can show: inside the circle its picture's
// non-transparent pixels reach, and, while the parent is drawn fully opaque, outside the parent's
// opaque middle. The pixels drawn are the pixels a whole quad would have drawn.
class CoveredSprite : public engine::Sprite {
public:
    [[nodiscard]] static engine::RefPtr<CoveredSprite> create(const std::string& path);

    // Off: drawn as a whole quad, as a plain sprite is.
    void setTrimmed(bool on) { trimmed_ = on; }
    bool isTrimmed() const { return trimmed_; }

    void draw(engine::Renderer& renderer, const engine::AffineTransform& transform, std::uint8_t opacity,
              const engine::Color3B& color) override;

protected:
    CoveredSprite() = default;

private:
    // Measures the circle this picture's pixels reach and the parent's opaque middle, once for
    // each picture (left unmeasured when the pixels are not at hand: the GPU holds them).
    void measure();

    std::vector<engine::Vec2> polygon_, piece_, scratch_;
    bool trimmed_ = true;
    bool measured_ = false;
    float reach_ = -1;     // design units from the centre; negative: the whole rectangle
    engine::Rect opaque_;  // the parent's opaque middle, in its node space; empty: none
    const engine::Texture2D* parentTexture_ = nullptr;  // non-owning: what opaque_ was measured on
};
