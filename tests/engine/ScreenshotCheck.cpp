// Checks a screenshot of the demo scene: mimbo_screenshot_check FILE WIDTH HEIGHT
// Passes when the picture has the expected size, shows the demo's background colour over most of
// it, and has a good share of other colours (the tiles, labels and button drawn on top).
#include <cstdio>
#include <cstdlib>
#include <set>

#include "engine/render/Texture2D.h"
#include "engine/system/FileUtils.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s FILE WIDTH HEIGHT\n", argv[0]);
        return 2;
    }
    auto bytes = engine::FileUtils::getInstance()->getDataFromFile(argv[1]);
    auto shot = engine::Texture2D::createWithImageData(bytes.data(), bytes.size());
    if (!shot) {
        std::fprintf(stderr, "%s: not a picture\n", argv[1]);
        return 1;
    }
    int w = shot->getPixelsWide(), h = shot->getPixelsHigh();
    if (w != std::atoi(argv[2]) || h != std::atoi(argv[3])) {
        std::fprintf(stderr, "%s: %dx%d, expected %sx%s\n", argv[1], w, h, argv[2], argv[3]);
        return 1;
    }
    const std::uint32_t background = 0x1c3460ff;  // (28, 52, 96)
    long plain = 0, drawn = 0;
    std::set<std::uint32_t> colours;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint32_t p = shot->pixelAt(x, y);
            if (p == background) {
                ++plain;
            } else {
                ++drawn;
                colours.insert(p >> 8);
            }
        }
    double total = double(w) * double(h);
    std::printf("%s: %dx%d, background %.1f %%, drawn %.1f %%, %zu colours\n", argv[1], w, h,
                100 * double(plain) / total, 100 * double(drawn) / total, colours.size());
    bool ok = plain > total / 2 && drawn > total / 50 && colours.size() >= 8;
    return ok ? 0 : 1;
}
