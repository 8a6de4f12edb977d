/*
 * Turns a screen description into a pixel size: an exact profile name wins, otherwise the text is
 * split at its first x or X and both sides must be whole numbers in range.
 */
#include "app/DeviceFrame.h"

#include <charconv>

namespace app {

const std::vector<DeviceFrame::Profile>& DeviceFrame::profiles() {
    static const std::vector<Profile> table = {
        {"iphonesd", 320, 480}, {"iphone4", 640, 960},       {"iphone5", 640, 1136}, {"iphone6", 750, 1334},
        {"ipadsd", 768, 1024},  {"iphone6plus", 1242, 2208}, {"ipadhd", 1536, 2048}, {"tabpro84", 1600, 2560},
    };
    return table;
}

namespace {
bool parseDimension(const std::string& text, int& out) {
    if (text.empty())
        return false;
    // The end check refuses trailing characters: "640x960x2" leaves "960x2" here, which stops at
    // the x. A number too big for int fails through ec.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size() && out >= 1 && out <= 8192;
}
}  // namespace

bool DeviceFrame::resolve(const std::string& text, engine::Size& pixels) {
    for (const Profile& p : profiles())
        if (text == p.name) {
            pixels = engine::Size(p.width, p.height);
            return true;
        }
    size_t x = text.find_first_of("xX");
    if (x == std::string::npos)
        return false;
    int w = 0, h = 0;
    // On failure the caller's pixels stay untouched.
    if (!parseDimension(text.substr(0, x), w) || !parseDimension(text.substr(x + 1), h))
        return false;
    pixels = engine::Size(float(w), float(h));
    return true;
}

}  // namespace app
