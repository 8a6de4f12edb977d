/*
 * Composes PNG sheets from the same drawing code that makes the pictures, so they can be judged by
 * eye. ContactSheet::write runs the builders in turn; each fills a Picture through its cairo
 * context and saves it. Single pictures come from UiPictures as rendered surfaces and are scaled
 * into place, while backgrounds and tile animals are drawn by direct calls. The two mock-ups lay
 * pictures out in design units and turn positions measured from the bottom into cairo's downward
 * y.
 */
#include "tools/assetgen/ContactSheet.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "tools/assetgen/Animals.h"
#include "tools/assetgen/Backgrounds.h"
#include "tools/assetgen/Draw.h"
#include "tools/assetgen/Picture.h"
#include "tools/assetgen/Profiles.h"
#include "tools/assetgen/UiPictures.h"

namespace assetgen {

using namespace draw;

namespace {

// tileSheet casts its loop index to this type, so the order here must match its titles array and
// the count must match kVisions.
enum class Vision { Colour, Grey, Deutan, Protan };

// Recolours a premultiplied ARGB surface in place.
void simulate(cairo_surface_t* s, Vision v) {
    if (v == Vision::Colour)
        return;
    // Pending drawing has to reach the pixel memory before it is read directly.
    cairo_surface_flush(s);
    unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < cairo_image_surface_get_height(s); ++y) {
        // The stride is in bytes and may include padding, so the row address is computed on the
        // byte pointer and only then read as 32-bit pixels.
        auto* row = reinterpret_cast<uint32_t*>(data + y * stride);
        for (int x = 0; x < cairo_image_surface_get_width(s); ++x) {
            const uint32_t p = row[x];
            const double r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
            double nr, ng, nb;
            if (v == Vision::Grey) {
                nr = ng = nb = 0.299 * r + 0.587 * g + 0.114 * b;
            } else if (v == Vision::Deutan) {  // Machado et al. 2009, severity 1
                // The weights of each row add up to 1, so greys stay grey apart from rounding
                // down. Pure red (255, 0, 0) gives 93.6, 71.4 and -3.1, stored as 93, 71 and 0.
                nr = 0.367 * r + 0.861 * g - 0.228 * b;
                ng = 0.280 * r + 0.673 * g + 0.047 * b;
                nb = -0.012 * r + 0.043 * g + 0.969 * b;
            } else {
                nr = 0.152 * r + 1.053 * g - 0.205 * b;
                ng = 0.115 * r + 0.786 * g + 0.099 * b;
                nb = -0.004 * r - 0.048 * g + 1.052 * b;
            }
            // A premultiplied channel may not exceed its alpha, so alpha is the upper limit
            // instead of 255. The formulas have no constant term, which is why they work on
            // premultiplied values without dividing by alpha first.
            auto c = [&](double q) {
                return static_cast<uint32_t>(std::clamp(q, 0.0, static_cast<double>(p >> 24)));
            };
            row[x] = (p & 0xFF000000u) | (c(nr) << 16) | (c(ng) << 8) | c(nb);
        }
    }
    // Tells cairo that the pixels changed behind its back, so that it does not use stale cached
    // content when the surface is painted later.
    cairo_surface_mark_dirty(s);
}

bool tileSheet(const std::string& path) {
    const int cell = 120, cols = 10, pad = 8;
    const int rowsPerVision = 2;
    constexpr int kVisions = 4;
    // Each block has 24 pixels for its title, two rows of 120 and a gap of 8, which is 272 in all.
    // The sheet is therefore 1216 x 1096 pixels.
    Picture sheet(cols * cell + pad * 2, kVisions * (rowsPerVision * cell + 24 + pad) + pad);
    cairo_t* cr = sheet.cr();
    cairo_set_source_rgb(cr, 0.93, 0.93, 0.93);
    cairo_paint(cr);
    const char* titles[] = {"colour", "grey", "deuteranopia", "protanopia"};
    for (int v = 0; v < kVisions; ++v) {
        const double y0 = pad + v * (rowsPerVision * cell + 24 + pad);
        text(cr, titles[v], 80, y0 + 10, 16, kInk, 0);
        // The tiles get a surface of their own because simulate() recolours a whole surface; title
        // and sheet background must keep their colours.
        Picture band(cols * cell, rowsPerVision * cell);
        for (int i = 0; i < Animals::kCount; ++i) {
            cairo_t* b = band.cr();
            cairo_save(b);
            // Integer division and remainder pick the cell: tile 13 is in column 3 of row 1, at
            // (366, 126). The 6 pixels on each side match t = cell - 12.
            cairo_translate(b, (i % cols) * cell + 6, (i / cols) * cell + 6);
            const double t = cell - 12;
            roundedRectPath(b, 0, 0, t, t, t * 0.2);
            fillGradientStroke(b, hex(0xFFFDF5), hex(0xF3E2C0), 0, t, 2, hex(0xC29A70));
            // A 5% inset and a drawing size of 90% leave the same margin on all four sides of the
            // tile.
            cairo_translate(b, t * 0.05, t * 0.05);
            UiPictures::drawTileAnimal(b, i, t * 0.9, t * 0.9);
            cairo_restore(b);
        }
        // Has to run after the last tile is drawn and before the band is copied to the sheet.
        simulate(band.surface(), static_cast<Vision>(v));
        cairo_set_source_surface(cr, band.surface(), pad, y0 + 24);
        cairo_paint(cr);
    }
    return sheet.savePng(path);
}

bool profileSheet(const Profile& p, const std::string& path) {
    const auto pictures = UiPictures::forProfile(p);
    const int cell = 170, cols = 8;
    std::vector<std::string> backgrounds = {Backgrounds::kLobby};
    for (const std::string& name : Backgrounds::levelBackgrounds())
        backgrounds.push_back(name);
    // Adding cols - 1 rounds up, so a partly filled last row still gets space: 25 pictures give
    // (25 + 7) / 8 = 4 rows. The extra 40 pixels of height hold the title.
    const int rows = static_cast<int>(pictures.size() + backgrounds.size() + cols - 1) / cols;
    Picture sheet(cols * cell, rows * cell + 40);
    cairo_t* cr = sheet.cr();
    cairo_set_source_rgb(cr, 0.80, 0.84, 0.88);
    cairo_paint(cr);
    char title[160];
    // snprintf cuts an overlong title to fit the buffer and still ends it with a null.
    std::snprintf(title, sizeof title, "%s  design %.0f x %.0f  scale %.3f", p.dir.c_str(), p.designWidth,
                  p.designHeight, p.scale);
    text(cr, title, cols * cell / 2.0, 20, 18, kInk, 0);
    // Centres a surface in cell i and shrinks it if needed, but never enlarges it, since f is at
    // most 1. A 280 x 140 picture gets f = 0.5 and lands 15 right of and 39 below the cell corner.
    // The bottom of the cell is kept for the label, which shows only the file name because full
    // paths would be too long.
    auto place = [&](int i, cairo_surface_t* s, int pw, int ph, const std::string& label) {
        const double x = (i % cols) * cell, y = 40 + (i / cols) * cell;
        const double f = std::min({(cell - 30.0) / pw, (cell - 30.0) / ph, 1.0});
        cairo_save(cr);
        cairo_translate(cr, x + (cell - pw * f) / 2, y + 4 + (cell - 30 - ph * f) / 2);
        cairo_scale(cr, f, f);
        cairo_set_source_surface(cr, s, 0, 0);
        cairo_paint(cr);
        cairo_restore(cr);
        std::string name = std::filesystem::path(label).filename().string();
        textFit(cr, name, x + cell / 2.0, y + cell - 14, 10, cell - 6, kInk, 0);
    };
    // Runs on through both loops, so the backgrounds follow directly after the pictures; the row
    // count above assumes this.
    int i = 0;
    for (const UiPicture& u : pictures) {
        auto pic = UiPictures::render(u, p.scale);
        place(i++, pic->surface(), pic->pixelWidth(), pic->pixelHeight(), u.path);
    }
    for (const std::string& name : backgrounds) {
        Picture bg(p.designWidth, Backgrounds::height(p), p.scale);
        Backgrounds::draw(name, bg.cr(), p.designWidth, Backgrounds::height(p));
        place(i++, bg.surface(), bg.pixelWidth(), bg.pixelHeight(), name);
    }
    return sheet.savePng(path);
}

// The lobby and level backgrounds side by side, large enough to judge them.
bool backgroundSheet(const Profile& p, const std::string& path) {
    std::vector<std::string> names = {Backgrounds::kLobby};
    for (const std::string& name : Backgrounds::levelBackgrounds())
        names.push_back(name);
    // h keeps the proportions of the background: with a height of 2.25 times the width, 300 gives
    // 675.
    const double w = 300, h = w * Backgrounds::height(p) / p.designWidth, pad = 10;
    Picture sheet(static_cast<int>(names.size() * (w + pad) + pad), static_cast<int>(h + 2 * pad));
    cairo_t* cr = sheet.cr();
    cairo_set_source_rgb(cr, 0.80, 0.84, 0.88);
    cairo_paint(cr);
    for (size_t i = 0; i < names.size(); ++i) {
        cairo_save(cr);
        cairo_translate(cr, pad + i * (w + pad), pad);
        // The scene is drawn at design size and shrunk by the context, by the same factor on both
        // axes. It then fills exactly w x h.
        cairo_scale(cr, w / p.designWidth, w / p.designWidth);
        Backgrounds::draw(names[i], cr, p.designWidth, Backgrounds::height(p));
        cairo_restore(cr);
    }
    return sheet.savePng(path);
}

// Renders one picture of the profile and paints it centred on (x, y) of the design-unit context cr
// (y measured from the top), scaled by f.
void paintPicture(cairo_t* cr, const Profile& p, const std::string& path, double x, double y, double f = 1) {
    // Searches for an exact path and renders anew on every call. A path that the profile does not
    // list paints nothing and gives no error, so a gap in a mock-up can mean a misspelt path.
    for (const UiPicture& u : UiPictures::forProfile(p)) {
        if (u.path != path)
            continue;
        auto pic = UiPictures::render(u, p.scale);
        cairo_save(cr);
        cairo_translate(cr, x, y);
        // The surface is in pixels, p.scale of them per design unit, so dividing by the scale
        // brings it back to design units. At scale 2 a picture 200 pixels wide covers 100 units
        // when f is 1.
        cairo_scale(cr, f / p.scale, f / p.scale);
        // The offset is in picture pixels because the context is already scaled; half the size
        // puts the centre on (x, y).
        cairo_set_source_surface(cr, pic->surface(), -pic->pixelWidth() / 2.0, -pic->pixelHeight() / 2.0);
        cairo_paint(cr);
        cairo_restore(cr);
        return;
    }
}

// The level background centred on the profile's design screen, as the game shows it.
void paintBackdrop(cairo_t* cr, const Profile& p) {
    cairo_save(cr);
    // The background is at least as tall as the design screen, so the offset is zero or negative
    // and crops the same amount at top and bottom. A height of 720 on a 480 screen gives -120.
    cairo_translate(cr, 0, (p.designHeight - Backgrounds::height(p)) / 2);
    Backgrounds::draw("Garden.jpg", cr, p.designWidth, Backgrounds::height(p));
    cairo_restore(cr);
}

// A mock-up of the game screen on a 750 x 1334 phone (the iphone6 layout): background, top bar with
// its buttons, labels and time bar, and a full 9 x 8 board, to judge the pictures together.
bool gameScreen(const std::string& path) {
    const Profile& p = *Profiles::find("iphone6");
    const double w = p.designWidth, h = p.designHeight;
    Picture shot(w, h, 2.0);
    cairo_t* cr = shot.cr();
    paintBackdrop(cr, p);

    const double tile = p.tile, rows = 9, columns = 8;
    // The centre is given from the bottom of the screen as h / 2 - 5, so from the top it is h / 2
    // + 5.
    const double cy = h - (h / 2 - 5);  // boardCenterY, as distance from the top
    const double left = w / 2 - tile * columns / 2, top = cy - tile * rows / 2;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            const double x = left + (c + 0.5) * tile, y = top + (r + 0.5) * tile;
            // One cell near the middle shows the highlighted tile, so that it can be compared with
            // its plain neighbours.
            const bool picked = r == 4 && c == 3;
            paintPicture(cr, p,
                         picked ? "main_game_layer/resource/block_highlight.png"
                                : "main_game_layer/sprites/main_char.png",
                         x, y);
            cairo_save(cr);
            cairo_translate(cr, x - tile * 0.45, y - tile * 0.45);
            // Neighbours in a row differ by 3 and in a column by 7, modulo 20, so two touching
            // tiles never show the same animal.
            UiPictures::drawTileAnimal(cr, (r * 7 + c * 3) % Animals::kCount, tile * 0.9, tile * 0.9);
            cairo_restore(cr);
        }
    // This is the centre of column 1, row 7, counted from 0. The hint pictures come after the
    // board to lie on top of it, and the hand comes after the frame.
    paintPicture(cr, p, "square/block_hint.png", left + 1.5 * tile, top + 7.5 * tile);
    paintPicture(cr, p, "square/hint_hand.png", left + 1.5 * tile, top + 7.5 * tile);

    // Top bar: anchored at the top centre and scaled to the visible width; children in bar units.
    const double barW = p.topBarWidth, barH = p.topBarHeight, f = w / barW;
    cairo_save(cr);
    cairo_translate(cr, 0, 0);
    cairo_scale(cr, f, f);
    paintPicture(cr, p, "main_game_layer/sprites/main_top_bg.png", barW / 2, barH / 2);
    // Bar positions are measured from its lower edge, so y is flipped: 34.5 becomes barH - 34.5.
    auto at = [&](double x, double y) { return std::make_pair(x, barH - y); };
    auto [px, py] = at(225.5, 34.5);
    paintPicture(cr, p, "main_game_layer/sprites/main_progress_bg.png", px, py);
    paintPicture(cr, p, "main_game_layer/resource/main_progress_front.png", px, py);
    auto [mx, my] = at(34, 74.5);
    paintPicture(cr, p, "main_game_layer/sprites/main_menu_normal.png", mx, my);
    auto [sx, sy] = at(416, 74.5);
    paintPicture(cr, p, "main_game_layer/sprites/main_pause_normal.png", sx, sy);
    auto [lx, ly] = at(156, 74);
    text(cr, "12", lx, ly, 20, hex(0x1F5E96), 0);
    auto [cx2, cy2] = at(323.5, 74);
    text(cr, "1,240", cx2, cy2, 20, hex(0x1F5E96), 0);
    // Places the stars at 45% and 20% of a length of 347.9 centred on px. With px = 225.5 that is
    // x = 208.1 and x = 121.1.
    paintPicture(cr, p, "main_game_layer/sprites/main_3star_normal.png", px - 347.9 / 2 + 347.9 * 0.45, py);
    paintPicture(cr, p, "main_game_layer/sprites/main_2star_normal.png", px - 347.9 / 2 + 347.9 * 0.2, py);
    cairo_restore(cr);
    return shot.savePng(path);
}

// A mock-up of the won popup over a dimmed game screen on the iphone6 layout: every piece at the
// position the popup gives it, in the coordinates of the popup picture (origin at its lower left).
bool wonPopup(const std::string& path) {
    const Profile& p = *Profiles::find("iphone6");
    const double w = p.designWidth, h = p.designHeight;
    Picture shot(w, h, 2.0);
    cairo_t* cr = shot.cr();
    paintBackdrop(cr, p);
    // The half-transparent black darkens only what is already painted, so it goes after the
    // backdrop and before the popup.
    cairo_set_source_rgba(cr, 0, 0, 0, 0.5);
    cairo_paint(cr);
    const double pw = p.popupWidth, ph = p.popupHeight, x0 = (w - pw) / 2, y0 = (h - ph) / 2;
    // Flips y from the popup's lower-left origin to cairo's top-left one: y = 12 ends up 12 units
    // above the popup's lower edge.
    auto put = [&](const char* picture, double x, double y) {
        paintPicture(cr, p, picture, x0 + x, y0 + ph - y);
    };
    // Goes before the popup picture, which covers its middle and leaves the glow showing around
    // it. It calls paintPicture directly because put() takes no scale.
    paintPicture(cr, p, "won_popup/sprites/won_light.png", x0 + 180, y0 + ph - 196.5, 4);  // drawn 4x
    put("common_popup.png", pw / 2, ph / 2);
    put("won_popup/sprites/won_header.png", 169, 277.5);
    put("won_popup/sprites/won_star_1.png", 89.5, 183);
    put("won_popup/sprites/won_star_2.png", 171, 202.5);
    put("won_popup/resource/won_star_empty_3.png", 251.5, 183);
    const Rgb ink = hex(0x7A3B12);
    // text() centres on x, so each label is given a centre left of 163 and each value one right of
    // 185. A longer string grows both ways and needs its offset changed.
    text(cr, "Score:", x0 + 163 - 30, y0 + ph - 107, 22, ink, 0);
    text(cr, "1,240", x0 + 185 + 36, y0 + ph - 107, 22, ink, 0);
    text(cr, "Time:", x0 + 163 - 28, y0 + ph - 77, 22, ink, 0);
    text(cr, "38", x0 + 185 + 14, y0 + ph - 77, 22, ink, 0);
    put("won_popup/sprites/won_menu_normal.png", 74.5, 12);
    put("pause_popup/sprites/pause_replay_normal.png", 169.5, 12);
    put("won_popup/sprites/won_next_normal.png", 263.5, 12);
    return shot.savePng(path);
}

}  // namespace

bool ContactSheet::write(const std::string& outDir) {
    // Makes missing parent directories too and accepts an existing one. On failure this overload
    // throws, so no sheet is attempted.
    std::filesystem::create_directories(outDir);
    bool ok = tileSheet(outDir + "/tiles.png");
    // The call stands before "&& ok" on purpose: with ok first, one failed sheet would make the
    // short circuit skip the rest.
    ok = backgroundSheet(*Profiles::find("iphone6"), outDir + "/backgrounds.png") && ok;
    ok = gameScreen(outDir + "/game_iphone6.png") && ok;
    ok = wonPopup(outDir + "/won_popup_iphone6.png") && ok;
    // p.dir becomes part of the file name, so it must differ between profiles and contain no
    // slash.
    for (const Profile& p : Profiles::all())
        ok = profileSheet(p, outDir + "/sheet_" + p.dir + ".png") && ok;
    return ok;
}

}  // namespace assetgen
