#pragma once

#include <string>

#include "engine/render/Texture2D.h"
#include "engine/system/RefPtr.h"
#include "engine/system/Size.h"

// A tile's face as one picture: the tile background with the tile's picture drawn over it,
// centred at 0.9 of the background's height, as the tile widget would draw the two. Drawing one
// quad instead of two overlapping ones halves the board's fill on a software rasteriser.
// Faces are kept in the texture cache.
class TileFace {
public:
    static constexpr float kPictureHeight = 0.9f;

    // The face of a background picture (by asset path) and a tile picture (a texture cache key),
    // made at shownPixels (the screen pixels across and down it is shown at; none or larger than
    // the background: the background's size); null when either is not loaded.
    static engine::RefPtr<engine::Texture2D> get(const std::string& background, const std::string& picture,
                                                 const engine::Size& shownPixels = engine::Size());

    // The texture cache's key of the face of width pixels that get makes.
    static std::string cacheKey(const std::string& background, const std::string& picture, int width);

    // Draws picture over background, scaled by scale and centred (straight alpha, as textures
    // keep it); a result of width × height pixels (none: the background's) that keeps the
    // background's size in layout.
    static engine::RefPtr<engine::Texture2D> compose(const engine::Texture2D& background,
                                                     const engine::Texture2D& picture, float scale,
                                                     int width = 0, int height = 0);
};
