#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "core/CommonController.h"
#include "core/GameManager.h"
#include "core/MatrixController.h"
#include "core/MatrixManager.h"
#include "engine/audio/AudioEngine.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/VisibleRect.h"
#include "engine/system/FileUtils.h"
#include "engine/system/Random.h"
#include "screens/Defines.h"
#include "screens/GameProfile.h"
#include "screens/LobbyLayer.h"
#include "screens/LosePopup.h"
#include "screens/MapHubLayer.h"
#include "screens/MapLayer.h"
#include "screens/ParentalGatePopup.h"
#include "screens/PausePopup.h"
#include "screens/RecordPopup.h"
#include "screens/RunningScreen.h"
#include "screens/WonPopup.h"
#include "services/SoundManager.h"
#include "services/StateManager.h"
#include "services/User.h"
#include "storage/MapLoader.h"
#include "storage/MapManager.h"
#include "storage/MapPoint.h"
#include "tests/game/PlayFixture.h"
#include "widgets/TextUtil.h"

using engine::Director;
using engine::Size;
using engine::Vec2;
using gametest::fixedLevel;

namespace {

// A typical frame of each profile, and a longer and a wider one than the design's.
const gametest::FrameCase kEveryProfile[] = {
    {320, 480, "iphonesd"},     {640, 960, "iphone4"},    {640, 1136, "iphone5"},
    {750, 1334, "iphone6"},     {768, 1024, "ipadsd"},    {1242, 2208, "iphone6plus"},
    {1536, 2048, "ipadhd"},     {1600, 2560, "tabpro84"}, {1080, 2400, "iphone6plus"},
    {800, 1280, "iphone6plus"},
};

class WholeGameTest : public gametest::PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        useFrame(Size(750, 1334));
    }

    // A button of a popup's menu, by tag.
    template <typename P>
    static engine::MenuItem* popupButton(P* popup, int tag) {
        return dynamic_cast<engine::MenuItem*>(popup->getPopupMenu()->getChildByTag(tag));
    }
    void tapNode(const engine::Node* node) { tap(nodeOnScreen(node)); }
    static bool shows(const engine::Sprite* sprite, const std::string& path) {
        return sprite->getTexture() == engine::TextureCache::getInstance()->addImage(path).get();
    }
};

TEST_F(WholeGameTest, WinningALevelByTappingPairs) {
    User::getInstance()->saveHints(0);
    startLevel(1);
    ASSERT_NE(screen(), nullptr);
    GameManager* game = GameManager::getInstance();
    EXPECT_EQ(game->getState(), GameState::PLAYING);
    EXPECT_EQ(game->getGameScene(), GameScene::GAME);
    EXPECT_TRUE(reported("screen:Level Screen 1"));
    EXPECT_TRUE(reported("screen:Main Game Screen Lv 1"));
    EXPECT_EQ(countEffects(SoundManager::kSoundReadyGo), 1);

    step(3);  // three seconds of play
    const int pairs = int(MatrixManager::getInstance()->getMatrix()->remainCount() / 2);
    EXPECT_EQ(playToTheEnd(), pairs);
    ASSERT_TRUE(MatrixManager::getInstance()->isFinish());

    const int left = game->getTime();
    EXPECT_NEAR(left, game->getTotalTime() - 3 - 0.4f * float(pairs - 1), 1.01f);
    EXPECT_EQ(game->getScore(), 20 * pairs + left);
    EXPECT_EQ(game->getStars(),
              GameManager::starsForUsedTime(game->getUsedTime(), game->getTime3Star(), game->getTime2Star()));
    EXPECT_EQ(countEffects(SoundManager::kSoundMatch), pairs);
    EXPECT_EQ(countEffects(SoundManager::kSoundLevelWon), 1);
    EXPECT_TRUE(
        reported("event:Game Event|Victorious 1|button click|" + std::to_string(game->getUsedTime())));
    EXPECT_EQ(screen()->getScoreLabel()->getString(), std::to_string(game->getScore()));

    // The clock stopped with the win; the won popup is over the screen and shows the stars.
    EXPECT_FALSE(screen()->isClockRunning());
    step(3);
    EXPECT_EQ(game->getTime(), left);
    WonPopup* won = RunningScreen::find<WonPopup>();
    ASSERT_NE(won, nullptr);
    int shown = 0;
    for (int i = 0; i < 3; ++i)
        shown += won->getFullStar(i)->isVisible() ? 1 : 0;
    EXPECT_EQ(shown, game->getStars());

    // The best values are stored in the save database and the next level is open.
    const int score = game->getScore(), stars = game->getStars();
    MapManager::resetForTests();
    MapManager* maps = MapManager::getInstance();
    ASSERT_NE(maps->at(1), nullptr);
    EXPECT_EQ(maps->at(1)->getScores(), score);
    EXPECT_EQ(maps->at(1)->getStars(), stars);
    ASSERT_NE(maps->at(2), nullptr);
}

TEST_F(WholeGameTest, LosingWhenTheClockRunsOut) {
    installLevel(1, fixedLevel(2, 2, {0, 0, 1, 1}, 10, 4, 7));
    User::getInstance()->saveHints(0);
    startLevel(1);
    GameManager* game = GameManager::getInstance();
    ASSERT_EQ(game->getTime(), 10);

    // Marks grey at the start of the last second in which their rating can still be reached.
    step(2.5f);
    EXPECT_FALSE(shows(screen()->getThreeStarMark(), Defines::id.main3StarDisable));
    EXPECT_EQ(countEffects(SoundManager::kSoundLastSeconds), 0);
    step(1);  // used 3 = three-star time - 1
    EXPECT_TRUE(shows(screen()->getThreeStarMark(), Defines::id.main3StarDisable));
    EXPECT_FALSE(shows(screen()->getTwoStarMark(), Defines::id.main2StarDisable));
    EXPECT_EQ(countEffects(SoundManager::kSoundLastSeconds), 1);
    step(3);  // used 6 = two-star time - 1
    EXPECT_TRUE(shows(screen()->getTwoStarMark(), Defines::id.main2StarDisable));
    EXPECT_EQ(countEffects(SoundManager::kSoundLastSeconds), 2);
    EXPECT_NEAR(screen()->getTimeBar()->getPercentage(), 100.f * (10 - 6.5f) / 10, 1.0f);

    step(4);
    EXPECT_EQ(game->getTime(), 0);
    EXPECT_EQ(game->getStars(), 0);
    EXPECT_NE(RunningScreen::find<LosePopup>(), nullptr);
    EXPECT_EQ(countEffects(SoundManager::kSoundGameOver), 1);
    EXPECT_TRUE(reported("event:Game Event|Game Over 1|button click|0"));
    EXPECT_FALSE(screen()->isClockRunning());
    EXPECT_FLOAT_EQ(screen()->getTimeBar()->getPercentage(), 0);
    // The record is not touched by a loss.
    EXPECT_EQ(MapManager::getInstance()->at(1)->getScores(), 0);

    // The popup takes every touch: a pair tapped behind it is not played.
    tapCell(0, 0);
    tapCell(0, 1);
    EXPECT_EQ(selectedCount(), 0);
    EXPECT_EQ(MatrixManager::getInstance()->getMatrix()->remainCount(), 4u);
}

TEST_F(WholeGameTest, PauseStopsTheClockAndTheTimeBarUntilResumed) {
    installLevel(1, fixedLevel(2, 2, {0, 0, 1, 1}, 60, 20, 40));
    User::getInstance()->saveHints(0);
    startLevel(1);
    GameManager* game = GameManager::getInstance();
    step(2.5f);
    ASSERT_EQ(game->getTime(), 58);

    tapNode(screen()->getPauseButton());
    EXPECT_EQ(game->getState(), GameState::PAUSED);
    EXPECT_TRUE(reported("event:Game Event|Pause|button click|0"));
    EXPECT_FALSE(screen()->getPauseButton()->isEnabled());
    step(0.2f);
    PausePopup* pause = RunningScreen::find<PausePopup>();
    ASSERT_NE(pause, nullptr);
    const float bar = screen()->getTimeBar()->getPercentage();
    step(5);
    EXPECT_EQ(game->getTime(), 58);
    EXPECT_FLOAT_EQ(screen()->getTimeBar()->getPercentage(), bar);

    // Tiles cannot be played while paused.
    tapCell(0, 0);
    EXPECT_EQ(selectedCount(), 0);

    tapNode(popupButton(pause, 2));  // resume
    EXPECT_EQ(game->getState(), GameState::PLAYING);
    EXPECT_TRUE(screen()->getPauseButton()->isEnabled());
    EXPECT_TRUE(reported("event:Game Event|Play after Pause|button click|0"));
    step(0.5f);
    EXPECT_EQ(RunningScreen::find<PausePopup>(), nullptr);
    EXPECT_LT(screen()->getTimeBar()->getPercentage(), bar);
    EXPECT_EQ(game->getTime(), 58);
    step(0.6f);  // the clock's second starts afresh at the resume
    EXPECT_EQ(game->getTime(), 57);
    // The bar restarts from where it stood, so it keeps at most the second cut short by the pause.
    EXPECT_NEAR(screen()->getTimeBar()->getPercentage(), 100.f * 57 / 60, 100.f / 60);
}

TEST_F(WholeGameTest, GoingToTheBackgroundPausesOnlyAGameInPlay) {
    installLevel(1, fixedLevel(2, 2, {0, 0, 1, 1}, 5, 2, 3));
    User::getInstance()->saveHints(0);
    startLevel(1);
    GameManager* game = GameManager::getInstance();
    CommonController* flow = CommonController::getInstance();

    flow->onEnterBackground();
    EXPECT_FALSE(Director::getInstance()->isAnimating());
    EXPECT_EQ(game->getState(), GameState::PAUSED);
    flow->onEnterForeground();
    EXPECT_TRUE(Director::getInstance()->isAnimating());
    step(0.2f);
    EXPECT_EQ(game->getState(), GameState::PAUSED);  // the player resumes from the popup
    ASSERT_NE(RunningScreen::find<PausePopup>(), nullptr);
    tap(nodeOnScreen(popupButton(RunningScreen::find<PausePopup>(), 2)));
    step(0.3f);
    ASSERT_EQ(game->getState(), GameState::PLAYING);

    // Lost: the background hook changes nothing.
    step(6);
    ASSERT_NE(RunningScreen::find<LosePopup>(), nullptr);
    flow->onEnterBackground();
    flow->onEnterForeground();
    step(0.2f);
    EXPECT_EQ(game->getState(), GameState::PLAYING);
    EXPECT_EQ(RunningScreen::find<PausePopup>(), nullptr);

    // Won: neither.
    installLevel(1, fixedLevel(2, 2, {0, 0, 1, 1}, 60, 20, 40));
    flow->onReplaySelected();
    step(0.1f);
    playToTheEnd();
    ASSERT_NE(RunningScreen::find<WonPopup>(), nullptr);
    flow->onEnterBackground();
    flow->onEnterForeground();
    step(0.2f);
    EXPECT_EQ(game->getState(), GameState::PLAYING);
    EXPECT_EQ(RunningScreen::find<PausePopup>(), nullptr);
}

// A level file delivered while no start waits for it (the end of a level-set download, or a
// failed one) changes nothing in the game being played: neither the clock nor a lost game.
TEST_F(WholeGameTest, ALevelFileDeliveredDuringPlayLeavesTheGameAsItIs) {
    installLevel(1, fixedLevel(2, 2, {0, 0, 1, 1}, 30, 13, 20));
    User::getInstance()->saveHints(0);
    startLevel(1);
    GameManager* game = GameManager::getInstance();
    step(10.5f);
    ASSERT_EQ(game->getTime(), 20);
    // The file on disk has changed meanwhile (a new level set), as a download leaves it.
    installLevel(1, fixedLevel(2, 2, {0, 0, 1, 1}, 90, 40, 60));
    MapDataTransferDelegate* source = MapLoader::getInstance()->getDelegate();
    source->onTransferFailed("Connection refused");
    EXPECT_EQ(game->getTime(), 20);
    EXPECT_EQ(game->getTotalTime(), 30);
    EXPECT_EQ(game->getTime3Star(), 13);
    EXPECT_EQ(game->getTime2Star(), 20);
    step(1);
    EXPECT_EQ(game->getTime(), 19);
    EXPECT_NEAR(screen()->getTimeBar()->getPercentage(), 100.f * 19 / 30, 100.f / 30);

    // Lost: the same delivery does not bring the game back, so the background hook finds nothing
    // to pause and the loss is not counted twice.
    step(20);
    ASSERT_TRUE(game->isOver());
    ASSERT_NE(RunningScreen::find<LosePopup>(), nullptr);
    source->onTransferFailed("Connection refused");
    EXPECT_TRUE(game->isOver());
    CommonController::getInstance()->onEnterBackground();
    CommonController::getInstance()->onEnterForeground();
    step(40);
    EXPECT_EQ(RunningScreen::find<PausePopup>(), nullptr);
    EXPECT_EQ(std::count(reports.begin(), reports.end(), "event:Game Event|Game Over 1|button click|0"), 1);
    // The next start reads the new file.
    CommonController::getInstance()->onReplaySelected();
    step(0.1f);
    EXPECT_EQ(game->getTotalTime(), 90);
}

// A pause that comes after a level is started but before its screen has replaced the old one (the
// window loses focus in the same batch of events as the tap) is kept: the pause popup shows and
// its resume starts the clock.
TEST_F(WholeGameTest, APauseBeforeTheGameScreenRunsIsKept) {
    installLevel(1, fixedLevel(2, 2, {0, 0, 1, 1}, 60, 20, 40));
    User::getInstance()->saveHints(0);
    CommonController* flow = CommonController::getInstance();
    GameManager* game = GameManager::getInstance();
    const struct {
        const char* start;
        std::function<void()> run;
    } starts[] = {
        {"a level button",
         [&] {
             flow->showMap();
             step(0.1f);
             game->setState(GameState::STARTING);
             flow->onMapPointSelected(MapManager::getInstance()->at(1));
         }},
        {"replay", [&] { flow->onReplaySelected(); }},
    };
    startLevel(1);
    for (const auto& s : starts) {
        SCOPED_TRACE(s.start);
        s.run();
        flow->onEnterBackground();
        flow->onEnterForeground();
        step(0.2f);
        ASSERT_NE(screen(), nullptr);
        EXPECT_EQ(game->getState(), GameState::PAUSED);
        PausePopup* pause = RunningScreen::find<PausePopup>();
        ASSERT_NE(pause, nullptr);
        tapNode(popupButton(pause, PausePopup::kResumeTag));
        EXPECT_EQ(game->getState(), GameState::PLAYING);
        step(1.1f);
        EXPECT_EQ(game->getTime(), 59);
        EXPECT_TRUE(screen()->isClockRunning());
        EXPECT_TRUE(screen()->getPauseButton()->isEnabled());
    }
}

TEST_F(WholeGameTest, TheMapButtonLeavesTheGame) {
    User::getInstance()->saveHints(0);
    startLevel(1);
    tap(nodeOnScreen(screen()->getMenuButton()));
    EXPECT_TRUE(reported("event:Game Event|Menu Button|button click|0"));
    step(0.1f);
    EXPECT_EQ(MatrixController::getInstance()->getGameView(), nullptr);
    // The background hook on the map does not reach the game that has gone.
    CommonController::getInstance()->onEnterBackground();
    CommonController::getInstance()->onEnterForeground();
    EXPECT_NE(GameManager::getInstance()->getState(), GameState::PAUSED);
}

TEST_F(WholeGameTest, ALevelTheReaderRefusesLeavesThePlayerWhereTheyWere) {
    // On the map with level 1 selected, the player picks level 2, whose file is damaged.
    startLevel(1);
    CommonController::getInstance()->showMap();
    step(0.1f);
    MapManager* maps = MapManager::getInstance();
    maps->setSelected(maps->top());
    maps->newNextPoint();
    ASSERT_NE(maps->at(2), nullptr);
    maps->setSelected(maps->at(1));
    const std::string path = MapLoader::getInstance()->getDelegate()->getPath(2);
    ASSERT_TRUE(engine::FileUtils::writeFileAtomically(path, std::string("not a level")));
    engine::Scene* map = Director::getInstance()->getRunningScene();

    GameManager::getInstance()->setState(GameState::STARTING);
    CommonController::getInstance()->onMapPointSelected(maps->at(2));
    step(0.1f);
    EXPECT_EQ(Director::getInstance()->getRunningScene(), map);
    EXPECT_EQ(maps->getSelected(), maps->at(1));
    // The map's level buttons answer again.
    EXPECT_EQ(GameManager::getInstance()->getState(), GameState::IDLE);
    EXPECT_EQ(log.levelOf("level 2 cannot be started: its level file was refused"),
              engine::Log::Level::Warning);

    // Next level from a won popup: the popup stays, the level played stays selected.
    installLevel(1, fixedLevel(2, 2, {0, 0, 1, 1}));
    User::getInstance()->saveHints(0);
    startLevel(1);
    playToTheEnd();
    ASSERT_NE(RunningScreen::find<WonPopup>(), nullptr);
    engine::Scene* game = Director::getInstance()->getRunningScene();
    CommonController::getInstance()->onNextSelected();
    step(0.1f);
    EXPECT_EQ(Director::getInstance()->getRunningScene(), game);
    EXPECT_EQ(maps->getSelected(), maps->at(1));
}

TEST_F(WholeGameTest, EnteringAndLeavingTheGameStartsAndStopsItsMusic) {
    SoundManager::getInstance()->setMusicOn(true, SoundManager::kMusicGame, false);
    User::getInstance()->saveHints(0);
    engine::AudioEngine::getInstance()->clearRecorded();
    startLevel(1);
    const std::string music = SoundManager::getInstance()->getMusicTable().at(SoundManager::kMusicGame);
    auto requests = [] { return engine::AudioEngine::getInstance()->recorded(); };
    auto count = [&](engine::AudioRequest::Kind kind, const std::string& path) {
        int n = 0;
        for (const auto& r : requests())
            n += r.kind == kind && (path.empty() || r.path == path) ? 1 : 0;
        return n;
    };
    EXPECT_EQ(count(engine::AudioRequest::Kind::PlayMusic, music), 1);
    EXPECT_EQ(count(engine::AudioRequest::Kind::StopMusic, ""), 0);
    CommonController::getInstance()->showMap();
    step(0.1f);
    EXPECT_GE(count(engine::AudioRequest::Kind::StopMusic, ""), 1);
}

TEST_F(WholeGameTest, OnAFirstStartThePlayButtonStartsLevelOneAtOnce) {
    User::getInstance()->setFirstLogin(true);
    User::getInstance()->saveHints(0);
    CommonController* flow = CommonController::getInstance();
    flow->onGameStart();
    step(0.1f);
    EXPECT_NE(RunningScreen::find<LobbyLayer>(), nullptr);
    flow->onPlaySelected();
    step(0.1f);
    ASSERT_NE(screen(), nullptr);
    EXPECT_EQ(MapManager::getInstance()->getSelected()->getIndex(), 1);
    EXPECT_FALSE(User::getInstance()->isFirstLogin());
    // Afterwards the play button leads to the map.
    flow->onPlaySelected();
    step(0.1f);
    EXPECT_EQ(MatrixController::getInstance()->getGameView(), nullptr);
}

// The heart leads out of the game to the store: on the lobby and on the map it first asks a
// grown-up a sum written in words. A wrong answer (or a tap outside) closes the gate and opens
// nothing; the right one opens the store page once.
TEST_F(WholeGameTest, TheStorePageOpensOnlyPastTheGrownUpsQuestion) {
    CommonController* flow = CommonController::getInstance();
    for (bool firstStart : {true, false}) {
        SCOPED_TRACE(firstStart ? "lobby" : "map");
        User::getInstance()->setFirstLogin(firstStart);
        flow->onGameStart();
        step(0.1f);
        auto* lobby = firstStart ? RunningScreen::find<LobbyLayer>() : RunningScreen::find<MapHubLayer>();
        ASSERT_NE(lobby, nullptr);
        reports.clear();
        auto openGate = [&] {
            engine::Random::feed({5, 3, 0, 0, 0});  // seven plus five, answers 1 apart
            tapNode(lobby->getRateButton());
            step(0.2f);
            auto* gate = dynamic_cast<ParentalGatePopup*>(RunningScreen::topPopup());
            EXPECT_NE(gate, nullptr);
            return gate;
        };
        auto answer = [](ParentalGatePopup* gate, bool right) {
            for (int i = 0; i < ParentalGatePopup::kAnswerCount; ++i)
                if ((gate->answerOf(i) == 12) == right)
                    return gate->getAnswerButton(i);
            return static_cast<engine::MenuItemImage*>(nullptr);
        };

        ParentalGatePopup* gate = openGate();
        ASSERT_NE(gate, nullptr);
        EXPECT_EQ(gate->getQuestionLabel()->getString(), "What is seven plus five?");
        EXPECT_TRUE(reported("event:Game Event|Rate App|button click|0"));
        EXPECT_FALSE(reported("rate"));
        tapNode(answer(gate, false));
        step(0.2f);
        EXPECT_EQ(RunningScreen::topPopup(), nullptr);
        EXPECT_FALSE(reported("rate"));

        gate = openGate();
        ASSERT_NE(gate, nullptr);
        tapNode(answer(gate, true));
        step(0.2f);
        EXPECT_EQ(RunningScreen::topPopup(), nullptr);
        EXPECT_EQ(std::count(reports.begin(), reports.end(), "rate"), 1);
    }
}

// Where no game service keeps a leaderboard (desktop, page), the trophy shows the player's own
// record: totals and, a map page at a time, each level's best score and stars. Where a service is
// present it has the trophy, as on the phone.
TEST_F(WholeGameTest, WithoutAGameServiceTheTrophyShowsThePlayersOwnRecord) {
    MapManager* maps = MapManager::getInstance();
    for (int n = 1; n <= 14; ++n) {
        if (!maps->at(n)) {
            maps->setSelected(maps->top());
            maps->newNextPoint();
        }
        MapPoint* level = maps->at(n);
        level->setScores(n * 100);
        level->setStars(n % 4);
        maps->update(level);
    }
    maps->setSelected(maps->at(3));
    User::getInstance()->setFirstLogin(false);
    CommonController::getInstance()->onGameStart();
    step(0.1f);
    auto* hub = RunningScreen::find<MapHubLayer>();
    ASSERT_NE(hub, nullptr);
    tapNode(hub->getLeaderboardButton());
    step(0.2f);
    auto* record = dynamic_cast<RecordPopup*>(RunningScreen::topPopup());
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->getTotalsLabel()->getString(),
              "SCORE " + TextUtil::formatWithCommas<int>(maps->getTotalScore()) + "   STARS " +
                  std::to_string(maps->getTotalStar()));
    ASSERT_EQ(record->getLevelLabels().size(), 12u);  // the selected level's page
    EXPECT_EQ(record->getLevelLabels()[2]->getString(), "3: 300");
    EXPECT_FALSE(record->getPreviousButton()->isVisible());
    tapNode(record->getNextButton());
    ASSERT_EQ(record->getLevelLabels().size(), 2u);
    EXPECT_EQ(record->getLevelLabels()[1]->getString(), "14: 1,400");
    EXPECT_FALSE(record->getNextButton()->isVisible());
    tap(Vec2(2, 2));  // outside the picture: closes
    step(0.2f);
    EXPECT_EQ(RunningScreen::topPopup(), nullptr);

    StateManager::initServices({}, nullptr, nullptr);
    tapNode(hub->getLeaderboardButton());
    step(0.2f);
    EXPECT_EQ(RunningScreen::topPopup(), nullptr);
    StateManager::getGameServices()->waitIdle();
    EXPECT_EQ(StateManager::getGameServices()->record().signInScreensShown, 1);  // then its leaderboard
}

TEST_F(WholeGameTest, ReplayReadsTheLevelAgainSoRandomTilesAreDrawnAnew) {
    std::vector<int> cells(48, LevelFile::kRandomCell);
    installLevel(1, fixedLevel(6, 8, cells));
    User::getInstance()->saveHints(0);
    startLevel(1);
    const std::vector<int> first = GameManager::getInstance()->getMatrixData();
    playOnePair();
    CommonController::getInstance()->onReplaySelected();
    step(0.1f);
    EXPECT_NE(GameManager::getInstance()->getMatrixData(), first);
    EXPECT_EQ(GameManager::getInstance()->getScore(), 0);
    EXPECT_EQ(MatrixManager::getInstance()->getMatrix()->remainCount(), 48u);
}

TEST_F(WholeGameTest, TheLastBackgroundStaysDecodedWhileOnTheMap) {
    User::getInstance()->saveHints(0);
    startLevel(1);
    CommonController::getInstance()->showMap();
    step(0.1f);
    engine::TextureCache* cache = engine::TextureCache::getInstance();
    EXPECT_TRUE(cache->hasTexture("Garden.jpg"));
    // A level on another background lets the old one go.
    installLevel(1, LevelFile("Beach.jpg", 100, 40, 70, 2, 2, {0, 0, 1, 1}));
    GameManager::getInstance()->setState(GameState::STARTING);
    CommonController::getInstance()->onMapPointSelected(MapManager::getInstance()->at(1));
    step(0.1f);
    EXPECT_TRUE(cache->hasTexture("Beach.jpg"));
    EXPECT_FALSE(cache->hasTexture("Garden.jpg"));
}

// The widest board of the shipped levels (9 rows of 8) on each profile's typical screen. From a
// 4.7-inch phone up a tile is at least 7 mm across, about the 44-point touch target phone makers
// ask for. The 3.5- and 4-inch phones have no room for that: 8 columns on a 50 to 58 mm wide
// screen under the top bar leave 5.5 to 7 mm, and the board already fills its area there.
TEST_F(WholeGameTest, TilesOfTheWidestLevelAreLargeEnoughForAFinger) {
    const struct {
        gametest::FrameCase frame;
        float screenMillimetres;
        float minimum;
    } screens[] = {
        {{320, 480, "iphonesd"}, 50, 5.5f}, {{640, 960, "iphone4"}, 58, 6.4f},
        {{640, 1136, "iphone5"}, 58, 6.8f}, {{750, 1334, "iphone6"}, 62, 7},
        {{768, 1024, "ipadsd"}, 150, 7},    {{1242, 2208, "iphone6plus"}, 68, 7},
        {{1536, 2048, "ipadhd"}, 150, 7},   {{1600, 2560, "tabpro84"}, 110, 7},
    };
    for (const auto& s : screens) {
        SCOPED_TRACE(s.frame.dir);
        Director::getInstance()->shutdown();
        GameProfile::resetForTests();
        useFrame(Size(s.frame.width, s.frame.height));
        startLevel(48);
        ASSERT_NE(board(), nullptr);
        ASSERT_EQ(board()->getColumns(), 8);
        const float millimetres =
            board()->getCellSize().width / engine::VisibleRect::size().width * s.screenMillimetres;
        EXPECT_GE(millimetres, s.minimum);
    }
}

// Boards as wide and as tall as a level file may hold fit the visible area below the top bar on
// every profile, so the outer tiles can be tapped: the two ends of the top row are a pair.
TEST_F(WholeGameTest, TheLargestBoardsFitTheScreenOnEveryProfile) {
    const struct { int rows, columns; } boards[] = {{2, 24}, {24, 24}, {12, 10}};
    for (const auto& f : kEveryProfile) {
        for (const auto& b : boards) {
            SCOPED_TRACE(std::string(f.dir) + " " + std::to_string(int(f.width)) + " x " +
                         std::to_string(int(f.height)) + ", board " + std::to_string(b.rows) + " x " +
                         std::to_string(b.columns));
            Director::getInstance()->shutdown();
            GameProfile::resetForTests();
            useFrame(Size(f.width, f.height));
            std::vector<int> cells(size_t(b.rows * b.columns));
            const size_t last = size_t(b.columns - 1);
            cells[0] = cells[last] = 19;
            for (size_t k = 1, n = 0; k < cells.size(); ++k)
                if (k != last)
                    cells[k] = int(n++ / 2 % 19);
            installLevel(1, fixedLevel(b.rows, b.columns, cells));
            User::getInstance()->saveHints(0);
            startLevel(1);
            ASSERT_NE(board(), nullptr);
            const Size cell = board()->getCellSize();
            const Vec2 first = cellOnScreen(0, 0);
            const Vec2 end = cellOnScreen(b.rows - 1, b.columns - 1);
            const engine::Rect visible = engine::VisibleRect::getVisibleRect();
            EXPECT_GE(first.x - cell.width / 2, visible.getMinX() - 0.01f);
            EXPECT_LE(end.x + cell.width / 2, visible.getMaxX() + 0.01f);
            EXPECT_GE(end.y - cell.height / 2, visible.getMinY() - 0.01f);
            EXPECT_LE(first.y + cell.height / 2, screen()->getTopBar()->getBoundingBox().getMinY() + 0.5f);

            tapCell(0, 0);
            tapCell(0, b.columns - 1);
            EXPECT_EQ(MatrixManager::getInstance()->getMatrix()->remainCount(), cells.size() - 2);
        }
    }
}

// The whole game on every profile: a level starts, a pair is played and the frame is drawn.
TEST_F(WholeGameTest, EveryProfilePlaysAPair) {
    for (const auto& f : kEveryProfile) {
        SCOPED_TRACE(f.dir);
        Director::getInstance()->shutdown();
        GameProfile::resetForTests();
        useFrame(Size(f.width, f.height), true);
        User::getInstance()->saveHints(3);
        startLevel(1);
        ASSERT_NE(board(), nullptr);
        // The board lies inside the visible area, below the top bar.
        const MatrixLayer* view = board();
        const Size cell = view->getCellSize();
        const Vec2 first = cellOnScreen(0, 0);
        const Vec2 last = cellOnScreen(view->getRows() - 1, view->getColumns() - 1);
        const engine::Rect visible = engine::VisibleRect::getVisibleRect();
        EXPECT_GE(first.x - cell.width / 2, visible.getMinX() - 0.01f);
        EXPECT_LE(last.x + cell.width / 2, visible.getMaxX() + 0.01f);
        EXPECT_GE(last.y - cell.height / 2, visible.getMinY() - 0.01f);
        engine::Rect bar = screen()->getTopBar()->getBoundingBox();
        EXPECT_LE(first.y + cell.height / 2, bar.getMinY() + 0.5f);
        // The background is not drawn under the top bar's opaque band, and reaches up to it.
        engine::Rect background = screen()->getBackGroundSprite()->getBoundingBox();
        EXPECT_LT(background.getMaxY(), visible.getMaxY());
        EXPECT_GT(background.getMaxY(), bar.getMinY());
        EXPECT_LE(background.getMinY(), visible.getMinY());
        // Nor does its picture keep those rows, but for the one its edge is filtered with.
        const engine::Sprite* backgroundSprite = screen()->getBackGroundSprite();
        const engine::Texture2D* picture = backgroundSprite->getTexture();
        const float factor = Director::getInstance()->getContentScaleFactor();
        const float rowInFile = picture->getCoveredHeight() / float(picture->getPixelsHigh());
        EXPECT_GT(picture->getCoveredTop(), 0);
        EXPECT_LE(picture->getCoveredTop(), backgroundSprite->getTextureRect().origin.y * factor);
        EXPECT_GE(picture->getCoveredTop() + 2.01f * rowInFile,
                  backgroundSprite->getTextureRect().origin.y * factor);

        const size_t before = MatrixManager::getInstance()->getMatrix()->remainCount();
        ASSERT_TRUE(playOnePair());
        EXPECT_EQ(MatrixManager::getInstance()->getMatrix()->remainCount(), before - 2);
        EXPECT_EQ(User::getInstance()->getNumberOfHints(), 2);
        step(0.4f);
        drawFrame();
    }
}

}  // namespace
