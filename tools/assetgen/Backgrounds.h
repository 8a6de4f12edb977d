#pragma once

#include <cairo.h>

#include <string>
#include <vector>

#include "tools/assetgen/Profiles.h"

namespace assetgen {

// Full-screen JPEG backgrounds: the lobby's and one per level theme. They are as wide as the
// design width and tall enough for long phones; the game scales them up when a screen is taller.
class Backgrounds {
public:
    // File names the level set may use (at the top of a profile directory).
    static const std::vector<std::string>& levelBackgrounds();
    static constexpr const char* kLobby = "lobby_layer/background/lobby_bg.jpg";
    static double height(const Profile& p);
    // false when name is not a known background.
    static bool draw(const std::string& name, cairo_t* cr, double w, double h);
};

}  // namespace assetgen
