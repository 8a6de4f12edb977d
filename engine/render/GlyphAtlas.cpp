/*
 * Turns text into rectangles of one growing texture per font file and pixel size. A layout shapes
 * each line with HarfBuzz, looks up every glyph it names, and on first sight has FreeType render
 * it into space found on the current shelf, doubling the atlas when there is none. Coverage bytes
 * are the lasting copy, and the four-byte texture pixels are derived from them, so both are
 * written for each new glyph. Quads count in texels and outlive growth, but the texture's size may
 * change during any layout, so coordinates divided by that size must use the size after it.
 */
#include "engine/render/GlyphAtlas.h"

#include <SDL_ttf.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ft.h>
#include <hb.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <utility>

#include "engine/system/Log.h"

namespace engine {

namespace {
constexpr int kFirstSide = 64;
// Sides start at 64 and only double, so six doublings land exactly on 4096 and neither side can
// pass it.
constexpr int kMaxSide = 4096;
constexpr int kPadding = 1;  // transparent texels between pictures, so filtering never bleeds
// Rendered as SDL_ttf renders: hinted for the normal target, 8-bit coverage.
constexpr FT_Int32 kLoadFlags = FT_LOAD_DEFAULT | FT_LOAD_TARGET_NORMAL;

// Started on the first call and shared by every face. A failed start leaves a null that is kept
// too, so forFont checks for it before opening a face.
FT_Library freetype() {
    static FT_Library library = [] {
        FT_Library l = nullptr;
        if (FT_Init_FreeType(&l) != 0)
            MLOG_ERROR("engine: cannot start the glyph renderer");
        return l;
    }();
    return library;
}

// Ascent, height and line skip exactly as SDL_ttf reports them for the font.
bool readMetrics(const std::string& path, int pixelSize, int& ascent, int& height, int& lineSkip) {
    // SDL_ttf opens the font a second time here just to report its metrics; the FreeType face in
    // forFont does the rendering.
    if (!TTF_WasInit() && TTF_Init() != 0)
        return false;
    TTF_Font* font = TTF_OpenFont(path.c_str(), pixelSize);
    if (!font)
        return false;
    ascent = TTF_FontAscent(font);
    height = TTF_FontHeight(font);
    lineSkip = TTF_FontLineSkip(font);
    TTF_CloseFont(font);
    return true;
}
}  // namespace

// Each handle is checked because forFont may give up with only some of them made. The HarfBuzz
// font goes before the face it refers to.
struct GlyphAtlas::Face {
    FT_Face face = nullptr;
    hb_font_t* font = nullptr;
    hb_buffer_t* buffer = nullptr;
    ~Face() {
        if (buffer)
            hb_buffer_destroy(buffer);
        if (font)
            hb_font_destroy(font);  // drops its own reference to the face
        if (face)
            FT_Done_Face(face);
    }
};

// Defined here, where Face is complete, because the unique_ptr to it has to delete one.
GlyphAtlas::~GlyphAtlas() = default;

GlyphAtlas* GlyphAtlas::forFont(const std::string& fullPath, int pixelSize) {
    // Never deleted, so the raw pointers handed out and the one held by the pixel source stay
    // valid until the process ends.
    static auto* atlases = new std::map<std::pair<std::string, int>, std::unique_ptr<GlyphAtlas>>;
    auto key = std::make_pair(fullPath, pixelSize);
    auto it = atlases->find(key);
    if (it != atlases->end())
        return it->second.get();
    std::unique_ptr<GlyphAtlas> atlas(new GlyphAtlas);
    auto face = std::make_unique<Face>();
    FT_Library lib = freetype();
    bool ok = lib && FT_New_Face(lib, fullPath.c_str(), 0, &face->face) == 0;
    // The size is in 26.6 points and a zero resolution means 72 dpi, where a point is a pixel: 24
    // becomes 1536, which is 24 pixels.
    ok = ok && FT_Set_Char_Size(face->face, 0, FT_F26Dot6(pixelSize) * 64, 0, 0) == 0;
    ok = ok && readMetrics(fullPath, pixelSize, atlas->ascent_, atlas->height_, atlas->lineSkip_);
    if (ok) {
        face->font = hb_ft_font_create_referenced(face->face);
        // The same flags glyph() loads with, so the advances HarfBuzz reports are hinted like the
        // pictures drawn.
        hb_ft_font_set_load_flags(face->font, kLoadFlags);
        face->buffer = hb_buffer_create();
        ok = hb_buffer_allocation_successful(face->buffer);
    }
    if (!ok) {
        MLOG_WARN("engine: no glyph atlas for font %s at %d pixels", fullPath.c_str(), pixelSize);
        (*atlases)[key] = nullptr;  // asked once
        return nullptr;
    }
    atlas->face_ = std::move(face);
    atlas->coverage_.assign(size_t(kFirstSide) * size_t(kFirstSide), 0);
    atlas->coverageWidth_ = kFirstSide;
    atlas->texture_ = Texture2D::createWithPixels(kFirstSide, kFirstSide, blank(kFirstSide, kFirstSide));
    GlyphAtlas* raw = atlas.get();
    atlas->texture_->setPixelSource([raw] { return raw->expanded(); });  // atlases live for the run
    (*atlases)[key] = std::move(atlas);
    return raw;
}

std::vector<std::uint8_t> GlyphAtlas::blank(int w, int h) {
    // Transparent white, as SDL_ttf's blended text: one 32-bit store a pixel, not a call.
    static constexpr std::uint8_t kPixel[4] = {255, 255, 255, 0};
    std::vector<std::uint8_t> px(size_t(w) * size_t(h) * 4);
    for (size_t i = 0; i < px.size(); i += 4)
        std::memcpy(&px[i], kPixel, 4);
    return px;
}

// Doubles the shorter side, the width on a tie: 64 × 64, 128 × 64, 128 × 128. Rows are copied one
// by one because the stride changes, and coverageWidth_ must be set before expanded() reads it.
void GlyphAtlas::grow() {
    // Pictures keep their places: the old rows are copied into the top left of the new size.
    int oldW = texture_->getPixelsWide(), oldH = texture_->getPixelsHigh();
    int w = oldW, h = oldH;
    if (w <= h)
        w *= 2;
    else
        h *= 2;
    std::vector<std::uint8_t> bigger(size_t(w) * size_t(h), 0);
    for (int y = 0; y < oldH; ++y)
        std::memcpy(&bigger[size_t(y) * size_t(w)], &coverage_[size_t(y) * size_t(oldW)], size_t(oldW));
    coverage_ = std::move(bigger);
    coverageWidth_ = w;
    texture_->updatePixels(w, h, expanded());
}

std::vector<std::uint8_t> GlyphAtlas::expanded() const {
    const int w = coverageWidth_, h = w > 0 ? int(coverage_.size()) / w : 0;
    std::vector<std::uint8_t> px = blank(w, h);
    for (size_t i = 0; i < coverage_.size(); ++i)
        px[i * 4 + 3] = coverage_[i];
    return px;
}

bool GlyphAtlas::reserve(int w, int h, int& x, int& y) {
    // The padding goes to the right and below; x and y are still the picture's own corner.
    w += kPadding;
    h += kPadding;
    for (;;) {
        int atlasW = texture_->getPixelsWide(), atlasH = texture_->getPixelsHigh();
        // With 20-pixel pictures, 21 with padding, a 64-wide atlas takes three (up to 63) and the
        // fourth opens a shelf. An empty shelf is never skipped, so a picture wider than the atlas
        // leads to growth instead.
        if (shelfX_ > 0 && shelfX_ + w > atlasW) {  // the shelf is full: start the next one
            shelfY_ += shelfH_;
            shelfX_ = 0;
            shelfH_ = 0;
        }
        if (shelfX_ + w <= atlasW && shelfY_ + h <= atlasH) {
            x = shelfX_;
            y = shelfY_;
            shelfX_ += w;
            // The current shelf may still get taller, as nothing has been placed below it.
            shelfH_ = std::max(shelfH_, h);
            return true;
        }
        if (atlasW >= kMaxSide && atlasH >= kMaxSide)
            return false;
        grow();
    }
}

const GlyphAtlas::Glyph* GlyphAtlas::glyph(unsigned index) {
    // The index is the font's glyph number, not a character. Failures are cached as well, with w
    // left at 0, so they are not tried again. Returned pointers survive later insertions, since
    // unordered_map does not move its elements.
    auto it = glyphs_.find(index);
    if (it != glyphs_.end())
        return &it->second;
    Glyph g;
    FT_Face face = face_->face;
    if (FT_Load_Glyph(face, index, kLoadFlags) == 0 &&
        FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) == 0) {
        const FT_Bitmap& bm = face->glyph->bitmap;
        g.left = face->glyph->bitmap_left;
        g.top = face->glyph->bitmap_top;
        if (bm.width > 0 && bm.rows > 0 && bm.pixel_mode == FT_PIXEL_MODE_GRAY) {
            int x = 0, y = 0;
            if (reserve(int(bm.width), int(bm.rows), x, y)) {
                g.w = int(bm.width);
                g.h = int(bm.rows);
                g.atlasX = x;
                g.atlasY = y;
                std::vector<std::uint8_t> block = blank(g.w, g.h);
                // Read after reserve(), which may have grown the atlas and changed the stride.
                const size_t atlasW = size_t(coverageWidth_);
                for (int row = 0; row < g.h; ++row) {
                    const unsigned char* src = bm.buffer + long(row) * bm.pitch;
                    for (int col = 0; col < g.w; ++col)
                        block[(size_t(row) * size_t(g.w) + size_t(col)) * 4 + 3] = src[col];
                    std::memcpy(&coverage_[(size_t(y) + size_t(row)) * atlasW + size_t(x)], src, size_t(g.w));
                }
                // coverage_ already holds the picture by now, so pixels rebuilt from it include
                // the new glyph.
                texture_->updateRegion(x, y, g.w, g.h, block.data());
            } else if (!fullLogged_) {
                fullLogged_ = true;
                MLOG_WARN("engine: glyph atlas full, some glyphs are not drawn");
            }
        }
    }
    return &glyphs_.emplace(index, g).first->second;
}

void GlyphAtlas::layout(const std::string& text, Align align, Layout& out) {
    out.width = out.height = 0;
    out.quads.clear();
    if (text.empty())
        return;
    // Pass one: shape every line, note where its glyphs go and how wide it is.
    struct Line {
        size_t first, count;  // in out.quads, x relative to the line's own left edge
        int width;
    };
    std::vector<Line> lines;
    hb_buffer_t* buf = face_->buffer;
    size_t start = 0;
    for (;;) {
        // A trailing '\n' yields one more, empty line, which adds to the height.
        size_t end = text.find('\n', start);
        size_t len = (end == std::string::npos ? text.size() : end) - start;
        hb_buffer_clear_contents(buf);
        hb_buffer_add_utf8(buf, text.data() + start, int(len), 0, int(len));
        // Clearing the buffer also reset these, and hb_shape needs a direction.
        hb_buffer_set_direction(buf, HB_DIRECTION_LTR);
        hb_buffer_set_script(buf, HB_SCRIPT_UNKNOWN);
        hb_shape(face_->font, buf, nullptr, 0);
        unsigned count = 0;
        const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &count);
        const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, &count);
        Line line{out.quads.size(), 0, 0};
        long pen = 0;  // 26.6 fixed point
        int minX = 0, maxX = 0;
        for (unsigned i = 0; i < count; ++i) {
            // After shaping, codepoint holds a glyph index.
            const Glyph* g = glyph(info[i].codepoint);
            // The pen keeps its fraction and only the position is rounded: two advances of 100 put
            // the third glyph at 200 >> 6 = 3, not 1 + 1.
            int x = int((pen + pos[i].x_offset) >> 6);
            int advance = int(pos[i].x_advance >> 6);
            // A first glyph with left = -2 makes minX -2, and the whole line is later moved right
            // by 2. Taking the advance into maxX lets trailing spaces count towards the width.
            minX = std::min(minX, x + g->left);
            maxX = std::max(maxX, x + std::max(g->left + g->w, advance));
            pen += pos[i].x_advance;
            // Blank glyphs move the pen but give no quad. The baseline lies ascent_ below the
            // line's top, so ascent 20 and top 15 give y = 5.
            if (g->w > 0)
                out.quads.push_back({x + g->left, ascent_ - g->top - int(pos[i].y_offset >> 6), g->w, g->h,
                                     g->atlasX, g->atlasY});
        }
        line.count = out.quads.size() - line.first;
        line.width = maxX - minX;
        for (size_t q = line.first; q < out.quads.size(); ++q)
            out.quads[q].x -= minX;
        lines.push_back(line);
        out.width = std::max(out.width, line.width);
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    // Three lines of height 30 with a skip of 32 make 30 + 2 × 32 = 94.
    out.height = height_ + int(lines.size() - 1) * lineSkip_;
    // Pass two: place the lines and clip what falls outside the text's box, as SDL_ttf does.
    size_t kept = 0;
    // Widths 100 and 51 centre the shorter line at 50 - 25 = 25, where halving the difference
    // would give 24. Surviving quads are packed in place: kept never passes i, and q is a copy.
    for (size_t l = 0; l < lines.size(); ++l) {
        // Centred as SDL_ttf centres: each half rounded down on its own.
        int dx = align == Align::Left     ? 0
                 : align == Align::Center ? out.width / 2 - lines[l].width / 2
                                          : out.width - lines[l].width;
        int dy = int(l) * lineSkip_;
        for (size_t i = lines[l].first; i < lines[l].first + lines[l].count; ++i) {
            Quad q = out.quads[i];
            q.x += dx;
            q.y += dy;
            // All four cuts are measured before q changes. The atlas corner moves with the left
            // and top cuts: y = -3 and h = 10 become y = 0 and h = 7, read from 3 rows further
            // down.
            int cutLeft = std::max(0, -q.x), cutTop = std::max(0, -q.y);
            int cutRight = std::max(0, q.x + q.w - out.width),
                cutBottom = std::max(0, q.y + q.h - out.height);
            q.x += cutLeft;
            q.atlasX += cutLeft;
            q.w -= cutLeft + cutRight;
            q.y += cutTop;
            q.atlasY += cutTop;
            q.h -= cutTop + cutBottom;
            if (q.w > 0 && q.h > 0)
                out.quads[kept++] = q;
        }
    }
    out.quads.resize(kept);
}

}  // namespace engine
