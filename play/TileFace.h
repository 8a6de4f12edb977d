#pragma once

#include <string>

#include "engine/render/Texture2D.h"
#include "engine/system/RefPtr.h"

// A tile's face as one picture: the tile background with the tile's picture drawn over it,
// centred at 0.9 of the background's height, as the tile widget would draw the two. Drawing one
// quad instead of two overlapping ones halves the board's fill on a software rasteriser.
// Faces are kept in the texture cache.
class TileFace {
public:
    static constexpr float kPictureHeight = 0.9f;

    // The face of a background picture (by asset path) and a tile picture (a texture cache key);
    // null when either is not loaded.
    static engine::RefPtr<engine::Texture2D> get(const std::string& background, const std::string& picture);

    // Draws picture over background, scaled by scale and centred (straight alpha, as textures
    // keep it); a result the size of background.
    static engine::RefPtr<engine::Texture2D> compose(const engine::Texture2D& background,
                                                     const engine::Texture2D& picture, float scale);
};
