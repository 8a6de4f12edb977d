// Checks a screenshot of the game: mimbo_screenshot_check FILE WIDTH HEIGHT
// Passes when the picture has the expected size and shows a drawn screen, not a blank or
// single-coloured frame.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>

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
    // A drawn screen: no colour covers most of it, and there are many (pictures, text, gradients).
    std::map<std::uint32_t, long> counts;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            ++counts[shot->pixelAt(x, y) >> 8];
    long most = 0;
    for (const auto& [colour, n] : counts)
        most = std::max(most, n);
    double total = double(w) * double(h);
    std::printf("%s: %dx%d, %zu colours, the commonest covers %.1f %%\n", argv[1], w, h, counts.size(),
                100 * double(most) / total);
    bool ok = counts.size() >= 200 && double(most) < total * 0.6;
    return ok ? 0 : 1;
}
