#pragma once

#include <string>
#include <vector>

namespace assetgen {

// One device profile as the game picks it at start-up: its asset directory, design size and
// content scale factor, plus the sizes this generator gives the pictures of that profile.
struct Profile {
    std::string dir;
    double designWidth;
    double designHeight;
    double scale;  // content scale factor: pixels per design unit of this profile's pictures
    double k;      // size of the screen pictures relative to the 320 x 480 layout
    double tile;   // side of a board tile in design units
    double popupWidth;
    double popupHeight;
    double topBarWidth;
    double topBarHeight;
};

class Profiles {
public:
    static const std::vector<Profile>& all();
    static const Profile* find(const std::string& dir);
};

}  // namespace assetgen
