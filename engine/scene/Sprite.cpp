/*
 * Draws a rectangle of a texture, or a plain coloured one without a texture. Each way of setting a
 * picture ends in setTextureRect, which keeps the content size equal to the rectangle's. Paths go
 * through the texture cache, and a failed load switches to the placeholder. Drawing works out the
 * part of the rectangle that the texture holds, asks texCoords for its corners and applies the
 * flips last.
 */
#include "engine/scene/Sprite.h"

#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/system/Log.h"

namespace engine {

Sprite::Sprite() {
    anchor_ = Vec2::ANCHOR_MIDDLE;
}

RefPtr<Sprite> Sprite::create() {
    RefPtr<Sprite> s(new Sprite);
    s->initWithTexture(nullptr, Rect::ZERO);
    return s;
}

RefPtr<Sprite> Sprite::create(const std::string& path) {
    RefPtr<Texture2D> t = TextureCache::getInstance()->addImage(path);
    if (t)
        return createWithTexture(t);
    RefPtr<Sprite> s(new Sprite);
    s->init();
    s->showPlaceholder(path, Size::ZERO);
    return s;
}

RefPtr<Sprite> Sprite::createWithTexture(const RefPtr<Texture2D>& texture) {
    RefPtr<Sprite> s(new Sprite);
    Size sz = texture ? texture->getContentSize() : Size::ZERO;
    s->initWithTexture(texture, Rect(Vec2::ZERO, sz));
    return s;
}

RefPtr<Sprite> Sprite::createWithTexture(const RefPtr<Texture2D>& texture, const Rect& rect) {
    RefPtr<Sprite> s(new Sprite);
    s->initWithTexture(texture, rect);
    return s;
}

bool Sprite::initWithTexture(const RefPtr<Texture2D>& texture, const Rect& rect) {
    init();
    texture_ = texture;
    setTextureRect(rect);
    return true;
}

void Sprite::showPlaceholder(const std::string& path, const Size& size) {
    MLOG_WARN("engine: picture missing, showing a placeholder: %s", path.c_str());
    RefPtr<Texture2D> checker = TextureCache::getInstance()->getPlaceholderTexture();
    // Assigned directly, since setTexture would clear placeholder_, which texCoords and draw rely
    // on to treat the checker as the whole picture.
    texture_ = checker;
    placeholder_ = true;
    bool sized = size.width > 0 && size.height > 0;
    setTextureRect(Rect(Vec2::ZERO, sized ? size : checker->getContentSize()));
}

void Sprite::setTexture(const RefPtr<Texture2D>& texture) {
    texture_ = texture;
    placeholder_ = false;
    setTextureRect(Rect(Vec2::ZERO, texture ? texture->getContentSize() : Size::ZERO));
}

bool Sprite::setTexture(const std::string& path) {
    RefPtr<Texture2D> t = TextureCache::getInstance()->addImage(path);
    if (!t) {
        // Passing the current size keeps the sprite's extent unchanged when a replacement picture
        // fails to load.
        showPlaceholder(path, size_);
        return false;
    }
    setTexture(t);
    return true;
}

void Sprite::setTextureRect(const Rect& rect) {
    rect_ = rect;
    setContentSize(rect.size);
}

void Sprite::draw(Renderer& renderer, const AffineTransform& t, std::uint8_t opacity, const Color3B& color) {
    if (size_.width <= 0 || size_.height <= 0 || opacity == 0)
        return;
    std::pair<Vec2, Vec2> uv;  // at the bottom-left and top-right corners
    Vec2 from = Vec2::ZERO, to(size_.width, size_.height);
    if (texture_) {
        // Up the node, the part of the rectangle shown whose rows the picture holds (all of it
        // unless it keeps only the rows that can be seen).
        Rect part(0, 0, 1, 1);
        if (!placeholder_ && texture_->hasRowsOnly()) {
            const float f = Director::getInstance()->getContentScaleFactor();
            // Covered rows are in pixels; dividing by the factor puts them in the design units of
            // rect_, so the two ranges can be intersected.
            const float held0 = texture_->getCoveredTop() / f,
                        held1 = held0 + texture_->getCoveredHeight() / f;
            const float a = std::max(rect_.getMinY(), held0), b = std::min(rect_.getMaxY(), held1);
            if (b <= a || rect_.size.height <= 0)
                return;
            // Rows count downwards and node space upwards, hence the 1 minus. For a rectangle from
            // 0 to 100 with rows 20 to 60 held, part starts at 0.4 and is 0.4 high.
            part = Rect(0, 1 - (b - rect_.origin.y) / rect_.size.height, 1, (b - a) / rect_.size.height);
            // A vertical flip mirrors the strip's place as well: 0.4 to 0.8 becomes 0.2 to 0.6.
            // The swap of coordinates below then turns over the picture inside it.
            from.y = (flipY_ ? 1 - part.getMaxY() : part.getMinY()) * size_.height;
            to.y = (flipY_ ? 1 - part.getMinY() : part.getMaxY()) * size_.height;
        }
        uv = texCoords(part);
        if (flipX_)
            std::swap(uv.first.x, uv.second.x);
        if (flipY_)
            std::swap(uv.first.y, uv.second.y);
    }
    renderer.addRect(texture_.get(), t, from, to, uv.first, uv.second, color, opacity);
}

}  // namespace engine
