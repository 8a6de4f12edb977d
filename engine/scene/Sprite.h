#pragma once

#include <algorithm>
#include <string>
#include <utility>

#include "engine/render/Texture2D.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/system/Rect.h"

namespace engine {

// A picture (a rectangle of a texture) tinted by its colour and opacity. A sprite without a
// texture but with a rectangle draws a solid rectangle in its colour. Anchor (0.5, 0.5).
class Sprite : public Node {
public:
    // An empty sprite (no texture, no size).
    [[nodiscard]] static RefPtr<Sprite> create();
    // The picture at path through the texture cache. A missing or unreadable picture logs a
    // warning naming the file and shows the texture cache's placeholder instead (a checker of 64 × 64
    // pixels, so 64 / content scale factor design units), which stays visible and can be tapped.
    [[nodiscard]] static RefPtr<Sprite> create(const std::string& path);
    static RefPtr<Sprite> createWithTexture(const RefPtr<Texture2D>& texture);
    static RefPtr<Sprite> createWithTexture(const RefPtr<Texture2D>& texture, const Rect& rect);

    // Replaces the texture and shows all of it.
    virtual void setTexture(const RefPtr<Texture2D>& texture);
    // The picture at path (through the texture cache). False when it cannot be loaded: then a
    // warning names the file and the placeholder is shown at the sprite's size (the placeholder's
    // own size when the sprite has none).
    bool setTexture(const std::string& path);
    // Whether the sprite shows the placeholder of a missing picture. Its size can be set with
    // setTextureRect; the checker stretches over it.
    bool isPlaceholder() const { return placeholder_; }
    Texture2D* getTexture() const { return texture_.get(); }
    // The part of the texture shown, in design units (texture pixels / content scale factor);
    // also sets the content size.
    virtual void setTextureRect(const Rect& rect);
    const Rect& getTextureRect() const { return rect_; }
    // Offset of the shown picture inside the sprite (pictures are never trimmed: always 0, 0).
    Vec2 getOffsetPosition() const { return Vec2::ZERO; }

    // Texture coordinates of the bottom-left and top-right corners of part, a rectangle of the
    // shown picture in fractions (0..1) of its size (flips not applied). Needs a texture.
    std::pair<Vec2, Vec2> texCoords(const Rect& part) const {
        if (placeholder_)  // the whole checker stands for the picture
            return {Vec2(part.getMinX(), 1 - part.getMinY()), Vec2(part.getMaxX(), 1 - part.getMaxY())};
        float f = Director::getInstance()->getContentScaleFactor();
        // In the file's pixels: a shrunk picture's texture coordinates are the same fractions; one
        // that keeps only some rows has them over the rows it covers.
        const Size source = texture_->getContentSizeInPixels();
        const float tw = source.width, top = texture_->getCoveredTop(), th = texture_->getCoveredHeight();
        // Node space runs upwards, texture rows downwards.
        // Clamped: a picture whose pixel size does not divide by the factor comes back a hair past 1
        // (57 px at 3.406 gives 1.0000001), and SDL refuses a whole batch with such a coordinate.
        auto at = [&](float fx, float fy) {
            return Vec2(
                std::clamp((rect_.origin.x + fx * rect_.size.width) * f / tw, 0.f, 1.f),
                std::clamp(((rect_.origin.y + (1 - fy) * rect_.size.height) * f - top) / th, 0.f, 1.f));
        };
        return {at(part.getMinX(), part.getMinY()), at(part.getMaxX(), part.getMaxY())};
    }

    void setFlippedX(bool f) { flipX_ = f; }
    void setFlippedY(bool f) { flipY_ = f; }
    bool isFlippedX() const { return flipX_; }
    bool isFlippedY() const { return flipY_; }

    void draw(Renderer& renderer, const AffineTransform& transform, std::uint8_t opacity,
              const Color3B& color) override;

protected:
    Sprite();
    bool initWithTexture(const RefPtr<Texture2D>& texture, const Rect& rect);
    // Shows the placeholder for the picture at path, size in design units (zero: its own).
    void showPlaceholder(const std::string& path, const Size& size);

    RefPtr<Texture2D> texture_;
    Rect rect_;
    bool flipX_ = false;
    bool flipY_ = false;
    bool placeholder_ = false;
};

}  // namespace engine
