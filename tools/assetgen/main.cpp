// mimbo-assetgen: writes the game's pictures.
//   mimbo-assetgen --profile DIR OUT_ROOT   every picture of one profile into OUT_ROOT/DIR/
//   mimbo-assetgen --tiles OUT_DIR [PIXELS] the twenty tile pictures as mimbo_N.png (default 256 px)
//   mimbo-assetgen --contact-sheet OUT_DIR  proof sheets of the tiles and of every profile
//   mimbo-assetgen --web OUT_DIR            the page's icons, favicon and backdrop
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tools/assetgen/Animals.h"
#include "tools/assetgen/Backgrounds.h"
#include "tools/assetgen/ContactSheet.h"
#include "tools/assetgen/Picture.h"
#include "tools/assetgen/Profiles.h"
#include "tools/assetgen/UiPictures.h"
#include "tools/assetgen/WebPictures.h"

namespace fs = std::filesystem;
using namespace assetgen;

#if defined(__SANITIZE_ADDRESS__)
// Fontconfig and pango keep their font caches for the life of the process; in the sanitizer build
// the leak checker would otherwise fail every run of this build tool on them.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\nleak:libpango-1.0.so\nleak:libpangoft2-1.0.so\nleak:libpangocairo-1.0.so\n"
           "leak:libglib-2.0.so\nleak:libgobject-2.0.so\nleak:libharfbuzz.so\n";
}
#endif

namespace {

int usage() {
    std::fprintf(stderr,
                 "usage: mimbo-assetgen --profile DIR OUT_ROOT\n"
                 "       mimbo-assetgen --tiles OUT_DIR [PIXELS]\n"
                 "       mimbo-assetgen --contact-sheet OUT_DIR\n"
                 "       mimbo-assetgen --web OUT_DIR\n");
    return 2;
}

bool ensureParent(const fs::path& file) {
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    return !ec;
}

int writeProfile(const std::string& dir, const std::string& root) {
    const Profile* p = Profiles::find(dir);
    if (p == nullptr) {
        std::fprintf(stderr, "mimbo-assetgen: unknown profile %s\n", dir.c_str());
        return 1;
    }
    const fs::path base = fs::path(root) / dir;
    bool ok = true;
    for (const UiPicture& u : UiPictures::forProfile(*p)) {
        const fs::path out = base / u.path;
        ok = ensureParent(out) && UiPictures::render(u, p->scale)->savePng(out.string()) && ok;
    }
    std::vector<std::string> backgrounds = Backgrounds::levelBackgrounds();
    backgrounds.push_back(Backgrounds::kLobby);
    const double h = Backgrounds::height(*p);
    for (const std::string& name : backgrounds) {
        Picture bg(p->designWidth, h, p->scale);
        Backgrounds::draw(name, bg.cr(), p->designWidth, h);
        const fs::path out = base / name;
        ok = ensureParent(out) && bg.saveJpg(out.string(), 88) && ok;
    }
    return ok ? 0 : 1;
}

int writeTiles(const std::string& dir, int size) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    bool ok = !ec;
    for (int i = 0; i < Animals::kCount; ++i) {
        const std::string out = (fs::path(dir) / ("mimbo_" + std::to_string(i) + ".png")).string();
        ok = UiPictures::renderTile(i, size)->savePng(out) && ok;
    }
    return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3)
        return usage();
    const std::string mode = argv[1];
    if (mode == "--profile" && argc == 4)
        return writeProfile(argv[2], argv[3]);
    if (mode == "--tiles" && (argc == 3 || argc == 4)) {
        const int size = argc == 4 ? std::atoi(argv[3]) : 256;
        if (size < 16 || size > 2048)
            return usage();
        return writeTiles(argv[2], size);
    }
    if (mode == "--contact-sheet" && argc == 3)
        return ContactSheet::write(argv[2]) ? 0 : 1;
    if (mode == "--web" && argc == 3)
        return WebPictures::write(argv[2]) ? 0 : 1;
    return usage();
}
