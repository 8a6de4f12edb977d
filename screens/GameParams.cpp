/*
 * Holds the layout values of each device profile and copies the chosen profile's values into one
 * shared object. A profile initialiser writes font sizes, board area and board centre directly,
 * and passes a constant table of points to setPositions. initCommon has to run before it, since it
 * would otherwise overwrite the profile's own values. The board centre is worked out once from the
 * visible area, while fittedBoardArea reads that area again on each call and combines it with the
 * stored values.
 */
#include "screens/GameParams.h"

#include <algorithm>

#include "engine/scene/VisibleRect.h"

using engine::Size;
using engine::Vec2;

// The positions of one design size, in the order of the fields.
struct GameParams::Positions {
    // The designated initialisers of the tables below have to keep this field order, and a field
    // left out of a table would silently become a default Vec2. The three lobby buttons share one
    // height in every table.
    Vec2 lobbyLeaderboardPos;
    Vec2 lobbySettingPos;
    Vec2 lobbyRatePos;
    // Music, sound and help form one row: they have the same y in every table.
    Vec2 settingClosePos;
    Vec2 settingHeaderPos;
    Vec2 settingMusicPos;
    Vec2 settingSoundPos;
    Vec2 settingHelpPos;
    Vec2 levelNumberPos;
    // Left to right, all three at one height.
    std::array<Vec2, 3> levelStarPos;
    // The tables fill only entries 0 to 2, a row at one height, and entry 8, which has the x of
    // entry 2 and a lower y. Entries 3 to 7 are default Vec2() and hold no usable point.
    std::array<Vec2, 9> mapPointPos;
    // The title stands above the value on the same x; resume lies to the right of replay at the
    // same height.
    Vec2 pauseBestTitlePos;
    Vec2 pauseBestValuePos;
    Vec2 pauseHeaderPos;
    Vec2 pauseResumePos;
    Vec2 pauseReplayPos;
    // Score and time are two rows, each with its title left of its value. The time row is the
    // lower one, by 30 units in the three smallest tables, 39 in the 414x736 one and 72 in the
    // largest.
    Vec2 wonScoreTitlePos;
    Vec2 wonScoreValuePos;
    Vec2 wonTimeTitlePos;
    Vec2 wonTimeValuePos;
    Vec2 wonHeaderPos;
    Vec2 wonLightPos;
    Vec2 wonMenuPos;
    Vec2 wonReplayPos;
    Vec2 wonNextPos;
    // The middle star stands higher than the outer two, which share one y: 144.5 against 130.5 in
    // the 320x480 table.
    std::array<Vec2, 3> wonStarPos;
    Vec2 gameLevelLabelPos;
    Vec2 gameScoreLabelPos;
    Vec2 gameMenuPos;
    Vec2 gamePausePos;
    Vec2 gameProgressPos;
    Vec2 loseBestTitlePos;
    Vec2 loseBestValuePos;
    Vec2 loseHeaderPos;
    Vec2 loseMenuPos;
    Vec2 loseReplayPos;
    Vec2 hubScorePos;
    Vec2 hubStarPos;
    // The score background has x 0 and the star background has x equal to the design width, 320 to
    // 768 depending on the table, so the two lie on opposite screen edges.
    Vec2 hubScoreBgPos;
    Vec2 hubStarBgPos;
};

namespace {

// Design size 320x480.
const GameParams::Positions kPositions320x480 = {
    .lobbyLeaderboardPos = {218.5f, 29.5f},
    .lobbySettingPos = {281.5f, 29.5f},
    .lobbyRatePos = {45.5f, 29.5f},
    .settingClosePos = {122.5f, 60},
    .settingHeaderPos = {122, 202},
    .settingMusicPos = {56.5f, 124.5f},
    .settingSoundPos = {122.5f, 124.5f},
    .settingHelpPos = {188.5f, 124.5f},
    .levelNumberPos = {31, 36},
    .levelStarPos = {{Vec2(11, 0), Vec2(33, 0), Vec2(56, 0)}},
    .mapPointPos = {{Vec2(57.5f, 388.5f), Vec2(162.5f, 388.5f), Vec2(267.5f, 388.5f), Vec2(), Vec2(), Vec2(),
                     Vec2(), Vec2(), Vec2(267.5f, 138.5f)}},
    .pauseBestTitlePos = {122, 136},
    .pauseBestValuePos = {122, 84},
    .pauseHeaderPos = {122, 201.5f},
    .pauseResumePos = {194.5f, 11.5f},
    .pauseReplayPos = {48.5f, 11.5f},
    .wonScoreTitlePos = {125, 73},
    .wonScoreValuePos = {142, 73},
    .wonTimeTitlePos = {125, 43},
    .wonTimeValuePos = {142, 43},
    .wonHeaderPos = {122.5f, 199},
    .wonLightPos = {122.5f, 144},
    .wonMenuPos = {54.5f, 9.5f},
    .wonReplayPos = {122.5f, 9.5f},
    .wonNextPos = {189.5f, 9.5f},
    .wonStarPos = {{Vec2(66.5f, 130.5f), Vec2(121.5f, 144.5f), Vec2(177.5f, 130.5f)}},
    .gameLevelLabelPos = {113, 53},
    .gameScoreLabelPos = {234.5f, 53},
    .gameMenuPos = {23.5f, 56},
    .gamePausePos = {300.5f, 56},
    .gameProgressPos = {162, 25},
    .loseBestTitlePos = {127, 146},
    .loseBestValuePos = {125, 92},
    .loseHeaderPos = {122.5f, 199},
    .loseMenuPos = {51.5f, 9.5f},
    .loseReplayPos = {192.5f, 9.5f},
    .hubScorePos = {78, 455.5f},
    .hubStarPos = {280.5f, 455.5f},
    .hubScoreBgPos = {0, 455},
    .hubStarBgPos = {320, 455.5f},
};
// Design size 320x568.
const GameParams::Positions kPositions320x568 = {
    .lobbyLeaderboardPos = {201.5f, 35.5f},
    .lobbySettingPos = {280.5f, 35.5f},
    .lobbyRatePos = {44.5f, 35.5f},
    .settingClosePos = {144, 71},
    .settingHeaderPos = {144.5f, 238.5f},
    .settingMusicPos = {70.5f, 151.5f},
    .settingSoundPos = {144.5f, 151.5f},
    .settingHelpPos = {217.5f, 151.5f},
    .levelNumberPos = {37, 41},
    .levelStarPos = {{Vec2(13.5f, 0), Vec2(39.5f, 0), Vec2(65.5f, 0)}},
    .mapPointPos = {{Vec2(54.5f, 457), Vec2(162.5f, 457), Vec2(270.5f, 457), Vec2(), Vec2(), Vec2(), Vec2(),
                     Vec2(), Vec2(270.5f, 162)}},
    .pauseBestTitlePos = {144, 146},
    .pauseBestValuePos = {144, 88},
    .pauseHeaderPos = {144.5f, 237.5f},
    .pauseResumePos = {227.5f, 13.5f},
    .pauseReplayPos = {61.5f, 13.5f},
    .wonScoreTitlePos = {147, 88},
    .wonScoreValuePos = {164, 88},
    .wonTimeTitlePos = {147, 58},
    .wonTimeValuePos = {164, 58},
    .wonHeaderPos = {144, 235},
    .wonLightPos = {144, 169.5f},
    .wonMenuPos = {67.5f, 13.5f},
    .wonReplayPos = {144.5f, 13.5f},
    .wonNextPos = {221.5f, 13.5f},
    .wonStarPos = {{Vec2(78, 148), Vec2(144.5f, 162.5f), Vec2(210, 148)}},
    .gameLevelLabelPos = {132, 63},
    .gameScoreLabelPos = {277.5f, 63},
    .gameMenuPos = {30, 63},
    .gamePausePos = {354, 63},
    .gameProgressPos = {192, 30},
    .loseBestTitlePos = {144, 172},
    .loseBestValuePos = {144, 114},
    .loseHeaderPos = {144, 236.5f},
    .loseMenuPos = {60.5f, 10.5f},
    .loseReplayPos = {227.5f, 10.5f},
    .hubScorePos = {92, 540.5f},
    .hubStarPos = {273.5f, 540.5f},
    .hubScoreBgPos = {0, 539.5f},
    .hubStarBgPos = {320, 539.5f},
};
// Design size 375x667.
const GameParams::Positions kPositions375x667 = {
    .lobbyLeaderboardPos = {239.5f, 43},
    .lobbySettingPos = {325.5f, 43},
    .lobbyRatePos = {53.5f, 43},
    .settingClosePos = {169, 88},
    .settingHeaderPos = {169, 280.5f},
    .settingMusicPos = {80.5f, 184},
    .settingSoundPos = {169.5f, 184},
    .settingHelpPos = {257.5f, 184},
    .levelNumberPos = {43, 47},
    .levelStarPos = {{Vec2(15.5f, 1.5f), Vec2(46.5f, 1.5f), Vec2(77.5f, 1.5f)}},
    .mapPointPos = {{Vec2(73.5f, 545.5f), Vec2(188.5f, 545.5f), Vec2(303.5f, 545.5f), Vec2(), Vec2(), Vec2(),
                     Vec2(), Vec2(), Vec2(303.5f, 170.5f)}},
    .pauseBestTitlePos = {169, 173},
    .pauseBestValuePos = {169, 104},
    .pauseHeaderPos = {169, 279},
    .pauseResumePos = {266.5f, 16},
    .pauseReplayPos = {72.5f, 16},
    .wonScoreTitlePos = {163, 107},
    .wonScoreValuePos = {185, 107},
    .wonTimeTitlePos = {163, 77},
    .wonTimeValuePos = {185, 77},
    .wonHeaderPos = {169, 277.5f},
    .wonLightPos = {180, 196.5f},
    .wonMenuPos = {74.5f, 12},
    .wonReplayPos = {169.5f, 12},
    .wonNextPos = {263.5f, 12},
    .wonStarPos = {{Vec2(89.5f, 183), Vec2(171, 202.5f), Vec2(251.5f, 183)}},
    .gameLevelLabelPos = {156, 74},
    .gameScoreLabelPos = {323.5f, 74},
    .gameMenuPos = {34, 74.5f},
    .gamePausePos = {416, 74.5f},
    .gameProgressPos = {225.5f, 34.5f},
    .loseBestTitlePos = {169, 209},
    .loseBestValuePos = {169, 134},
    .loseHeaderPos = {169.5f, 279.5f},
    .loseMenuPos = {72.5f, 14},
    .loseReplayPos = {265.5f, 14},
    .hubScorePos = {107, 635.5f},
    .hubStarPos = {319.5f, 635.5f},
    .hubScoreBgPos = {0, 635},
    .hubStarBgPos = {375, 635},
};
// Design size 414x736.
const GameParams::Positions kPositions414x736 = {
    .lobbyLeaderboardPos = {263, 46},
    .lobbySettingPos = {361, 46},
    .lobbyRatePos = {58, 46},
    .settingClosePos = {186.5f, 94},
    .settingHeaderPos = {186.5f, 304.5f},
    .settingMusicPos = {86, 201},
    .settingSoundPos = {186, 201},
    .settingHelpPos = {286, 201},
    .levelNumberPos = {48, 53},
    .levelStarPos = {{Vec2(17, 0), Vec2(51, 0), Vec2(86, 0)}},
    .mapPointPos = {{Vec2(78.5f, 605), Vec2(207.5f, 605), Vec2(338.5f, 605), Vec2(), Vec2(), Vec2(), Vec2(),
                     Vec2(), Vec2(338.5f, 180)}},
    .pauseBestTitlePos = {186, 195},
    .pauseBestValuePos = {186, 105},
    .pauseHeaderPos = {186.5f, 307},
    .pauseResumePos = {295, 14},
    .pauseReplayPos = {77, 14},
    .wonScoreTitlePos = {186, 117},
    .wonScoreValuePos = {208, 117},
    .wonTimeTitlePos = {186, 78},
    .wonTimeValuePos = {208, 78},
    .wonHeaderPos = {186, 304},
    .wonLightPos = {200.5f, 214.5f},
    .wonMenuPos = {83, 15},
    .wonReplayPos = {186, 15},
    .wonNextPos = {289, 15},
    .wonStarPos = {{Vec2(105, 203), Vec2(186.5f, 222), Vec2(267, 203)}},
    .gameLevelLabelPos = {171, 82},
    .gameScoreLabelPos = {359.5f, 82},
    .gameMenuPos = {36.5f, 82.5f},
    .gamePausePos = {460.5f, 82.5f},
    .gameProgressPos = {248, 38.5f},
    .loseBestTitlePos = {186, 237.44012f},
    .loseBestValuePos = {186, 148.44012f},
    .loseHeaderPos = {186.44984f, 308.7249f},
    .loseMenuPos = {84.864075f, 17.43042f},
    .loseReplayPos = {286.86407f, 17.43042f},
    .hubScorePos = {117, 702.5f},
    .hubStarPos = {354.5f, 702.5f},
    .hubScoreBgPos = {0, 702},
    .hubStarBgPos = {414, 701.5f},
};
// Design size 768x1024.
const GameParams::Positions kPositions768x1024 = {
    .lobbyLeaderboardPos = {487.5f, 88},
    .lobbySettingPos = {665.5f, 88},
    .lobbyRatePos = {103.5f, 88},
    .settingClosePos = {288, 154},
    .settingHeaderPos = {288, 473.5f},
    .settingMusicPos = {133.5f, 313},
    .settingSoundPos = {288.5f, 313},
    .settingHelpPos = {443.5f, 313},
    .levelNumberPos = {74, 79},
    .levelStarPos = {{Vec2(26.5f, -2), Vec2(79.5f, -2), Vec2(132.5f, -2)}},
    .mapPointPos = {{Vec2(138.5f, 830), Vec2(385.5f, 830), Vec2(630.5f, 830), Vec2(), Vec2(), Vec2(), Vec2(),
                     Vec2(), Vec2(630.5f, 290)}},
    .pauseBestTitlePos = {288, 295},
    .pauseBestValuePos = {288, 167},
    .pauseHeaderPos = {288, 477},
    .pauseResumePos = {457.5f, 30},
    .pauseReplayPos = {118.5f, 30},
    .wonScoreTitlePos = {269, 197},
    .wonScoreValuePos = {317, 197},
    .wonTimeTitlePos = {269, 125},
    .wonTimeValuePos = {317, 125},
    .wonHeaderPos = {288.5f, 464},
    .wonLightPos = {290, 327},
    .wonMenuPos = {120.5f, 24},
    .wonReplayPos = {290.5f, 24},
    .wonNextPos = {456.5f, 24},
    .wonStarPos = {{Vec2(148, 303), Vec2(289, 336.5f), Vec2(429, 303)}},
    .gameLevelLabelPos = {266, 126},
    .gameScoreLabelPos = {554.5f, 126},
    .gameMenuPos = {52, 126},
    .gamePausePos = {716, 126},
    .gameProgressPos = {384, 56.5f},
    .loseBestTitlePos = {288, 347},
    .loseBestValuePos = {288, 205},
    .loseHeaderPos = {288, 472},
    .loseMenuPos = {115.5f, 32},
    .loseReplayPos = {461.5f, 32},
    .hubScorePos = {185, 967.5f},
    .hubStarPos = {674.5f, 967.5f},
    .hubScoreBgPos = {0, 967.5f},
    .hubStarBgPos = {768, 967},
};

}  // namespace

// Creates the object on the first call. Until the initialisers have run, its numbers are zero, so
// a screen that reads it too early gets no usable layout.
GameParams* GameParams::getInstance() {
    static GameParams* instance = new GameParams;  // lives until the process ends
    return instance;
}

// Assigns a fresh object over the existing one, so pointers from getInstance stay valid. The
// design size is cleared too and has to be set again before a profile is chosen.
void GameParams::resetForTests() {
    *this = GameParams();
}

// Replaces every point at once, so nothing of an earlier profile's table remains. A point added to
// Positions needs its own line here as well, or its getter keeps returning the old value.
void GameParams::setPositions(const Positions& p) {
    lobbyLeaderboardPos_ = p.lobbyLeaderboardPos;
    lobbySettingPos_ = p.lobbySettingPos;
    lobbyRatePos_ = p.lobbyRatePos;
    settingClosePos_ = p.settingClosePos;
    settingHeaderPos_ = p.settingHeaderPos;
    settingMusicPos_ = p.settingMusicPos;
    settingSoundPos_ = p.settingSoundPos;
    settingHelpPos_ = p.settingHelpPos;
    levelNumberPos_ = p.levelNumberPos;
    levelStarPos_ = p.levelStarPos;
    mapPointPos_ = p.mapPointPos;
    pauseBestTitlePos_ = p.pauseBestTitlePos;
    pauseBestValuePos_ = p.pauseBestValuePos;
    pauseHeaderPos_ = p.pauseHeaderPos;
    pauseResumePos_ = p.pauseResumePos;
    pauseReplayPos_ = p.pauseReplayPos;
    wonScoreTitlePos_ = p.wonScoreTitlePos;
    wonScoreValuePos_ = p.wonScoreValuePos;
    wonTimeTitlePos_ = p.wonTimeTitlePos;
    wonTimeValuePos_ = p.wonTimeValuePos;
    wonHeaderPos_ = p.wonHeaderPos;
    wonLightPos_ = p.wonLightPos;
    wonMenuPos_ = p.wonMenuPos;
    wonReplayPos_ = p.wonReplayPos;
    wonNextPos_ = p.wonNextPos;
    wonStarPos_ = p.wonStarPos;
    gameLevelLabelPos_ = p.gameLevelLabelPos;
    gameScoreLabelPos_ = p.gameScoreLabelPos;
    gameMenuPos_ = p.gameMenuPos;
    gamePausePos_ = p.gamePausePos;
    gameProgressPos_ = p.gameProgressPos;
    loseBestTitlePos_ = p.loseBestTitlePos;
    loseBestValuePos_ = p.loseBestValuePos;
    loseHeaderPos_ = p.loseHeaderPos;
    loseMenuPos_ = p.loseMenuPos;
    loseReplayPos_ = p.loseReplayPos;
    hubScorePos_ = p.hubScorePos;
    hubStarPos_ = p.hubStarPos;
    hubScoreBgPos_ = p.hubScoreBgPos;
    hubStarBgPos_ = p.hubStarBgPos;
}

// Of the profiles, only initIphone5 keeps these sizes; the others assign their own set. Screens
// pick a size by index, so the order matters.
void GameParams::initFont() {
    fontSizes_ = {15, 18, 19, 20, 21, 22, 24, 28, 30};
}

// Takes top in the same design units as the visible area. With a board area of 314 × 377, a centre
// at 234 and a fully visible 320 × 480 design, a top of 400 leaves a room of 2 * min(166, 234) =
// 332, so the result is 314 × 332.
engine::Size GameParams::fittedBoardArea(float top) const {
    // The 320-wide profiles' own area leaves this much at each side; wider areas would run off
    // the phone screens for boards of many columns.
    constexpr float kSideMargin = 3;
    const engine::Rect visible = engine::VisibleRect::getVisibleRect();
    // A 368 wide board area on a 320 wide visible area comes out as 320 - 6 = 314.
    const float width = std::min(boardAreaSize_.width, visible.size.width - 2 * kSideMargin);
    // The strip of the design cut off at the top: a design height of 480 with the visible top at
    // 460 takes 20 off the board area's height.
    const float inset = designSize_.height - visible.getMaxY();
    // The board reaches equally far up and down from its centre, so the shorter distance, doubled,
    // is all the height it can have.
    const float room = 2 * std::min(top - boardCenterY_, boardCenterY_ - visible.getMinY());
    const float height = std::min(boardAreaSize_.height - inset, room);
    // A top below the board's centre makes room negative; the result is then a height of 0, never
    // a negative size, and callers have to cope with an empty area.
    return engine::Size(std::max(width, 0.f), std::max(height, 0.f));
}

void GameParams::initCommon() {
    initFont();
    // This and the page duration are replaced only by initIpadsd_hd.
    lineWidth_ = 5;
    pageMoveDuration_ = 0.25f;
    // In design units per second, so a move of 120 units takes 2 seconds. No profile changes it.
    hintHandSpeed_ = 60;
}

// The smallest phones share the 320 x 480 design size (and the pictures' sizes in design units)
// with the iphone4 profile, so they take its values instead of stacking every item at the origin.
void GameParams::initIphonesd() {
    initIphone4();
}

void GameParams::initIphone4() {
    // Sizes do not rise with the index: index 3 is 20 while index 4 is 17. Keep each value at its
    // index instead of sorting them.
    fontSizes_ = {12, 15, 16, 20, 17, 18, 20, 24, 28};
    // The width is the 320 design width less a margin of 3 at each side, so fittedBoardArea leaves
    // it whole when the full width is visible.
    boardAreaSize_ = Size(314, 377);
    // With all 480 units visible this is 240 - 6 = 234, and a board of full height spans 45.5 to
    // 422.5. The value is not updated if the visible area changes later.
    boardCenterY_ = engine::VisibleRect::center().y - 6;
    hubDotsX_ = 160;
    setPositions(kPositions320x480);
}

// Sets no font sizes, line width or page duration, so it depends on initCommon having run first.
void GameParams::initIphone5() {
    // Wider than the 320 of the design size; fittedBoardArea cuts it down to what is visible.
    boardAreaSize_ = Size(368, 439);
    boardCenterY_ = engine::VisibleRect::center().y - 5;
    // Half the design width, as in the other phone profiles.
    hubDotsX_ = 160;
    setPositions(kPositions320x568);
}

void GameParams::initIphone6() {
    // The best-score lines (index 8) keep their share of the larger popup panel.
    fontSizes_ = {17, 20, 21, 22, 23, 24, 26, 30, 35};
    // Again wider than the design: with 375 units visible, the fitted width is 369.
    boardAreaSize_ = Size(434, 518);
    boardCenterY_ = engine::VisibleRect::center().y - 5;
    hubDotsX_ = 187.5f;
    setPositions(kPositions375x667);
}

void GameParams::initIphone6plus() {
    fontSizes_ = {18, 21, 22, 23, 24, 25, 27, 31, 39};
    // With 414 units visible, the fitted width is 408.
    boardAreaSize_ = Size(481, 570);
    boardCenterY_ = engine::VisibleRect::center().y - 5;
    hubDotsX_ = 207;
    setPositions(kPositions414x736);
}

// This profile and the next two have no values of their own. They call a virtual method, so a
// subclass that overrides initIpadsd_hd changes all of them.
void GameParams::initIpadsd() {
    initIpadsd_hd();
}

void GameParams::initIpadhd() {
    initIpadsd_hd();
}

void GameParams::initTabPro84() {
    initIpadsd_hd();
}

void GameParams::initIpadsd_hd() {
    // Fractional sizes are fine here, as the array holds floats. All nine entries have to be
    // given, because missing ones would become 0.
    fontSizes_ = {30.5f, 32, 34.5f, 36, 38, 40, 42, 50, 60};
    // Overwrites the 5 and, on the next line, the 0.25 seconds from initCommon; running initCommon
    // afterwards would bring those back.
    lineWidth_ = 6;
    pageMoveDuration_ = 0.5f;
    // Here the width already fits: 768 visible units less the margins leave 762, so the 752 stays
    // as it is.
    boardAreaSize_ = Size(752, 774);
    // With all 1024 units visible the centre is 512 - 30 = 482, and a board of full height spans
    // 95 to 869.
    boardCenterY_ = engine::VisibleRect::center().y - 30;
    // Half a unit right of the middle of the 768 design width.
    hubDotsX_ = 384.5f;
    setPositions(kPositions768x1024);
}
