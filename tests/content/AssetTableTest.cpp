#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "ContentAssets.h"
#include "screens/Defines.h"
#include "screens/GameParams.h"
#include "screens/GameProfile.h"
#include "storage/LevelFile.h"

using namespace contenttest;

namespace {

// Every picture of the game's asset name table, grouped as buttons use them: the pictures of one
// button (normal, pressed, disabled) must share a size, since the button swaps them in place.
std::vector<std::vector<std::string>> pictureGroups() {
    const Id& id = Defines::id;
    return {
        {id.blockHint},
        {id.hintHand},
        {id.blockHighlight, id.blockNormal, id.mainChar},
        {id.main2StarNormal, id.main2StarDisable},
        {id.main3StarNormal, id.main3StarDisable},
        {id.mainMenuNormal, id.mainMenuActive},
        {id.mainPauseNormal, id.mainPauseActive, id.mainPauseDisable},
        {id.mainProgressBg},
        {id.mainProgressFront},
        {id.mainTopBg},
        {id.commonPopup},
        {id.pauseHeader},
        {id.pausePlayNormal, id.pausePlayActive},
        {id.pauseReplayNormal, id.pauseReplayActive, id.loseReplayNormal, id.loseReplayActive},
        {id.wonHeader},
        {id.wonLight},
        {id.wonStar1, id.wonStarEmpty1},
        {id.wonStar2, id.wonStarEmpty2},
        {id.wonStar3, id.wonStarEmpty3},
        {id.wonRandomStar},
        {id.wonMenuNormal, id.wonMenuActive, id.loseMenuNormal, id.loseMenuActive},
        {id.wonNextNormal, id.wonNextActive, id.wonNextDisable},
        {id.loseHeader},
        {id.lobbyBackground, id.helpBackground, id.mapBackground},
        {id.lobbyPlaynowNormal, id.lobbyPlaynowActive},
        {id.lobbyLeaderboardNormal, id.lobbyLeaderboardActive},
        {id.lobbySettingNormal, id.lobbySettingActive},
        {id.lobbyRateNormal, id.lobbyRateActive},
        {id.settingHeader},
        {id.settingCloseNormal, id.settingCloseActive},
        // A switch shows its on or its off pictures in the same place.
        {id.settingSoundNormal, id.settingSoundActive, id.settingSoundOffNormal, id.settingSoundOffActive},
        {id.settingMusicNormal, id.settingMusicActive, id.settingMusicOffNormal, id.settingMusicOffActive},
        {id.settingHelpNormal, id.settingHelpActive},
        {id.helpContent},
        {id.helpCloseNormal, id.helpCloseActive},
        {id.mapSquare, id.mapSquareLock},
        {id.mapStar, id.mapStarEmpty},
        {id.mapHubDot, id.mapHubDotDisable},
        {id.mapHubScoreBg},
        {id.mapHubStarBg},
        {id.logo},
    };
}

// The backgrounds that the level set names.
std::set<std::string> levelBackgrounds() {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(levelSourceDir())) {
        std::ifstream in(entry.path());
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (auto level = LevelFile::fromJson(text))
            names.insert(level->getBackground());
    }
    return names;
}

struct Point {
    float x, y;
};

// Layout constants of the screens that place things on the pictures, as the game sets them for a
// profile.
struct Layout {
    std::vector<Point> onPopup;  // settings, pause, won and lose popup positions
    Point levelLabel, scoreLabel, menuButton, pauseButton, progress;
    Point lobbyRate, lobbyLeaderboard, lobbySetting;
    Point mapPoint0, mapPoint1, mapPoint8;
};

Point point(const engine::Vec2& v) {
    return {v.x, v.y};
}

Layout layoutFor(const DeviceProfile& p) {
    GameProfile::resetForTests();
    GameProfile::setUp(engine::Size(p.boundWidth, p.boundHeight));
    const GameParams* g = GameParams::getInstance();
    Layout l;
    for (engine::Vec2 v : {g->getSettingClosePos(),   g->getSettingHeaderPos(), g->getSettingMusicPos(),
                           g->getSettingSoundPos(),   g->getSettingHelpPos(),   g->getPauseBestTitlePos(),
                           g->getPauseBestValuePos(), g->getPauseHeaderPos(),   g->getPauseResumePos(),
                           g->getPauseReplayPos(),    g->getWonScoreTitlePos(), g->getWonScoreValuePos(),
                           g->getWonTimeTitlePos(),   g->getWonTimeValuePos(),  g->getWonHeaderPos(),
                           g->getWonLightPos(),       g->getWonMenuPos(),       g->getWonReplayPos(),
                           g->getWonNextPos(),        g->getWonStarPos()[0],    g->getWonStarPos()[1],
                           g->getWonStarPos()[2],     g->getLoseBestTitlePos(), g->getLoseBestValuePos(),
                           g->getLoseHeaderPos(),     g->getLoseMenuPos(),      g->getLoseReplayPos()})
        l.onPopup.push_back(point(v));
    l.levelLabel = point(g->getGameLevelLabelPos());
    l.scoreLabel = point(g->getGameScoreLabelPos());
    l.menuButton = point(g->getGameMenuPos());
    l.pauseButton = point(g->getGamePausePos());
    l.progress = point(g->getGameProgressPos());
    l.lobbyRate = point(g->getLobbyRatePos());
    l.lobbyLeaderboard = point(g->getLobbyLeaderboardPos());
    l.lobbySetting = point(g->getLobbySettingPos());
    l.mapPoint0 = point(g->getMapPointPos()[0]);
    l.mapPoint1 = point(g->getMapPointPos()[1]);
    l.mapPoint8 = point(g->getMapPointPos()[8]);
    return l;
}

bool inside(Point p, UnitSize s) {
    return p.x >= 0 && p.x <= s.width && p.y >= 0 && p.y <= s.height;
}

}  // namespace

TEST(AssetTable, EveryPictureIsThereForEveryProfileAndButtonsShareTheirSize) {
    std::vector<std::vector<std::string>> groups = pictureGroups();
    for (const std::string& bg : levelBackgrounds())
        groups.push_back({bg});
    ASSERT_GE(groups.size(), pictureGroups().size() + 1);
    for (const DeviceProfile& p : deviceProfiles())
        for (const auto& group : groups) {
            const UnitSize first = pictureSize(p, group[0]);
            for (const std::string& path : group) {
                SCOPED_TRACE(p.dir + "/" + path);
                const UnitSize s = pictureSize(p, path);
                ASSERT_GT(s.width, 0.f);
                EXPECT_EQ(s.width, first.width);
                EXPECT_EQ(s.height, first.height);
            }
        }
}

// Every picture the table names is checked above: only the tile pictures' pattern and the font are
// not pictures of a profile directory.
TEST(AssetTable, TheGroupsHoldEveryPictureOfTheTable) {
    std::set<std::string> grouped;
    for (const auto& group : pictureGroups())
        grouped.insert(group.begin(), group.end());
    for (const std::string& path : Defines::id.all()) {
        if (path == Defines::id.character || path == Defines::id.font)
            continue;
        EXPECT_EQ(grouped.count(path), 1u) << path;
    }
}

// The layout constants place labels, buttons and stars on the pictures; the pictures must be large
// enough to hold them, and neighbouring buttons must not overlap.
TEST(AssetTable, PicturesHoldWhatTheLayoutPlacesOnThem) {
    for (const DeviceProfile& p : deviceProfiles()) {
        const Layout layout = layoutFor(p);
        const Layout* l = &layout;
        SCOPED_TRACE(p.dir);
        const UnitSize popup = pictureSize(p, "common_popup.png");
        for (const Point& q : l->onPopup)
            EXPECT_TRUE(inside(q, popup)) << q.x << ", " << q.y;

        // The top bar spans the visible width once scaled; its buttons and the time bar stay on it.
        const UnitSize bar = pictureSize(p, "main_game_layer/sprites/main_top_bg.png");
        EXPECT_TRUE(inside(l->levelLabel, bar));
        EXPECT_TRUE(inside(l->scoreLabel, bar));
        EXPECT_LT(l->levelLabel.x, l->scoreLabel.x);
        const UnitSize button = pictureSize(p, "main_game_layer/sprites/main_menu_normal.png");
        for (Point b : {l->menuButton, l->pauseButton}) {
            EXPECT_GE(b.x - button.width / 2, 0.f);
            EXPECT_LE(b.x + button.width / 2, bar.width);
            EXPECT_TRUE(inside(b, bar));
        }
        const UnitSize progress = pictureSize(p, "main_game_layer/sprites/main_progress_bg.png");
        const UnitSize front = pictureSize(p, "main_game_layer/resource/main_progress_front.png");
        EXPECT_GE(l->progress.x - progress.width / 2, 0.f);
        EXPECT_LE(l->progress.x + progress.width / 2, bar.width);
        EXPECT_GE(l->progress.y - progress.height / 2, 0.f);
        EXPECT_LE(front.width, progress.width);
        EXPECT_LE(front.height, progress.height);
        // The labels sit between the two buttons and clear of the time bar.
        EXPECT_GT(l->levelLabel.x, l->menuButton.x + button.width / 2);
        EXPECT_LT(l->scoreLabel.x, l->pauseButton.x - button.width / 2);
        EXPECT_GT(l->levelLabel.y, l->progress.y + progress.height / 2);

        const UnitSize round = pictureSize(p, "lobby_layer/sprites/lobby_setting_normal.png");
        EXPECT_LT(round.width, l->lobbySetting.x - l->lobbyLeaderboard.x);
        EXPECT_GE(l->lobbyRate.x - round.width / 2, 0.f);
        EXPECT_LE(l->lobbySetting.x + round.width / 2, p.designWidth);

        const UnitSize square = pictureSize(p, "map_layer/sprites/point/map_square.png");
        EXPECT_LT(square.width, l->mapPoint1.x - l->mapPoint0.x);
        EXPECT_LT(square.height, (l->mapPoint0.y - l->mapPoint8.y) / 2);
    }
}

// A background is centred on the visible area and scaled up only to the visible width, so its own
// height must cover the visible height of every frame that picks its profile, tall phones included.
TEST(AssetTable, BackgroundsCoverEveryFrame) {
    std::set<std::string> backgrounds = levelBackgrounds();
    backgrounds.insert("lobby_layer/background/lobby_bg.jpg");
    for (const Frame& f : typicalFrames()) {
        const DeviceProfile* p = profileForFrame(f);
        ASSERT_NE(p, nullptr) << f.width << " x " << f.height;
        for (const std::string& name : backgrounds) {
            SCOPED_TRACE(p->dir + "/" + name);
            const UnitSize s = pictureSize(*p, name);
            const float scale = p->designWidth > s.width ? (p->designWidth + 1) / s.width : 1.f;
            EXPECT_GE(s.width * scale, p->designWidth);
            EXPECT_GE(s.height * scale, visibleHeight(*p, f)) << f.width << " x " << f.height;
        }
    }
}

// Pictures that lie on busy ground must read there: the inactive page dots sit on the hill and
// its flowers, so they are opaque white (a pale see-through dot turned green, or yellow on a
// flower, and read as the page shown); the help picture's pointing hand stays inside the panel's
// cream, above its bottom frame.
TEST(AssetTable, DotsAreOpaqueAndTheHelpHandStaysOnThePanel) {
    auto channel = [](std::uint32_t p, int shift) { return int((p >> shift) & 0xff); };
    for (const DeviceProfile& p : deviceProfiles()) {
        SCOPED_TRACE(p.dir);
        auto dot = loadPicture(p, Defines::id.mapHubDotDisable);
        ASSERT_TRUE(dot);
        const std::uint32_t centre = dot->pixelAt(dot->getPixelsWide() / 2, dot->getPixelsHigh() / 2);
        EXPECT_EQ(channel(centre, 0), 255);
        EXPECT_GT(std::min({channel(centre, 24), channel(centre, 16), channel(centre, 8)}), 230);

        // The cuff's blue is the hand's alone on that picture; the cream ends where the frame begins
        // (5 % of the width in from the edge, 2 % of the height above the shadow).
        auto help = loadPicture(p, Defines::id.helpContent);
        ASSERT_TRUE(help);
        const int w = help->getPixelsWide(), h = help->getPixelsHigh();
        const int creamBottom = int(h - 0.05 * w - 0.02 * h);
        int lowestCuff = -1;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; x += 2) {
                const std::uint32_t q = help->pixelAt(x, y);
                if (std::abs(channel(q, 24) - 0x5D) < 12 && std::abs(channel(q, 16) - 0xA9) < 12 &&
                    std::abs(channel(q, 8) - 0xE9) < 12 && channel(q, 0) > 200)
                    lowestCuff = y;
            }
        EXPECT_GT(lowestCuff, h / 2);  // the hand is there
        EXPECT_LT(lowestCuff, creamBottom);
    }
}
