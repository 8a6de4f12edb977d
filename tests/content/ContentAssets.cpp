/*
 * Picks the device profile for a frame and measures that profile's pictures in design units. The
 * first table entry that holds the frame wins; its directory steers the file search and its
 * content scale turns decoded pixels into units. Loading works through the engine's shared file
 * utilities and texture cache, so a load changes state that later lookups see.
 */
#include "ContentAssets.h"

#include <algorithm>
#include <map>
#include <utility>

#include "engine/render/TextureCache.h"
#include "engine/system/FileUtils.h"

namespace contenttest {

float DeviceProfile::contentScale() const {
    // The tighter side decides: 320 x 480 gives min(4.8, 4.73) = 4.73, while 768 x 1024 gives
    // min(2, 2.22) = 2.
    return std::min(1536.f / designWidth, 2272.f / designHeight);
}

const std::vector<DeviceProfile>& deviceProfiles() {
    static const std::vector<DeviceProfile> kProfiles = {
        {"iphonesd", 320, 480, 320, 480, 50},   {"iphone4", 640, 960, 320, 480, 58},
        {"iphone5", 640, 1136, 320, 568, 58},   {"iphone6", 750, 1334, 375, 667, 62},
        {"ipadsd", 768, 1024, 768, 1024, 150},  {"iphone6plus", 1242, 2208, 414, 736, 68},
        {"ipadhd", 1536, 2048, 768, 1024, 150}, {"tabpro84", 1600, 2560, 768, 1024, 110},
    };
    return kProfiles;
}

const DeviceProfile* profileForFrame(const Frame& frame) {
    // Table order matters, since later entries may hold the frame too. 600 x 1024 is too tall for
    // iphone4 (960), so it gets iphone5.
    for (const DeviceProfile& p : deviceProfiles())
        if (p.boundWidth >= frame.width && p.boundHeight >= frame.height)
            return &p;
    return nullptr;
}

const std::vector<Frame>& typicalFrames() {
    static const std::vector<Frame> kFrames = {
        {320, 480},   {480, 800},   {480, 854},   {540, 960},   {600, 800},   {640, 960},
        {600, 1024},  {640, 1136},  {720, 1280},  {720, 1440},  {720, 1600},  {750, 1334},
        {768, 1024},  {800, 1280},  {1080, 1920}, {1080, 2160}, {1080, 2340}, {1080, 2400},
        {1200, 1920}, {1242, 2208}, {1300, 2000}, {1536, 2048}, {1440, 2560}, {1600, 2560},
    };
    return kFrames;
}

float visibleHeight(const DeviceProfile& profile, const Frame& frame) {
    // The width always fills the frame, so tall frames show more than the design height: 720 x
    // 1600 on iphone6plus gives 414 * 1600 / 720 = 920, against 736.
    return profile.designWidth * frame.height / frame.width;
}

std::string assetDir() {
    return MIMBO_ASSET_DIR;
}
std::string contentServerDir() {
    return MIMBO_CONTENT_SERVER_DIR;
}
std::string levelSourceDir() {
    return MIMBO_LEVEL_SOURCE_DIR;
}

engine::RefPtr<engine::Texture2D> loadPicture(const DeviceProfile& profile, const std::string& path) {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->setAssetRoot(assetDir() + "/");
    files->setSearchPaths({"common", profile.dir});
    // Keys are the asset names, which repeat across profiles.
    engine::TextureCache::getInstance()->removeTextureForKey(path);
    return engine::TextureCache::getInstance()->addImage(path);
}

UnitSize pictureSize(const DeviceProfile& profile, const std::string& path) {
    // Several checks ask for the same large backgrounds; decode each once.
    static std::map<std::pair<std::string, std::string>, UnitSize> known;
    const auto key = std::make_pair(profile.dir, path);
    // A failed load is remembered too, as (0, 0), and is not tried again.
    if (auto it = known.find(key); it != known.end())
        return it->second;
    engine::RefPtr<engine::Texture2D> t = loadPicture(profile, path);
    UnitSize size;
    if (t)
        size = {t->getPixelsWide() / profile.contentScale(), t->getPixelsHigh() / profile.contentScale()};
    engine::TextureCache::getInstance()->removeTextureForKey(path);
    return known[key] = size;
}

}  // namespace contenttest
