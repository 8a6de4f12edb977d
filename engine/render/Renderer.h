#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/system/AffineTransform.h"
#include "engine/system/Color4B.h"
#include "engine/system/Vec2.h"

struct SDL_Renderer;

namespace engine {

class Texture2D;

// Collects tinted, textured quads in draw order and submits them to SDL_RenderGeometry, one call
// per run of quads with the same texture. Without an SDL renderer it only collects (benchmarks,
// tests of the traversal).
//
// A frame is submitted at end(). Quads are placed on whole device pixels (an axis-aligned quad's
// edges are rounded and its texture coordinates follow, so a move of a fraction of a pixel draws
// the same pixels and is no change). The frame is compared with the one before, quad by quad:
// a frame that would put exactly the same quads on the same clear colour is not submitted at all
// (frameUnchanged()); otherwise, when partial redraws are allowed (the target keeps its pixels
// from one frame to the next), only the areas that differ are drawn again, clipped, with only the
// quads that meet them.
class Renderer {
public:
    // Layout matches SDL_Vertex: pixel position, colour, texture coordinate.
    struct Vertex {
        float x, y;
        std::uint8_t r, g, b, a;
        float u, v;
    };

    explicit Renderer(SDL_Renderer* sdl);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // How the last end() put the frame into the target.
    enum class Redraw { Unchanged, Partial, Full };

    // Starts a frame cleared to a colour, drawn into a target of the given size in pixels.
    void begin(const Color4B& clear, int outputWidth = 0, int outputHeight = 0);
    // Corners in order: bottom-left, bottom-right, top-right, top-left. A null texture draws the
    // colour alone. A sparse picture (Texture2D::getCells) is drawn as a quad per run of the cells
    // it keeps, which draw the pixels the whole picture would; its texture axes must run along the
    // quad's sides (as a sprite's do).
    void addQuad(Texture2D* texture, const Vertex corners[4]);
    // The axis-aligned rectangle with corners bottomLeft and topRight, mapped through t, in one
    // colour; texture coordinates uv0 at bottomLeft and uv1 at topRight.
    void addRect(Texture2D* texture, const AffineTransform& t, const Vec2& bottomLeft, const Vec2& topRight,
                 const Vec2& uv0, const Vec2& uv1, const Color3B& c, std::uint8_t opacity) {
        Vec2 bl = t.apply(bottomLeft), tr = t.apply(topRight);
        Vec2 br = t.apply({topRight.x, bottomLeft.y}), tl = t.apply({bottomLeft.x, topRight.y});
        const Vertex v[4] = {
            {bl.x, bl.y, c.r, c.g, c.b, opacity, uv0.x, uv0.y},
            {br.x, br.y, c.r, c.g, c.b, opacity, uv1.x, uv0.y},
            {tr.x, tr.y, c.r, c.g, c.b, opacity, uv1.x, uv1.y},
            {tl.x, tl.y, c.r, c.g, c.b, opacity, uv0.x, uv1.y},
        };
        addQuad(texture, v);
    }
    // Ends the frame: submits what changed since the frame before.
    void end();
    // The last end() found the frame unchanged and submitted nothing.
    bool frameUnchanged() const { return redraw_ == Redraw::Unchanged; }
    Redraw lastRedraw() const { return redraw_; }
    // Pixels the last end() drew again (the whole target for a full redraw).
    long lastRedrawnPixels() const { return redrawnPixels_; }
    // The next frame is drawn whole whatever it holds (the output was lost or must be read back).
    void invalidate() { haveLast_ = false; }
    // Whether only changed areas may be drawn again: only when the target still holds the last
    // frame's pixels when the next one starts. Off by default.
    void setPartialRedraw(bool allowed) { partialAllowed_ = allowed; }
    bool isPartialRedraw() const { return partialAllowed_; }

    SDL_Renderer* sdl() const { return sdl_; }
    size_t getQuadCount() const { return quads_; }
    // Runs of quads of one picture in drawing order.
    size_t getBatchCount() const { return batches_; }
    // Draw calls made for the last frame (quads of one picture that do not overlap others between
    // them are drawn in one).
    size_t getDrawCount() const { return draws_; }

private:
    // A device-pixel rectangle, x0 <= x < x1, y0 <= y < y1.
    struct Box {
        int x0, y0, x1, y1;
        long area() const { return long(x1 - x0) * long(y1 - y0); }
        bool meets(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
        bool empty() const { return x0 >= x1 || y0 >= y1; }
        // The part of it inside o (none: an empty box at the origin).
        Box within(const Box& o) const {
            const Box c{x0 > o.x0 ? x0 : o.x0, y0 > o.y0 ? y0 : o.y0, x1 < o.x1 ? x1 : o.x1,
                        y1 < o.y1 ? y1 : o.y1};
            return c.empty() ? Box{0, 0, 0, 0} : c;
        }
        bool holds(const Box& o) const { return x0 <= o.x0 && y0 <= o.y0 && x1 >= o.x1 && y1 >= o.y1; }
        // The four bands of it around inner (which it holds): above, below, left and right.
        std::array<Box, 4> around(const Box& inner) const {
            return {Box{x0, y0, x1, inner.y0}, Box{x0, inner.y1, x1, y1},
                    Box{x0, inner.y0, inner.x0, inner.y1}, Box{inner.x1, inner.y0, x1, inner.y1}};
        }
        Box unite(const Box& o) const {
            return Box{x0 < o.x0 ? x0 : o.x0, y0 < o.y0 ? y0 : o.y0, x1 > o.x1 ? x1 : o.x1,
                       y1 > o.y1 ? y1 : o.y1};
        }
    };
    // Quads drawn in one call: one picture, one blend mode, one filter.
    struct Group {
        Texture2D* texture = nullptr;
        bool solid = false;
        bool exact = false;
        // One large quad whose pixels here read opaque texels only: copied here, blended around.
        Box inner{0, 0, 0, 0};
        Box bounds{0, 0, 0, 0};
        std::vector<int> quads;
    };
    void* deviceTexture(Texture2D* texture);
    // Keeps a quad placed on the pixels of this frame.
    void record(Texture2D* texture, const Vertex corners[4], bool upright, bool exact);
    // A quad of a sparse picture as the quads of the runs of kept cells it shows, from the atlas.
    void addCells(Texture2D* texture, const Vertex corners[4], bool upright, bool exact);
    // Whether the four corners of quad q have the same colour.
    bool oneColour(size_t q) const;
    // The pixels of quad q that read only texels of full alpha (empty when none or not known).
    Box opaqueInside(size_t q) const;
    // Draws the quads of indices_ (one quad with tight box quad) clipped into parts: copied in
    // inner, blended around it; then sets the clip of the area drawn again (none: the whole frame).
    void drawInParts(void* texture, const Box& inner, const Box& quad, const Box* clip);
    // The areas that differ from the last frame; false when the whole frame must be drawn.
    bool findChanges(std::vector<Box>& areas);
    void submit(const Box* clip);
    void keepAsLast();

    // Per quad of this frame: what it draws (texture and vertices) and the pixels it may touch.
    std::vector<std::uint64_t> keys_;
    std::vector<Box> boxes_;
    std::vector<Box> tight_;   // the pixels whose centres it can cover
    std::vector<Box> covers_;  // pixels a quad hides wholly (empty when it hides none)
    // The last frame's quads, and its keys sorted with their places (to find a quad again).
    std::vector<std::uint64_t> lastKeys_;
    std::vector<Box> lastBoxes_;
    std::vector<std::pair<std::uint64_t, int>> lastSorted_;
    Color4B lastClear_;
    std::vector<Box> areas_, raw_;
    std::vector<Texture2D*> textures_;
    std::vector<bool> solid_;    // drawn without blending
    std::vector<bool> exact_;    // a texel on each pixel: drawn with the nearest texel, no filtering
    std::vector<bool> upright_;  // edges along the axes, on whole pixels
    std::vector<Group> groups_;
    int outputWidth_ = 0, outputHeight_ = 0;

    SDL_Renderer* sdl_;  // non-owning
    Color4B clear_;
    std::vector<Vertex> vertices_;
    std::vector<int> indices_;
    size_t quads_ = 0;
    size_t batches_ = 0;
    size_t draws_ = 0;
    bool haveLast_ = false;
    bool partialAllowed_ = false;
    Redraw redraw_ = Redraw::Full;
    long redrawnPixels_ = 0;
};

}  // namespace engine
