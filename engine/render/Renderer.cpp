#include "engine/render/Renderer.h"

#include <SDL.h>

#include <cstddef>

#include "engine/render/Texture2D.h"
#include "engine/system/Log.h"

namespace engine {

static_assert(sizeof(Renderer::Vertex) == sizeof(SDL_Vertex), "vertex layout must match SDL_Vertex");
static_assert(offsetof(Renderer::Vertex, r) == offsetof(SDL_Vertex, color),
              "vertex layout must match SDL_Vertex");
static_assert(offsetof(Renderer::Vertex, u) == offsetof(SDL_Vertex, tex_coord),
              "vertex layout must match SDL_Vertex");

Renderer::Renderer(SDL_Renderer* sdl) : sdl_(sdl) {
    vertices_.reserve(4 * 512);
    indices_.reserve(6 * 512);
}

Renderer::~Renderer() {
    Texture2D::releaseDeviceTextures(this);
}

void Renderer::begin(const Color4B& clear) {
    quads_ = 0;
    batches_ = 0;
    vertices_.clear();
    indices_.clear();
    runs_.clear();
    clear_ = clear;
    unchanged_ = false;
}

void* Renderer::deviceTexture(Texture2D* texture) {
    if (!sdl_ || !texture)
        return nullptr;
    if (void* t = texture->deviceTexture(this))
        return t;
    SDL_Texture* t = SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                       texture->getPixelsWide(), texture->getPixelsHigh());
    if (!t) {
        MLOG_WARN("engine: cannot create texture (%s)", SDL_GetError());
        return nullptr;
    }
    SDL_UpdateTexture(t, nullptr, texture->getPixels().data(), texture->getPixelsWide() * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    texture->setDeviceTexture(this, t);
    // The GPU holds the picture now; a picture from a file reads it again if it is ever needed.
    texture->releasePixels();
    return t;
}

void Renderer::addQuad(Texture2D* texture, const Vertex corners[4]) {
    const bool fullAlpha =
        corners[0].a == 0xff && corners[1].a == 0xff && corners[2].a == 0xff && corners[3].a == 0xff;
    // A run shares one blend mode: a fading quad of an opaque picture starts a run of its own.
    if (runs_.empty() || runs_.back().texture != texture ||
        (runs_.back().fullAlpha != fullAlpha && texture && texture->isOpaque())) {
        runs_.push_back({texture, indices_.size(), 0, fullAlpha});
        ++batches_;
    }
    runs_.back().fullAlpha = runs_.back().fullAlpha && fullAlpha;
    int base = int(vertices_.size());
    vertices_.insert(vertices_.end(), corners, corners + 4);
    const int idx[6] = {base, base + 1, base + 2, base, base + 2, base + 3};
    indices_.insert(indices_.end(), idx, idx + 6);
    runs_.back().indexCount += 6;
    ++quads_;
}

std::uint64_t Renderer::frameHash() const {
    // FNV-1a over the frame's words: what a frame shows follows from these alone.
    std::uint64_t h = 1469598103934665603ull;
    auto mix = [&h](std::uint64_t v) {
        h ^= v;
        h *= 1099511628211ull;
    };
    mix(std::uint64_t(clear_.r) << 24 | std::uint64_t(clear_.g) << 16 | std::uint64_t(clear_.b) << 8 |
        clear_.a);
    for (const Batch& b : runs_) {
        mix(b.texture ? b.texture->getSerial() : 0);
        mix(b.texture ? b.texture->getRevision() : 0);
        mix(b.indexCount);
    }
    static_assert(sizeof(Vertex) % sizeof(std::uint32_t) == 0);
    const auto* words = reinterpret_cast<const std::uint32_t*>(vertices_.data());
    const size_t n = vertices_.size() * sizeof(Vertex) / sizeof(std::uint32_t);
    for (size_t i = 0; i < n; ++i)
        mix(words[i]);
    return h;
}

void Renderer::end() {
    std::uint64_t h = frameHash();
    unchanged_ = haveLast_ && h == lastHash_;
    lastHash_ = h;
    haveLast_ = true;
    if (!unchanged_)
        submit();
}

void Renderer::submit() {
    if (!sdl_)
        return;
    SDL_SetRenderDrawColor(sdl_, clear_.r, clear_.g, clear_.b, clear_.a);
    SDL_RenderClear(sdl_);
    for (const Batch& b : runs_) {
        auto* tex = static_cast<SDL_Texture*>(deviceTexture(b.texture));
        // Opaque pixels at full opacity cover what is under them: a plain copy, no blending.
        const bool solid = b.fullAlpha && (!b.texture || b.texture->isOpaque());
        const SDL_BlendMode mode = solid ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
        if (tex)
            SDL_SetTextureBlendMode(tex, mode);
        else
            SDL_SetRenderDrawBlendMode(sdl_, mode);
        SDL_RenderGeometry(sdl_, tex, reinterpret_cast<const SDL_Vertex*>(vertices_.data()),
                           int(vertices_.size()), indices_.data() + b.firstIndex, int(b.indexCount));
    }
}

}  // namespace engine
