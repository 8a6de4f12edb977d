/*
 * Puts the game's process-wide singletons into a known state before a test and clears them after
 * it, so one test's files, sounds, textures and reports don't leak into the next. The usual path
 * is SetUp, then useFrame to choose the profile, then runScene, after which step alone moves time
 * on. Touches and drawing go through the same director. drawFrame copies the frame into the
 * fixture, and pixel reads from that copy until the next drawFrame.
 */
#include "tests/game/GameTestEnv.h"

#include <algorithm>

#include "engine/audio/AudioEngine.h"
#include "engine/input/EventDispatcher.h"
#include "engine/render/TextureCache.h"
#include "engine/render/View.h"
#include "engine/scene/Director.h"
#include "engine/system/FileUtils.h"
#include "engine/system/UserDefault.h"
#include "screens/GameProfile.h"
#include "services/SoundManager.h"
#include "storage/MapManager.h"

namespace gametest {

std::string assetDir() {
    return MIMBO_ASSET_DIR;
}

// The colour is given as 0xRRGGBBAA and each cast keeps the low byte after the shift, so
// 0x808080ff is stored as the bytes 80 80 80 ff.
void addSolidPicture(const std::string& name, int width, int height, std::uint32_t rgba) {
    std::vector<std::uint8_t> pixels(size_t(width) * size_t(height) * 4);
    for (size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = std::uint8_t(rgba >> 24);
        pixels[i + 1] = std::uint8_t(rgba >> 16);
        pixels[i + 2] = std::uint8_t(rgba >> 8);
        pixels[i + 3] = std::uint8_t(rgba);
    }
    engine::TextureCache::getInstance()->addTexture(
        name, engine::Texture2D::createWithPixels(width, height, std::move(pixels)));
}

void GameTest::SetUp() {
    writable_ = std::make_unique<mimbo_test::TempDir>();
    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->setWritablePath(writable_->str());
    files->setAssetRoot(assetDir() + "/");
    engine::UserDefault::resetForTests();
    MapManager::resetForTests();
    engine::AudioEngine::getInstance()->useSilentBackend();
    engine::AudioEngine::getInstance()->clearRecorded();
    // The host writes into reports through a plain pointer, so TearDown has to uninstall it before
    // the fixture is destroyed.
    HostBridge::install(std::make_unique<RecordingHost>(&reports));
    GameProfile::resetForTests();
}

void GameTest::TearDown() {
    engine::Director::getInstance()->shutdown();
    engine::TextureCache::getInstance()->removeAllTextures();
    MapManager::resetForTests();
    engine::UserDefault::resetForTests();
    HostBridge::install(nullptr);
    writable_.reset();
}

// Emptying the cache comes last, so a picture added with addSolidPicture before this call is lost;
// add pictures afterwards.
void GameTest::useFrame(const engine::Size& pixels, bool withView) {
    engine::Director* director = engine::Director::getInstance();
    if (withView)
        director->setView(engine::View::createOffscreen(pixels));
    GameProfile::setUp(pixels);
    // Pictures of another profile share names with these; start from an empty cache.
    engine::TextureCache::getInstance()->removeAllTextures();
}

engine::RefPtr<engine::Scene> GameTest::runScene() {
    engine::RefPtr<engine::Scene> scene = engine::Scene::create();
    engine::Director* director = engine::Director::getInstance();
    director->replaceScene(scene);
    director->tick(0);
    return scene;
}

// The 1e-6 threshold stops rounding left over from the subtractions from causing an extra tiny
// tick. With dt 0.02, step(0.05f) ticks 0.02, 0.02 and 0.01. dt must be above zero, or the loop
// never ends.
void GameTest::step(float seconds, float dt) {
    engine::Director* director = engine::Director::getInstance();
    while (seconds > 1e-6f) {
        const float d = std::min(dt, seconds);
        director->tick(d);
        seconds -= d;
    }
}

void GameTest::tap(const engine::Vec2& at) {
    engine::Director::getInstance()->getEventDispatcher()->tap(at);
}

// Needs a view, so the test must have called useFrame with withView true.
void GameTest::drawFrame() {
    engine::Director* director = engine::Director::getInstance();
    director->drawScene();
    pixels_.clear();
    ASSERT_NE(director->getView(), nullptr);
    ASSERT_TRUE(director->getView()->readPixels(pixels_, width_, height_));
}

// Rows are stored one after another, four bytes to a pixel: in a frame 750 wide, (10, 10) starts
// at byte (10 * 750 + 10) * 4 = 30040. Outside the frame the answer is 0, which a fully
// transparent black pixel gives too.
std::uint32_t GameTest::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return 0;
    const std::uint8_t* p = &pixels_[(size_t(y) * size_t(width_) + size_t(x)) * 4];
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

bool GameTest::saveScreenshot(const std::string& path) {
    engine::View* view = engine::Director::getInstance()->getView();
    return view != nullptr && view->saveScreenshot(path);
}

// Keeps the order of the requests and their repeats, so callers can count how often a sound was
// asked for.
std::vector<std::string> GameTest::effectsPlayed() const {
    std::vector<std::string> paths;
    for (const engine::AudioRequest& r : engine::AudioEngine::getInstance()->recorded())
        if (r.kind == engine::AudioRequest::Kind::PlayEffect)
            paths.push_back(r.path);
    return paths;
}

std::string GameTest::soundPath(int id) {
    const auto& table = SoundManager::getInstance()->getSoundTable();
    auto it = table.find(id);
    return it == table.end() ? "" : it->second;
}

}  // namespace gametest
