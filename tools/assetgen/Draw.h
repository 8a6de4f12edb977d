#pragma once

#include <cairo.h>

#include <cstdint>
#include <string>

// Small vector-drawing helpers on top of cairo shared by the tile and screen pictures.
namespace assetgen::draw {

struct Rgb {
    double r, g, b;
};

constexpr Rgb hex(std::uint32_t v) {
    return {((v >> 16) & 0xFF) / 255.0, ((v >> 8) & 0xFF) / 255.0, (v & 0xFF) / 255.0};
}
Rgb mix(Rgb a, Rgb b, double t);
Rgb lighter(Rgb c, double t);  // towards white
Rgb darker(Rgb c, double t);   // towards black

inline constexpr Rgb kInk = hex(0x3B2A2F);  // outline colour of every figure
inline constexpr Rgb kWhite = hex(0xFFFFFF);

void setColor(cairo_t* cr, Rgb c, double alpha = 1.0);

// Paths (no fill or stroke).
void ellipsePath(cairo_t* cr, double cx, double cy, double rx, double ry);
void roundedRectPath(cairo_t* cr, double x, double y, double w, double h, double r);
void starPath(cairo_t* cr, double cx, double cy, double outer, double inner, int points, double rotation = 0);

// Fills the current path with colour, then strokes it with the ink outline of width lw (0: none).
void fillStroke(cairo_t* cr, Rgb fill, double lw, Rgb outline = kInk);
// Fills with a vertical gradient from top colour to bottom colour spanning y0..y1, then outlines.
void fillGradientStroke(cairo_t* cr, Rgb top, Rgb bottom, double y0, double y1, double lw,
                        Rgb outline = kInk);

void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry, Rgb fill, double lw);
// A friendly eye: white, pupil looking slightly up and a shine dot.
void eye(cairo_t* cr, double cx, double cy, double r, double lw);
// A plain black dot eye with a shine.
void dotEye(cairo_t* cr, double cx, double cy, double r);
void smile(cairo_t* cr, double cx, double cy, double w, double lw);
void cheek(cairo_t* cr, double cx, double cy, double r);

// A glossy round button face: gradient disc with a ring and a shine.
void glossyDisc(cairo_t* cr, double cx, double cy, double r, Rgb base);
// A glossy pill (rounded rectangle) button face.
void glossyPill(cairo_t* cr, double x, double y, double w, double h, Rgb base);

// Text centred on (cx, cy) in the playful font, with an outline for legibility on any ground.
// size is the font size in drawing units; outline 0 draws no outline.
void text(cairo_t* cr, const std::string& s, double cx, double cy, double size, Rgb fill, double outline,
          Rgb outlineColor = kInk, bool bold = true);
// Text inside a width: shrinks the size until it fits.
void textFit(cairo_t* cr, const std::string& s, double cx, double cy, double size, double maxWidth, Rgb fill,
             double outline, Rgb outlineColor = kInk);

}  // namespace assetgen::draw
