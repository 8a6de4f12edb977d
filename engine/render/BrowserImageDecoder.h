#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/system/Size.h"

namespace engine {

// The browser build's decoder for photographs (JPEG files): the browser's own decoder, which works
// off the page's main thread. A page has no threads of its own, and a phone-sized background
// takes about 100 ms to decode in WebAssembly, which would stall a frame for as long.
class BrowserImageDecoder {
public:
    // The pixels to keep of a picture of the given size (its own size keeps it whole).
    using Target = std::function<Size(int width, int height)>;
    // rgba as Texture2D::decode gives it; width 0 when the browser could not decode the file.
    using Done = std::function<void(int width, int height, int sourceWidth, int sourceHeight,
                                    std::vector<std::uint8_t> rgba)>;

    static bool handles(const std::string& path);
    // Starts decoding the file (of the page's file system); done runs later on the main thread,
    // between frames, scaled to target's size.
    static void decode(const std::string& path, Target target, Done done);
};

}  // namespace engine
