/*
 * Draws twenty cartoon animals with cairo, as vector shapes in a box of 100 by 100 units with y
 * running downwards; scaling is left to the caller. Animals::draw looks up the function for an
 * index and runs it between a save and a restore, so pen settings changed by an animal don't reach
 * the caller. Inside an animal, later shapes cover earlier ones, so the order of the calls decides
 * what lies in front and which outlines stay visible. Names and drawing functions sit in two
 * tables that share one index.
 */
#include "tools/assetgen/Animals.h"

#include <cmath>

#include "tools/assetgen/Draw.h"

namespace assetgen {

using namespace draw;

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kLw = 3.2;  // outline width in the 100-unit box

// A thick stroked limb (trunk, tentacle, arm) with an ink outline.
void limb(cairo_t* cr, Rgb fill, double width) {
    // The caller has already built the path. It is stroked twice: first in ink at width + 2 * kLw,
    // then in the fill colour at width, so kLw of ink shows on both sides. The elephant's trunk of
    // 12 gets an ink stroke of 18.4.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    setColor(cr, kInk);
    cairo_set_line_width(cr, width + 2 * kLw);
    // Keeps the path for the second stroke; the plain cairo_stroke below then clears it.
    cairo_stroke_preserve(cr);
    setColor(cr, fill);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
}

void line(cairo_t* cr, double x0, double y0, double x1, double y1, double w, Rgb c = kInk) {
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    setColor(cr, c);
    cairo_set_line_width(cr, w);
    // Round caps reach w / 2 past both end points. The cap setting stays in force for later
    // strokes of the same animal.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
}

void triangle(cairo_t* cr, double x0, double y0, double x1, double y1, double x2, double y2, Rgb fill,
              double lw = kLw) {
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    cairo_line_to(cr, x2, y2);
    cairo_close_path(cr);
    fillStroke(cr, fill, lw);
}

void rotatedEllipse(cairo_t* cr, double cx, double cy, double rx, double ry, double angle, Rgb fill,
                    double lw = kLw) {
    // cairo_restore brings back the matrix but keeps the path, so the ellipse stays tilted while
    // fillStroke works with an unrotated pen. The angle is in radians, and a positive one turns
    // clockwise on screen.
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, angle);
    ellipsePath(cr, 0, 0, rx, ry);
    cairo_restore(cr);
    fillStroke(cr, fill, lw);
}

void lion(cairo_t* cr) {
    const Rgb mane = hex(0xD9662B), face = hex(0xF7B548);
    for (int i = 0; i < 12; ++i) {
        // Twelve discs 30 degrees apart on a circle of radius 33: i = 0 sits at (83, 52), i = 3 at
        // (50, 85).
        const double a = i * kPi / 6;
        ellipse(cr, 50 + 33 * std::cos(a), 52 + 33 * std::sin(a), 13, 13, mane, kLw);
    }
    // A plain disc over the middle hides the inner outlines of the ring, leaving the scalloped
    // rim, which reaches out to 33 + 13 = 46.
    ellipse(cr, 50, 52, 36, 36, mane, 0);
    ellipse(cr, 30, 31, 8, 8, face, kLw);
    ellipse(cr, 70, 31, 8, 8, face, kLw);
    ellipse(cr, 50, 54, 26, 25, face, kLw);
    dotEye(cr, 41, 47, 3.6);
    dotEye(cr, 59, 47, 3.6);
    ellipse(cr, 50, 63, 11, 8, hex(0xFFE6BA), 2.2);
    triangle(cr, 45, 57, 55, 57, 50, 62, hex(0x6B3A23), 1.5);
    line(cr, 50, 62, 50, 66, 2);
    cheek(cr, 35, 58, 4);
    cheek(cr, 65, 58, 4);
}

void frog(cairo_t* cr) {
    const Rgb g = hex(0x5DBB46);
    ellipse(cr, 29, 34, 15, 15, g, kLw);
    ellipse(cr, 71, 34, 15, 15, g, kLw);
    ellipse(cr, 50, 62, 42, 27, g, kLw);
    ellipse(cr, 50, 68, 30, 15, hex(0xB5E48C), 0);
    // The head's outline now crosses the eye bumps, so their inside is painted again. The radius
    // stops at 15 - 1.6 = 13.4, where the bump's own outline begins, so that outline stays.
    ellipse(cr, 29, 34, 15 - kLw / 2, 15 - kLw / 2, g, 0);
    ellipse(cr, 71, 34, 15 - kLw / 2, 15 - kLw / 2, g, 0);
    eye(cr, 29, 33, 9, 2.4);
    eye(cr, 71, 33, 9, 2.4);
    cairo_new_path(cr);
    // With y pointing down, 45 to 135 degrees is the lower part of the circle, so the mouth sags
    // to (50, 74) and its ends rise to about y = 67.
    cairo_arc(cr, 50, 50, 24, kPi * 0.25, kPi * 0.75);
    setColor(cr, kInk);
    cairo_set_line_width(cr, kLw);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
    dotEye(cr, 45, 55, 1.5);
    dotEye(cr, 55, 55, 1.5);
    cheek(cr, 22, 62, 6);
    cheek(cr, 78, 62, 6);
}

void pig(cairo_t* cr) {
    const Rgb p = hex(0xF7A8C0), d = hex(0xE57FA0);
    // The right half mirrors the left at x = 100 - x: 18, 24, 44 become 82, 76, 56. The head comes
    // later and covers the inner corners of the ears.
    triangle(cr, 18, 36, 24, 8, 44, 24, d);
    triangle(cr, 82, 36, 76, 8, 56, 24, d);
    ellipse(cr, 50, 55, 35, 33, p, kLw);
    ellipse(cr, 50, 64, 15, 11, hex(0xF58AAE), kLw);
    ellipse(cr, 45, 64, 2.8, 4, hex(0x8C3B5A), 0);
    ellipse(cr, 55, 64, 2.8, 4, hex(0x8C3B5A), 0);
    dotEye(cr, 36, 46, 4);
    dotEye(cr, 64, 46, 4);
    cheek(cr, 28, 62, 5);
    cheek(cr, 72, 62, 5);
}

void elephant(cairo_t* cr) {
    const Rgb e = hex(0x8E9BB3), dark = hex(0x77839C);
    ellipse(cr, 20, 46, 19, 26, dark, kLw);
    ellipse(cr, 80, 46, 19, 26, dark, kLw);
    ellipse(cr, 22, 47, 11, 17, hex(0xE8B4C4), 0);
    ellipse(cr, 78, 47, 11, 17, hex(0xE8B4C4), 0);
    // Only the path is built here; limb strokes it. Coming before the head, the trunk has its
    // start at (50, 60) covered.
    cairo_move_to(cr, 50, 60);
    cairo_curve_to(cr, 50, 78, 46, 88, 60, 90);
    cairo_curve_to(cr, 66, 90, 68, 85, 66, 82);
    limb(cr, e, 12);
    ellipse(cr, 50, 46, 26, 27, e, kLw);
    ellipse(cr, 50, 62, 6, 8, e, 0);  // hides the trunk's upper outline
    triangle(cr, 36, 63, 40, 64, 37, 71, kWhite, 1.8);
    triangle(cr, 64, 63, 60, 64, 63, 71, kWhite, 1.8);
    dotEye(cr, 40, 42, 3.5);
    dotEye(cr, 60, 42, 3.5);
    cheek(cr, 35, 53, 4);
    cheek(cr, 65, 53, 4);
}

void penguin(cairo_t* cr) {
    const Rgb body = hex(0x26294A), orange = hex(0xFF9F1C);
    ellipse(cr, 37, 93, 10, 4.5, orange, 2.2);
    ellipse(cr, 63, 93, 10, 4.5, orange, 2.2);
    // Opposite angles mirror the flippers. At 0.35 the lower end of the left one swings outward by
    // 19 * sin(0.35), about 6.5 units, and the body drawn next covers the inner side.
    rotatedEllipse(cr, 20, 60, 7, 19, 0.35, body);
    rotatedEllipse(cr, 80, 60, 7, 19, -0.35, body);
    ellipse(cr, 50, 53, 29, 40, body, kLw);
    ellipse(cr, 50, 64, 19, 26, kWhite, 0);
    ellipse(cr, 42, 36, 11, 11, kWhite, 0);
    ellipse(cr, 58, 36, 11, 11, kWhite, 0);
    ellipse(cr, 50, 44, 14, 8, kWhite, 0);
    dotEye(cr, 43, 35, 3.5);
    dotEye(cr, 57, 35, 3.5);
    triangle(cr, 43, 43, 57, 43, 50, 51, orange, 2);
    cheek(cr, 36, 44, 3.5);
    cheek(cr, 64, 44, 3.5);
}

void fish(cairo_t* cr) {
    const Rgb f = hex(0x39B8E8), d = hex(0x1B7FB8);
    // The curves return to their start at (70, 52), which lies inside the body ellipse, so the
    // body hides the tail's joint.
    cairo_move_to(cr, 70, 52);
    cairo_curve_to(cr, 80, 40, 88, 30, 96, 26);
    cairo_curve_to(cr, 92, 42, 92, 62, 96, 78);
    cairo_curve_to(cr, 88, 74, 80, 64, 70, 52);
    fillStroke(cr, d, kLw);
    cairo_move_to(cr, 34, 30);
    cairo_curve_to(cr, 40, 16, 56, 16, 62, 30);
    fillStroke(cr, d, kLw);
    ellipse(cr, 44, 53, 36, 25, f, kLw);
    cairo_move_to(cr, 58, 33);
    cairo_curve_to(cr, 52, 45, 52, 61, 58, 73);
    setColor(cr, hex(0xBDEBFB));
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
    eye(cr, 26, 47, 7.5, 2.2);
    smile(cr, 20, 62, 8, 2.4);
    ellipse(cr, 14, 18, 4, 4, hex(0xBDEBFB), 1.6);
    ellipse(cr, 22, 9, 2.6, 2.6, hex(0xBDEBFB), 1.4);
}

void chick(cairo_t* cr) {
    const Rgb y = hex(0xFFE05A), d = hex(0xF6BD1A), orange = hex(0xFF8C1A);
    rotatedEllipse(cr, 44, 20, 5, 11, -0.5, d);
    rotatedEllipse(cr, 54, 18, 5, 11, 0.4, d);
    // The top edge of the feet at y = 88 lies just inside the body's lower rim, which is drawn
    // afterwards. The wings follow the body and so lie on top of it.
    triangle(cr, 36, 88, 42, 96, 46, 88, orange, 2);
    triangle(cr, 54, 88, 58, 96, 64, 88, orange, 2);
    ellipse(cr, 50, 57, 35, 34, y, kLw);
    rotatedEllipse(cr, 17, 62, 7, 14, 0.5, d);
    rotatedEllipse(cr, 83, 62, 7, 14, -0.5, d);
    dotEye(cr, 38, 48, 4.5);
    dotEye(cr, 62, 48, 4.5);
    triangle(cr, 42, 56, 58, 56, 50, 66, orange, 2.2);
    cheek(cr, 30, 60, 5);
    cheek(cr, 70, 60, 5);
}

void owl(cairo_t* cr) {
    const Rgb b = hex(0x9A6A3F), cream = hex(0xF3E3C3);
    triangle(cr, 18, 34, 20, 8, 38, 24, b);
    triangle(cr, 82, 34, 80, 8, 62, 24, b);
    ellipse(cr, 50, 57, 35, 38, b, kLw);
    ellipse(cr, 50, 72, 21, 20, hex(0xE2C79A), 0);
    for (int i = 0; i < 3; ++i) {
        // Three small V marks at x = 42, 50 and 58; i % 2 is 1 only for the middle one and moves
        // it down by 6.
        const double x = 42 + i * 8;
        cairo_move_to(cr, x - 3, 68 + (i % 2) * 6);
        cairo_line_to(cr, x, 71 + (i % 2) * 6);
        cairo_line_to(cr, x + 3, 68 + (i % 2) * 6);
        setColor(cr, hex(0xA8855A));
        cairo_set_line_width(cr, 1.8);
        cairo_stroke(cr);
    }
    ellipse(cr, 35, 44, 14, 14, cream, kLw);
    ellipse(cr, 65, 44, 14, 14, cream, kLw);
    eye(cr, 35, 44, 8.5, 0);
    eye(cr, 65, 44, 8.5, 0);
    triangle(cr, 45, 54, 55, 54, 50, 63, hex(0xFF9F1C), 2);
    rotatedEllipse(cr, 17, 66, 6, 15, 0.2, hex(0x7F5530));
    rotatedEllipse(cr, 83, 66, 6, 15, -0.2, hex(0x7F5530));
}

void bunny(cairo_t* cr) {
    const Rgb w = hex(0xFBF7FF), pink = hex(0xFFB3C7);
    rotatedEllipse(cr, 36, 26, 9, 24, -0.12, w);
    rotatedEllipse(cr, 64, 26, 9, 24, 0.12, w);
    rotatedEllipse(cr, 36, 28, 4.5, 17, -0.12, pink, 0);
    rotatedEllipse(cr, 64, 28, 4.5, 17, 0.12, pink, 0);
    ellipse(cr, 50, 65, 30, 27, w, kLw);
    dotEye(cr, 39, 60, 4);
    dotEye(cr, 61, 60, 4);
    triangle(cr, 46, 69, 54, 69, 50, 74, hex(0xFF7AA2), 1.6);
    cairo_rectangle(cr, 46.5, 77, 7, 6);
    fillStroke(cr, kWhite, 1.6);
    line(cr, 50, 74, 50, 77, 1.8);
    // s mirrors the whiskers about x = 50: with -1 the upper one runs from (40, 72) to (24, 69),
    // with 1 from (60, 72) to (76, 69).
    for (int s : {-1, 1}) {
        line(cr, 50 + s * 10, 72, 50 + s * 26, 69, 1.4);
        line(cr, 50 + s * 10, 75, 50 + s * 26, 77, 1.4);
    }
    cheek(cr, 31, 70, 5);
    cheek(cr, 69, 70, 5);
}

void bear(cairo_t* cr) {
    const Rgb b = hex(0x6B4226), in = hex(0xA4724A), muzzle = hex(0xD2AE84);
    ellipse(cr, 24, 27, 13, 13, b, kLw);
    ellipse(cr, 76, 27, 13, 13, b, kLw);
    ellipse(cr, 24, 27, 6.5, 6.5, in, 0);
    ellipse(cr, 76, 27, 6.5, 6.5, in, 0);
    ellipse(cr, 50, 55, 35, 33, b, kLw);
    ellipse(cr, 50, 66, 16, 12, muzzle, 2.2);
    ellipse(cr, 50, 60, 6.5, 4.5, hex(0x2A1A12), 0);
    line(cr, 50, 63, 50, 68, 2);
    smile(cr, 50, 71, 8, 2.2);
    eye(cr, 37, 47, 5, 1.8);
    eye(cr, 63, 47, 5, 1.8);
}

void crab(cairo_t* cr) {
    const Rgb r = hex(0xE4373F), d = hex(0xB72832);
    for (int s : {-1, 1}) {
        for (int i = 0; i < 3; ++i) {
            cairo_move_to(cr, 50 + s * 24, 66 + i * 6);
            cairo_line_to(cr, 50 + s * 40, 74 + i * 8);
            limb(cr, d, 3.5);
        }
        cairo_move_to(cr, 50 + s * 22, 56);
        cairo_line_to(cr, 50 + s * 32, 38);
        limb(cr, d, 5);
        // claw: a disc with a bite taken out
        const double cx = 50 + s * 34, cy = 27;
        cairo_new_path(cr);
        cairo_arc(cr, cx, cy, 13, 0, 2 * kPi);
        cairo_close_path(cr);
        cairo_move_to(cr, cx, cy);
        cairo_arc(cr, cx, cy, 14, -kPi / 2 - 0.45 * s, -kPi / 2 + 0.45 * s);
        cairo_close_path(cr);
        // Under the even-odd rule the area covered by both subpaths is left empty, which the
        // winding rule would fill.
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
        fillStroke(cr, r, kLw);
        // Back to cairo's default, since the setting would otherwise hold for the shapes still to
        // come in this animal.
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    }
    // The stalks end at y = 50, under the body drawn next; the eyes are put on their upper ends
    // after that.
    line(cr, 42, 50, 39, 36, 3);
    line(cr, 58, 50, 61, 36, 3);
    ellipse(cr, 50, 62, 31, 20, r, kLw);
    eye(cr, 38, 33, 6.5, 2);
    eye(cr, 62, 33, 6.5, 2);
    smile(cr, 50, 69, 12, 2.6);
    cheek(cr, 33, 64, 4);
    cheek(cr, 67, 64, 4);
}

void snail(cairo_t* cr) {
    const Rgb body = hex(0xF9DC7A), shell = hex(0x9B4FDB);
    line(cr, 16, 58, 10, 34, 2.6);
    line(cr, 24, 56, 26, 32, 2.6);
    ellipse(cr, 10, 33, 3.5, 3.5, kInk, 0);
    ellipse(cr, 26, 31, 3.5, 3.5, kInk, 0);
    cairo_move_to(cr, 8, 80);
    cairo_curve_to(cr, 6, 64, 12, 54, 22, 54);
    cairo_curve_to(cr, 32, 54, 34, 70, 40, 76);
    cairo_line_to(cr, 92, 76);
    cairo_curve_to(cr, 96, 80, 94, 86, 88, 86);
    cairo_line_to(cr, 16, 86);
    cairo_curve_to(cr, 10, 86, 8, 84, 8, 80);
    fillStroke(cr, body, kLw);
    ellipse(cr, 60, 50, 29, 28, shell, kLw);
    cairo_new_path(cr);
    for (int i = 0; i <= 60; ++i) {
        // The spiral makes 1.3 turns (2.6 pi) while its radius grows evenly from 2 to 24, which
        // stays inside the shell of 29 by 28. Halfway, at i = 30, t is 1.3 pi and r is 13.
        const double t = i / 60.0 * 2.6 * kPi;
        const double r = 2 + 22 * t / (2.6 * kPi);
        const double x = 60 + r * std::cos(t), y = 50 + r * std::sin(t);
        if (i == 0)
            cairo_move_to(cr, x, y);
        else
            cairo_line_to(cr, x, y);
    }
    setColor(cr, hex(0xD7B4F5));
    cairo_set_line_width(cr, 3.4);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
    dotEye(cr, 18, 66, 3);
    smile(cr, 18, 74, 6, 2);
}

void turtle(cairo_t* cr) {
    const Rgb skin = hex(0x9BCB6A), shell = hex(0x23877B), light = hex(0x4FBFB0);
    ellipse(cr, 30, 78, 8, 9, skin, kLw);
    ellipse(cr, 66, 78, 8, 9, skin, kLw);
    triangle(cr, 10, 66, 18, 60, 18, 70, skin);
    ellipse(cr, 84, 52, 13, 12, skin, kLw);
    cairo_new_path(cr);
    // Pi to 2 pi is the upper half with y pointing down: from (10, 68) over (46, 32) to (82, 68).
    // Closing the path adds the flat base, later covered by the rim.
    cairo_arc(cr, 46, 68, 36, kPi, 2 * kPi);
    cairo_close_path(cr);
    fillStroke(cr, shell, kLw);
    for (double x : {28.0, 46.0, 64.0}) {
        cairo_save(cr);
        cairo_translate(cr, x, x == 46 ? 46 : 54);
        cairo_new_path(cr);
        for (int i = 0; i < 6; ++i) {
            const double a = i * kPi / 3;
            // On the empty path the first cairo_line_to acts as a move_to, so the hexagon needs no
            // special first step.
            cairo_line_to(cr, 8 * std::cos(a), 8 * std::sin(a));
        }
        cairo_close_path(cr);
        cairo_restore(cr);
        fillStroke(cr, light, 0);
    }
    roundedRectPath(cr, 8, 64, 76, 9, 4.5);
    fillStroke(cr, hex(0x1B6A60), kLw);
    dotEye(cr, 87, 49, 3);
    smile(cr, 86, 57, 6, 2);
}

void butterfly(cairo_t* cr) {
    const Rgb w = hex(0xEE4FAE), light = hex(0xFFB8E1);
    rotatedEllipse(cr, 29, 36, 23, 18, -0.5, w);
    rotatedEllipse(cr, 71, 36, 23, 18, 0.5, w);
    rotatedEllipse(cr, 32, 70, 16, 14, 0.4, w);
    rotatedEllipse(cr, 68, 70, 16, 14, -0.4, w);
    ellipse(cr, 27, 35, 8, 8, light, 0);
    ellipse(cr, 73, 35, 8, 8, light, 0);
    ellipse(cr, 32, 71, 5.5, 5.5, light, 0);
    ellipse(cr, 68, 71, 5.5, 5.5, light, 0);
    cairo_move_to(cr, 46, 22);
    cairo_curve_to(cr, 42, 12, 36, 8, 32, 10);
    // Starts a second subpath, so one stroke draws both feelers without a line between them.
    cairo_move_to(cr, 54, 22);
    cairo_curve_to(cr, 58, 12, 64, 8, 68, 10);
    setColor(cr, kInk);
    cairo_set_line_width(cr, 2.4);
    cairo_stroke(cr);
    ellipse(cr, 32, 10, 3, 3, kInk, 0);
    ellipse(cr, 68, 10, 3, 3, kInk, 0);
    ellipse(cr, 50, 58, 6.5, 26, hex(0x4A2C40), kLw);
    ellipse(cr, 50, 27, 10, 9.5, hex(0x4A2C40), kLw);
    ellipse(cr, 46.5, 26, 2, 2, kWhite, 0);
    ellipse(cr, 53.5, 26, 2, 2, kWhite, 0);
}

void bee(cairo_t* cr) {
    const Rgb y = hex(0xFFC21A), black = hex(0x2B2222), wing = hex(0xD6F0FF);
    triangle(cr, 20, 56, 8, 60, 20, 64, black, 2);
    rotatedEllipse(cr, 40, 28, 11, 17, -0.35, wing, 2.6);
    rotatedEllipse(cr, 58, 26, 11, 17, 0.35, wing, 2.6);
    ellipse(cr, 50, 60, 32, 24, y, kLw);
    cairo_save(cr);
    // The stripes are clipped to the body less half its outline, radii 30.4 and 22.4, so their
    // straight ends at y = 30 and 90 are cut to the curve and the ink rim stays visible.
    ellipsePath(cr, 50, 60, 32 - kLw / 2, 24 - kLw / 2);
    cairo_clip(cr);
    for (double x : {30.0, 46.0}) {
        cairo_rectangle(cr, x, 30, 8, 60);
        setColor(cr, black);
        cairo_fill(cr);
    }
    // Lifts the clip; the feelers above the body would be cut off otherwise.
    cairo_restore(cr);
    line(cr, 70, 40, 74, 26, 2.4);
    line(cr, 78, 44, 86, 32, 2.4);
    ellipse(cr, 74, 25, 3, 3, black, 0);
    ellipse(cr, 86, 31, 3, 3, black, 0);
    dotEye(cr, 68, 55, 3.8);
    smile(cr, 70, 67, 8, 2.2);
    cheek(cr, 76, 62, 3.5);
}

void mouse(cairo_t* cr) {
    const Rgb g = hex(0xBDBDCC), pink = hex(0xFFB3C7);
    cairo_move_to(cr, 72, 82);
    cairo_curve_to(cr, 90, 86, 94, 74, 88, 66);
    setColor(cr, kInk);
    cairo_set_line_width(cr, 3);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
    ellipse(cr, 23, 32, 20, 20, g, kLw);
    ellipse(cr, 77, 32, 20, 20, g, kLw);
    ellipse(cr, 23, 32, 12, 12, pink, 0);
    ellipse(cr, 77, 32, 12, 12, pink, 0);
    ellipse(cr, 50, 60, 27, 26, g, kLw);
    dotEye(cr, 40, 54, 4);
    dotEye(cr, 60, 54, 4);
    ellipse(cr, 50, 66, 5, 4, hex(0xFF7AA2), 1.6);
    for (int s : {-1, 1}) {
        line(cr, 50 + s * 8, 68, 50 + s * 28, 64, 1.4);
        line(cr, 50 + s * 8, 71, 50 + s * 28, 73, 1.4);
    }
    smile(cr, 50, 76, 6, 2);
}

void giraffe(cairo_t* cr) {
    const Rgb t = hex(0xF0C24F), spot = hex(0xB86A23), muzzle = hex(0xF7DFA0);
    // The neck is drawn first; the head covers its top edge at y = 36, and the spots are added
    // once the head is done.
    roundedRectPath(cr, 41, 36, 18, 62, 8);
    fillStroke(cr, t, kLw);
    line(cr, 43, 14, 41, 4, 3.2);
    line(cr, 57, 14, 59, 4, 3.2);
    ellipse(cr, 41, 4, 3.5, 3.5, spot, 1.8);
    ellipse(cr, 59, 4, 3.5, 3.5, spot, 1.8);
    rotatedEllipse(cr, 24, 22, 9, 5, 0.35, t);
    rotatedEllipse(cr, 76, 22, 9, 5, -0.35, t);
    ellipse(cr, 50, 30, 21, 18, t, kLw);
    ellipse(cr, 50, 39, 14, 9, muzzle, 2.2);
    ellipse(cr, 45, 39, 1.8, 2.4, kInk, 0);
    ellipse(cr, 55, 39, 1.8, 2.4, kInk, 0);
    rotatedEllipse(cr, 46, 58, 4.5, 5.5, 0.3, spot, 0);
    rotatedEllipse(cr, 54, 70, 4, 5, -0.3, spot, 0);
    rotatedEllipse(cr, 46, 84, 4.5, 5, 0.2, spot, 0);
    ellipse(cr, 50, 15, 4, 3, spot, 0);
    dotEye(cr, 41, 26, 3.2);
    dotEye(cr, 59, 26, 3.2);
    cheek(cr, 34, 33, 3.5);
    cheek(cr, 66, 33, 3.5);
}

void panda(cairo_t* cr) {
    const Rgb black = hex(0x24222B);
    ellipse(cr, 25, 27, 12, 12, black, kLw);
    ellipse(cr, 75, 27, 12, 12, black, kLw);
    ellipse(cr, 50, 56, 35, 33, kWhite, kLw);
    rotatedEllipse(cr, 36, 52, 9, 12, 0.6, black, 0);
    rotatedEllipse(cr, 64, 52, 9, 12, -0.6, black, 0);
    ellipse(cr, 37, 51, 4, 4, kWhite, 0);
    ellipse(cr, 63, 51, 4, 4, kWhite, 0);
    // The pupils sit half a unit closer to the middle than the whites, at 37.5 against 37.
    ellipse(cr, 37.5, 51.5, 2, 2, black, 0);
    ellipse(cr, 62.5, 51.5, 2, 2, black, 0);
    ellipse(cr, 50, 65, 6, 4, black, 0);
    smile(cr, 50, 73, 8, 2.2);
    cheek(cr, 30, 67, 5);
    cheek(cr, 70, 67, 5);
}

void octopus(cairo_t* cr) {
    const Rgb b = hex(0x3F5BD8);
    const double xs[] = {18, 34, 50, 66, 82};
    for (int i = 0; i < 5; ++i) {
        // dir is -1 for the two left arms, 0 for the middle one and 1 for the two right ones. The
        // roots are pulled together under the head by x * 0.6 + 20, so 18 becomes 30.8 and 82
        // becomes 69.2, while the tips spread to 10 and 90.
        const double x = xs[i], dir = (i < 2) ? -1 : (i > 2 ? 1 : 0);
        cairo_move_to(cr, x * 0.6 + 20, 56);
        cairo_curve_to(cr, x + dir * 4, 70, x - 6 + dir * 6, 80, x + dir * 8, 90);
        limb(cr, b, 8);
    }
    ellipse(cr, 50, 40, 32, 30, b, kLw);
    ellipse(cr, 42, 26, 7, 4.5, hex(0x8EA2F0), 0);
    eye(cr, 39, 44, 8, 2.2);
    eye(cr, 61, 44, 8, 2.2);
    smile(cr, 50, 59, 9, 2.4);
    cheek(cr, 28, 54, 4.5);
    cheek(cr, 72, 54, 4.5);
}

void fox(cairo_t* cr) {
    const Rgb o = hex(0xF0641E), dark = hex(0x5A2A18);
    triangle(cr, 14, 44, 20, 6, 42, 28, o);
    triangle(cr, 86, 44, 80, 6, 58, 28, o);
    triangle(cr, 21, 36, 23, 16, 35, 28, dark, 0);
    triangle(cr, 79, 36, 77, 16, 65, 28, dark, 0);
    // One contour from the chin at (50, 92) up the left side and down the right, mirrored about x
    // = 50 and ending where it began.
    cairo_move_to(cr, 50, 92);
    cairo_curve_to(cr, 30, 84, 10, 64, 12, 46);
    cairo_curve_to(cr, 14, 28, 34, 24, 50, 24);
    cairo_curve_to(cr, 66, 24, 86, 28, 88, 46);
    cairo_curve_to(cr, 90, 64, 70, 84, 50, 92);
    fillStroke(cr, o, kLw);
    cairo_move_to(cr, 50, 90);
    cairo_curve_to(cr, 36, 84, 20, 70, 18, 58);
    cairo_curve_to(cr, 32, 58, 44, 64, 50, 72);
    cairo_curve_to(cr, 56, 64, 68, 58, 82, 58);
    cairo_curve_to(cr, 80, 70, 64, 84, 50, 90);
    fillStroke(cr, kWhite, 0);
    dotEye(cr, 36, 50, 4);
    dotEye(cr, 64, 50, 4);
    ellipse(cr, 50, 84, 5.5, 4, dark, 0);
    cheek(cr, 28, 62, 4);
    cheek(cr, 72, 62, 4);
}

}  // namespace

const char* Animals::name(int index) {
    // The order must match kDraw below, as both are read with the same index. An extra entry does
    // not compile, but one too few leaves a null pointer at the end.
    static const char* const kNames[kCount] = {
        "lion", "frog",  "pig",    "elephant",  "penguin", "fish",  "chick",   "owl",   "bunny",   "bear",
        "crab", "snail", "turtle", "butterfly", "bee",     "mouse", "giraffe", "panda", "octopus", "fox"};
    // An index outside the table gives an empty string rather than null.
    return (index >= 0 && index < kCount) ? kNames[index] : "";
}

void Animals::draw(cairo_t* cr, int index) {
    using Fn = void (*)(cairo_t*);
    static const Fn kDraw[kCount] = {lion, frog,  pig,     elephant, penguin, fish,   chick,
                                     owl,  bunny, bear,    crab,     snail,   turtle, butterfly,
                                     bee,  mouse, giraffe, panda,    octopus, fox};
    if (index < 0 || index >= kCount)
        return;
    cairo_save(cr);
    kDraw[index](cr);
    cairo_restore(cr);
}

}  // namespace assetgen
