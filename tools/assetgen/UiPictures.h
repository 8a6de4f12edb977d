#pragma once

#include <cairo.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tools/assetgen/Picture.h"
#include "tools/assetgen/Profiles.h"

namespace assetgen {

// A picture of the asset table: its path below the profile directory, its size in design units
// and how it is drawn. Pressed and disabled button pictures are the normal drawing, darkened or
// greyed afterwards.
struct UiPicture {
    enum class Look { Normal, Pressed, Disabled };
    std::string path;
    double width;
    double height;
    std::function<void(cairo_t*, double w, double h)> draw;
    Look look = Look::Normal;
};

class UiPictures {
public:
    // Every picture of one profile directory except the backgrounds.
    static std::vector<UiPicture> forProfile(const Profile& profile);
    // Draws one tile picture (the animal alone) into a w x h box.
    static void drawTileAnimal(cairo_t* cr, int index, double w, double h);
    // Draws a picture at scale pixels per design unit, with its pressed or disabled look applied.
    static std::unique_ptr<Picture> render(const UiPicture& picture, double scale);
    // One tile picture, size x size pixels, transparent around the animal.
    static std::unique_ptr<Picture> renderTile(int index, int size);
};

}  // namespace assetgen
