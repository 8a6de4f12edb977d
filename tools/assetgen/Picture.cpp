/*
 * Owns one cairo image with its drawing context and writes the finished drawing to a file. Callers
 * draw through the context, may then run a whole-picture pixel pass, and save last, because the
 * passes rewrite the stored pixels in place. Pixels are ARGB32 with colours already multiplied by
 * alpha, so a pass has to keep each colour channel at or below alpha.
 */
#include "tools/assetgen/Picture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace assetgen {

// Sizes are rounded to whole pixels and never fall below 1, so the real scale can differ a little
// from the one asked for: 26 units at 4.7333 give 123 pixels and a scale of 4.7308.
Picture::Picture(double widthUnits, double heightUnits, double scale)
    : pixelWidth_(std::max(1, static_cast<int>(std::lround(widthUnits * scale)))),
      pixelHeight_(std::max(1, static_cast<int>(std::lround(heightUnits * scale)))),
      widthUnits_(widthUnits),
      heightUnits_(heightUnits) {
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixelWidth_, pixelHeight_);
    cr_ = cairo_create(surface_);
    // Stretch exactly onto the rounded pixel size so the drawing fills the picture edge to edge.
    cairo_scale(cr_, pixelWidth_ / widthUnits, pixelHeight_ / heightUnits);
}

Picture::Picture(int widthPixels, int heightPixels)
    : pixelWidth_(widthPixels),
      pixelHeight_(heightPixels),
      widthUnits_(widthPixels),
      heightUnits_(heightPixels) {
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixelWidth_, pixelHeight_);
    cr_ = cairo_create(surface_);
}

Picture::~Picture() {
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
}

namespace {

// The flush makes cairo finish pending drawing before the pixels are read, and the dirty mark
// tells it they were changed directly. Rows are found by the stride in bytes, which may exceed
// four times w.
template <typename F>
void forEachPixel(cairo_surface_t* surface, F f) {
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const int w = cairo_image_surface_get_width(surface);
    const int h = cairo_image_surface_get_height(surface);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(data + y * stride);
        for (int x = 0; x < w; ++x)
            row[x] = f(row[x]);
    }
    cairo_surface_mark_dirty(surface);
}

}  // namespace

void Picture::darken(double factor) {
    forEachPixel(surface_, [factor](uint32_t p) {
        const uint32_t a = p >> 24;
        // The factor must lie in 0..1; a larger one could push a channel past 255 into its
        // neighbour's bits.
        auto c = [&](int shift) { return static_cast<uint32_t>(((p >> shift) & 0xFF) * factor) << shift; };
        return (a << 24) | c(16) | c(8) | c(0);
    });
}

void Picture::greyOut() {
    forEachPixel(surface_, [](uint32_t p) {
        const uint32_t a = p >> 24;
        const double r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
        // Premultiplied: blend towards a pale grey scaled by alpha.
        const double l = 0.3 * r + 0.59 * g + 0.11 * b;
        // Opaque white becomes 242 and opaque black 102, while a clear pixel stays 0.
        const uint32_t v = static_cast<uint32_t>(std::min<double>(a, l * 0.55 + a * 0.4));
        return (a << 24) | (v << 16) | (v << 8) | v;
    });
}

bool Picture::savePng(const std::string& path) const {
    if (cairo_surface_write_to_png(surface_, path.c_str()) != CAIRO_STATUS_SUCCESS) {
        std::fprintf(stderr, "mimbo-assetgen: can not write %s\n", path.c_str());
        return false;
    }
    return true;
}

bool Picture::saveJpg(const std::string& path, int quality) const {
    cairo_surface_flush(surface_);
    // ARGB32 in native (little-endian) order is SDL's ARGB8888; alpha is ignored by JPEG.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(
        cairo_image_surface_get_data(surface_), pixelWidth_, pixelHeight_, 32,
        cairo_image_surface_get_stride(surface_), SDL_PIXELFORMAT_ARGB8888);
    if (s == nullptr)
        return false;
    const bool ok = IMG_SaveJPG(s, path.c_str(), quality) == 0;
    // The SDL surface only borrows cairo's pixels, so freeing it leaves the picture intact.
    SDL_FreeSurface(s);
    if (!ok)
        std::fprintf(stderr, "mimbo-assetgen: can not write %s: %s\n", path.c_str(), SDL_GetError());
    return ok;
}

}  // namespace assetgen
