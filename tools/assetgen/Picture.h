#pragma once

#include <cairo.h>

#include <string>

namespace assetgen {

// One RGBA picture drawn with cairo. Drawing code works in design units: the context is scaled by
// the profile's content scale factor, so a picture of w x h units is round(w * scale) pixels wide.
class Picture {
public:
    Picture(double widthUnits, double heightUnits, double scale);
    // A picture of an exact pixel size, drawn in pixel units.
    Picture(int widthPixels, int heightPixels);
    ~Picture();
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    cairo_t* cr() const { return cr_; }
    cairo_surface_t* surface() const { return surface_; }
    int pixelWidth() const { return pixelWidth_; }
    int pixelHeight() const { return pixelHeight_; }
    double widthUnits() const { return widthUnits_; }
    double heightUnits() const { return heightUnits_; }

    // Pressed look: a little darker.
    void darken(double factor);
    // Disabled look: grey and pale.
    void greyOut();

    bool savePng(const std::string& path) const;
    // JPEG through SDL_image (cairo writes PNG only); the alpha channel is dropped.
    bool saveJpg(const std::string& path, int quality) const;

private:
    cairo_surface_t* surface_ = nullptr;
    cairo_t* cr_ = nullptr;
    int pixelWidth_ = 0;
    int pixelHeight_ = 0;
    double widthUnits_ = 0;
    double heightUnits_ = 0;
};

}  // namespace assetgen
