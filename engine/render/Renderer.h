#pragma once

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
// A frame is submitted at end(). A frame that would put exactly the same quads with the same
// textures on the same clear colour as the frame before is not submitted at all (frameUnchanged()),
// so a screen on which nothing moves costs the traversal only, not the rasteriser.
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

    // Starts a frame cleared to a colour.
    void begin(const Color4B& clear);
    // Corners in order: bottom-left, bottom-right, top-right, top-left. A null texture draws the
    // colour alone.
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
    // Ends the frame: submits it unless it is the same as the one before.
    void end();
    // The last end() found the frame unchanged and submitted nothing.
    bool frameUnchanged() const { return unchanged_; }
    // The next frame is submitted whatever it holds (the output was lost or must be read back).
    void invalidate() { haveLast_ = false; }

    SDL_Renderer* sdl() const { return sdl_; }
    size_t getQuadCount() const { return quads_; }
    size_t getBatchCount() const { return batches_; }

private:
    struct Batch {
        Texture2D* texture;
        size_t firstIndex;
        size_t indexCount;
        bool fullAlpha;  // every vertex at full opacity
    };
    void* deviceTexture(Texture2D* texture);
    std::uint64_t frameHash() const;
    void submit();

    SDL_Renderer* sdl_;  // non-owning
    Color4B clear_;
    std::vector<Vertex> vertices_;
    std::vector<int> indices_;
    std::vector<Batch> runs_;
    size_t quads_ = 0;
    size_t batches_ = 0;
    std::uint64_t lastHash_ = 0;
    bool haveLast_ = false;
    bool unchanged_ = false;
};

}  // namespace engine
