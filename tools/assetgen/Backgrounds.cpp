/*
 * Paints whole-screen scenery with cairo in layers, from the back to the front. Backgrounds::draw
 * picks a scene function by file name; each scene starts with sky() and puts hills, clouds, trees
 * or small scattered things over it, so a later call hides what an earlier one drew. Positions and
 * sizes are fractions of the w and h passed in, so a scene fits the size its caller gives.
 * Scattered items take their places from a Scatter that is local to the scene and starts from a
 * fixed seed.
 */
#include "tools/assetgen/Backgrounds.h"

#include <algorithm>
#include <cmath>

#include "tools/assetgen/Draw.h"

namespace assetgen {

using namespace draw;

namespace {

constexpr double kPi = 3.14159265358979323846;

// Covers the full w by h area with an opaque vertical gradient, so it has to be the first call of
// a scene. The final 0 means no outline.
void sky(cairo_t* cr, double w, double h, Rgb top, Rgb bottom) {
    cairo_rectangle(cr, 0, 0, w, h);
    fillGradientStroke(cr, top, bottom, 0, h, 0);
}

// Joins a wavy top edge to the bottom of the picture, so a hill covers whatever was painted below
// that edge. The edge is the sum of two sines, 1.1 and 2.5 waves across the width, and stays
// within 1.4 * amp of y. Different phases keep two hills in one scene from running parallel.
void hill(cairo_t* cr, double w, double h, double y, double amp, double phase, Rgb top, Rgb bottom) {
    cairo_move_to(cr, 0, h);
    cairo_line_to(cr, 0, y);
    for (int i = 0; i <= 40; ++i) {
        const double x = w * i / 40.0;
        cairo_line_to(cr, x,
                      y - amp * std::sin(phase + x / w * 2.2 * kPi) -
                          amp * 0.4 * std::sin(phase * 2 + x / w * 5 * kPi));
    }
    cairo_line_to(cr, w, h);
    cairo_close_path(cr);
    // The gradient begins at y - amp, though a crest may reach y - 1.4 * amp; above its start the
    // linear pattern simply continues with the top colour.
    fillGradientStroke(cr, top, bottom, y - amp, h, 0);
}

// The three ellipses form one path with a single fill. Filled one by one, a translucent white
// would show brighter patches where they overlap.
void cloud(cairo_t* cr, double x, double y, double s, double alpha) {
    setColor(cr, kWhite, alpha);
    ellipsePath(cr, x, y, s, s * 0.55);
    ellipsePath(cr, x - s * 0.7, y + s * 0.15, s * 0.6, s * 0.4);
    ellipsePath(cr, x + s * 0.7, y + s * 0.15, s * 0.65, s * 0.42);
    cairo_fill(cr);
}

// Five petals of radius 0.7 * s sit on a circle of radius s. Neighbouring centres are about 1.18 *
// s apart, so the petals overlap, and one fill for all five keeps the 0.8 alpha even. The heart
// goes on last to cover the middle.
void flower(cairo_t* cr, double x, double y, double s, Rgb petal) {
    for (int i = 0; i < 5; ++i) {
        const double a = i * 2 * kPi / 5;
        ellipsePath(cr, x + s * std::cos(a), y + s * std::sin(a), s * 0.7, s * 0.7);
    }
    setColor(cr, petal, 0.8);
    cairo_fill(cr);
    ellipse(cr, x, y, s * 0.55, s * 0.55, hex(0xFFE45E), 0);
}

// Deterministic scatter, so a background is the same at every build.
struct Scatter {
    // State of a linear congruential generator; unsigned overflow wraps by definition, so the
    // sequence is fixed. next() returns bits 16 to 30 scaled to 0..1, both ends included. Seed 7
    // becomes 3429651764, whose bits give 19564, so the first value is about 0.597. Every call
    // moves the state on: an added or removed call shifts all later items of that scene.
    unsigned seed;
    double next() {
        seed = seed * 1103515245u + 12345u;
        return ((seed >> 16) & 0x7FFF) / 32767.0;
    }
};

void garden(cairo_t* cr, double w, double h) {
    sky(cr, w, h, hex(0x9FDcF5), hex(0xE4F7FF));
    cloud(cr, w * 0.25, h * 0.12, w * 0.1, 0.9);
    cloud(cr, w * 0.78, h * 0.2, w * 0.08, 0.8);
    hill(cr, w, h, h * 0.55, h * 0.03, 0.5, hex(0xA8E07A), hex(0x7CC95A));
    hill(cr, w, h, h * 0.72, h * 0.025, 2.0, hex(0x8AD463), hex(0x5DB348));
    Scatter s{7};
    const Rgb petals[] = {hex(0xFF8FB1), hex(0xFFFFFF), hex(0xC49BFF), hex(0xFF9F5A)};
    for (int i = 0; i < 60; ++i) {
        // x is drawn before y because declarators are evaluated in order; the size in the next
        // statement takes the third value. Flowers keep to the lower 40% of the picture.
        const double x = s.next() * w, y = h * (0.6 + s.next() * 0.4);
        flower(cr, x, y, w * (0.008 + s.next() * 0.008), petals[i % 4]);
    }
}

void beach(cairo_t* cr, double w, double h) {
    sky(cr, w, h, hex(0x7FD4F7), hex(0xDFF6FF));
    ellipse(cr, w * 0.8, h * 0.1, w * 0.09, w * 0.09, hex(0xFFE066), 0);
    cloud(cr, w * 0.3, h * 0.16, w * 0.09, 0.85);
    cairo_rectangle(cr, 0, h * 0.42, w, h * 0.2);
    fillGradientStroke(cr, hex(0x55C2E8), hex(0x8EDDF2), h * 0.42, h * 0.62, 0);
    for (int i = 0; i < 6; ++i) {
        const double y = h * (0.45 + i * 0.03);
        cairo_move_to(cr, 0, y);
        // Each step adds one wave of width w / 8 that starts where the last one ended, so the line
        // stays joined. The first control point lies above y and the second below it, which makes
        // the ripple.
        for (double x = 0; x <= w; x += w / 8)
            cairo_curve_to(cr, x + w / 32, y - h * 0.005, x + w / 16, y + h * 0.005, x + w / 8, y);
        setColor(cr, kWhite, 0.35);
        cairo_set_line_width(cr, w * 0.006);
        cairo_stroke(cr);
    }
    hill(cr, w, h, h * 0.62, h * 0.01, 1.0, hex(0xFBE3A8), hex(0xF3CC7E));
    Scatter s{11};
    for (int i = 0; i < 25; ++i) {
        const double x = s.next() * w, y = h * (0.66 + s.next() * 0.34), r = w * (0.008 + s.next() * 0.01);
        // The rotation is 0 to 1 radian. A five-pointed star repeats after about 1.26 radians, so
        // this range is enough to make the stars look randomly turned.
        starPath(cr, x, y, r, r * 0.5, 5, s.next());
        setColor(cr, i % 2 ? hex(0xFF9F7A) : hex(0xFFFFFF), 0.7);
        cairo_fill(cr);
    }
}

void forest(cairo_t* cr, double w, double h) {
    sky(cr, w, h, hex(0xB8E8C8), hex(0xF0FBEF));
    Scatter s{23};
    // The paler row with the higher base is painted first, so the darker row in front overlaps it
    // and the forest gains depth.
    for (int layer = 0; layer < 2; ++layer) {
        const Rgb c = layer == 0 ? hex(0x9BD3A0) : hex(0x6DBF7A);
        for (int i = 0; i < 9; ++i) {
            const double x = (i + s.next() * 0.5) * w / 8, base = h * (0.5 + layer * 0.08),
                         th = h * (0.14 + s.next() * 0.06);
            cairo_move_to(cr, x, base - th);
            cairo_line_to(cr, x + w * 0.07, base);
            cairo_line_to(cr, x - w * 0.07, base);
            cairo_close_path(cr);
            setColor(cr, c);
            cairo_fill(cr);
        }
    }
    hill(cr, w, h, h * 0.6, h * 0.015, 0.3, hex(0x8BD17A), hex(0x5FAE57));
    for (int i = 0; i < 30; ++i) {
        const double x = s.next() * w, y = h * (0.65 + s.next() * 0.35), r = w * (0.012 + s.next() * 0.01);
        ellipse(cr, x, y, r, r * 0.6, hex(0xE84A5F), 0);
        ellipse(cr, x - r * 0.3, y - r * 0.1, r * 0.2, r * 0.15, kWhite, 0);
        // The stalk starts at the middle of the cap and is 0.8 * r long, while the cap reaches
        // only 0.6 * r down, so 0.2 * r of stalk shows below the rim.
        cairo_rectangle(cr, x - r * 0.25, y, r * 0.5, r * 0.8);
        setColor(cr, hex(0xFFF3DC));
        cairo_fill(cr);
    }
}

// A pine tree with snow on its branches; (x, y) is the foot of the trunk.
void snowyPine(cairo_t* cr, double x, double y, double s) {
    cairo_rectangle(cr, x - s * 0.06, y - s * 0.15, s * 0.12, s * 0.15);
    setColor(cr, hex(0x9C8A80));
    cairo_fill(cr);
    // Tiers go from the bottom up, each narrower and covering the snowy tip of the one below. The
    // last has its base at y - 0.64 * s and its tip at y - 1.06 * s, so a tree is slightly taller
    // than s. Snow corners at 0.45 * half stay inside the slope, which is 0.52 * half wide at that
    // height.
    for (int i = 0; i < 3; ++i) {
        const double base = y - s * (0.12 + i * 0.26), half = s * (0.36 - i * 0.08), top = base - s * 0.42;
        cairo_move_to(cr, x - half, base);
        cairo_line_to(cr, x, top);
        cairo_line_to(cr, x + half, base);
        cairo_close_path(cr);
        setColor(cr, hex(0x7FB8A4));
        cairo_fill(cr);
        // snow cap: the top of each layer
        cairo_move_to(cr, x - half * 0.45, top + s * 0.22);
        cairo_line_to(cr, x, top);
        cairo_line_to(cr, x + half * 0.45, top + s * 0.22);
        cairo_curve_to(cr, x + half * 0.2, top + s * 0.17, x - half * 0.2, top + s * 0.27, x - half * 0.45,
                       top + s * 0.22);
        setColor(cr, kWhite, 0.95);
        cairo_fill(cr);
    }
}

void snowman(cairo_t* cr, double x, double y, double s) {
    ellipse(cr, x, y - s * 0.3, s * 0.3, s * 0.28, hex(0xFFFFFF), s * 0.02);
    ellipse(cr, x, y - s * 0.75, s * 0.21, s * 0.2, hex(0xFFFFFF), s * 0.02);
    dotEye(cr, x - s * 0.07, y - s * 0.8, s * 0.025);
    dotEye(cr, x + s * 0.07, y - s * 0.8, s * 0.025);
    cairo_move_to(cr, x, y - s * 0.74);
    cairo_line_to(cr, x + s * 0.16, y - s * 0.71);
    cairo_line_to(cr, x, y - s * 0.69);
    cairo_close_path(cr);
    setColor(cr, hex(0xFF8A3D));
    cairo_fill(cr);
    // Painted after body and head because it hides their joint: the body ends at y - 0.58 * s, the
    // head at y - 0.55 * s, and the scarf spans y - 0.6 * s to y - 0.53 * s.
    roundedRectPath(cr, x - s * 0.22, y - s * 0.6, s * 0.44, s * 0.07, s * 0.03);  // scarf
    setColor(cr, hex(0xF0545C));
    cairo_fill(cr);
}

void snow(cairo_t* cr, double w, double h) {
    sky(cr, w, h, hex(0xA9C9F5), hex(0xEAF2FF));
    for (int i = 0; i < 9; ++i) {
        // The pines use index patterns instead of Scatter: odd and even trees shift in opposite
        // directions, and i % 3 varies foot and size, with s running through 0.26, 0.31 and 0.36
        // of w.
        const double x = w * (i + 0.5) / 9 + (i % 2 ? w * 0.02 : -w * 0.01);
        snowyPine(cr, x, h * 0.57 + (i % 3) * h * 0.006, w * (0.26 + (i % 3) * 0.05));
    }
    // Comes after the pines so that the snow hides their feet wherever it rises above them.
    hill(cr, w, h, h * 0.55, h * 0.04, 1.3, hex(0xFFFFFF), hex(0xDCE8F7));
    hill(cr, w, h, h * 0.72, h * 0.02, 2.6, hex(0xF7FBFF), hex(0xD3E2F5));
    Scatter s{31};
    for (int i = 0; i < 80; ++i) {
        const double x = s.next() * w, y = s.next() * h, r = w * (0.004 + s.next() * 0.006);
        ellipse(cr, x, y, r, r, kWhite, 0);
    }
    // Drawn after the flakes, so none of them lands on the snowman.
    snowman(cr, w * 0.15, h * 0.93, w * 0.22);
}

void lobby(cairo_t* cr, double w, double h) {
    sky(cr, w, h, hex(0x8FD8FF), hex(0xFFF1D6));
    // soft sun rays from the top
    cairo_pattern_t* p = cairo_pattern_create_radial(w / 2, h * 0.18, 0, w / 2, h * 0.18, w * 0.9);
    cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 0.85, 0.6);
    cairo_pattern_add_color_stop_rgba(p, 1, 1, 1, 0.85, 0);
    // Twelve wedges of 15 degrees, one every 30 degrees, leave equal gaps between the rays. They
    // form one path and share a single fill.
    for (int i = 0; i < 12; ++i) {
        const double a = i * kPi / 6;
        cairo_move_to(cr, w / 2, h * 0.18);
        // The arc lies at 1.2 * w, beyond the 0.9 * w where the pattern has faded to nothing, so
        // the rays have no visible outer edge.
        cairo_arc(cr, w / 2, h * 0.18, w * 1.2, a, a + kPi / 12);
        cairo_close_path(cr);
    }
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    cloud(cr, w * 0.18, h * 0.3, w * 0.09, 0.9);
    cloud(cr, w * 0.85, h * 0.38, w * 0.07, 0.85);
    hill(cr, w, h, h * 0.66, h * 0.035, 0.8, hex(0xA8E07A), hex(0x7CC95A));
    hill(cr, w, h, h * 0.78, h * 0.03, 2.4, hex(0x8AD463), hex(0x55AA44));
    Scatter s{3};
    const Rgb petals[] = {hex(0xFF8FB1), hex(0xFFFFFF), hex(0xC49BFF), hex(0xFFD23F)};
    for (int i = 0; i < 40; ++i)
        flower(cr, s.next() * w, h * (0.72 + s.next() * 0.28), w * (0.01 + s.next() * 0.01), petals[i % 4]);
}

}  // namespace

// The list is built once and lives until the program ends, so callers may keep the reference. Each
// name here needs a matching branch in draw(); the lobby is left out because it is not a level
// theme.
const std::vector<std::string>& Backgrounds::levelBackgrounds() {
    static const std::vector<std::string> kNames = {"Garden.jpg", "Beach.jpg", "Forest.jpg", "Snow.jpg"};
    return kNames;
}

// Tall enough for the tallest phones in use (20:9): the game scales a background to the visible
// width only, so a shorter one would leave bands above and below.
double Backgrounds::height(const Profile& p) {
    // A 320 x 480 design gives max(480, 720) = 720. The result is never below designHeight, which
    // code that centres a background on the design screen relies on.
    return std::max(p.designHeight, p.designWidth * 2.25);
}

// Compares the full name, including the lobby's directory part. An unknown name returns false
// before anything is painted.
bool Backgrounds::draw(const std::string& name, cairo_t* cr, double w, double h) {
    if (name == kLobby) {
        lobby(cr, w, h);
    } else if (name == "Garden.jpg") {
        garden(cr, w, h);
    } else if (name == "Beach.jpg") {
        beach(cr, w, h);
    } else if (name == "Forest.jpg") {
        forest(cr, w, h);
    } else if (name == "Snow.jpg") {
        snow(cr, w, h);
    } else {
        return false;
    }
    return true;
}

}  // namespace assetgen
