/*
 * Builds one texture out of a tile background and a picture, and hands the same one out again
 * while the texture cache holds it. get finds the two sources, settles the pixel width and the
 * picture's scale, and calls compose only when the cache has no face under that key. compose draws
 * through drawOver, which resamples in two passes, across and then down, with weights worked out
 * by taps. Pixels are read and written as four bytes with straight alpha last; between the passes
 * they are premultiplied floats.
 */
#include "play/TileFace.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/render/TextureCache.h"

namespace {

// For each output position along one axis, the input positions it covers and their weights: an
// area average where the picture shrinks, a linear blend where it grows. Output position o shows
// input position (o - offset) / scale.
struct Tap {
    // Input position that weights[0] belongs to; later weights belong to the positions after it.
    // No weights at all means the output position lies outside the picture.
    int first = 0;
    std::vector<float> weights;
};

std::vector<Tap> taps(int outSize, int inSize, float scale, float offset) {
    std::vector<Tap> result(static_cast<size_t>(outSize));
    for (int o = 0; o < outSize; ++o) {
        Tap& tap = result[static_cast<size_t>(o)];
        const float from = (float(o) - offset) / scale, to = (float(o + 1) - offset) / scale;
        if (to <= 0 || from >= float(inSize))
            continue;
        // At scale 0.5 and offset 0, output 0 covers inputs 0 to 2 and gets two weights of 0.5.
        // The divisor is the full span, not the clipped one, so a half covered edge position has
        // weights adding up to 0.5 and fades.
        if (scale < 1) {
            const float a = std::max(from, 0.f), b = std::min(to, float(inSize));
            tap.first = int(std::floor(a));
            for (int i = tap.first; float(i) < b; ++i)
                tap.weights.push_back((std::min(b, float(i + 1)) - std::max(a, float(i))) / (to - from));
        } else {
            // At scale 2, output 1 covers 0.5 to 1, so its centre is 0.75 - 0.5 = 0.25: input 0
            // weighs 0.75 and input 1 weighs 0.25. The clamp repeats the border pixel instead of
            // reading past it.
            const float centre = std::clamp((from + to) / 2 - 0.5f, 0.f, float(inSize - 1));
            tap.first = int(std::floor(centre));
            const float f = centre - float(tap.first);
            tap.weights.push_back(1 - f);
            // At the last input position the clamp leaves f at 0, so leaving out the second weight
            // loses nothing.
            if (tap.first + 1 < inSize)
                tap.weights.push_back(f);
        }
    }
    return result;
}

// Draws source over canvas (w × h, straight alpha), scaled by scale and placed at offset.
void drawOver(std::vector<std::uint8_t>& canvas, int w, int h, const engine::Texture2D& source, float scale,
              float offsetX, float offsetY) {
    const int pw = source.getPixelsWide(), ph = source.getPixelsHigh();
    const std::vector<Tap> columns = taps(w, pw, scale, offsetX);
    const std::vector<Tap> rows = taps(h, ph, scale, offsetY);
    const std::vector<std::uint8_t>& in = source.getPixels();

    // Rows of the source resampled across, premultiplied, then down.
    std::vector<float> across(static_cast<size_t>(w) * static_cast<size_t>(ph) * 4, 0.f);
    for (int y = 0; y < ph; ++y)
        for (int x = 0; x < w; ++x) {
            const Tap& tap = columns[static_cast<size_t>(x)];
            float* out = &across[(static_cast<size_t>(y) * size_t(w) + size_t(x)) * 4];
            for (size_t k = 0; k < tap.weights.size(); ++k) {
                const std::uint8_t* p = &in[(size_t(y) * size_t(pw) + size_t(tap.first) + k) * 4];
                // Weighting colour by alpha keeps the invisible colour of transparent pixels out
                // of the average.
                const float a = float(p[3]) / 255 * tap.weights[k];
                out[0] += float(p[0]) * a;
                out[1] += float(p[1]) * a;
                out[2] += float(p[2]) * a;
                out[3] += a;
            }
        }

    for (int y = 0; y < h; ++y) {
        const Tap& tap = rows[static_cast<size_t>(y)];
        if (tap.weights.empty())
            continue;
        for (int x = 0; x < w; ++x) {
            float c[4] = {0, 0, 0, 0};
            for (size_t k = 0; k < tap.weights.size(); ++k) {
                const float* p = &across[((size_t(tap.first) + k) * size_t(w) + size_t(x)) * 4];
                for (int i = 0; i < 4; ++i)
                    c[i] += p[i] * tap.weights[k];
            }
            // Skipping empty positions also keeps a above zero for the division below.
            if (c[3] <= 0)
                continue;
            std::uint8_t* d = &canvas[(size_t(y) * size_t(w) + size_t(x)) * 4];
            // With c[3] = 0.5 over an opaque pixel, da is 0.5 and a is 1. c is already
            // premultiplied, so only the canvas colour is multiplied here.
            const float da = float(d[3]) / 255 * (1 - c[3]);
            const float a = c[3] + da;
            for (int i = 0; i < 3; ++i)
                d[i] = std::uint8_t(std::clamp((c[i] + float(d[i]) * da) / a, 0.f, 255.f) + 0.5f);
            d[3] = std::uint8_t(std::clamp(a * 255, 0.f, 255.f) + 0.5f);
        }
    }
}

}  // namespace

engine::RefPtr<engine::Texture2D> TileFace::get(const std::string& background, const std::string& picture,
                                                const engine::Size& shownPixels) {
    engine::TextureCache* cache = engine::TextureCache::getInstance();
    engine::RefPtr<engine::Texture2D> back = cache->getTextureForKey(background);
    if (!back)
        back = cache->addImage(background);
    // Unlike the background, the picture is not loaded on demand: it has to be in the cache before
    // this call.
    engine::RefPtr<engine::Texture2D> front = cache->getTextureForKey(picture);
    if (!back || !front || front->getPixelsWide() <= 0 || back->getPixelsWide() <= 0)
        return nullptr;
    // Made at the pixels shown (never larger than the background), so a board draws no picture
    // shrunk on the fly; faces of each size are kept apart.
    int width = back->getPixelsWide(), height = back->getPixelsHigh();
    // Only the width picks the size; the height follows the background's proportions, rounded up.
    // A 100 × 130 background shown 33 wide needs 42.9 rows and gets 43.
    if (shownPixels.width > 0 && shownPixels.height > 0 && shownPixels.width < float(width)) {
        width = std::max(1, int(std::ceil(shownPixels.width)));
        height = std::max(
            1, int(std::ceil(float(width) * float(back->getPixelsHigh()) / float(back->getPixelsWide()))));
    }
    const std::string key = cacheKey(background, picture, width);
    if (engine::RefPtr<engine::Texture2D> face = cache->getTextureForKey(key))
        return face;
    // Makes the picture's width 0.9 of the background's height, in full background pixels: a
    // height of 120 and a 216 wide picture give 0.5. compose adapts it to a smaller face.
    const float scale = kPictureHeight * float(back->getPixelsHigh()) / float(front->getPixelsWide());
    engine::RefPtr<engine::Texture2D> face = compose(*back, *front, scale, width, height);
    // Made again when next asked for: a face goes with its board.
    if (face)
        cache->addRemadeTexture(key, face);
    return face;
}

std::string TileFace::cacheKey(const std::string& background, const std::string& picture, int width) {
    return "tile face:" + background + "|" + picture + "|" + std::to_string(width);
}

engine::RefPtr<engine::Texture2D> TileFace::compose(const engine::Texture2D& background,
                                                    const engine::Texture2D& picture, float scale, int width,
                                                    int height) {
    const int bw = background.getPixelsWide(), bh = background.getPixelsHigh();
    const int pw = picture.getPixelsWide(), ph = picture.getPixelsHigh();
    if (bw <= 0 || bh <= 0 || pw <= 0 || ph <= 0 || scale <= 0)
        return nullptr;
    const int w = width > 0 ? width : bw, h = height > 0 ? height : bh;
    std::vector<std::uint8_t> pixels;
    if (w == bw && h == bh) {
        pixels = background.getPixels();
    } else {
        // Starts fully transparent, so the background's own transparent parts stay so.
        pixels.assign(size_t(w) * size_t(h) * 4, 0);
        drawOver(pixels, w, h, background, float(w) / float(bw), 0, 0);
        // The picture shrinks along with the background: 0.5 becomes 0.25 on a face half as wide.
        // The centring below needs this final scale.
        scale *= float(w) / float(bw);
    }
    drawOver(pixels, w, h, picture, scale, (float(w) - float(pw) * scale) / 2,
             (float(h) - float(ph) * scale) / 2);
    // The background's own size in layout, whatever the pixels.
    const engine::Size source = background.getContentSizeInPixels();
    return engine::Texture2D::createWithPixels(w, h, std::move(pixels), int(source.width),
                                               int(source.height));
}
