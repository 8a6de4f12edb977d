/*
 * Text is laid out once, when the label is created or its text or alignment changes, and then
 * drawn from that result. render() first asks for a glyph atlas and keeps the quads in layout_;
 * without an atlas it has SDL_ttf draw the whole text into a texture. atlas_ records which way was
 * taken: draw() emits one rectangle per quad when it is set and otherwise leaves the work to
 * Sprite.
 */
#include "engine/scene/Label.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cmath>
#include <map>

#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/system/FileUtils.h"
#include "engine/system/Log.h"

namespace engine {

namespace {
// Open fonts by (full path, pixel size); they stay open for the run.
TTF_Font* openFont(const std::string& path, int pixelSize) {
    static auto* fonts = new std::map<std::pair<std::string, int>, TTF_Font*>;
    if (!TTF_WasInit() && TTF_Init() != 0) {
        MLOG_WARN("engine: cannot start the font renderer (%s)", TTF_GetError());
        return nullptr;
    }
    auto key = std::make_pair(path, pixelSize);
    auto it = fonts->find(key);
    if (it != fonts->end())
        return it->second;
    // A failed open is stored as null too, so later calls for the same path and size return null
    // without a retry or another log line.
    TTF_Font* f = TTF_OpenFont(path.c_str(), pixelSize);
    if (!f)
        MLOG_WARN("engine: cannot open font %s (%s)", path.c_str(), TTF_GetError());
    (*fonts)[key] = f;
    return f;
}
}  // namespace

RefPtr<Label> Label::createWithTTF(const std::string& text, const std::string& fontPath, float fontSize) {
    RefPtr<Label> l(new Label);
    l->initWithTexture(nullptr, Rect::ZERO);
    l->fontPath_ = fontPath;
    l->fontSize_ = fontSize;
    l->text_ = text;
    l->render();
    return l;
}

void Label::setString(const std::string& text) {
    if (text == text_)
        return;
    text_ = text;
    render();
}

void Label::setAlignment(Alignment a) {
    if (a == alignment_)
        return;
    alignment_ = a;
    render();
}

void Label::render() {
    // Both results are dropped first, so the early returns below leave no old text showing.
    setTexture(RefPtr<Texture2D>());
    atlas_ = nullptr;
    layout_.quads.clear();
    if (text_.empty())
        return;
    std::string full = FileUtils::getInstance()->fullPathForFilename(fontPath_);
    if (full.empty()) {
        MLOG_WARN("engine: font not found: %s", fontPath_.c_str());
        return;
    }
    float factor = Director::getInstance()->getContentScaleFactor();
    // Glyphs are made at pixel size: a font size of 12 at factor 2 gives 24. Tiny sizes are raised
    // to 1.
    int px = std::max(1, int(std::lround(fontSize_ * factor)));
    if (GlyphAtlas* atlas = GlyphAtlas::forFont(full, px)) {
        atlas->layout(text_,
                      alignment_ == Alignment::LEFT    ? GlyphAtlas::Align::Left
                      : alignment_ == Alignment::RIGHT ? GlyphAtlas::Align::Right
                                                       : GlyphAtlas::Align::Center,
                      layout_);
        atlas_ = atlas;
        // Kept with the layout because draw() must divide by the factor these pixels were made
        // with, even if the director's changes later.
        layoutFactor_ = factor;
        setTextureRect(Rect(0, 0, float(layout_.width) / factor, float(layout_.height) / factor));
        return;
    }
    // Rendered whole by SDL_ttf.
    TTF_Font* font = openFont(full, px);
    if (!font)
        return;
    // The font is shared by labels of the same path and size, so alignment is set before each
    // rendering.
    TTF_SetFontWrappedAlign(font, alignment_ == Alignment::LEFT    ? TTF_WRAPPED_ALIGN_LEFT
                                  : alignment_ == Alignment::RIGHT ? TTF_WRAPPED_ALIGN_RIGHT
                                                                   : TTF_WRAPPED_ALIGN_CENTER);
    // Colour comes from the node's tint, so the text is rendered white.
    SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(font, text_.c_str(), SDL_Color{255, 255, 255, 255}, 0);
    if (!s) {
        MLOG_WARN("engine: cannot render text (%s)", TTF_GetError());
        return;
    }
    setTexture(Texture2D::createWithSurface(s));
}

void Label::draw(Renderer& renderer, const AffineTransform& t, std::uint8_t opacity, const Color3B& color) {
    if (!atlas_) {
        Sprite::draw(renderer, t, opacity, color);
        return;
    }
    if (opacity == 0 || layout_.quads.empty())
        return;
    Texture2D* texture = atlas_->getTexture();
    // The atlas may have grown since the layout: its pictures kept their places, so texture
    // coordinates come from its size now.
    float f = layoutFactor_;
    float aw = float(texture->getPixelsWide()), ah = float(texture->getPixelsHigh());
    float h = float(layout_.height);
    for (const GlyphAtlas::Quad& q : layout_.quads) {
        // Layout y runs down from the top, node y runs up. With h 40, q.y 10, q.h 20 and f 2, the
        // quad spans y 5 to 15.
        Vec2 bottomLeft(float(q.x) / f, (h - float(q.y + q.h)) / f);
        Vec2 topRight(float(q.x + q.w) / f, (h - float(q.y)) / f);
        // The bottom left corner takes the picture's lower edge, atlasY + q.h, which keeps the
        // glyph upright after the flip.
        Vec2 uv0(float(q.atlasX) / aw, float(q.atlasY + q.h) / ah);
        Vec2 uv1(float(q.atlasX + q.w) / aw, float(q.atlasY) / ah);
        renderer.addRect(texture, t, bottomLeft, topRight, uv0, uv1, color, opacity);
    }
}

}  // namespace engine
