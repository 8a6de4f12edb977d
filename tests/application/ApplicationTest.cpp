#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "app/AutoPlayer.h"
#include "core/AppDelegate.h"
#include "core/GameManager.h"
#include "core/Matrix.h"
#include "core/MatrixManager.h"
#include "engine/audio/AudioEngine.h"
#include "engine/input/EventDispatcher.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/render/View.h"
#include "engine/scene/ApplicationListener.h"
#include "engine/scene/Director.h"
#include "engine/scene/VisibleRect.h"
#include "engine/system/FileUtils.h"
#include "engine/system/UserDefault.h"
#include "play/MainGameLayer.h"
#include "screens/Defines.h"
#include "screens/HelpPopup.h"
#include "screens/LobbyLayer.h"
#include "screens/MapHubLayer.h"
#include "screens/MapLayer.h"
#include "screens/RunningScreen.h"
#include "screens/SettingPopup.h"
#include "screens/WonPopup.h"
#include "services/SoundManager.h"
#include "services/User.h"
#include "storage/GameConfig.h"
#include "storage/LevelFile.h"
#include "storage/MapLoader.h"
#include "storage/MapManager.h"
#include "tests/application/AppTestEnv.h"
#include "tests/http/ScriptedHttpServer.h"

using engine::Vec2;

namespace apptest {

namespace {

// Opens levels 1..count (the first exists from the start) and selects one.
void openLevels(int count, int selected) {
    MapManager* maps = MapManager::getInstance();
    for (int n = int(maps->size()) + 1; n <= count; ++n)
        maps->newPoint(std::make_unique<MapPoint>(n, 0, 0, 1));
    maps->setSelected(maps->at(selected));
}

void notFirstStart() {
    engine::UserDefault::getInstance()->setBoolForKey("first-login", false);
}

MapPointMenuItem* levelButton(MapLayer* map, int number) {
    for (const auto& child : map->getVisiblePageLayer()->getChildren())
        if (auto* item = dynamic_cast<MapPointMenuItem*>(child.get()); item && item->getIndex() == number)
            return item;
    return nullptr;
}

bool hasReport(const std::vector<std::string>& reports, const std::string& line) {
    return std::find(reports.begin(), reports.end(), line) != reports.end();
}

}  // namespace

// First start: the lobby; its play button goes straight to level 1; a won level 1 leads on to
// level 2 by the won popup's next button. The next start opens the level map.
TEST_F(ApplicationTest, FirstStartPlaysLevelOneFromTheLobbyAndGoesOnToTheNextLevel) {
    launch();
    ASSERT_EQ(screen(), "lobby");
    EXPECT_TRUE(hasReport(reports, "screen:Lobby Layer"));
    EXPECT_FALSE(hasReport(reports, "screen:Won Popup"));  // start-up's won popup is never shown
    EXPECT_TRUE(User::getInstance()->isFirstLogin());

    // A double tap: the second press lands before the game screen has replaced the lobby.
    tapNode(RunningScreen::find<LobbyLayer>()->getPlayButton());
    tapNode(RunningScreen::find<LobbyLayer>()->getPlayButton());
    step(0.1f);
    ASSERT_EQ(screen(), "game");
    EXPECT_EQ(MapManager::getInstance()->getSelected()->getIndex(), 1);
    EXPECT_FALSE(User::getInstance()->isFirstLogin());
    EXPECT_TRUE(hasReport(reports, "event:Game Event|Play|button click|0"));

    ASSERT_TRUE(playLevelToTheEnd());
    EXPECT_EQ(screen(), "game-won");
    ASSERT_NE(MapManager::getInstance()->at(2), nullptr);
    step(1.5f);  // the stars have arrived
    tapNode(RunningScreen::find<WonPopup>()->getNextButton());
    step(0.1f);
    ASSERT_EQ(screen(), "game");
    EXPECT_EQ(MapManager::getInstance()->getSelected()->getIndex(), 2);
    EXPECT_EQ(GameManager::getInstance()->getState(), GameState::PLAYING);

    EXPECT_TRUE(restart("SecondStartOpensTheMap"));
}

RESTART_PHASE(SecondStartOpensTheMap) {
    launch();
    ASSERT_EQ(screen(), "map");
    EXPECT_EQ(MapManager::getInstance()->getSelected()->getIndex(), 2);
    EXPECT_GT(MapManager::getInstance()->at(1)->getScores(), 0);
    EXPECT_EQ(GameManager::getInstance()->getState(), GameState::IDLE);
}

// The window losing focus is the background hook: the frame loop stops, the music pauses and a
// game in play pauses with its popup; coming back restarts the loop and leaves the game paused.
// On the map the same trip changes nothing in the game.
TEST_F(ApplicationTest, BackgroundAndForegroundHooks) {
    notFirstStart();
    closeStores();
    launch();
    ASSERT_EQ(screen(), "map");
    engine::Director* d = engine::Director::getInstance();
    engine::ApplicationListener* hooks = d->getApplicationListener();
    ASSERT_NE(hooks, nullptr);
    hooks->applicationDidEnterBackground();
    EXPECT_FALSE(d->isAnimating());
    hooks->applicationWillEnterForeground();
    EXPECT_TRUE(d->isAnimating());
    EXPECT_EQ(GameManager::getInstance()->getState(), GameState::IDLE);

    tapNode(levelButton(RunningScreen::find<MapLayer>(), 1));
    step(0.5f);
    ASSERT_EQ(screen(), "game");
    engine::AudioEngine::getInstance()->clearRecorded();
    hooks->applicationDidEnterBackground();
    EXPECT_EQ(GameManager::getInstance()->getState(), GameState::PAUSED);
    bool paused = false;
    for (const auto& r : engine::AudioEngine::getInstance()->recorded())
        paused |= r.kind == engine::AudioRequest::Kind::PauseMusic;
    EXPECT_TRUE(paused);
    hooks->applicationWillEnterForeground();
    step(0.5f);
    EXPECT_EQ(screen(), "game-pause");
    EXPECT_EQ(GameManager::getInstance()->getState(), GameState::PAUSED);
}

// The map opens on the page of the selected level: 13 on the second page, 12 on the first.
TEST_F(ApplicationTest, SecondStartOpensTheMapOnTheSelectedLevelsPage) {
    notFirstStart();
    openLevels(13, 13);
    closeStores();
    launch();
    ASSERT_EQ(screen(), "map");
    auto* map = RunningScreen::find<MapLayer>();
    EXPECT_EQ(map->getCurrentPage(), 1);
    MapPointMenuItem* thirteen = levelButton(map, 13);
    MapPointMenuItem* fourteen = levelButton(map, 14);
    ASSERT_TRUE(thirteen && fourteen);
    EXPECT_TRUE(thirteen->isEnabled());
    EXPECT_EQ(thirteen->getNumberLabel()->getString(), "13");
    EXPECT_FALSE(fourteen->isEnabled());  // locked
    EXPECT_TRUE(levelButton(map, 24) != nullptr);

    MapManager::getInstance()->setSelected(MapManager::getInstance()->at(12));
    engine::Director::getInstance()->replaceScene(MapLayer::createScene());
    step(0.1f);
    EXPECT_EQ(RunningScreen::find<MapLayer>()->getCurrentPage(), 0);
}

// Pressing a level's button decodes its background ahead, so the start when the finger lifts does
// not decode it in a frame; the level then shows it shrunk to the pixels the screen shows it at
// (never fewer), in the place and at the size of the whole picture.
TEST_F(ApplicationTest, ALevelsBackgroundIsDecodedAheadWhileItsButtonIsPressed) {
    notFirstStart();
    openLevels(2, 1);
    closeStores();
    launch();
    ASSERT_EQ(screen(), "map");
    const std::string background = levelBackground(2);
    ASSERT_FALSE(background.empty());
    auto* cache = engine::TextureCache::getInstance();
    // Whatever start-up decoded ahead (the selected level may share the picture) is let go first.
    cache->dropPrefetched(background);
    cache->removeTextureForKey(background);

    pressThenLift(levelButton(RunningScreen::find<MapLayer>(), 2),
                  [&] { EXPECT_TRUE(cache->isPrefetched(background)); });
    ASSERT_EQ(screen(), "game");
    auto* game = RunningScreen::find<MainGameLayer>();
    ASSERT_NE(game, nullptr);
    engine::Sprite* sprite = game->getBackGroundSprite();
    engine::Texture2D* picture = sprite->getTexture();
    ASSERT_NE(picture, nullptr);
    EXPECT_FALSE(cache->isPrefetched(background));  // taken
    const float shownWidth = sprite->getContentSize().width * sprite->getScaleX() *
                             engine::Director::getInstance()->getFrameScale();
    EXPECT_TRUE(picture->isShrunk());
    EXPECT_GE(float(picture->getPixelsWide()), shownWidth - 0.5f);
    EXPECT_LE(float(picture->getPixelsWide()), shownWidth + 0.5f);
    EXPECT_FLOAT_EQ(
        picture->getContentSize().width,
        picture->getContentSizeInPixels().width / engine::Director::getInstance()->getContentScaleFactor());
    // Covering the visible width, as the whole picture does.
    EXPECT_GE(sprite->getBoundingBox().size.width, engine::VisibleRect::size().width);
}

// On a first start the lobby's play button leads into the first level, and so does the won popup's
// next button into the next one: pressing either (before the tap completes) asks for that level's
// background ahead, as a level button on the map does.
TEST_F(ApplicationTest, PlayAndNextAskForTheNextLevelsBackgroundWhilePressed) {
    launch();
    ASSERT_EQ(screen(), "lobby");
    auto* cache = engine::TextureCache::getInstance();
    auto pressAndLift = [&](const engine::Node* button, const std::string& background) {
        ASSERT_FALSE(background.empty());
        cache->dropPrefetched(background);
        cache->removeTextureForKey(background);
        pressThenLift(button, [&] { EXPECT_TRUE(cache->isPrefetched(background)); });
    };
    pressAndLift(RunningScreen::find<LobbyLayer>()->getPlayButton(), levelBackground(1));
    ASSERT_EQ(screen(), "game");
    ASSERT_TRUE(playLevelToTheEnd());
    ASSERT_TRUE(stepUntil([] { return screen() == "game-won"; }, 5));
    step(3);  // the popup's buttons come in
    pressAndLift(RunningScreen::find<WonPopup>()->getNextButton(), levelBackground(2));
    EXPECT_EQ(screen(), "game");
}

// What the first screen shows is read first: the game screen's pictures and the background of
// the selected level (whose file the configuration's answer brings, here at once) are asked for
// only once the map has been drawn, not while it and the loading screen are being made.
TEST_F(ApplicationTest, TheGameScreensPicturesAreReadOnceTheFirstScreenIsUp) {
    notFirstStart();
    openLevels(3, 2);
    closeStores();
    AppDelegate::prepare(engine::Size(750, 1334));  // as a host does: the first screen's pictures
    const std::string path = MapLoader::getInstance()->getDelegate()->existingPath(
        MapManager::getInstance()->getSelected()->getIndex());
    auto json = LevelFile::decodeText(engine::FileUtils::getInstance()->getStringFromFile(path));
    ASSERT_TRUE(json);
    auto level = LevelFile::fromJson(*json);
    ASSERT_TRUE(level);
    const std::vector<std::string> later = {level->getBackground(), Defines::id.mainTopBg,
                                            Defines::id.blockNormal};

    GameConfig::setContentServerUrl("");
    engine::Director* d = engine::Director::getInstance();
    d->setView(engine::View::createOffscreen(engine::Size(750, 1334)));
    AppDelegate delegate;
    ASSERT_TRUE(delegate.applicationDidFinishLaunching());
    engine::TextureCache* cache = engine::TextureCache::getInstance();
    auto askedFor = [&](const std::string& p) { return cache->isPrefetched(p) || cache->hasTexture(p); };
    ASSERT_TRUE(stepUntil([] { return RunningScreen::find<MapLayer>() != nullptr; }, 10));
    for (const std::string& p : later)
        EXPECT_FALSE(askedFor(p)) << p << " was asked for before the map was drawn";
    step(2.f / 60);  // the map drawn
    for (const std::string& p : later)
        EXPECT_TRUE(askedFor(p)) << p;
}

// Start-up reads none of the won popup's pictures (it used to decode and keep all of them, the
// light the largest). Read ahead near a level's end, the sparkles come at the width the popup
// stretches them to, only their cells that hold a sparkle kept, and the light at a quarter of the
// size it is shown; the popup lets go of them when it closes.
TEST_F(ApplicationTest, TheWonPopupsPicturesAreReadNearTheEndAndLetGoWhenItCloses) {
    notFirstStart();
    closeStores();
    const engine::Size frame(750, 1334);
    AppDelegate::prepare(frame);
    launch();
    ASSERT_EQ(screen(), "map");
    engine::TextureCache* cache = engine::TextureCache::getInstance();
    for (const std::string& p : WonPopup::pictures())
        if (p != Defines::id.commonPopup && p != Defines::id.pauseReplayNormal &&
            p != Defines::id.pauseReplayActive) {
            EXPECT_FALSE(cache->hasTexture(p) || cache->isPrefetched(p)) << p;
        }

    WonPopup::prefetchPictures();
    EXPECT_TRUE(cache->isPrefetched(Defines::id.wonRandomStar));
    EXPECT_TRUE(cache->isPrefetched(Defines::id.wonLight));
    engine::RefPtr<WonPopup> popup = WonPopup::create("", "", "");
    engine::Director::getInstance()->getRunningScene()->addChild(popup);
    engine::RefPtr<engine::Texture2D> sparkles = cache->getTextureForKey(Defines::id.wonRandomStar);
    ASSERT_TRUE(sparkles);
    EXPECT_TRUE(sparkles->isShrunk());
    EXPECT_GE(float(sparkles->getPictureWide()), frame.width);
    EXPECT_LT(float(sparkles->getPictureWide()), frame.width + 2);
    // Only the cells that hold a sparkle are kept, a small part of the picture.
    ASSERT_TRUE(sparkles->getCells());
    EXPECT_LT(sparkles->getPixelsWide() * sparkles->getPixelsHigh() * 5,
              sparkles->getPictureWide() * sparkles->getPictureHigh());
    const engine::Sprite* shown = nullptr;
    for (const auto& child : popup->getChildren())
        if (auto* sprite = dynamic_cast<engine::Sprite*>(child.get());
            sprite && sprite->getTexture() == sparkles.get())
            shown = sprite;
    ASSERT_NE(shown, nullptr);
    EXPECT_NEAR(shown->getBoundingBox().size.width, engine::VisibleRect::size().width, 1);
    // The light covers what it did with a picture four times as wide: more than the popup.
    const engine::Sprite* light = popup->getLight();
    EXPECT_FLOAT_EQ(light->getScaleX(), WonPopup::kLightScale);
    EXPECT_GT(light->getBoundingBox().size.width, popup->getContentSize().width * 0.5f);
    EXPECT_LE(float(light->getTexture()->getPixelsWide()),
              light->getBoundingBox().size.width * engine::Director::getInstance()->getFrameScale() / 2);

    popup->removeFromParent();
    for (const std::string& p : WonPopup::pictures())
        EXPECT_FALSE(cache->hasTexture(p)) << p;
}

// Thirty levels make three pages; swipes past either end do nothing, a short drag slides back, a
// locked level and a hidden button beyond the last level do not react, and a tap while a level is
// starting is ignored.
TEST_F(ApplicationTest, MapSwipesAndTaps) {
    notFirstStart();
    engine::UserDefault::getInstance()->setIntegerForKey("number-of-levels", 30);
    openLevels(26, 1);
    // Winning the final level opens the record one past it; its hidden button must not start it.
    MapManager::getInstance()->newPoint(std::make_unique<MapPoint>(31, 0, 0, 1));
    closeStores();
    launch();
    ASSERT_EQ(screen(), "map");
    auto* map = RunningScreen::find<MapLayer>();
    auto* hub = RunningScreen::find<MapHubLayer>();
    ASSERT_EQ(hub->getDots().size(), 3u);
    const Vec2 mid = engine::VisibleRect::center();

    // A press taken away by the window losing focus lets go of the level without starting it.
    engine::EventDispatcher* input = engine::Director::getInstance()->getEventDispatcher();
    MapPointMenuItem* one = levelButton(map, 1);
    input->dispatchTouchBegan(7, RunningScreen::centreOf(one));
    EXPECT_TRUE(one->isSelected());
    input->dispatchTouchCancelled(7);
    EXPECT_FALSE(one->isSelected());
    step(0.1f);
    EXPECT_EQ(screen(), "map");

    swipe(mid, mid + Vec2(80, 0));  // back from the first page
    step(0.6f);
    EXPECT_EQ(map->getCurrentPage(), 0);

    swipe(mid, mid - Vec2(19, 0));  // too short: the pages slide back
    step(0.2f);
    EXPECT_EQ(map->getCurrentPage(), 0);
    EXPECT_EQ(map->getVisiblePageLayer()->getPosition(), Vec2::ZERO);

    swipe(mid, mid - Vec2(20, 0));  // far enough: the next page slides in at once
    EXPECT_TRUE(map->isMoving());
    EXPECT_EQ(map->getCurrentPage(), 1);
    EXPECT_TRUE(hub->getDots()[1]->isVisible());
    EXPECT_FALSE(hub->getDots()[0]->isVisible());
    swipe(mid, mid - Vec2(80, 0));  // a second slide cannot start while one runs
    EXPECT_EQ(map->getCurrentPage(), 1);
    step(0.35f);
    EXPECT_FALSE(map->isMoving());
    EXPECT_EQ(map->getVisiblePageLayer()->getPosition(), Vec2::ZERO);

    swipe(mid, mid - Vec2(80, 0));
    step(0.35f);
    ASSERT_EQ(map->getCurrentPage(), 2);
    for (int n = 25; n <= 36; ++n) {
        SCOPED_TRACE(n);
        ASSERT_NE(levelButton(map, n), nullptr);
        EXPECT_EQ(levelButton(map, n)->isVisible(), n <= 30);
    }
    swipe(mid, mid - Vec2(80, 0));  // forward from the last page
    step(0.35f);
    EXPECT_EQ(map->getCurrentPage(), 2);

    tapNode(levelButton(map, 31));  // hidden, though it has a record
    tapNode(levelButton(map, 27));  // locked
    step(0.1f);
    EXPECT_EQ(screen(), "map");
    EXPECT_EQ(GameManager::getInstance()->getState(), GameState::IDLE);

    MapPointMenuItem* first = levelButton(map, 25);
    MapPointMenuItem* second = levelButton(map, 26);
    tapNode(first);
    EXPECT_EQ(GameManager::getInstance()->getState(), GameState::STARTING);
    tapNode(second);  // before the game screen has replaced the map
    step(0.1f);
    EXPECT_EQ(screen(), "game");
    EXPECT_EQ(MapManager::getInstance()->getSelected()->getIndex(), 25);
}

// A configuration that claims more levels than any source holds: the map offers the levels whose
// files are shipped or downloaded and no more, so the last of them is the final level. A player
// stranded on a level past them (its record opened by the last win) is back on the last one.
TEST_F(ApplicationTest, TheMapOffersOnlyLevelsWhoseFilesExist) {
    const int shipped = 48;
    for (const bool downloadedOneMore : {false, true}) {
        SCOPED_TRACE(downloadedOneMore ? "one level downloaded past the shipped ones" : "shipped levels");
        const int held = downloadedOneMore ? shipped + 1 : shipped;
        notFirstStart();
        engine::UserDefault::getInstance()->setIntegerForKey("number-of-levels", 999);
        openLevels(held + 1, held + 1);
        if (downloadedOneMore) {
            const std::string level = engine::FileUtils::getInstance()->getStringFromFile(
                gametest::assetDir() + "/common/data/map_1.data");
            ASSERT_TRUE(engine::FileUtils::writeFileAtomically(
                writableDir() + "map_" + std::to_string(held) + ".data", level));
        }
        closeStores();
        launch();
        ASSERT_EQ(screen(), "map");
        MapManager* maps = MapManager::getInstance();
        EXPECT_EQ(maps->getNumberOfLevels(), held);
        const int pages = (held + 11) / 12;
        EXPECT_EQ(maps->getMaxPage(), pages);
        EXPECT_EQ(RunningScreen::find<MapHubLayer>()->getDots().size(), size_t(pages));
        EXPECT_EQ(maps->getSelected()->getIndex(), held);
        auto* map = RunningScreen::find<MapLayer>();
        const MapPointMenuItem* beyond = levelButton(map, held + 1);
        EXPECT_TRUE(!beyond || !beyond->isVisible());

        tapNode(levelButton(map, held));
        step(0.1f);
        ASSERT_EQ(screen(), "game");
        EXPECT_TRUE(maps->isFinalLevel());

        engine::Director::getInstance()->shutdown();
        closeStores();
        GameConfig::resetForTests();
        MapLoader::resetForTests();
    }
}

// The autoplay of a level whose file is refused stops with one clear line instead of tapping the
// level for ever.
TEST_F(ApplicationTest, AutoplayStopsWhenALevelCannotBeStarted) {
    notFirstStart();
    ASSERT_TRUE(engine::FileUtils::writeFileAtomically(writableDir() + "map_1.data", std::string("damaged")));
    closeStores();
    launch();
    ASSERT_EQ(screen(), "map");
    char* text = nullptr;
    size_t length = 0;
    std::FILE* out = open_memstream(&text, &length);
    app::AutoPlayer player(1, out);
    for (int frame = 0; frame < 60 * 60 && !player.hasFailed(); ++frame) {
        step(1.f / 60);
        player.afterFrame(1.f / 60);
    }
    std::fclose(out);
    const std::string printed(text, length);
    std::free(text);
    EXPECT_TRUE(player.hasFailed());
    EXPECT_FALSE(player.isDone());
    EXPECT_EQ(printed, "autoplay: level 1 cannot be started; stopping\n");
    EXPECT_TRUE(engine::Director::getInstance()->isEnding());
}

// Music and sound switches are stored by the sound service and hold after a restart.
TEST_F(ApplicationTest, SettingsSwitchesPersistAcrossARestart) {
    launch();
    ASSERT_EQ(screen(), "lobby");
    tapNode(RunningScreen::find<LobbyLayer>()->getSettingButton());
    step(0.2f);
    ASSERT_EQ(screen(), "lobby-settings");
    auto* settings = RunningScreen::find<SettingPopup>();
    EXPECT_EQ(settings->getMusicSwitch()->getSelectedIndex(), 1u);
    EXPECT_EQ(settings->getSoundSwitch()->getSelectedIndex(), 1u);

    engine::AudioEngine::getInstance()->clearRecorded();
    tapNode(settings->getMusicSwitch());
    tapNode(settings->getSoundSwitch());
    EXPECT_FALSE(SoundManager::getInstance()->isMusicOn());
    EXPECT_FALSE(SoundManager::getInstance()->isSoundOn());
    bool stopped = false;
    for (const auto& r : engine::AudioEngine::getInstance()->recorded())
        stopped |= r.kind == engine::AudioRequest::Kind::StopMusic;
    EXPECT_TRUE(stopped);
    EXPECT_TRUE(hasReport(reports, "event:Game Event|Music On/Off|button click|0"));
    EXPECT_TRUE(hasReport(reports, "event:Game Event|Sound On/Off|button click|0"));

    tapNode(settings->getCloseButton());
    step(0.2f);
    EXPECT_EQ(screen(), "lobby");

    EXPECT_TRUE(restart("SettingsAreAsLeft"));
}

RESTART_PHASE(SettingsAreAsLeft) {
    launch();
    ASSERT_EQ(screen(), "lobby");
    EXPECT_FALSE(SoundManager::getInstance()->isMusicOn());
    EXPECT_FALSE(SoundManager::getInstance()->isSoundOn());
    for (const auto& r : engine::AudioEngine::getInstance()->recorded())
        EXPECT_NE(r.kind, engine::AudioRequest::Kind::PlayMusic) << r.path;  // the lobby stays quiet
    tapNode(RunningScreen::find<LobbyLayer>()->getSettingButton());
    step(0.2f);
    auto* settings = RunningScreen::find<SettingPopup>();
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->getMusicSwitch()->getSelectedIndex(), 0u);
    EXPECT_EQ(settings->getSoundSwitch()->getSelectedIndex(), 0u);

    // Switching music on from the settings starts the game music, as on every screen.
    engine::AudioEngine::getInstance()->clearRecorded();
    tapNode(settings->getMusicSwitch());
    ASSERT_FALSE(engine::AudioEngine::getInstance()->recorded().empty());
    EXPECT_EQ(engine::AudioEngine::getInstance()->recorded().back().path, "sounds/game_music.mp3");
}

// Help replaces the settings popup; closing help shows the lobby again. A tap outside the
// settings picture closes it.
TEST_F(ApplicationTest, HelpOpensAndCloses) {
    notFirstStart();
    closeStores();
    launch();
    ASSERT_EQ(screen(), "map");
    tapNode(RunningScreen::find<MapHubLayer>()->getSettingButton());
    step(0.2f);
    ASSERT_EQ(screen(), "map-settings");
    tapNode(RunningScreen::find<SettingPopup>()->getHelpButton());
    EXPECT_TRUE(RunningScreen::find<SettingPopup>()->isHiding());
    step(0.3f);
    EXPECT_EQ(RunningScreen::find<SettingPopup>(), nullptr);
    ASSERT_EQ(screen(), "map-help");
    auto* help = RunningScreen::find<HelpPopup>();
    EXPECT_LE(help->fittedScale(), 1.f);
    EXPECT_FLOAT_EQ(help->getBackgroundSprite()->getScale(), help->fittedScale());
    EXPECT_TRUE(hasReport(reports, "event:Game Event|Help|button click|0"));

    tapNode(help->getCloseButton());
    step(0.3f);
    EXPECT_EQ(screen(), "map");

    tapNode(RunningScreen::find<MapHubLayer>()->getSettingButton());
    step(0.2f);
    ASSERT_EQ(screen(), "map-settings");
    tap(Vec2(3, 3));  // outside the picture
    step(0.3f);
    EXPECT_EQ(screen(), "map");
}

// A content server with a new level-set version: the level files download one after another while
// the player is already on the map, and the next level started is the downloaded copy.
// While a new level set downloads, the selected level can be started from the copy there is: its
// background is read ahead once the first screen is up, as when no download runs (it used to be
// decoded whole, at the file's size, in the frame that built the level).
TEST_F(ApplicationTest, TheSelectedLevelsBackgroundIsReadAheadWhileTheLevelSetDownloads) {
    std::atomic<bool> release{false};
    mimbo_test::ScriptedHttpServer http([&](const std::string& path) {
        mimbo_test::ScriptedHttpServer::Reply reply;
        if (path == "/config-android.txt") {
            reply.body = "false#1.0#50#50#3#map_#new-set";
        } else {
            for (int waited = 0; !release && waited < 2000; ++waited)  // 10 s at most
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            reply.status = 404;
        }
        return reply;
    });
    notFirstStart();
    openLevels(3, 2);
    closeStores();
    launch(http.baseUrl());
    ASSERT_EQ(screen(), "map");
    step(2.f / 60);  // the map drawn
    const std::string path = MapLoader::getInstance()->getDelegate()->existingPath(2);
    auto level = LevelFile::fromProtectedText(engine::FileUtils::getInstance()->getStringFromFile(path));
    ASSERT_TRUE(level);
    engine::TextureCache* cache = engine::TextureCache::getInstance();
    EXPECT_EQ(MapLoader::getInstance()->numberLevelDownloadeds(), 0);
    EXPECT_TRUE(cache->isPrefetched(level->getBackground()) || cache->hasTexture(level->getBackground()));
    release = true;
}

TEST_F(ApplicationTest, LevelsDownloadWhileThePlayerIsOnTheMap) {
    const std::string shipped = gametest::assetDir() + "/common/data/";
    auto fileText = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    // The new level 1 is the shipped level 2 (a 4 x 5 board, its own time limit). The last file waits
    // until the map has been seen, however fast this machine is.
    std::atomic<bool> mapSeen{false};
    mimbo_test::ScriptedHttpServer http([&](const std::string& path) {
        mimbo_test::ScriptedHttpServer::Reply reply;
        if (path == "/config-android.txt") {
            reply.body = "false#1.0#50#50#3#map_#new-set";
        } else if (path.rfind("/maps/map_", 0) == 0 && path.size() == 16) {
            const int n = path[10] - '0';
            for (int waited = 0; n == 3 && !mapSeen && waited < 2000; ++waited)  // 10 s at most
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            reply.body = fileText(shipped + "map_" + std::to_string(n + 1) + ".data");
        } else {
            reply.status = 404;
        }
        return reply;
    });

    notFirstStart();
    closeStores();
    launch(http.baseUrl());
    ASSERT_EQ(screen(), "map");
    EXPECT_LT(MapLoader::getInstance()->numberLevelDownloadeds(), 3);
    mapSeen = true;
    ASSERT_TRUE(stepUntil([] { return MapLoader::getInstance()->numberLevelDownloadeds() == 3; }, 20));
    EXPECT_TRUE(std::filesystem::exists(writableDir() + "map_1.data"));

    tapNode(levelButton(RunningScreen::find<MapLayer>(), 1));
    step(0.1f);
    ASSERT_EQ(screen(), "game");
    const auto second = LevelFile::fromProtectedText(fileText(shipped + "map_2.data"));
    ASSERT_TRUE(second);
    EXPECT_EQ(GameManager::getInstance()->getTotalTime(), second->getTime());
    Matrix* board = MatrixManager::getInstance()->getMatrix();
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->getRow() * board->getColumn(), 20);
}

}  // namespace apptest
