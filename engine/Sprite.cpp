/*
 * Builds sprites from textures or image paths and submits each visible one as a quad. The create
 * functions and setters lead to setTextureRect, which stores the shown part of the texture in
 * rect_ and makes its size the node's size. Later, draw takes the corners from the node's size and
 * the texture coordinates from rect_.
 */
#include "engine/Sprite.h"

#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/TextureCache.h"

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
    if (!t)
        MLOG("engine: sprite without picture: %s", path.c_str());
    // A failed load still returns a sprite, not null. Its size is zero, and draw skips it for as
    // long as that is so.
    return createWithTexture(t);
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

void Sprite::setTexture(const RefPtr<Texture2D>& texture) {
    texture_ = texture;
    setTextureRect(Rect(Vec2::ZERO, texture ? texture->getContentSize() : Size::ZERO));
}

bool Sprite::setTexture(const std::string& path) {
    RefPtr<Texture2D> t = TextureCache::getInstance()->addImage(path);
    // On failure the old texture and rect stay as they were.
    if (!t)
        return false;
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
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    if (texture_) {
        // rect_ is scaled by f to match the texture's pixel size. With f = 2, a texture 64 pixels
        // wide and a rect at x = 8 of width 16, u runs from 16/64 = 0.25 to 48/64 = 0.75.
        float f = Director::getInstance()->getContentScaleFactor();
        float tw = float(texture_->getPixelsWide()), th = float(texture_->getPixelsHigh());
        u0 = rect_.origin.x * f / tw;
        u1 = (rect_.origin.x + rect_.size.width) * f / tw;
        v0 = rect_.origin.y * f / th;  // top of the shown part (texture rows run downwards)
        v1 = (rect_.origin.y + rect_.size.height) * f / th;
        if (flipX_)
            std::swap(u0, u1);
        if (flipY_)
            std::swap(v0, v1);
    }
    Vec2 p[4] = {t.apply({0, 0}), t.apply({size_.width, 0}), t.apply({size_.width, size_.height}),
                 t.apply({0, size_.height})};
    // Node y runs up while v runs down, so the bottom corners p[0] and p[1] take v1 and the top
    // ones v0.
    Renderer::Vertex v[4] = {
        {p[0].x, p[0].y, color.r, color.g, color.b, opacity, u0, v1},
        {p[1].x, p[1].y, color.r, color.g, color.b, opacity, u1, v1},
        {p[2].x, p[2].y, color.r, color.g, color.b, opacity, u1, v0},
        {p[3].x, p[3].y, color.r, color.g, color.b, opacity, u0, v0},
    };
    renderer.addQuad(texture_.get(), v);
}

}  // namespace engine
