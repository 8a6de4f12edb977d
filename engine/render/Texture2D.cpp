#include "engine/render/Texture2D.h"

#include <SDL.h>
#include <SDL_image.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <unordered_set>

#include "engine/scene/Director.h"
#include "engine/system/FileUtils.h"
#include "engine/system/Log.h"

namespace engine {

namespace {
// Live textures, so a renderer that goes away can drop its device textures first.
std::unordered_set<Texture2D*>& liveTextures() {
    static auto* set = new std::unordered_set<Texture2D*>;
    return *set;
}

void initImageDecoder() {
    static std::once_flag once;
    std::call_once(once, [] { IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG); });
}
}  // namespace

bool Texture2D::decode(const std::uint8_t* bytes, size_t size, int& width, int& height,
                       std::vector<std::uint8_t>& rgba) {
    if (!bytes || size == 0)
        return false;
    initImageDecoder();
    SDL_RWops* rw = SDL_RWFromConstMem(bytes, int(size));
    SDL_Surface* decoded = rw ? IMG_Load_RW(rw, 1) : nullptr;
    return decoded && copySurface(decoded, width, height, rgba);
}

bool Texture2D::copySurface(SDL_Surface* surface, int& width, int& height,
                            std::vector<std::uint8_t>& pixels) {
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(surface);
    if (!rgba)
        return false;
    pixels.assign(size_t(rgba->w) * size_t(rgba->h) * 4, 0);
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(pixels.data() + size_t(y) * size_t(rgba->w) * 4,
                    static_cast<const std::uint8_t*>(rgba->pixels) + size_t(y) * size_t(rgba->pitch),
                    size_t(rgba->w) * 4);
    SDL_UnlockSurface(rgba);
    width = rgba->w;
    height = rgba->h;
    SDL_FreeSurface(rgba);
    return true;
}

RefPtr<Texture2D> Texture2D::createWithImageData(const std::uint8_t* bytes, size_t size) {
    if (!bytes || size == 0) {
        MLOG("engine: no image data");
        return nullptr;
    }
    int w = 0, h = 0;
    std::vector<std::uint8_t> pixels;
    if (!decode(bytes, size, w, h, pixels)) {
        MLOG("engine: cannot decode image (%s)", IMG_GetError());
        return nullptr;
    }
    return createWithPixels(w, h, std::move(pixels));
}

RefPtr<Texture2D> Texture2D::createWithSurface(SDL_Surface* surface) {
    int w = 0, h = 0;
    std::vector<std::uint8_t> pixels;
    if (!copySurface(surface, w, h, pixels)) {
        MLOG("engine: cannot convert image (%s)", SDL_GetError());
        return nullptr;
    }
    return createWithPixels(w, h, std::move(pixels));
}

RefPtr<Texture2D> Texture2D::createWithPixels(int width, int height, std::vector<std::uint8_t> rgba) {
    if (width <= 0 || height <= 0 || rgba.size() != size_t(width) * size_t(height) * 4)
        return nullptr;
    RefPtr<Texture2D> t(new Texture2D);
    t->width_ = width;
    t->height_ = height;
    t->pixels_ = std::move(rgba);
    liveTextures().insert(t.get());
    return t;
}

Texture2D::~Texture2D() {
    liveTextures().erase(this);
    if (deviceTexture_)
        SDL_DestroyTexture(static_cast<SDL_Texture*>(deviceTexture_));
}

Size Texture2D::getContentSize() const {
    float f = Director::getInstance()->getContentScaleFactor();
    return Size(float(width_) / f, float(height_) / f);
}

const std::vector<std::uint8_t>& Texture2D::getPixels() const {
    if (pixels_.empty() && !sourceFile_.empty()) {
        std::vector<std::uint8_t> bytes = FileUtils::getInstance()->getDataFromFile(sourceFile_);
        RefPtr<Texture2D> again = createWithImageData(bytes.data(), bytes.size());
        if (again && again->width_ == width_ && again->height_ == height_)
            pixels_ = std::move(again->pixels_);
        else
            MLOG_WARN("engine: cannot read %s again", sourceFile_.c_str());
    }
    return pixels_;
}

bool Texture2D::releasePixels() {
    if (sourceFile_.empty() || pixels_.empty())
        return false;
    std::vector<std::uint8_t>().swap(pixels_);
    return true;
}

std::uint32_t Texture2D::pixelAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_ || getPixels().empty())
        return 0;
    const std::uint8_t* p = pixels_.data() + (size_t(y) * size_t(width_) + size_t(x)) * 4;
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

std::uint64_t Texture2D::nextSerial() {
    static std::atomic<std::uint64_t> serial{0};
    return ++serial;
}

bool Texture2D::updatePixels(int width, int height, std::vector<std::uint8_t> rgba) {
    if (width <= 0 || height <= 0 || rgba.size() != size_t(width) * size_t(height) * 4)
        return false;
    width_ = width;
    height_ = height;
    pixels_ = std::move(rgba);
    ++revision_;
    return true;
}

bool Texture2D::updateRegion(int x, int y, int w, int h, const std::uint8_t* rgba) {
    if (!rgba || x < 0 || y < 0 || w <= 0 || h <= 0 || x + w > width_ || y + h > height_)
        return false;
    for (int row = 0; row < h; ++row)
        std::memcpy(&pixels_[(size_t(y + row) * size_t(width_) + size_t(x)) * 4],
                    rgba + size_t(row) * size_t(w) * 4, size_t(w) * 4);
    ++revision_;
    return true;
}

void Texture2D::setDeviceTexture(const void* owner, void* texture) {
    if (deviceTexture_ && deviceTexture_ != texture)
        SDL_DestroyTexture(static_cast<SDL_Texture*>(deviceTexture_));
    deviceTexture_ = texture;
    deviceOwner_ = owner;
    deviceRevision_ = revision_;
}

void Texture2D::releaseDeviceTextures(const void* owner) {
    for (Texture2D* t : liveTextures()) {
        if (t->deviceOwner_ == owner && t->deviceTexture_) {
            SDL_DestroyTexture(static_cast<SDL_Texture*>(t->deviceTexture_));
            t->deviceTexture_ = nullptr;
            t->deviceOwner_ = nullptr;
        }
    }
}

}  // namespace engine
