#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/GameManager.h"
#include "engine/audio/AudioEngine.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/VisibleRect.h"
#include "engine/system/UserDefault.h"
#include "screens/Defines.h"
#include "screens/GameParams.h"
#include "screens/HelpPopup.h"
#include "screens/LoadingLayer.h"
#include "screens/LobbyLayer.h"
#include "screens/MapHubLayer.h"
#include "screens/MapLayer.h"
#include "screens/PausePopup.h"
#include "screens/RunningScreen.h"
#include "screens/SettingPopup.h"
#include "screens/WonPopup.h"
#include "services/SoundManager.h"
#include "storage/GameConfig.h"
#include "storage/MapManager.h"
#include "tests/game/GameTestEnv.h"

using engine::Size;
using engine::Vec2;

namespace {

// The screens of this folder on their own, on the generated assets of a device profile.
class ScreensTest : public gametest::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        useFrame(Size(750, 1334));
    }
    void TearDown() override {
        GameConfig::resetForTests();
        GameTest::TearDown();
    }
    bool reported(const std::string& line) const {
        return std::find(reports.begin(), reports.end(), line) != reports.end();
    }
    // Runs the scene (replacing the running one) and enters it.
    void show(const engine::RefPtr<engine::Scene>& scene) {
        engine::Director::getInstance()->replaceScene(scene);
        step(1.f / 60);
    }
};

// The loading logo is the smaller window side divided by 1.8 wide, whatever the profile's
// picture: 375 / 1.8 design units on a 720 x 1280 frame (400 frame pixels). It waits for the
// configuration, then hands over once.
TEST_F(ScreensTest, LoadingLogoFitsTheSmallerSideAndTheScreenWaitsForTheConfiguration) {
    useFrame(Size(720, 1280));
    auto layer = LoadingLayer::create();
    ASSERT_TRUE(layer);
    engine::Sprite* logo = layer->getLogo();
    EXPECT_NEAR(logo->getContentSize().width * logo->getScale(), 375 / 1.8, 0.5);
    EXPECT_EQ(logo->getPosition(), engine::VisibleRect::center());

    GameConfig::setContentServerUrl("");  // no server: the fetch fails within a frame or two
    auto scene = engine::Scene::create();
    scene->addChild(layer);
    show(scene);
    EXPECT_FALSE(layer->hasHandedOver());  // the failure has not been handled yet
    for (int i = 0; i < 300 && !layer->hasHandedOver(); ++i) {
        step(1.f / 60);
        usleep(1000);  // the answer comes from the network thread
    }
    EXPECT_TRUE(layer->hasHandedOver());
}

// Where pictures asked for ahead have no worker (a page), the next screen's background, while it
// is still to be decoded, holds the loading screen (which keeps drawing) rather than that screen's
// first frame; for a second at most. With workers it holds nothing, so a run of a given number of
// frames ends on the same screen on any machine.
TEST_F(ScreensTest, WithoutWorkersTheLoadingScreenWaitsForTheBackgroundForASecondAtMost) {
    GameConfig::setContentServerUrl("");
    engine::TextureCache* cache = engine::TextureCache::getInstance();
    struct Case {
        const char* name;
        bool workers;
        int decodeAtFrame;  // -1: never
        int handOverFrame;
    };
    for (const Case& c : {Case{"decoded after 30 frames", false, 30, 31},
                          Case{"never decoded", false, -1, 60}, Case{"workers", true, -1, 1}}) {
        SCOPED_TRACE(c.name);
        cache->removeAllTextures();
        cache->usePrefetchWorkers(c.workers);
        cache->prefetch({Defines::id.lobbyBackground});
        ASSERT_TRUE(cache->isPrefetched(Defines::id.lobbyBackground));
        auto layer = LoadingLayer::create();
        auto scene = engine::Scene::create();
        scene->addChild(layer);
        show(scene);
        for (int i = 0; i < 300 && !GameConfig::getInstance()->getIsGotServerConfig(); ++i) {
            step(1.f / 60);
            usleep(1000);  // the failed configuration request comes from the network thread
        }
        ASSERT_TRUE(GameConfig::getInstance()->getIsGotServerConfig());
        int frames = 0;
        for (; frames < 120 && !layer->hasHandedOver(); ++frames) {
            if (frames == c.decodeAtFrame) {
                EXPECT_TRUE(cache->decodeAheadStep());
            }
            step(1.f / 60);
        }
        EXPECT_TRUE(layer->hasHandedOver());
        EXPECT_NEAR(frames, c.handOverFrame, 1.5);
    }
    cache->removeAllTextures();
    cache->usePrefetchWorkers(true);
}

// Level buttons: stars by the record's best, a lock and no stars without a record; the map hub's
// dots are 1.5 dot widths apart around hubDotsX.
TEST_F(ScreensTest, LevelButtonsShowStarsOrALockAndTheDotsAreCentred) {
    MapManager* maps = MapManager::getInstance();
    maps->newPoint(std::make_unique<MapPoint>(2, 300, 2, 1));
    struct Case {
        int level, fullStars;
        bool locked;
    };
    for (Case c : {Case{1, 0, false}, Case{2, 2, false}, Case{3, 0, true}}) {
        SCOPED_TRACE(c.level);
        auto item = MapPointMenuItem::create(c.level);
        EXPECT_EQ(item->isEnabled(), !c.locked);
        EXPECT_EQ(item->getNumberLabel()->getString(), std::to_string(c.level));
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(item->getEmptyStar(i)->isVisible(), !c.locked);
            EXPECT_EQ(item->getStar(i)->isVisible(), i < c.fullStars);
        }
    }

    engine::UserDefault::getInstance()->setIntegerForKey("number-of-levels", 30);  // three pages
    show(MapLayer::createScene());
    auto* scene = engine::Director::getInstance()->getRunningScene();
    MapHubLayer* hub = nullptr;
    for (const auto& child : scene->getChildren())
        if (auto* h = dynamic_cast<MapHubLayer*>(child.get()))
            hub = h;
    ASSERT_NE(hub, nullptr);
    ASSERT_EQ(hub->getDots().size(), 3u);
    const float w = hub->getDots()[0]->getContentSize().width;
    const float x = GameParams::getInstance()->getHubDotsX();
    EXPECT_NEAR(hub->getDots()[0]->getPositionX(), x - 1.5f * w, 0.01);
    EXPECT_NEAR(hub->getDots()[1]->getPositionX(), x, 0.01);
    EXPECT_NEAR(hub->getDots()[2]->getPositionX(), x + 1.5f * w, 0.01);
    EXPECT_EQ(hub->getPlayButton(), nullptr);  // the hub has no play button
    EXPECT_EQ(GameManager::getInstance()->getGameScene(), GameScene::MAP);
}

// Every lobby button reports its event after its action and plays the click; the rate button
// asks a grown-up before the store page opens and wiggles back to where it started every 3 s;
// the lobby plays the lobby music while it shows.
TEST_F(ScreensTest, LobbyButtonsReportTheirEventsAndTheRateButtonWiggles) {
    auto lobby = LobbyLayer::create();
    auto scene = engine::Scene::create();
    scene->addChild(lobby);
    show(scene);
    EXPECT_TRUE(reported("screen:Lobby Layer"));
    EXPECT_EQ(GameManager::getInstance()->getGameScene(), GameScene::LOBBY);
    bool lobbyMusic = false;
    for (const auto& r : engine::AudioEngine::getInstance()->recorded())
        lobbyMusic |= r.kind == engine::AudioRequest::Kind::PlayMusic && r.path == "sounds/lobby_music.mp3";
    EXPECT_TRUE(lobbyMusic);

    step(0.25f - 1.f / 60);  // the first quarter turn: -10 degrees
    EXPECT_NEAR(lobby->getRateButton()->getRotation(), -10.f, 0.01);
    step(1.f);  // in the 2 s pause after the wiggle: back where it started
    EXPECT_NEAR(lobby->getRateButton()->getRotation(), 0.f, 0.01);
    step(2.f);  // the next wiggle has begun
    EXPECT_NE(lobby->getRateButton()->getRotation(), 0.f);

    tap(lobby->getRateButton()->getParent()->convertToWorldSpace(lobby->getRateButton()->getPosition()));
    EXPECT_FALSE(reported("rate"));
    EXPECT_EQ(RunningScreen::currentName(), "lobby-gate");
    EXPECT_TRUE(reported("event:Game Event|Rate App|button click|0"));
    RunningScreen::topPopup()->hide();
    step(0.2f);  // the gate closes; the press held the buttons for a frame
    tap(lobby->getLeaderboardButton()->getParent()->convertToWorldSpace(
        lobby->getLeaderboardButton()->getPosition()));
    EXPECT_TRUE(reported("event:Game Event|Leaderboard|button click|0"));
    const std::string click = soundPath(SoundManager::kSoundClick);
    const std::vector<std::string> effects = effectsPlayed();
    EXPECT_EQ(std::count(effects.begin(), effects.end(), click), 2);
}

// A node's rectangle in world (design) units.
engine::Rect worldBox(const engine::Node* node) {
    const engine::Size& size = node->getContentSize();
    const Vec2 a = node->convertToWorldSpace(Vec2::ZERO);
    const Vec2 b = node->convertToWorldSpace(Vec2(size.width, size.height));
    return engine::Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
}

// On every profile: a level button's stars keep clear of the next row's buttons, the won popup's
// lines keep clear of its buttons, and the pause popup's best score keeps its share of the panel.
TEST_F(ScreensTest, OnEveryProfileLinesAndStarsKeepClearAndInProportion) {
    const Size frames[] = {{320, 480},  {640, 960},   {640, 1136},  {750, 1334},
                           {768, 1024}, {1242, 2208}, {1536, 2048}, {1600, 2560}};
    MapManager* maps = MapManager::getInstance();
    for (int n = 2; n <= 8; ++n)
        maps->newPoint(std::make_unique<MapPoint>(n, 100, 3, 1));
    std::vector<float> bestShares;
    for (const Size& frame : frames) {
        SCOPED_TRACE(std::to_string(int(frame.width)) + " x " + std::to_string(int(frame.height)));
        useFrame(frame);
        show(MapLayer::createScene());
        auto* map = dynamic_cast<MapLayer*>(
            engine::Director::getInstance()->getRunningScene()->getChildren()[0].get());
        ASSERT_NE(map, nullptr);
        for (int i = 0; i < 9; ++i) {
            auto* upper =
                dynamic_cast<MapPointMenuItem*>(map->getPageLayer(0)->getChildren()[size_t(i)].get());
            auto* lower =
                dynamic_cast<MapPointMenuItem*>(map->getPageLayer(0)->getChildren()[size_t(i + 3)].get());
            EXPECT_GT(worldBox(upper->getEmptyStar(1)).getMinY(), worldBox(lower).getMaxY() + 2) << i;
        }

        auto won = WonPopup::create("", "", "");
        EXPECT_GT(worldBox(won->getTimeValueLabel()).getMinY(), worldBox(won->getNextButton()).getMaxY());

        auto pause = PausePopup::create("", "", "");
        bestShares.push_back(worldBox(pause->getBestValueLabel()).size.height /
                             pause->getBackgroundSprite()->getContentSize().height);
    }
    const auto [least, most] = std::minmax_element(bestShares.begin(), bestShares.end());
    EXPECT_LT(*most / *least, 1.15f);
}

// The help picture is never enlarged and shrinks to leave room for the close button; a settings
// popup opened with music on shows its music switch on, and pressing it stores music off.
TEST_F(ScreensTest, HelpScaleAndSettingsSwitches) {
    auto help = HelpPopup::create();
    ASSERT_TRUE(help);
    engine::Size picture = help->getBackgroundSprite()->getContentSize();
    engine::Size button = help->getCloseButton()->getContentSize();
    float fit = std::min((engine::VisibleRect::right().x - button.width / 2) / picture.width,
                         (engine::VisibleRect::top().y - button.height * 8 / 3) / picture.height);
    EXPECT_FLOAT_EQ(help->fittedScale(), std::min(fit, 1.f));
    EXPECT_EQ(help->getCloseButton()->getAnchorPoint(), Vec2(1, 1));

    SoundManager::getInstance()->setMusicOn(true, SoundManager::kMusicLobby, false);
    auto settings = SettingPopup::create("", "", "");
    auto scene = engine::Scene::create();
    scene->addChild(settings, LobbyLayer::kSettingPopupZ);
    show(scene);
    step(0.2f);
    EXPECT_EQ(settings->getMusicSwitch()->getSelectedIndex(), 1u);
    engine::MenuItemToggle* music = settings->getMusicSwitch();
    tap(music->getParent()->convertToWorldSpace(music->getPosition()));
    EXPECT_EQ(music->getSelectedIndex(), 0u);
    EXPECT_FALSE(SoundManager::getInstance()->isMusicOn());
    EXPECT_FALSE(engine::UserDefault::getInstance()->getBoolForKey("music-status", true));
}

}  // namespace
