/*
 * Small drawing helpers on top of cairo and Pango. The functions ending in Path only add an
 * outline to the current path; fillStroke and fillGradientStroke then paint that path and clear
 * it. Shapes such as eyes, discs and pills stack several such path and fill pairs, with later ones
 * on top. Text is turned into a path as well, so it can be outlined and filled in the same way.
 */
#include "tools/assetgen/Draw.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>

namespace assetgen::draw {

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr const char* kFontFamily = "Comfortaa";
}  // namespace

// Linear blend: t = 0 gives a, t = 1 gives b. t is not clamped, so keep it within 0..1. Through
// lighter(), a channel of 0.2 with t = 0.35 becomes 0.2 + 0.8 * 0.35 = 0.48.
Rgb mix(Rgb a, Rgb b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
Rgb lighter(Rgb c, double t) {
    return mix(c, kWhite, t);
}
Rgb darker(Rgb c, double t) {
    return mix(c, Rgb{0, 0, 0}, t);
}

void setColor(cairo_t* cr, Rgb c, double alpha) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
}

// Draws a unit circle under a scaled matrix. The path survives the restore but the scale does not,
// so a later stroke keeps an even width. cairo_new_sub_path prevents a line from the previous
// point, which lets callers collect several ellipses in one path. Neither radius may be 0, because
// a singular matrix puts the context into an error state.
void ellipsePath(cairo_t* cr, double cx, double cy, double rx, double ry) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_restore(cr);
}

void roundedRectPath(cairo_t* cr, double x, double y, double w, double h, double r) {
    // Limits the radius to half the shorter side, so opposite corners cannot overlap: 100 x 20
    // with r = 15 uses 10, which gives round ends. cairo_arc adds the straight sides between the
    // corners.
    r = std::min({r, w / 2, h / 2});
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
    cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
    cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
    cairo_close_path(cr);
}

void starPath(cairo_t* cr, double cx, double cy, double outer, double inner, int points, double rotation) {
    cairo_new_sub_path(cr);
    for (int i = 0; i < points * 2; ++i) {
        // Outer and inner corners alternate every pi / points, 36 degrees for five points. Since y
        // grows downwards, -pi / 2 makes the first tip point straight up at rotation 0.
        const double a = rotation - kPi / 2 + i * kPi / points;
        const double r = (i % 2 == 0) ? outer : inner;
        const double x = cx + r * std::cos(a), y = cy + r * std::sin(a);
        if (i == 0)
            cairo_move_to(cr, x, y);
        else
            cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
}

void fillStroke(cairo_t* cr, Rgb fill, double lw, Rgb outline) {
    setColor(cr, fill);
    if (lw > 0) {
        // Keeps the path for the stroke; a plain cairo_fill would clear it. The stroke is centred
        // on the edge, so half of lw lies outside the shape and covers half of lw inside it.
        cairo_fill_preserve(cr);
        setColor(cr, outline);
        cairo_set_line_width(cr, lw);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
    } else {
        cairo_fill(cr);
    }
}

// y0 and y1 are positions in user space, not fractions of the shape. Parts of the path beyond them
// get the nearer end colour.
void fillGradientStroke(cairo_t* cr, Rgb top, Rgb bottom, double y0, double y1, double lw, Rgb outline) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgb(p, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(p, 1, bottom.r, bottom.g, bottom.b);
    cairo_set_source(cr, p);
    if (lw > 0) {
        cairo_fill_preserve(cr);
        setColor(cr, outline);
        cairo_set_line_width(cr, lw);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke(cr);
    } else {
        cairo_fill(cr);
    }
    // The context holds its own reference to the source pattern, so this only gives up the one
    // from the create call.
    cairo_pattern_destroy(p);
}

void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry, Rgb fill, double lw) {
    ellipsePath(cr, cx, cy, rx, ry);
    fillStroke(cr, fill, lw);
}

// The pupil sits a little low yet stays inside the white: it reaches 0.81 * r below the centre,
// the white 1.1 * r. The highlight must come last to lie on the pupil.
void eye(cairo_t* cr, double cx, double cy, double r, double lw) {
    ellipse(cr, cx, cy, r, r * 1.1, kWhite, lw);
    ellipse(cr, cx, cy + r * 0.15, r * 0.6, r * 0.66, hex(0x1E1A1C), 0);
    ellipse(cr, cx - r * 0.2, cy - r * 0.12, r * 0.22, r * 0.22, kWhite, 0);
}

void dotEye(cairo_t* cr, double cx, double cy, double r) {
    ellipse(cr, cx, cy, r, r * 1.15, hex(0x1E1A1C), 0);
    ellipse(cr, cx - r * 0.3, cy - r * 0.35, r * 0.35, r * 0.35, kWhite, 0);
}

void smile(cairo_t* cr, double cx, double cy, double w, double lw) {
    // Drops any pending path, otherwise the arc would be joined to it by a line.
    cairo_new_path(cr);
    // With y downwards, the angles from about 40 to 140 degrees are the lower part of the circle,
    // so the ends turn up. The curve is about 0.92 * w wide and its lowest point is at cy + 0.25 *
    // w.
    cairo_arc(cr, cx, cy - w * 0.35, w * 0.6, kPi * 0.22, kPi * 0.78);
    setColor(cr, kInk);
    cairo_set_line_width(cr, lw);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
}

void cheek(cairo_t* cr, double cx, double cy, double r) {
    ellipsePath(cr, cx, cy, r, r * 0.7);
    setColor(cr, hex(0xFF6F91), 0.45);
    cairo_fill(cr);
}

// Layers a shadow, a shaded body and a pale gloss. The shadow reaches 1.08 * r below the centre
// and the outline about 1.015 * r around it, so leave room for more than r.
void glossyDisc(cairo_t* cr, double cx, double cy, double r, Rgb base) {
    // drop shadow
    ellipsePath(cr, cx, cy + r * 0.08, r, r);
    setColor(cr, darker(base, 0.55), 0.55);
    cairo_fill(cr);
    ellipsePath(cr, cx, cy, r * 0.97, r * 0.97);
    fillGradientStroke(cr, lighter(base, 0.35), darker(base, 0.12), cy - r, cy + r, r * 0.09,
                       darker(base, 0.45));
    ellipsePath(cr, cx, cy - r * 0.45, r * 0.62, r * 0.3);
    setColor(cr, kWhite, 0.35);
    cairo_fill(cr);
}

void glossyPill(cairo_t* cr, double x, double y, double w, double h, Rgb base) {
    roundedRectPath(cr, x, y + h * 0.06, w, h * 0.94, h / 2);
    setColor(cr, darker(base, 0.55), 0.55);
    cairo_fill(cr);
    // The body is 0.92 * h tall and starts at y, while the shadow ends at y + h, so a thin strip
    // of shadow shows below. Each radius is about half its layer's height, which keeps the ends
    // round.
    roundedRectPath(cr, x + h * 0.03, y, w - h * 0.06, h * 0.92, h * 0.46);
    fillGradientStroke(cr, lighter(base, 0.35), darker(base, 0.1), y, y + h, h * 0.07, darker(base, 0.45));
    roundedRectPath(cr, x + h * 0.3, y + h * 0.1, w - h * 0.6, h * 0.28, h * 0.14);
    setColor(cr, kWhite, 0.35);
    cairo_fill(cr);
}

namespace {

// The caller owns the returned layout and must release it with g_object_unref. size is an absolute
// size in user units, not points, and the string must be UTF-8.
PangoLayout* makeLayout(cairo_t* cr, const std::string& s, double size, bool bold) {
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* fd = pango_font_description_new();
    pango_font_description_set_family(fd, kFontFamily);
    pango_font_description_set_weight(fd, bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_absolute_size(fd, size * PANGO_SCALE);
    pango_layout_set_font_description(layout, fd);
    pango_font_description_free(fd);
    pango_layout_set_text(layout, s.c_str(), -1);
    return layout;
}

double layoutWidth(PangoLayout* layout) {
    PangoRectangle ink, logical;
    pango_layout_get_extents(layout, &ink, &logical);
    return static_cast<double>(logical.width) / PANGO_SCALE;
}

}  // namespace

void text(cairo_t* cr, const std::string& s, double cx, double cy, double size, Rgb fill, double outline,
          Rgb outlineColor, bool bold) {
    PangoLayout* layout = makeLayout(cr, s, size, bold);
    PangoRectangle ink, logical;
    pango_layout_get_extents(layout, &ink, &logical);
    const double w = static_cast<double>(logical.width) / PANGO_SCALE;
    // Centre on the ink box vertically so capitals sit in the middle.
    const double iy = static_cast<double>(ink.y) / PANGO_SCALE,
                 ih = static_cast<double>(ink.height) / PANGO_SCALE;
    cairo_save(cr);
    // The layout's origin is its top left corner. With ink starting at 4 and 10 tall, cy = 50 puts
    // the origin at 41, so the ink spans 45 to 55. Horizontally the logical width is used. A path
    // left over from earlier calls would be painted along with the text.
    cairo_move_to(cr, cx - w / 2, cy - iy - ih / 2);
    pango_cairo_layout_path(cr, layout);
    if (outline > 0) {
        setColor(cr, outlineColor);
        // The fill painted afterwards covers the inner half of the stroke, so the width is doubled
        // to leave the full outline visible outside the letters.
        cairo_set_line_width(cr, outline * 2);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke_preserve(cr);
    }
    setColor(cr, fill);
    cairo_fill(cr);
    cairo_restore(cr);
    g_object_unref(layout);
}

// Measures the text once and shrinks size and outline by the same factor if it is too wide; it
// never enlarges. Size 20 with outline 2 and a layout of 196 is 200 wide, so a limit of 150 gives
// 15 and 1.5. Font hinting can make the result differ slightly from the limit.
void textFit(cairo_t* cr, const std::string& s, double cx, double cy, double size, double maxWidth, Rgb fill,
             double outline, Rgb outlineColor) {
    PangoLayout* layout = makeLayout(cr, s, size, true);
    const double w = layoutWidth(layout) + outline * 2;
    g_object_unref(layout);
    if (w > maxWidth) {
        const double f = maxWidth / w;
        size *= f;
        outline *= f;
    }
    text(cr, s, cx, cy, size, fill, outline, outlineColor);
}

}  // namespace assetgen::draw
