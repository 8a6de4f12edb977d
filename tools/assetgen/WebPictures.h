#pragma once

#include <string>

namespace assetgen {

// The pictures of the game's page around the game itself: the app icons an installed page shows
// (square, a tile animal on the lobby's sky and grass, with room to be cut round), the favicon,
// and the landscape the page shows beside the game's frame.
class WebPictures {
public:
    // Writes icon-192.png, icon-512.png, apple-touch-icon.png, favicon.png and backdrop.jpg into
    // dir; false when one cannot be written.
    static bool write(const std::string& dir);
};

}  // namespace assetgen
