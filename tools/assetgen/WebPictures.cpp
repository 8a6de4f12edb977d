#include "tools/assetgen/WebPictures.h"

#include <filesystem>
#include <memory>

#include "tools/assetgen/Backgrounds.h"
#include "tools/assetgen/Draw.h"
#include "tools/assetgen/Picture.h"
#include "tools/assetgen/UiPictures.h"

namespace assetgen {

using namespace draw;

namespace {

// The animal of the first tile, the one a child meets first.
constexpr int kIconTile = 0;

bool writeIcon(const std::filesystem::path& file, int size) {
    Picture icon(size, size);
    cairo_t* cr = icon.cr();
    // Full bleed, so a launcher may cut it to a circle or a rounded square.
    Backgrounds::draw(Backgrounds::kLobby, cr, size, size * 1.6);
    // The tile stays within the central circle every launcher keeps (80 % of the width).
    const int tileSize = int(size * 0.56);
    std::unique_ptr<Picture> tile = UiPictures::renderTile(kIconTile, tileSize);
    const double at = (size - tileSize) / 2.0;
    cairo_set_source_surface(cr, tile->surface(), at, at);
    cairo_paint(cr);
    return icon.savePng(file.string());
}

}  // namespace

bool WebPictures::write(const std::string& dir) {
    const std::filesystem::path base(dir);
    std::error_code ec;
    std::filesystem::create_directories(base, ec);
    if (ec)
        return false;
    bool ok = writeIcon(base / "icon-192.png", 192);
    ok = writeIcon(base / "icon-512.png", 512) && ok;
    ok = writeIcon(base / "apple-touch-icon.png", 180) && ok;
    ok = writeIcon(base / "favicon.png", 48) && ok;
    // Wide and not too tall: the page covers the space beside a portrait frame with it. Only its
    // edges show and the browser scales it up smoothly, so it is small (it loads with the game).
    Picture backdrop(960, 600);
    Backgrounds::draw(Backgrounds::kLobby, backdrop.cr(), 960, 600);
    return backdrop.saveJpg((base / "backdrop.jpg").string(), 75) && ok;
}

}  // namespace assetgen
