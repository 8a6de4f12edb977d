#pragma once

#include "engine/scene/Layer.h"
#include "engine/system/Color4B.h"

namespace engine {

// A layer filled with one colour (its colour and opacity).
class LayerColor : public Layer {
public:
    // Covers the visible area.
    [[nodiscard]] static RefPtr<LayerColor> create(const Color4B& color);
    [[nodiscard]] static RefPtr<LayerColor> create(const Color4B& color, float width, float height);
    bool initWithColor(const Color4B& color, float width, float height);

    void draw(Renderer& renderer, const AffineTransform& transform, std::uint8_t opacity,
              const Color3B& color) override;

protected:
    LayerColor() = default;
};

}  // namespace engine
