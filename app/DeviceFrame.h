#pragma once

#include <string>
#include <vector>

#include "engine/system/Size.h"

namespace app {

// Device screens the desktop app can emulate, by profile name or as "WxH" pixels.
class DeviceFrame {
public:
    struct Profile {
        const char* name;
        float width;
        float height;
    };
    static const std::vector<Profile>& profiles();
    // Fills pixels from a profile name or "WxH" (each 1..8192); false when it is neither.
    static bool resolve(const std::string& text, engine::Size& pixels);
};

}  // namespace app
