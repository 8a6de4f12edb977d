/*
 * Describes the interface pictures of one device profile as a table and renders them on demand.
 * UiPictures::forProfile fills a Builder with entries that hold a path, a size in design units, a
 * drawing callback and a look. Nothing is drawn until render gives an entry its own Picture, runs
 * the callback and applies the look to the finished pixels. The callbacks run after the table is
 * built, so they capture by value. Shapes scale with their box or with the profile's k, which lets
 * one routine serve every profile.
 */
#include "tools/assetgen/UiPictures.h"

#include <cmath>

#include "tools/assetgen/Animals.h"
#include "tools/assetgen/Draw.h"

namespace assetgen {

using namespace draw;

namespace {

constexpr double kPi = 3.14159265358979323846;
using Look = UiPicture::Look;
using DrawFn = std::function<void(cairo_t*, double, double)>;

// Palette of the screens.
constexpr Rgb kGreen = hex(0x43C15C);
constexpr Rgb kOrange = hex(0xFF9A2E);
constexpr Rgb kBlue = hex(0x3FA7F2);
constexpr Rgb kPurple = hex(0x9C6ADE);
constexpr Rgb kRed = hex(0xF0545C);
constexpr Rgb kGold = hex(0xFFC93C);
constexpr Rgb kPink = hex(0xFF78AE);
constexpr Rgb kCream = hex(0xFFF6DF);

// ---- icons, drawn white in a box centred on (cx, cy) of size s ----

void iconPlay(cairo_t* cr, double cx, double cy, double s) {
    // The tip reaches 0.4 s to the right but the base only 0.28 s to the left. This brings the
    // triangle's centre of mass to about 0.05 s from cx, where equal reaches of 0.34 s would leave
    // it 0.11 s off.
    cairo_move_to(cr, cx - s * 0.28, cy - s * 0.36);
    cairo_line_to(cr, cx + s * 0.4, cy);
    cairo_line_to(cr, cx - s * 0.28, cy + s * 0.36);
    cairo_close_path(cr);
    fillStroke(cr, kWhite, s * 0.08, darker(kGreen, 0.5));
}

void iconNext(cairo_t* cr, double cx, double cy, double s) {
    for (double dx : {-0.2, 0.2}) {
        cairo_move_to(cr, cx + (dx - 0.24) * s, cy - s * 0.3);
        cairo_line_to(cr, cx + (dx + 0.2) * s, cy);
        cairo_line_to(cr, cx + (dx - 0.24) * s, cy + s * 0.3);
        cairo_close_path(cr);
    }
    fillStroke(cr, kWhite, s * 0.07, darker(kGreen, 0.5));
}

// A white line with a dark edge along the current path, sized to an icon of size s.
void strokeWhiteOnDark(cairo_t* cr, Rgb edge, double s) {
    // The wide dark line goes first and the path is preserved for the narrower white one on top,
    // which leaves an edge of (0.2 - 0.12) / 2 = 0.04 s on each side. The second stroke consumes
    // the path, so the caller starts its next shape afresh. The round cap stays set in the
    // context.
    setColor(cr, edge);
    cairo_set_line_width(cr, s * 0.2);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke_preserve(cr);
    setColor(cr, kWhite);
    cairo_set_line_width(cr, s * 0.12);
    cairo_stroke(cr);
}

// The arc runs from -63 to 234 degrees, clockwise on screen because y points down, and leaves a 63
// degree gap near the top. The arrowhead is built around the arc's starting end, so changing the
// start angle means changing it in both places. The new path matters because cairo_arc would
// otherwise draw a line from any current point to the start of the arc.
void iconReplay(cairo_t* cr, double cx, double cy, double s) {
    const double r = s * 0.28;
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, r, -kPi * 0.35, kPi * 1.3);
    strokeWhiteOnDark(cr, darker(kOrange, 0.5), s);
    const double a = -kPi * 0.35, ex = cx + r * std::cos(a), ey = cy + r * std::sin(a);
    cairo_move_to(cr, ex + s * 0.2, ey - s * 0.06);
    cairo_line_to(cr, ex - s * 0.02, ey + s * 0.22);
    cairo_line_to(cr, ex - s * 0.14, ey - s * 0.14);
    cairo_close_path(cr);
    fillStroke(cr, kWhite, s * 0.04, darker(kOrange, 0.5));
}

// Four cells with one gap between them, centred on (cx, cy). For s = 100 a cell is 24 wide and the
// gap 6, so the columns cover -27..-3 and 3..27 around cx, and the rows do the same around cy.
void iconGrid(cairo_t* cr, double cx, double cy, double s, Rgb ink) {
    const double q = s * 0.24, g = s * 0.06;
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j) {
            roundedRectPath(cr, cx - q - g / 2 + i * (q + g), cy - q - g / 2 + j * (q + g), q, q, q * 0.25);
            fillStroke(cr, kWhite, s * 0.035, ink);
        }
}

// Each bar is 0.16 s wide and centred 0.14 s from the middle, which leaves a gap of 0.12 s between
// the two.
void iconPause(cairo_t* cr, double cx, double cy, double s) {
    for (double dx : {-0.14, 0.14}) {
        roundedRectPath(cr, cx + dx * s - s * 0.08, cy - s * 0.27, s * 0.16, s * 0.54, s * 0.05);
        fillStroke(cr, kWhite, s * 0.05, darker(kOrange, 0.5));
    }
}

// Painted from back to front: handles, cup, stem, base. The two handle arcs share one path, so
// cairo joins the top of the left one to the top of the right one with a straight line at cy -
// 0.24 s. The cup spans that height and hides the line, so it has to be painted after the handles.
void iconTrophy(cairo_t* cr, double cx, double cy, double s) {
    const Rgb ink = darker(kGold, 0.55);
    cairo_new_path(cr);
    cairo_arc(cr, cx - s * 0.22, cy - s * 0.12, s * 0.12, kPi * 0.5, kPi * 1.5);
    cairo_arc(cr, cx + s * 0.22, cy - s * 0.12, s * 0.12, -kPi * 0.5, kPi * 0.5);
    setColor(cr, ink);
    cairo_set_line_width(cr, s * 0.06);
    cairo_stroke(cr);
    cairo_move_to(cr, cx - s * 0.25, cy - s * 0.3);
    cairo_line_to(cr, cx + s * 0.25, cy - s * 0.3);
    cairo_curve_to(cr, cx + s * 0.25, cy + s * 0.05, cx + s * 0.1, cy + s * 0.1, cx, cy + s * 0.1);
    cairo_curve_to(cr, cx - s * 0.1, cy + s * 0.1, cx - s * 0.25, cy + s * 0.05, cx - s * 0.25, cy - s * 0.3);
    fillStroke(cr, kWhite, s * 0.05, ink);
    cairo_rectangle(cr, cx - s * 0.05, cy + s * 0.1, s * 0.1, s * 0.12);
    fillStroke(cr, kWhite, s * 0.04, ink);
    roundedRectPath(cr, cx - s * 0.18, cy + s * 0.2, s * 0.36, s * 0.1, s * 0.03);
    fillStroke(cr, kWhite, s * 0.04, ink);
}

// Sixteen steps of 22.5 degrees alternate between the outer radius 0.36 s and the inner 0.27 s,
// giving eight teeth. Each step puts two points about 7.9 degrees either side of its angle, less
// than half a step, and this makes the flanks slope. The first line_to acts as a move_to because
// the path is empty.
void iconGear(cairo_t* cr, double cx, double cy, double s) {
    const Rgb ink = darker(kBlue, 0.5);
    cairo_new_path(cr);
    for (int i = 0; i < 16; ++i) {
        const double a = i * kPi / 8, r = (i % 2 == 0) ? s * 0.36 : s * 0.27;
        const double a0 = a - kPi / 16 * 0.7, a1 = a + kPi / 16 * 0.7;
        cairo_line_to(cr, cx + r * std::cos(a0), cy + r * std::sin(a0));
        cairo_line_to(cr, cx + r * std::cos(a1), cy + r * std::sin(a1));
    }
    cairo_close_path(cr);
    ellipsePath(cr, cx, cy, s * 0.11, s * 0.11);
    // Under the even-odd rule the ellipse inside the outline becomes a hole whichever way it is
    // wound. The winding rule is put back afterwards, since the setting would otherwise carry over
    // to later shapes on this context.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    fillStroke(cr, kWhite, s * 0.045, ink);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
}

// Builds the path only; the caller fills it. It starts at the bottom point, goes up the left lobe
// to the notch at cy - 0.18 s and returns down the right lobe, whose control points mirror the
// left ones.
void heartPath(cairo_t* cr, double cx, double cy, double s) {
    cairo_move_to(cr, cx, cy + s * 0.32);
    cairo_curve_to(cr, cx - s * 0.5, cy, cx - s * 0.32, cy - s * 0.42, cx, cy - s * 0.18);
    cairo_curve_to(cr, cx + s * 0.32, cy - s * 0.42, cx + s * 0.5, cy, cx, cy + s * 0.32);
    cairo_close_path(cr);
}

void iconSpeaker(cairo_t* cr, double cx, double cy, double s, Rgb ink, bool waves) {
    cairo_move_to(cr, cx - s * 0.32, cy - s * 0.1);
    cairo_line_to(cr, cx - s * 0.17, cy - s * 0.1);
    cairo_line_to(cr, cx + s * 0.04, cy - s * 0.3);
    cairo_line_to(cr, cx + s * 0.04, cy + s * 0.3);
    cairo_line_to(cr, cx - s * 0.17, cy + s * 0.1);
    cairo_line_to(cr, cx - s * 0.32, cy + s * 0.1);
    cairo_close_path(cr);
    fillStroke(cr, kWhite, s * 0.05, ink);
    // The muted icon goes without waves and gets a slash from the caller instead.
    if (!waves)
        return;
    for (double r : {0.16, 0.3}) {
        // Without a new path, cairo_arc would connect any current point to the start of the wave.
        // The arcs open to the right, 54 degrees above and below the horizontal.
        cairo_new_path(cr);
        cairo_arc(cr, cx + s * 0.06, cy, s * r, -kPi * 0.3, kPi * 0.3);
        setColor(cr, kWhite);
        cairo_set_line_width(cr, s * 0.07);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
    }
}

// The stems and beam are one open path stroked twice, dark at 0.14 s and then white at 0.07 s,
// which leaves a dark edge of 0.035 s on each side. The heads come last and cover the lower ends
// of the stems. Each head is centred 0.08 s to the left of its stem.
void iconNote(cairo_t* cr, double cx, double cy, double s, Rgb ink) {
    cairo_move_to(cr, cx - s * 0.12, cy + s * 0.2);
    cairo_line_to(cr, cx - s * 0.12, cy - s * 0.28);
    cairo_line_to(cr, cx + s * 0.26, cy - s * 0.36);
    cairo_line_to(cr, cx + s * 0.26, cy + s * 0.12);
    setColor(cr, ink);
    cairo_set_line_width(cr, s * 0.14);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke_preserve(cr);
    setColor(cr, kWhite);
    cairo_set_line_width(cr, s * 0.07);
    cairo_stroke(cr);
    ellipse(cr, cx - s * 0.2, cy + s * 0.2, s * 0.11, s * 0.09, kWhite, 0);
    ellipsePath(cr, cx - s * 0.2, cy + s * 0.2, s * 0.11, s * 0.09);
    fillStroke(cr, kWhite, s * 0.04, ink);
    ellipsePath(cr, cx + s * 0.18, cy + s * 0.12, s * 0.11, s * 0.09);
    fillStroke(cr, kWhite, s * 0.04, ink);
}

// Meant to go over a finished icon. The white stroke is the wider one here, so the red bar keeps a
// light border of 0.035 s on each side against whatever lies below it.
void slash(cairo_t* cr, double cx, double cy, double s) {
    cairo_move_to(cr, cx - s * 0.3, cy - s * 0.3);
    cairo_line_to(cr, cx + s * 0.3, cy + s * 0.3);
    setColor(cr, kWhite);
    cairo_set_line_width(cr, s * 0.16);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke_preserve(cr);
    setColor(cr, hex(0xD62839));
    cairo_set_line_width(cr, s * 0.09);
    cairo_stroke(cr);
}

// Both diagonals are collected in one path before stroking. Stroked one by one, the dark edge of
// the second would cut across the white of the first at the crossing.
void iconCross(cairo_t* cr, double cx, double cy, double s) {
    for (int d : {-1, 1}) {
        cairo_move_to(cr, cx - s * 0.2, cy - d * s * 0.2);
        cairo_line_to(cr, cx + s * 0.2, cy + d * s * 0.2);
    }
    strokeWhiteOnDark(cr, darker(kRed, 0.5), s);
}

// The shackle is an upper half circle with a leg on each side, added as two subpaths. The legs end
// at cy + 0.02 s while the body starts at cy - 0.02 s, so the body must be painted after the
// shackle to cover the ends.
void iconLock(cairo_t* cr, double cx, double cy, double s) {
    const Rgb ink = hex(0x55525E);
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy - s * 0.08, s * 0.17, kPi, 2 * kPi);
    cairo_line_to(cr, cx + s * 0.17, cy + s * 0.02);
    cairo_move_to(cr, cx - s * 0.17, cy + s * 0.02);
    cairo_line_to(cr, cx - s * 0.17, cy - s * 0.08);
    setColor(cr, ink);
    cairo_set_line_width(cr, s * 0.09);
    cairo_stroke(cr);
    roundedRectPath(cr, cx - s * 0.27, cy - s * 0.02, s * 0.54, s * 0.4, s * 0.07);
    fillGradientStroke(cr, hex(0xFFD66B), hex(0xE8A93A), cy, cy + s * 0.4, s * 0.05, ink);
    ellipse(cr, cx, cy + s * 0.15, s * 0.05, s * 0.06, ink, 0);
    cairo_rectangle(cr, cx - s * 0.02, cy + s * 0.15, s * 0.04, s * 0.12);
    setColor(cr, ink);
    cairo_fill(cr);
}

// ---- shared shapes ----

void goldStar(cairo_t* cr, double cx, double cy, double r, bool filled) {
    // A translucent star, shifted down by 0.06 r, serves as the shadow. The face above it has
    // radius 0.94 r; with half of its 0.1 r outline that makes 0.99 r, so with round joins the
    // tips stay inside r. This is why callers can pass half the side of the picture as r.
    starPath(cr, cx, cy + r * 0.06, r, r * 0.5, 5);
    setColor(cr, filled ? hex(0xB86E00) : hex(0x6E5A4C), 0.6);
    cairo_fill(cr);
    starPath(cr, cx, cy, r * 0.94, r * 0.48, 5);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    if (filled)
        fillGradientStroke(cr, hex(0xFFF07A), hex(0xFFB000), cy - r, cy + r, r * 0.1, hex(0xB86E00));
    else
        fillGradientStroke(cr, hex(0xCDBEAE), hex(0xA8988A), cy - r, cy + r, r * 0.1, hex(0x7A6656));
    // Only a won star gets the shine; the empty one stays matt.
    if (filled) {
        ellipsePath(cr, cx - r * 0.2, cy - r * 0.2, r * 0.18, r * 0.1);
        setColor(cr, kWhite, 0.7);
        cairo_fill(cr);
    }
}

// A ribbon banner with a word on it; the ends fold behind.
void ribbon(cairo_t* cr, double w, double h, Rgb base, const std::string& word) {
    // The ribbon fills the box from (0, 0) to (w, h), so a caller that wants it elsewhere moves
    // the origin first. For h = 44 the fold is 19.8: the front band starts there, while each tail
    // runs 29.7 inward from its end of the box. The tails are painted first, so the inner 9.9
    // units disappear under the band. Their notches are 11.9 deep.
    const double fold = h * 0.45;
    for (int s : {-1, 1}) {
        const double x = s < 0 ? 0 : w;
        cairo_move_to(cr, x, h * 0.3);
        cairo_line_to(cr, x - s * fold * 1.5, h * 0.3);
        cairo_line_to(cr, x - s * fold * 1.5, h);
        cairo_line_to(cr, x, h);
        cairo_line_to(cr, x - s * fold * 0.6, h * 0.65);
        cairo_close_path(cr);
        fillStroke(cr, darker(base, 0.25), h * 0.05, darker(base, 0.5));
    }
    roundedRectPath(cr, fold, h * 0.04, w - 2 * fold, h * 0.78, h * 0.16);
    fillGradientStroke(cr, lighter(base, 0.25), base, 0, h * 0.8, h * 0.06, darker(base, 0.5));
    // The word is centred on the band, which runs from 0.04 h to 0.82 h and so has its middle at
    // 0.43 h. The width limit leaves 0.15 h free at either end: a 170 x 44 ribbon allows 117.2
    // units, and a longer word is shrunk to fit.
    textFit(cr, word, w / 2, h * 0.43, h * 0.46, w - 2 * fold - h * 0.3, kWhite, h * 0.05,
            darker(base, 0.55));
}

// A tile background: a rounded square with a raised edge.
void tileFace(cairo_t* cr, double w, double h, Rgb top, Rgb bottom, Rgb edge) {
    // The edge shape reaches down to h - m, but the face on top of it stops 0.07 h higher. The
    // strip left showing below the face makes the tile look raised; on a 36 unit tile it is about
    // 2.5 units high. The pale bar near the top is the shine.
    const double r = w * 0.2, m = w * 0.03;
    roundedRectPath(cr, m, m + h * 0.05, w - 2 * m, h - 2 * m - h * 0.05, r);
    setColor(cr, edge);
    cairo_fill(cr);
    roundedRectPath(cr, m, m, w - 2 * m, h - 2 * m - h * 0.07, r);
    fillGradientStroke(cr, top, bottom, m, h - m, w * 0.035, edge);
    roundedRectPath(cr, w * 0.16, h * 0.09, w * 0.68, h * 0.12, h * 0.06);
    setColor(cr, kWhite, 0.45);
    cairo_fill(cr);
}

void hand(cairo_t* cr, double w, double h) {
    // Fingertip at the centre of the picture; the hand reaches in from the lower right.
    cairo_save(cr);
    cairo_translate(cr, w / 2, h / 2);
    cairo_scale(cr, w / 100.0, h / 100.0);
    // Turns the hand about 26 degrees counter-clockwise around the origin. The finger is drawn
    // straight down from (0, 0), so its tip stays at the centre while a point 30 units along it
    // lands at about (13, 27), down and to the right. The parts are painted in overlapping order,
    // with the palm over the root of the finger.
    cairo_rotate(cr, -0.45);
    const Rgb skin = hex(0xFFD1A4), ink = hex(0x6B3F2A);
    const double lw = 3;
    roundedRectPath(cr, -6, 0, 12, 30, 6);  // index finger
    fillStroke(cr, skin, lw, ink);
    roundedRectPath(cr, -14, 22, 36, 30, 10);  // palm
    fillStroke(cr, skin, lw, ink);
    for (int i = 0; i < 3; ++i) {
        roundedRectPath(cr, 6 + i * 0.0, 22 + i * 8, 22, 9, 4.5);
        fillStroke(cr, skin, lw * 0.8, ink);
    }
    roundedRectPath(cr, -20, 30, 12, 18, 6);  // thumb
    fillStroke(cr, skin, lw * 0.8, ink);
    roundedRectPath(cr, -12, 50, 30, 14, 4);  // cuff
    fillStroke(cr, hex(0x5DA9E9), lw, ink);
    ellipse(cr, 0, 3, 3.5, 2.5, hex(0xFFF1E2), 0);
    cairo_restore(cr);
}

// Layers from back to front: a brown edge that shows below, the orange frame, the cream field and
// its dots. The frame ends 0.02 h above the bottom margin, and the field is inset by 0.05 w within
// it.
void popupPanel(cairo_t* cr, double w, double h) {
    const double r = w * 0.08, m = w * 0.012;
    roundedRectPath(cr, m, m + h * 0.015, w - 2 * m, h - 2 * m - h * 0.015, r);
    setColor(cr, hex(0x9C5F2E));
    cairo_fill(cr);
    roundedRectPath(cr, m, m, w - 2 * m, h - 2 * m - h * 0.02, r);
    fillGradientStroke(cr, hex(0xFFD88A), hex(0xF7A94B), 0, h, w * 0.018, hex(0x9C5F2E));
    const double in = w * 0.05;
    roundedRectPath(cr, in, in, w - 2 * in, h - 2 * in - h * 0.02, r * 0.7);
    setColor(cr, kCream);
    cairo_fill(cr);
    // polka dots for a playful touch
    cairo_save(cr);
    // The clip repeats the outline of the cream field, so dots near the border are cut off there
    // instead of spilling onto the frame. The surrounding save and restore lift the clip again;
    // helpPicture goes on to draw a ribbon that reaches above the field.
    roundedRectPath(cr, in, in, w - 2 * in, h - 2 * in - h * 0.02, r * 0.7);
    cairo_clip(cr);
    // Every second row is shifted by half a step. Rows start at 0.05 w with a step of 0.09 w, so y
    // / step runs 0.56, 1.56, 2.56 and truncates to 0, 1, 2. Staying clear of whole numbers keeps
    // rounding errors from giving a row the wrong shift.
    const double step = w * 0.09;
    for (double y = in; y < h; y += step)
        for (double x = in + ((static_cast<int>(y / step) % 2) ? step / 2 : 0); x < w; x += step) {
            ellipsePath(cr, x, y, w * 0.012, w * 0.012);
            setColor(cr, hex(0xFBE3B2));
            cairo_fill(cr);
        }
    cairo_restore(cr);
}

void sunburst(cairo_t* cr, double w, double h) {
    // Sixteen wedges, each 0.2 radians wide at a spacing of about 0.39, share one path and one
    // radial gradient. The gradient's alpha falls from 0.95 near the middle to 0 at r, so the rays
    // fade out before the picture ends.
    const double cx = w / 2, cy = h / 2, r = std::min(w, h) / 2;
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, r * 0.1, cx, cy, r);
    cairo_pattern_add_color_stop_rgba(p, 0, 1, 0.97, 0.6, 0.95);
    cairo_pattern_add_color_stop_rgba(p, 0.6, 1, 0.85, 0.3, 0.55);
    cairo_pattern_add_color_stop_rgba(p, 1, 1, 0.8, 0.2, 0);
    for (int i = 0; i < 16; ++i) {
        const double a = i * kPi / 8;
        cairo_move_to(cr, cx, cy);
        cairo_arc(cr, cx, cy, r, a - 0.1, a + 0.1);
        cairo_close_path(cr);
    }
    cairo_set_source(cr, p);
    cairo_fill(cr);
    // The context holds its own reference to the pattern, so this only gives up the local one.
    cairo_pattern_destroy(p);
}

void sparkles(cairo_t* cr, double w, double h) {
    // A fixed scatter (no randomness: the same picture every build).
    unsigned seed = 12345;
    // A linear congruential generator. The unsigned arithmetic wraps by definition, so the
    // sequence is the same on platforms with a 32-bit unsigned int. The result uses 15 bits and
    // lies in 0..1, both ends included.
    auto rnd = [&seed]() {
        seed = seed * 1103515245u + 12345u;
        return ((seed >> 16) & 0x7FFF) / 32767.0;
    };
    const Rgb colours[] = {kGold, kPink, kBlue, kGreen, hex(0xFFFFFF)};
    for (int i = 0; i < 34; ++i) {
        // Position and size are drawn before the test below, so a skipped star uses up three
        // numbers and a painted one four. Changing the clear area therefore also moves the stars
        // that follow. The test looks at the star's centre only, so its points may reach a little
        // into the clear middle, which is 64% of the width and 60% of the height.
        const double x = rnd() * w, y = rnd() * h, r = (0.012 + rnd() * 0.025) * w;
        // leave the middle clear for the popup
        if (std::abs(x - w / 2) < w * 0.32 && std::abs(y - h / 2) < h * 0.3)
            continue;
        starPath(cr, x, y, r, r * 0.45, i % 3 == 0 ? 4 : 5, rnd());
        fillStroke(cr, colours[i % 5], r * 0.12, hex(0xFFFFFF));
    }
}

// Rows are placed by u, which comes from the width alone, while the panel uses the height as well.
// The picture must therefore keep its 290 : 380 shape; made flatter, it would lose the lower rows,
// the last caption being at 330 u.
void helpPicture(cairo_t* cr, double w, double h) {
    popupPanel(cr, w, h);
    const double u = w / 290.0;  // layout unit
    cairo_save(cr);
    // The ribbon is drawn from the origin, so the origin is moved; 0.15 w on the left and a width
    // of 0.7 w centre it.
    cairo_translate(cr, w * 0.15, h * 0.015);
    ribbon(cr, w * 0.7, 44 * u, kPurple, "HOW TO PLAY");
    cairo_restore(cr);
    const Rgb textInk = hex(0x6B3F2A);
    // 1: tap two matching animals, joined by a line with at most two turns
    const double t = 34 * u;
    // Takes the centre of a tile. The animal's 100 unit box is scaled to 0.84 t, with 0.08 t free
    // at the sides, 0.05 t above and 0.11 t below, where the tile has its raised edge. The saved
    // state undoes both moves and the scaling, so the next tile starts from the layout origin
    // again.
    auto tile = [&](double x, double y, int animal) {
        cairo_save(cr);
        cairo_translate(cr, x - t / 2, y - t / 2);
        tileFace(cr, t, t, hex(0xFFFDF5), hex(0xF6E7C8), hex(0xC9A27A));
        cairo_translate(cr, t * 0.08, t * 0.05);
        cairo_scale(cr, t * 0.84 / 100, t * 0.84 / 100);
        Animals::draw(cr, animal);
        cairo_restore(cr);
    };
    const double y1 = 96 * u;
    const double xa = 60 * u, xb = 230 * u;
    // The line starts and ends inside the two outer tiles, 6.8 u above their centres, so it must
    // be stroked before the tiles cover its ends. It runs 30 u above the centres, which is 13 u
    // above the tile tops, and its two corners are the two turns the text speaks of.
    cairo_move_to(cr, xa, y1 - t * 0.2);
    cairo_line_to(cr, xa, y1 - 30 * u);
    cairo_line_to(cr, xb, y1 - 30 * u);
    cairo_line_to(cr, xb, y1 - t * 0.2);
    setColor(cr, hex(0x00C040));
    cairo_set_line_width(cr, 5 * u);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
    // The outer tiles carry the same animal, number 2. Centres lie at 60, 94, 128, 196 and 230 u,
    // which leaves one tile's space empty in the row.
    tile(xa, y1, 2);
    tile(xa + t, y1, 9);
    tile(xa + 2 * t, y1, 6);
    tile(xb - t, y1, 13);
    tile(xb, y1, 2);
    text(cr, "Tap two same animals.", w / 2, 128 * u, 14 * u, textInk, 0, textInk);
    text(cr, "A line with at most", w / 2, 148 * u, 12 * u, textInk, 0);
    text(cr, "two turns must join them.", w / 2, 164 * u, 12 * u, textInk, 0);
    // 2: clear the board before the time runs out
    roundedRectPath(cr, 40 * u, 186 * u, 210 * u, 16 * u, 8 * u);
    fillStroke(cr, hex(0x5A3A22), 2 * u);
    // The filled part covers 130 of the 204 units inside the trough, so the bar shows time partly
    // used up.
    roundedRectPath(cr, 43 * u, 189 * u, 130 * u, 10 * u, 5 * u);
    fillGradientStroke(cr, hex(0x9BEA6A), hex(0x3DB84A), 189 * u, 199 * u, 0);
    text(cr, "Clear the board", w / 2, 222 * u, 14 * u, textInk, 0);
    text(cr, "before the time runs out!", w / 2, 240 * u, 12 * u, textInk, 0);
    // 3: be quick for more stars
    for (int i = 0; i < 3; ++i)
        goldStar(cr, w / 2 + (i - 1) * 36 * u, 272 * u, 15 * u, true);
    text(cr, "Be quick to win 3 stars.", w / 2, 300 * u, 14 * u, textInk, 0);
    // 4: the hand shows a pair; hand and line stay clear of the panel's bottom frame (inside 361)
    cairo_save(cr);
    // The hand's fingertip is the centre of its 38 u box and so points at (71 u, 321 u). The
    // caption is moved 18 u to the right to make room for it.
    cairo_translate(cr, 52 * u, 302 * u);
    hand(cr, 38 * u, 38 * u);
    cairo_restore(cr);
    text(cr, "The hand shows a pair.", w / 2 + 18 * u, 330 * u, 12 * u, textInk, 0);
}

// The layout depends on the width alone and is made for a 260 x 150 picture. The faces come first,
// so where the title reaches them it lies on top. The middle face is larger and starts higher, at
// 2 u instead of 14 u, which puts the lower edges of all three within 2 u of each other.
void logo(cairo_t* cr, double w, double /*h*/) {
    const double u = w / 260.0;
    // three animal faces peeking over the title
    const int faces[] = {0, 17, 1};
    for (int i = 0; i < 3; ++i) {
        cairo_save(cr);
        const double s = (i == 1 ? 62 : 52) * u;
        cairo_translate(cr, w / 2 + (i - 1) * 72 * u - s / 2, (i == 1 ? 2 : 14) * u);
        cairo_scale(cr, s / 100, s / 100);
        Animals::draw(cr, faces[i]);
        cairo_restore(cr);
    }
    text(cr, "Mimbo", w / 2, 86 * u, 50 * u, hex(0xFFD23F), 5 * u, hex(0x7A3B12));
    cairo_save(cr);
    // The origin is moved to the centre of the word before rotating, so the word tilts about its
    // own middle and stays in place.
    cairo_translate(cr, w / 2 + 60 * u, 126 * u);
    cairo_rotate(cr, -0.08);
    text(cr, "Kid", 0, 0, 34 * u, hex(0x7BE0FF), 4.5 * u, hex(0x1F4E8C));
    cairo_restore(cr);
    for (int i = 0; i < 3; ++i) {
        starPath(cr, (22 + i * 18) * u, (118 + (i % 2) * 12) * u, 7 * u, 3 * u, 5);
        fillStroke(cr, kGold, 1.2 * u, hex(0x7A3B12));
    }
}

// Top bar of the game screen: a candy panel with two plaques for the level and score labels.
void topBar(cairo_t* cr, double w, double h, double k) {
    // The upper corners are square and the lower ones rounded. The outline is centred on the
    // picture's border, so along the top and sides only its inner half is visible.
    cairo_move_to(cr, 0, 0);
    cairo_line_to(cr, w, 0);
    cairo_line_to(cr, w, h - 14 * k);
    cairo_curve_to(cr, w, h - 2 * k, w - 10 * k, h, w - 20 * k, h);
    cairo_line_to(cr, 20 * k, h);
    cairo_curve_to(cr, 10 * k, h, 0, h - 2 * k, 0, h - 14 * k);
    cairo_close_path(cr);
    fillGradientStroke(cr, hex(0x7FD3FF), hex(0x3C9BE0), 0, h, 2.5 * k, hex(0x1F5E96));
    // a wavy highlight
    cairo_move_to(cr, 0, 10 * k);
    // Each wave leaves and enters its ends with the same slope, so the joints are smooth. At a
    // width of 324 k the last wave starts at 320 k and ends at 340 k; the overshoot falls outside
    // the picture, and the highlight reaches the right edge without a gap.
    for (double x = 0; x <= w; x += 20 * k)
        cairo_curve_to(cr, x + 5 * k, 4 * k, x + 15 * k, 16 * k, x + 20 * k, 10 * k);
    cairo_line_to(cr, w, 0);
    cairo_line_to(cr, 0, 0);
    cairo_close_path(cr);
    setColor(cr, kWhite, 0.25);
    cairo_fill(cr);
    const double py = h - 53 * k;  // label centre line, measured from the bar's bottom
    struct Plaque {
        double x0, x1;
        const char* caption;
    };
    const Plaque plaques[] = {{50 * k, 148 * k, "LEVEL"}, {160 * k, 276 * k, "SCORE"}};
    for (const Plaque& p : plaques) {
        // The rim comes from two nested pills instead of a stroke: 26 k high outside and 23 k
        // inside, leaving 1.5 k all round. The caption sits near the left end, which keeps the
        // rest of the plaque free for the value.
        roundedRectPath(cr, p.x0, py - 13 * k, p.x1 - p.x0, 26 * k, 13 * k);
        fillStroke(cr, hex(0x1F5E96), 0);
        roundedRectPath(cr, p.x0 + 1.5 * k, py - 11.5 * k, p.x1 - p.x0 - 3 * k, 23 * k, 11.5 * k);
        fillStroke(cr, hex(0xFFF6DF), 0);
        // Large and dark enough to read on the cream plaque even at one pixel a unit (320 x 480).
        text(cr, p.caption, p.x0 + 24 * k, py, 9.5 * k, hex(0x1F5E96), 0);
    }
}

// ---- the table ----

struct Builder {
    // Held by reference, so the profile must outlive the builder; the finished entries do not
    // refer to it.
    const Profile& p;
    std::vector<UiPicture> out;

    double k() const { return p.k; }
    void add(const std::string& path, double w, double h, DrawFn fn, Look look = Look::Normal) {
        out.push_back({path, w, h, std::move(fn), look});
    }
    // normal + pressed (+ disabled) pictures of one button drawn by fn
    void button(const std::string& normal, const std::string& pressed, const std::string& disabled, double w,
                double h, const DrawFn& fn) {
        // The same callback serves each state, so the shapes line up exactly when one picture
        // replaces another and only the look differs. A state with an empty path is left out.
        add(normal, w, h, fn);
        if (!pressed.empty())
            add(pressed, w, h, fn, Look::Pressed);
        if (!disabled.empty())
            add(disabled, w, h, fn, Look::Disabled);
    }
    void disc(const std::string& normal, const std::string& pressed, const std::string& disabled, double size,
              Rgb base, std::function<void(cairo_t*, double cx, double cy, double s)> icon) {
        // The icon and base colour are copied into the callback, which outlives this call. The
        // icon gets the disc's diameter as its size and shares its slightly raised centre: a 42
        // unit button has r = 19.74 and passes s = 39.48.
        button(normal, pressed, disabled, size, size, [base, icon](cairo_t* cr, double w, double h) {
            const double r = std::min(w, h) / 2 * 0.94;
            glossyDisc(cr, w / 2, h / 2 - r * 0.03, r, base);
            icon(cr, w / 2, h / 2 - r * 0.03, r * 2);
        });
    }
};

}  // namespace

// Maps the 100 x 100 box used for animals onto w x h at the current origin. Unequal sides stretch
// the animal, and the caller's transform is restored afterwards.
void UiPictures::drawTileAnimal(cairo_t* cr, int index, double w, double h) {
    cairo_save(cr);
    cairo_scale(cr, w / 100.0, h / 100.0);
    Animals::draw(cr, index);
    cairo_restore(cr);
}

// The callback works in design units because the Picture has already scaled its context. The look
// is applied last, to the pixels, so it affects the whole drawing evenly and clear areas stay
// clear.
std::unique_ptr<Picture> UiPictures::render(const UiPicture& picture, double scale) {
    auto out = std::make_unique<Picture>(picture.width, picture.height, scale);
    picture.draw(out->cr(), picture.width, picture.height);
    if (picture.look == Look::Pressed)
        out->darken(0.78);
    if (picture.look == Look::Disabled)
        out->greyOut();
    return out;
}

// Uses the exact pixel constructor, so size counts pixels and no profile scale takes part.
std::unique_ptr<Picture> UiPictures::renderTile(int index, int size) {
    auto out = std::make_unique<Picture>(size, size);
    drawTileAnimal(out->cr(), index, size, size);
    return out;
}

std::vector<UiPicture> UiPictures::forProfile(const Profile& p) {
    Builder b{p, {}};
    const double k = p.k, t = p.tile;

    // Board.
    auto plainTile = [](cairo_t* cr, double w, double h) {
        tileFace(cr, w, h, hex(0xFFFDF5), hex(0xF3E2C0), hex(0xC29A70));
    };
    b.add("main_game_layer/resource/block_normal.png", t, t, plainTile);
    b.add("main_game_layer/sprites/main_char.png", t, t, plainTile);
    b.add("main_game_layer/resource/block_highlight.png", t, t, [](cairo_t* cr, double w, double h) {
        tileFace(cr, w, h, hex(0xFFF3A0), hex(0xFFC94A), hex(0xE07B00));
    });
    b.add("square/block_hint.png", t, t, [](cairo_t* cr, double w, double h) {
        // Three nested outlines with margins of 0.02, 0.06 and 0.10 w and alpha 0.9, 0.6 and 0.3
        // form a glow that fades inward. The stroke of 0.05 w is wider than the 0.04 w step, so
        // there are no gaps between them.
        for (int i = 0; i < 3; ++i) {
            const double m = w * (0.02 + i * 0.04);
            roundedRectPath(cr, m, m, w - 2 * m, h - 2 * m - h * 0.05, w * 0.2);
            setColor(cr, hex(0x2EE86B), 0.9 - i * 0.3);
            cairo_set_line_width(cr, w * 0.05);
            cairo_stroke(cr);
        }
    });
    // Larger than a tile, with the fingertip at its centre, so centring the picture on a tile
    // makes the hand point at that tile.
    b.add("square/hint_hand.png", t * 1.6, t * 1.6, hand);

    // Game screen.
    b.add("main_game_layer/sprites/main_top_bg.png", p.topBarWidth, p.topBarHeight,
          [k](cairo_t* cr, double w, double h) { topBar(cr, w, h, k); });
    b.add("main_game_layer/sprites/main_progress_bg.png", 250 * k, 20 * k,
          [](cairo_t* cr, double w, double h) {
              roundedRectPath(cr, h * 0.05, h * 0.05, w - h * 0.1, h * 0.9, h * 0.45);
              fillStroke(cr, hex(0x1F4E7A), h * 0.1, hex(0xFFFFFF));
          });
    // Smaller than the trough above by 8 k in width and 7 k in height, so when centred in it the
    // fill leaves 4 k at the ends and 3.5 k above and below.
    b.add("main_game_layer/resource/main_progress_front.png", 242 * k, 13 * k,
          [](cairo_t* cr, double w, double h) {
              roundedRectPath(cr, 0, 0, w, h, h * 0.5);
              fillGradientStroke(cr, hex(0xB6F26C), hex(0x3CBF45), 0, h, 0);
              roundedRectPath(cr, h * 0.4, h * 0.12, w - h * 0.8, h * 0.25, h * 0.12);
              setColor(cr, kWhite, 0.5);
              cairo_fill(cr);
          });
    for (int n : {2, 3}) {
        const std::string stem = "main_" + std::to_string(n) + "star_";
        // One callback draws both pictures of a mark; the disabled one turns grey in render. The
        // loop variable is captured by value because the loop is over by the time it runs.
        const DrawFn mark = [n](cairo_t* cr, double w, double h) {
            goldStar(cr, w / 2, h / 2, std::min(w, h) / 2, true);
            text(cr, std::to_string(n), w / 2, h * 0.54, h * 0.46, hex(0xB4530A), 0);
        };
        b.add("main_game_layer/sprites/" + stem + "normal.png", 26 * k, 26 * k, mark);
        b.add("main_game_layer/resource/" + stem + "disable.png", 26 * k, 26 * k, mark, Look::Disabled);
    }
    b.disc("main_game_layer/sprites/main_menu_normal.png", "main_game_layer/resource/main_menu_active.png",
           "", 42 * k, kPurple, [](cairo_t* cr, double cx, double cy, double s) {
               iconGrid(cr, cx, cy, s, darker(kPurple, 0.5));
           });
    b.disc("main_game_layer/sprites/main_pause_normal.png", "main_game_layer/resource/main_pause_active.png",
           "main_game_layer/resource/main_pause_disable.png", 42 * k, kOrange, iconPause);

    // Popups.
    b.add("common_popup.png", p.popupWidth, p.popupHeight, popupPanel);
    b.add("pause_popup/sprites/pause_header.png", 170 * k, 44 * k,
          [](cairo_t* cr, double w, double h) { ribbon(cr, w, h, kBlue, "PAUSED"); });
    // On the short 320-wide panels the buttons are smaller, so the won popup's "TIME(s):" line
    // above them keeps clear of them (the pictures are shared by the three popups).
    const double popupButton = (p.designHeight <= 480 ? 46 : p.designHeight <= 568 ? 52 : 56) * k;
    b.disc("pause_popup/sprites/pause_play_normal.png", "pause_popup/resource/pause_play_active.png", "",
           popupButton, kGreen, iconPlay);
    b.disc("pause_popup/sprites/pause_replay_normal.png", "pause_popup/resource/pause_replay_active.png", "",
           popupButton, kOrange, iconReplay);
    b.add("won_popup/sprites/won_header.png", 190 * k, 48 * k,
          [](cairo_t* cr, double w, double h) { ribbon(cr, w, h, kGreen, "YOU WIN!"); });
    // A soft glow: a quarter of the pixels across, drawn four times its size.
    b.add("won_popup/sprites/won_light.png", 80 * k, 80 * k, sunburst);
    for (int i = 1; i <= 3; ++i) {
        // The middle star is the larger one. The won and empty pictures of a place share the same
        // size, so one can take the place of the other without shifting.
        const double s = (i == 2 ? 64 : 54) * k;
        b.add("won_popup/sprites/won_star_" + std::to_string(i) + ".png", s, s,
              [](cairo_t* cr, double w, double h) { goldStar(cr, w / 2, h / 2, std::min(w, h) / 2, true); });
        b.add("won_popup/resource/won_star_empty_" + std::to_string(i) + ".png", s, s,
              [](cairo_t* cr, double w, double h) { goldStar(cr, w / 2, h / 2, std::min(w, h) / 2, false); });
    }
    b.add("won_popup/resource/won_random_star.png", p.designWidth, p.designWidth * 0.9, sparkles);
    b.disc("won_popup/sprites/won_menu_normal.png", "won_popup/resource/won_menu_active.png", "", popupButton,
           kPurple, [](cairo_t* cr, double cx, double cy, double s) {
               iconGrid(cr, cx, cy, s, darker(kPurple, 0.5));
           });
    b.disc("won_popup/sprites/won_next_normal.png", "won_popup/resource/won_next_active.png",
           "won_popup/resource/won_next_disable.png", popupButton, kGreen, iconNext);
    b.add("lose_popup/sprites/lose_header.png", 190 * k, 48 * k,
          [](cairo_t* cr, double w, double h) { ribbon(cr, w, h, kRed, "TIME'S UP!"); });

    // Lobby.
    b.button("lobby_layer/sprites/lobby_playnow_normal.png", "lobby_layer/resource/lobby_playnow_active.png",
             "", 160 * k, 64 * k, [](cairo_t* cr, double w, double h) {
                 // The text moves right by 0.2 h to make room for the triangle. At 160 x 64 the
                 // icon is centred at 32 and the word at 92.8. Both sit at 0.44 h, a little above
                 // the middle.
                 glossyPill(cr, 0, 0, w, h, kGreen);
                 text(cr, "PLAY", w / 2 + h * 0.2, h * 0.44, h * 0.46, kWhite, h * 0.05,
                      darker(kGreen, 0.55));
                 iconPlay(cr, w * 0.2, h * 0.44, h * 0.6);
             });
    b.disc("lobby_layer/sprites/lobby_leaderboard_normal.png",
           "lobby_layer/resource/lobby_leaderboard_active.png", "", 50 * k, kGold, iconTrophy);
    b.disc("lobby_layer/sprites/lobby_setting_normal.png", "lobby_layer/resource/lobby_setting_active.png",
           "", 50 * k, kBlue, iconGear);
    b.disc("lobby_layer/resource/lobby_rate_normal.png", "lobby_layer/resource/lobby_rate_active.png", "",
           50 * k, kPink, [](cairo_t* cr, double cx, double cy, double s) {
               heartPath(cr, cx, cy, s * 0.8);
               fillStroke(cr, kWhite, s * 0.05, darker(kPink, 0.5));
           });
    b.disc("lobby_layer/sprites/lobby_help_normal.png", "lobby_layer/resource/lobby_help_active.png", "",
           54 * k, kPurple, [](cairo_t* cr, double cx, double cy, double s) {
               text(cr, "?", cx, cy, s * 0.55, kWhite, s * 0.04, darker(kPurple, 0.5));
           });

    // Settings popup.
    b.add("setting_popup/sprites/setting_header.png", 180 * k, 44 * k,
          [](cairo_t* cr, double w, double h) { ribbon(cr, w, h, kPurple, "SETTINGS"); });
    b.button("setting_popup/sprites/setting_close_normal.png",
             "setting_popup/resource/setting_close_active.png", "", 110 * k, 42 * k,
             [](cairo_t* cr, double w, double h) {
                 glossyPill(cr, 0, 0, w, h, kRed);
                 text(cr, "CLOSE", w / 2, h * 0.44, h * 0.4, kWhite, h * 0.05, darker(kRed, 0.55));
             });
    const double sw = 56 * k;
    for (bool on : {true, false}) {
        // Only the normal pictures of the on state go to the sprites directory; the off state and
        // the pressed pictures go to the resource one. The off buttons share a grey base and get a
        // slash over the icon.
        const std::string sprites = on ? "setting_popup/sprites/" : "setting_popup/resource/";
        const std::string off = on ? "" : "_off";
        const Rgb base = on ? kBlue : hex(0x9AA5B1);
        b.disc(sprites + "setting_sound" + off + "_normal.png",
               "setting_popup/resource/setting_sound" + off + "_active.png", "", sw, base,
               [on, base](cairo_t* cr, double cx, double cy, double s) {
                   iconSpeaker(cr, cx, cy, s, darker(base, 0.5), on);
                   if (!on)
                       slash(cr, cx, cy, s);
               });
        const Rgb mbase = on ? kPink : hex(0x9AA5B1);
        b.disc(sprites + "setting_music" + off + "_normal.png",
               "setting_popup/resource/setting_music" + off + "_active.png", "", sw, mbase,
               [on, mbase](cairo_t* cr, double cx, double cy, double s) {
                   iconNote(cr, cx, cy, s, darker(mbase, 0.5));
                   if (!on)
                       slash(cr, cx, cy, s);
               });
    }

    // Help popup.
    b.add("help_popup/help_content.png", 290 * k, 380 * k, helpPicture);
    b.disc("help_popup/help_close_normal.png", "help_popup/help_close_active.png", "", 40 * k, kRed,
           iconCross);

    // Level map.
    // The tablets' rows are closer for their width than the phones': a lower button leaves room
    // for its stars above the next row.
    const double squareHeight = (p.designWidth >= 768 ? 62 : 70) * k;
    b.add("map_layer/sprites/point/map_square.png", 66 * k, squareHeight,
          [](cairo_t* cr, double w, double h) {
              tileFace(cr, w, h, hex(0xFFE27A), hex(0xFFB23E), hex(0xC46A12));
          });
    // Has the same size as the open square, so the two can be exchanged in place.
    b.add("map_layer/resource/map_square_lock.png", 66 * k, squareHeight,
          [](cairo_t* cr, double w, double h) {
              tileFace(cr, w, h, hex(0xE3E1EA), hex(0xB9B5C6), hex(0x7C7790));
              // The lock reaches further below its centre point than above it, so it is placed at
              // 0.42 h. On a 66 x 70 square this puts its middle at about 32 units, level with the
              // middle of the raised face.
              iconLock(cr, w / 2, h * 0.42, std::min(w, h) * 0.8);
          });
    b.add("map_layer/sprites/point/sprites/map_star.png", 20 * k, 20 * k,
          [](cairo_t* cr, double w, double h) { goldStar(cr, w / 2, h / 2, std::min(w, h) / 2, true); });
    b.add("map_layer/resource/map_star_empty.png", 20 * k, 20 * k,
          [](cairo_t* cr, double w, double h) { goldStar(cr, w / 2, h / 2, std::min(w, h) / 2, false); });

    // Map hub.
    // The dots lie on the hill and its flowers: opaque, with a dark ring, so the inactive ones read
    // as white on any green or flower and only the larger gold one as the page shown.
    b.add("map_hub_layer/sprites/map_hub_dot.png", 12 * k, 12 * k, [](cairo_t* cr, double w, double h) {
        // The radius plus half the ring makes 0.48 of the side, so the dot just fits. The inactive
        // dot below reaches 0.37.
        ellipse(cr, w / 2, h / 2, w * 0.42, h * 0.42, hex(0xFFD23F), w * 0.12);
    });
    b.add("map_hub_layer/resource/map_hub_dot_disable.png", 12 * k, 12 * k,
          [](cairo_t* cr, double w, double h) {
              ellipsePath(cr, w / 2, h / 2, w * 0.32, h * 0.32);
              setColor(cr, kWhite);
              // The path is kept so that the ring can be stroked along the same ellipse.
              cairo_fill_preserve(cr);
              setColor(cr, hex(0x3B2A2F));
              cairo_set_line_width(cr, w * 0.1);
              cairo_stroke(cr);
          });
    b.add("map_hub_layer/sprites/map_hub_score_bg.png", 156 * k, 36 * k, [](cairo_t* cr, double w, double h) {
        // flush with the left screen edge, rounded on the right
        roundedRectPath(cr, -h, h * 0.06, w + h - h * 0.06, h * 0.88, h * 0.44);
        fillGradientStroke(cr, hex(0x6FC8FF), hex(0x2F8BD8), 0, h, h * 0.08, hex(0x1F4E7A));
        cairo_save(cr);
        cairo_translate(cr, 0, 0);
        iconTrophy(cr, h * 0.55, h / 2, h * 0.9);
        cairo_restore(cr);
    });
    b.add("map_hub_layer/sprites/map_hub_star_bg.png", 100 * k, 36 * k, [](cairo_t* cr, double w, double h) {
        // The mirror image of the score plate: the shape runs past the right edge by more than its
        // corner radius, so the right end is cut off flat and only the left end is rounded.
        roundedRectPath(cr, h * 0.06, h * 0.06, w + h, h * 0.88, h * 0.44);
        fillGradientStroke(cr, hex(0x6FC8FF), hex(0x2F8BD8), 0, h, h * 0.08, hex(0x1F4E7A));
        goldStar(cr, h * 0.6, h / 2, h * 0.36, true);
    });

    // These proportions are the ones the logo's width-based layout expects.
    b.add("logo.png", 260 * k, 150 * k, logo);
    return b.out;
}

}  // namespace assetgen
