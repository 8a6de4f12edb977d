/*
 * Makes test pictures in memory, plus a temporary directory, a screen setup and a font path for
 * tests to use. The picture makers that return encoded bytes fill an SDL surface and pass it to
 * one encoder, which also frees it. The dot picture instead comes back as raw RGBA pixels, which
 * can be compared directly or encoded in a separate step. Colours are written as 0xRRGGBBAA
 * throughout.
 */
#include "TestImages.h"

#include <SDL.h>
#include <SDL_image.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace enginetest {

namespace {
SDL_Surface* surface(int w, int h) {
    return SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
}

// Stores the bytes in R, G, B, A memory order whatever the machine's endianness, as RGBA32
// demands: 0xff000080 becomes ff 00 00 80. The row offset uses pitch because SDL may pad rows.
void put(SDL_Surface* s, int x, int y, std::uint32_t rgba) {
    auto* p = static_cast<std::uint8_t*>(s->pixels) + y * s->pitch + x * 4;
    p[0] = std::uint8_t(rgba >> 24);
    p[1] = std::uint8_t(rgba >> 16);
    p[2] = std::uint8_t(rgba >> 8);
    p[3] = std::uint8_t(rgba);
}

// Takes over the surface and frees it, on failure too, so callers must not touch it afterwards. A
// failed save gives an empty vector.
std::vector<std::uint8_t> encode(SDL_Surface* s, bool jpeg) {
    std::vector<std::uint8_t> buf(size_t(s->w) * size_t(s->h) * 4 + 65536);
    SDL_RWops* rw = SDL_RWFromMem(buf.data(), int(buf.size()));
    // The 0 keeps the stream open after saving, so its position can still be read as the encoded
    // length.
    int rc = jpeg ? IMG_SaveJPG_RW(s, rw, 0, 95) : IMG_SavePNG_RW(s, rw, 0);
    Sint64 size = SDL_RWtell(rw);
    SDL_RWclose(rw);
    SDL_FreeSurface(s);
    if (rc != 0 || size <= 0)
        return {};
    buf.resize(size_t(size));
    return buf;
}
}  // namespace

std::vector<std::uint8_t> makePng(int w, int h, std::uint32_t rgba) {
    return makeSplitPng(w, h, rgba, rgba);
}

std::vector<std::uint8_t> makeSplitPng(int w, int h, std::uint32_t left, std::uint32_t right) {
    SDL_Surface* s = surface(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            put(s, x, y, x < w / 2 ? left : right);
    return encode(s, false);
}

std::vector<std::uint8_t> makeRowsPng(int w, int h) {
    SDL_Surface* s = surface(w, h);
    // 37 is odd, so the red byte alone differs between any two of 256 consecutive rows; row 19
    // gets 703 % 256 = 191.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            put(s, x, y, std::uint32_t(y * 37 % 256) << 24 | std::uint32_t(y * 11 % 256) << 16 | 0x40ff);
    return encode(s, false);
}

std::vector<std::uint8_t> makeDots(int w, int h) {
    struct Dot {
        float x, y, radius;
    };
    const Dot dots[] = {
        {1, 1, 5}, {float(w) - 2, float(h) * 0.6f, 6}, {64, 48, 7.5f}, {float(w) * 0.5f + 8, 24, 2}};
    std::vector<std::uint8_t> px(size_t(w) * size_t(h) * 4, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (const Dot& d : dots) {
                // Distance is measured from the pixel's centre. For the first dot, pixel (4, 1)
                // lies about 3.54 away, so its alpha is (5 - 3.54) / 2 = 0.73, stored as 187.
                const float dx = float(x) + 0.5f - d.x, dy = float(y) + 0.5f - d.y;
                // Opaque inside, fading over the last two texels.
                const float a = std::clamp((d.radius - std::sqrt(dx * dx + dy * dy)) / 2, 0.f, 1.f);
                if (a <= 0)
                    continue;
                std::uint8_t* p = &px[(size_t(y) * size_t(w) + size_t(x)) * 4];
                p[0] = std::uint8_t(x * 29 + y * 7);
                p[1] = std::uint8_t(y * 23 + 40);
                p[2] = std::uint8_t((x ^ y) * 13);
                p[3] = std::uint8_t(std::lround(a * 255));
            }
    return px;
}

std::vector<std::uint8_t> encodePng(int w, int h, const std::vector<std::uint8_t>& rgba) {
    SDL_Surface* s = surface(w, h);
    for (int y = 0; y < h; ++y)
        std::memcpy(static_cast<std::uint8_t*>(s->pixels) + y * s->pitch,
                    rgba.data() + size_t(y) * size_t(w) * 4, size_t(w) * 4);
    return encode(s, false);
}

// JPEG has no alpha channel, so the colour is made opaque first.
std::vector<std::uint8_t> makeJpeg(int w, int h, std::uint32_t rgba) {
    SDL_Surface* s = surface(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            put(s, x, y, rgba | 0xff);
    return encode(s, true);
}

std::string makeTempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "mimbo-engine-XXXXXX").string();
    // mkdtemp fills in the X's inside tmpl itself.
    char* d = mkdtemp(tmpl.data());
    return d ? std::string(d) + "/" : std::string();
}

// The error code overload reports failure without throwing, and an empty name is skipped.
void removeTree(const std::string& dir) {
    std::error_code ec;
    if (!dir.empty())
        std::filesystem::remove_all(dir, ec);
}

void usePhoneFrame() {
    engine::Director* d = engine::Director::getInstance();
    d->setFrameSize(engine::Size(750, 1334));
    d->setDesignResolutionSize(375, 667);
    d->setContentScaleFactor(2);
}

std::string systemFont() {
    for (const char* p : {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                          "/usr/share/fonts/truetype/comfortaa/Comfortaa-Regular.ttf"})
        if (std::filesystem::exists(p))
            return p;
    return "";
}

}  // namespace enginetest
