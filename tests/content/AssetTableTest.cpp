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
#include "storage/LevelFile.h"

using namespace contenttest;

namespace {

// Every picture path of the game's asset name table, grouped as buttons use them: the pictures of
// one button (normal, pressed, disabled) must share a size, since the button swaps them in place.
const std::vector<std::vector<std::string>> kPictureGroups = {
    {"square/block_hint.png"},
    {"square/hint_hand.png"},
    {"main_game_layer/resource/block_highlight.png", "main_game_layer/resource/block_normal.png",
     "main_game_layer/sprites/main_char.png"},
    {"main_game_layer/sprites/main_2star_normal.png", "main_game_layer/resource/main_2star_disable.png"},
    {"main_game_layer/sprites/main_3star_normal.png", "main_game_layer/resource/main_3star_disable.png"},
    {"main_game_layer/sprites/main_menu_normal.png", "main_game_layer/resource/main_menu_active.png"},
    {"main_game_layer/sprites/main_pause_normal.png", "main_game_layer/resource/main_pause_active.png",
     "main_game_layer/resource/main_pause_disable.png"},
    {"main_game_layer/sprites/main_progress_bg.png"},
    {"main_game_layer/resource/main_progress_front.png"},
    {"main_game_layer/sprites/main_top_bg.png"},
    {"common_popup.png"},
    {"pause_popup/sprites/pause_header.png"},
    {"pause_popup/sprites/pause_play_normal.png", "pause_popup/resource/pause_play_active.png"},
    {"pause_popup/sprites/pause_replay_normal.png", "pause_popup/resource/pause_replay_active.png"},
    {"won_popup/sprites/won_header.png"},
    {"won_popup/sprites/won_light.png"},
    {"won_popup/sprites/won_star_1.png", "won_popup/resource/won_star_empty_1.png"},
    {"won_popup/sprites/won_star_2.png", "won_popup/resource/won_star_empty_2.png"},
    {"won_popup/sprites/won_star_3.png", "won_popup/resource/won_star_empty_3.png"},
    {"won_popup/resource/won_random_star.png"},
    {"won_popup/sprites/won_menu_normal.png", "won_popup/resource/won_menu_active.png"},
    {"won_popup/sprites/won_next_normal.png", "won_popup/resource/won_next_active.png",
     "won_popup/resource/won_next_disable.png"},
    {"lose_popup/sprites/lose_header.png"},
    {"lobby_layer/background/lobby_bg.jpg"},
    {"lobby_layer/sprites/lobby_playnow_normal.png", "lobby_layer/resource/lobby_playnow_active.png"},
    {"lobby_layer/sprites/lobby_leaderboard_normal.png", "lobby_layer/resource/lobby_leaderboard_active.png"},
    {"lobby_layer/sprites/lobby_setting_normal.png", "lobby_layer/resource/lobby_setting_active.png"},
    {"lobby_layer/resource/lobby_rate_normal.png", "lobby_layer/resource/lobby_rate_active.png"},
    {"setting_popup/sprites/setting_header.png"},
    {"setting_popup/sprites/setting_close_normal.png", "setting_popup/resource/setting_close_active.png"},
    // A switch shows its on or its off pictures in the same place.
    {"setting_popup/sprites/setting_sound_normal.png", "setting_popup/resource/setting_sound_active.png",
     "setting_popup/resource/setting_sound_off_normal.png",
     "setting_popup/resource/setting_sound_off_active.png"},
    {"setting_popup/sprites/setting_music_normal.png", "setting_popup/resource/setting_music_active.png",
     "setting_popup/resource/setting_music_off_normal.png",
     "setting_popup/resource/setting_music_off_active.png"},
    {"lobby_layer/sprites/lobby_help_normal.png", "lobby_layer/resource/lobby_help_active.png"},
    {"help_popup/help_content.png"},
    {"help_popup/help_close_normal.png", "help_popup/help_close_active.png"},
    {"map_layer/sprites/point/map_square.png", "map_layer/resource/map_square_lock.png"},
    {"map_layer/sprites/point/sprites/map_star.png", "map_layer/resource/map_star_empty.png"},
    {"map_hub_layer/sprites/map_hub_dot.png", "map_hub_layer/resource/map_hub_dot_disable.png"},
    {"map_hub_layer/sprites/map_hub_score_bg.png"},
    {"map_hub_layer/sprites/map_hub_star_bg.png"},
    {"logo.png"},
};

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

// Layout constants of the screens that place things on the pictures, per design size (the iphonesd
// profile sets no positions).
struct Layout {
    float designWidth, designHeight;
    std::vector<Point> onPopup;  // settings, pause, won and lose popup positions
    Point levelLabel, scoreLabel, menuButton, pauseButton, progress;
    Point lobbyRate, lobbyLeaderboard, lobbySetting;
    Point mapPoint0, mapPoint1, mapPoint8;
};

const std::vector<Layout>& layouts() {
    static const std::vector<Layout> kLayouts = {
        {320,
         480,
         {{122.5f, 60},     {122, 202},       {56.5f, 124.5f}, {122.5f, 124.5f}, {188.5f, 124.5f},
          {122, 136},       {122, 84},        {122, 201.5f},   {194.5f, 11.5f},  {48.5f, 11.5f},
          {125, 73},        {142, 73},        {125, 43},       {142, 43},        {122.5f, 199},
          {122.5f, 144},    {54.5f, 9.5f},    {122.5f, 9.5f},  {189.5f, 9.5f},   {66.5f, 130.5f},
          {121.5f, 144.5f}, {177.5f, 130.5f}, {127, 146},      {125, 92},        {122.5f, 199},
          {51.5f, 9.5f},    {192.5f, 9.5f}},
         {113, 53},
         {234.5f, 53},
         {23.5f, 56},
         {300.5f, 56},
         {162, 25},
         {45.5f, 29.5f},
         {218.5f, 29.5f},
         {281.5f, 29.5f},
         {57.5f, 388.5f},
         {162.5f, 388.5f},
         {267.5f, 138.5f}},
        {320,
         568,
         {{144, 71},        {144.5f, 238.5f}, {70.5f, 151.5f},  {144.5f, 151.5f}, {217.5f, 151.5f},
          {144, 146},       {144, 88},        {144.5f, 237.5f}, {227.5f, 13.5f},  {61.5f, 13.5f},
          {147, 88},        {164, 88},        {147, 58},        {164, 58},        {144, 235},
          {144, 169.5f},    {67.5f, 13.5f},   {144.5f, 13.5f},  {221.5f, 13.5f},  {78, 148},
          {144.5f, 162.5f}, {210, 148},       {144, 172},       {144, 114},       {144, 236.5f},
          {60.5f, 10.5f},   {227.5f, 10.5f}},
         {132, 63},
         {277.5f, 63},
         {30, 63},
         {354, 63},
         {192, 30},
         {44.5f, 35.5f},
         {201.5f, 35.5f},
         {280.5f, 35.5f},
         {54.5f, 457},
         {162.5f, 457},
         {270.5f, 162}},
        {375,
         667,
         {{169, 88},        {169, 280.5f}, {80.5f, 184},  {169.5f, 184}, {257.5f, 184}, {169, 173},
          {169, 104},       {169, 279},    {266.5f, 16},  {72.5f, 16},   {163, 107},    {185, 107},
          {163, 77},        {185, 77},     {169, 277.5f}, {180, 196.5f}, {74.5f, 12},   {169.5f, 12},
          {263.5f, 12},     {89.5f, 183},  {171, 202.5f}, {251.5f, 183}, {169, 209},    {169, 134},
          {169.5f, 279.5f}, {72.5f, 14},   {265.5f, 14}},
         {156, 74},
         {323.5f, 74},
         {34, 74.5f},
         {416, 74.5f},
         {225.5f, 34.5f},
         {53.5f, 43},
         {239.5f, 43},
         {325.5f, 43},
         {73.5f, 545.5f},
         {188.5f, 545.5f},
         {303.5f, 170.5f}},
        {414,
         736,
         {{186.5f, 94},     {186.5f, 304.5f}, {86, 201},      {186, 201},     {286, 201},
          {186, 195},       {186, 105},       {186.5f, 307},  {295, 14},      {77, 14},
          {186, 117},       {208, 117},       {186, 78},      {208, 78},      {186, 304},
          {200.5f, 214.5f}, {83, 15},         {186, 15},      {289, 15},      {105, 203},
          {186.5f, 222},    {267, 203},       {186, 237.44f}, {186, 148.44f}, {186.45f, 308.72f},
          {84.86f, 17.43f}, {286.86f, 17.43f}},
         {171, 82},
         {359.5f, 82},
         {36.5f, 82.5f},
         {460.5f, 82.5f},
         {248, 38.5f},
         {58, 46},
         {263, 46},
         {361, 46},
         {78.5f, 605},
         {207.5f, 605},
         {338.5f, 180}},
        {768,
         1024,
         {{288, 154},   {288, 473.5f}, {133.5f, 313}, {288.5f, 313}, {443.5f, 313}, {288, 295},
          {288, 167},   {288, 477},    {457.5f, 30},  {118.5f, 30},  {269, 197},    {317, 197},
          {269, 125},   {317, 125},    {288.5f, 464}, {290, 327},    {120.5f, 24},  {290.5f, 24},
          {456.5f, 24}, {148, 303},    {289, 336.5f}, {429, 303},    {288, 347},    {288, 205},
          {288, 472},   {115.5f, 32},  {461.5f, 32}},
         {266, 126},
         {554.5f, 126},
         {52, 126},
         {716, 126},
         {384, 56.5f},
         {103.5f, 88},
         {487.5f, 88},
         {665.5f, 88},
         {138.5f, 830},
         {385.5f, 830},
         {630.5f, 290}},
    };
    return kLayouts;
}

const Layout* layoutFor(const DeviceProfile& p) {
    if (p.dir == "iphonesd")
        return nullptr;
    for (const Layout& l : layouts())
        if (l.designWidth == p.designWidth && l.designHeight == p.designHeight)
            return &l;
    return nullptr;
}

bool inside(Point p, UnitSize s) {
    return p.x >= 0 && p.x <= s.width && p.y >= 0 && p.y <= s.height;
}

}  // namespace

TEST(AssetTable, EveryPictureIsThereForEveryProfileAndButtonsShareTheirSize) {
    std::vector<std::vector<std::string>> groups = kPictureGroups;
    for (const std::string& bg : levelBackgrounds())
        groups.push_back({bg});
    ASSERT_GE(groups.size(), kPictureGroups.size() + 1);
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

// The layout constants place labels, buttons and stars on the pictures; the pictures must be large
// enough to hold them, and neighbouring buttons must not overlap.
TEST(AssetTable, PicturesHoldWhatTheLayoutPlacesOnThem) {
    for (const DeviceProfile& p : deviceProfiles()) {
        const Layout* l = layoutFor(p);
        if (l == nullptr)
            continue;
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
