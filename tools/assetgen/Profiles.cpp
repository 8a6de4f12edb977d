#include "tools/assetgen/Profiles.h"

#include <algorithm>

namespace assetgen {

namespace {

Profile make(const char* dir, double w, double h, double k, double tile, double popupWidth) {
    Profile p;
    p.dir = dir;
    p.designWidth = w;
    p.designHeight = h;
    // Same rule as the game: the smaller of 1536 / width and 2272 / height.
    p.scale = std::min(1536.0 / w, 2272.0 / h);
    p.k = k;
    p.tile = tile;
    p.popupWidth = popupWidth;
    p.popupHeight = 215 * k;
    // The game screen's top bar carries the buttons and labels placed for this width; the game
    // scales it to the visible width.
    p.topBarWidth = 324 * k;
    p.topBarHeight = 80 * k;
    return p;
}

}  // namespace

const std::vector<Profile>& Profiles::all() {
    // Tile sides keep the largest board (8 x 9) inside the visible width and below the top bar
    // on every frame each profile is chosen for.
    static const std::vector<Profile> kProfiles = {
        make("iphonesd", 320, 480, 1.0, 36, 245),        make("iphone4", 320, 480, 1.0, 36, 245),
        make("iphone5", 320, 568, 384.0 / 324, 38, 288), make("iphone6", 375, 667, 451.0 / 324, 45, 338),
        make("ipadsd", 768, 1024, 768.0 / 324, 76, 576), make("iphone6plus", 414, 736, 496.0 / 324, 50, 373),
        make("ipadhd", 768, 1024, 768.0 / 324, 76, 576), make("tabpro84", 768, 1024, 768.0 / 324, 76, 576),
    };
    return kProfiles;
}

const Profile* Profiles::find(const std::string& dir) {
    for (const Profile& p : all())
        if (p.dir == dir)
            return &p;
    return nullptr;
}

}  // namespace assetgen
