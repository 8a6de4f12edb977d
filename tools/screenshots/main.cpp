// mimbo-screenshots: PNGs of the game's screens on every device profile, headless.
//   mimbo-screenshots <asset dir> <output dir> [profile ...]
// writes <output dir>/<profile>/<shot>.png; without profiles, every profile.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/render/TextureCache.h"
#include "engine/render/View.h"
#include "engine/scene/Director.h"
#include "engine/system/FileUtils.h"
#include "engine/system/UserDefault.h"
#include "screens/GameParams.h"
#include "screens/GameProfile.h"
#include "services/DesktopHostBridge.h"
#include "services/HostBridge.h"
#include "storage/MapManager.h"
#include "tools/screenshots/Shot.h"

namespace fs = std::filesystem;

namespace {

// Each list is a temporary that lives until its loop ends, so its shots can be moved out instead
// of copied.
std::vector<shots::Shot> allShots() {
    std::vector<shots::Shot> all = shots::popupShots();
    for (shots::Shot& shot : shots::gameShots())
        all.push_back(std::move(shot));
    for (shots::Shot& shot : shots::screenShots())
        all.push_back(std::move(shot));
    return all;
}

// A fresh writable directory per shot, so one shot's saved progress never shows in another.
bool takeShot(const GameProfile::Row& row, const shots::Shot& shot, const fs::path& out,
              const fs::path& scratch) {
    // The directory is emptied and set as the writable path before the resets, so anything the
    // managers load afterwards comes from the empty directory and not from the previous shot.
    fs::remove_all(scratch);
    fs::create_directories(scratch);
    engine::FileUtils::getInstance()->setWritablePath(scratch.string());
    engine::UserDefault::resetForTests();
    MapManager::resetForTests();
    // The analytics file lies in the scratch directory as well, so it is deleted along with the
    // rest.
    HostBridge::install(
        std::make_unique<DesktopHostBridge>((scratch / "analytics.jsonl").string(), "", "true"));

    engine::Director* director = engine::Director::getInstance();
    // The view and the profile get the same size, and the profile is reset first because the
    // previous shot may have used another row. Dropping the textures then keeps pictures loaded
    // for an earlier view out of this one.
    director->setView(engine::View::createOffscreen(row.resource.size));
    GameProfile::resetForTests();
    GameProfile::setUp(row.resource.size);
    engine::TextureCache::getInstance()->removeAllTextures();

    // The empty scene is put in place and ticked with zero time before build runs, so build adds
    // to a scene already handed to the Director, and no animation time has passed.
    engine::RefPtr<engine::Scene> scene = engine::Scene::create();
    director->replaceScene(scene);
    director->tick(0);
    shot.build(scene.get());
    // The default 2 seconds give about 120 steps. A settle time of 0 gives none, so the frame
    // shows exactly what build left.
    for (float t = 0; t < shot.settleSeconds; t += 1.f / 60)
        director->tick(1.f / 60);
    director->drawScene();
    const fs::path file = out / row.resource.directory / (shot.name + ".png");
    fs::create_directories(file.parent_path());
    // The picture is saved before shutdown, while the Director still has the view it was drawn in.
    const bool saved = director->getView()->saveScreenshot(file.string());
    director->shutdown();
    MapManager::resetForTests();
    engine::UserDefault::resetForTests();
    std::printf("%s %s\n", saved ? "wrote" : "FAILED", file.string().c_str());
    return saved;
}

}  // namespace

// Returns 64 for wrong usage, 1 if a picture could not be saved and 0 otherwise. A failed shot is
// counted and the remaining ones are still taken.
int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: mimbo-screenshots <asset dir> <output dir> [profile ...]\n");
        return 64;
    }
    const fs::path assets = fs::absolute(argv[1]);
    const fs::path out = fs::absolute(argv[2]);
    std::vector<std::string> wanted(argv + 3, argv + argc);

    engine::FileUtils::getInstance()->setAssetRoot(assets.string() + "/");
    engine::AudioEngine::getInstance()->useSilentBackend();
    const fs::path scratch = out / ".writable";
    int failures = 0;
    // Profiles are picked by their resource directory, the same name that the output folder gets.
    for (const GameProfile::Row& row : GameProfile::rows()) {
        if (!wanted.empty() &&
            std::find(wanted.begin(), wanted.end(), row.resource.directory) == wanted.end())
            continue;
        for (const shots::Shot& shot : allShots())
            failures += takeShot(row, shot, out, scratch) ? 0 : 1;
    }
    fs::remove_all(scratch);
    HostBridge::install(nullptr);
    return failures == 0 ? 0 : 1;
}
