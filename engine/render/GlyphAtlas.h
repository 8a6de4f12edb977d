#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/Texture2D.h"
#include "engine/system/RefPtr.h"

namespace engine {

// The glyphs of one font at one pixel size, each rendered once into a shared texture, and the
// layout of a text as quads of that texture. Lines are shaped with HarfBuzz and placed the way
// SDL_ttf places a whole text (hinted advances and kerning, pen positions rounded down, lines split
// at '\n', the font's line skip between them), so text drawn from the atlas looks like the
// texture SDL_ttf renders for it, without rendering anything when only the text changes.
class GlyphAtlas {
public:
    enum class Align { Left, Center, Right };

    // One glyph of a laid-out text: a rectangle of the text in pixels (origin at the top left)
    // and where its picture sits in the atlas texture.
    struct Quad {
        int x, y, w, h;
        int atlasX, atlasY;
    };
    struct Layout {
        int width = 0;  // in pixels
        int height = 0;
        std::vector<Quad> quads;
    };

    // The atlas of a font file (a full path) at a pixel size, made on first use and kept for the
    // run. Null, with one log line, when the font cannot be opened or scaled.
    static GlyphAtlas* forFont(const std::string& fullPath, int pixelSize);
    ~GlyphAtlas();
    GlyphAtlas(const GlyphAtlas&) = delete;
    GlyphAtlas& operator=(const GlyphAtlas&) = delete;

    // Lays out UTF-8 text; empty text gives an empty layout. Glyphs seen for the first time are
    // rendered into the atlas texture, which then changes (a new revision, maybe a new size;
    // pictures already there keep their places).
    void layout(const std::string& text, Align align, Layout& out);
    Texture2D* getTexture() const { return texture_.get(); }
    size_t getGlyphCount() const { return glyphs_.size(); }

private:
    struct Face;
    struct Glyph {
        int left = 0, top = 0;  // of the picture, from the pen position on the baseline
        int w = 0, h = 0;       // of the picture; 0 for a blank glyph
        int atlasX = 0, atlasY = 0;
    };
    GlyphAtlas() = default;
    const Glyph* glyph(unsigned index);
    // A place for a w × h picture; false when the atlas cannot grow any more.
    bool reserve(int w, int h, int& x, int& y);
    void grow();
    static std::vector<std::uint8_t> blank(int w, int h);
    // The texture's pixels made from coverage_: white, the glyphs' coverage as alpha.
    std::vector<std::uint8_t> expanded() const;

    std::unique_ptr<Face> face_;
    int ascent_ = 0, height_ = 0, lineSkip_ = 0;
    std::unordered_map<unsigned, Glyph> glyphs_;
    int shelfX_ = 0, shelfY_ = 0, shelfH_ = 0;
    bool fullLogged_ = false;
    // The atlas's own copy is one byte a pixel; the texture's four bytes a pixel are let go once
    // the GPU has them and made again from this when a new glyph comes.
    std::vector<std::uint8_t> coverage_;
    int coverageWidth_ = 0;
    RefPtr<Texture2D> texture_;
};

}  // namespace engine
