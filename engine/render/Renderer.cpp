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
    batchTexture_ = nullptr;
    if (sdl_) {
        SDL_SetRenderDrawColor(sdl_, clear.r, clear.g, clear.b, clear.a);
        SDL_RenderClear(sdl_);
    }
}

void* Renderer::deviceTexture(Texture2D* texture) {
    if (!sdl_ || !texture)
        return nullptr;
    if (void* t = texture->deviceTexture(this))
        return t;
    SDL_Texture* t = SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                       texture->getPixelsWide(), texture->getPixelsHigh());
    if (!t) {
        MLOG("engine: cannot create texture (%s)", SDL_GetError());
        return nullptr;
    }
    SDL_UpdateTexture(t, nullptr, texture->getPixels().data(), texture->getPixelsWide() * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    texture->setDeviceTexture(this, t);
    return t;
}

void Renderer::addQuad(Texture2D* texture, const Vertex corners[4]) {
    if (texture != batchTexture_ && !vertices_.empty())
        flush();
    batchTexture_ = texture;
    int base = int(vertices_.size());
    vertices_.insert(vertices_.end(), corners, corners + 4);
    const int idx[6] = {base, base + 1, base + 2, base, base + 2, base + 3};
    indices_.insert(indices_.end(), idx, idx + 6);
    ++quads_;
}

void Renderer::flush() {
    if (vertices_.empty())
        return;
    ++batches_;
    if (sdl_) {
        auto* tex = static_cast<SDL_Texture*>(deviceTexture(batchTexture_));
        if (!tex)
            SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_BLEND);
        SDL_RenderGeometry(sdl_, tex, reinterpret_cast<const SDL_Vertex*>(vertices_.data()),
                           int(vertices_.size()), indices_.data(), int(indices_.size()));
    }
    vertices_.clear();
    indices_.clear();
    batchTexture_ = nullptr;
}

}  // namespace engine
