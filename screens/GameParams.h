#pragma once

#include <array>

#include "engine/system/Size.h"
#include "engine/system/Vec2.h"

// Layout constants shared by every screen: font sizes, a few durations and sizes, and the positions
// of buttons, sprites and labels, in design units of the chosen device profile. Written once at
// start-up (initCommon, then the profile's initialiser) and only read afterwards.
//
// Positions are relative to their parent: lobby and game screen positions to the screen, settings,
// pause, won and lose positions to the popup's background picture, level button positions to the
// button, map and hub positions to the screen.
class GameParams {
public:
    using FontSizes = std::array<float, 9>;

    static GameParams* getInstance();

    GameParams(const GameParams&) = delete;

    // The points of one design size, in field order (defined with the tables).
    struct Positions;

    // The chosen design resolution.
    virtual const engine::Size& getDesignSize() const { return designSize_; }
    virtual void setDesignSize(const engine::Size& value) { designSize_ = value; }
    // Font sizes: 0 map hub totals, 1 game screen labels, 5 won popup labels, 7 level
    // button number, 8 lose and pause popup best score (2, 3, 4 and 6 are read by no screen).
    virtual const FontSizes& getFontSizes() const { return fontSizes_; }
    virtual void setFontSizes(const FontSizes& value) { fontSizes_ = value; }
    // Width of the connection line drawn when a pair goes.
    virtual float getLineWidth() const { return lineWidth_; }
    virtual void setLineWidth(float value) { lineWidth_ = value; }
    // Seconds of one page slide on the level map.
    virtual float getPageMoveDuration() const { return pageMoveDuration_; }
    virtual void setPageMoveDuration(float value) { pageMoveDuration_ = value; }
    // The hint hand moves a distance d in d / hintHandSpeed seconds.
    virtual float getHintHandSpeed() const { return hintHandSpeed_; }
    virtual void setHintHandSpeed(float value) { hintHandSpeed_ = value; }
    // The largest area the board may cover on the game screen.
    virtual const engine::Size& getBoardAreaSize() const { return boardAreaSize_; }
    virtual void setBoardAreaSize(const engine::Size& value) { boardAreaSize_ = value; }
    // The area a board is fitted into on the game screen: the board area (its height less the part
    // of the design height above the visible top), no wider than the visible area less a margin at
    // each side, and, centred on boardCenterY, reaching neither above top (the top bar's lower
    // edge) nor below the visible bottom.
    engine::Size fittedBoardArea(float top) const;
    // Height of the board's centre on the game screen.
    virtual float getBoardCenterY() const { return boardCenterY_; }
    virtual void setBoardCenterY(float value) { boardCenterY_ = value; }
    // x of the centre of the level map's page-dot row.
    virtual float getHubDotsX() const { return hubDotsX_; }
    virtual void setHubDotsX(float value) { hubDotsX_ = value; }
    virtual const engine::Vec2& getLobbyLeaderboardPos() const { return lobbyLeaderboardPos_; }
    virtual void setLobbyLeaderboardPos(const engine::Vec2& value) { lobbyLeaderboardPos_ = value; }
    virtual const engine::Vec2& getLobbySettingPos() const { return lobbySettingPos_; }
    virtual void setLobbySettingPos(const engine::Vec2& value) { lobbySettingPos_ = value; }
    virtual const engine::Vec2& getLobbyRatePos() const { return lobbyRatePos_; }
    virtual void setLobbyRatePos(const engine::Vec2& value) { lobbyRatePos_ = value; }
    virtual const engine::Vec2& getSettingClosePos() const { return settingClosePos_; }
    virtual void setSettingClosePos(const engine::Vec2& value) { settingClosePos_ = value; }
    virtual const engine::Vec2& getSettingHeaderPos() const { return settingHeaderPos_; }
    virtual void setSettingHeaderPos(const engine::Vec2& value) { settingHeaderPos_ = value; }
    virtual const engine::Vec2& getSettingMusicPos() const { return settingMusicPos_; }
    virtual void setSettingMusicPos(const engine::Vec2& value) { settingMusicPos_ = value; }
    virtual const engine::Vec2& getSettingSoundPos() const { return settingSoundPos_; }
    virtual void setSettingSoundPos(const engine::Vec2& value) { settingSoundPos_ = value; }
    virtual const engine::Vec2& getSettingHelpPos() const { return settingHelpPos_; }
    virtual void setSettingHelpPos(const engine::Vec2& value) { settingHelpPos_ = value; }
    virtual const engine::Vec2& getLevelNumberPos() const { return levelNumberPos_; }
    virtual void setLevelNumberPos(const engine::Vec2& value) { levelNumberPos_ = value; }
    virtual const std::array<engine::Vec2, 3>& getLevelStarPos() const { return levelStarPos_; }
    virtual void setLevelStarPos(const std::array<engine::Vec2, 3>& value) { levelStarPos_ = value; }
    virtual const std::array<engine::Vec2, 9>& getMapPointPos() const { return mapPointPos_; }
    virtual void setMapPointPos(const std::array<engine::Vec2, 9>& value) { mapPointPos_ = value; }
    virtual const engine::Vec2& getPauseBestTitlePos() const { return pauseBestTitlePos_; }
    virtual void setPauseBestTitlePos(const engine::Vec2& value) { pauseBestTitlePos_ = value; }
    virtual const engine::Vec2& getPauseBestValuePos() const { return pauseBestValuePos_; }
    virtual void setPauseBestValuePos(const engine::Vec2& value) { pauseBestValuePos_ = value; }
    virtual const engine::Vec2& getPauseHeaderPos() const { return pauseHeaderPos_; }
    virtual void setPauseHeaderPos(const engine::Vec2& value) { pauseHeaderPos_ = value; }
    virtual const engine::Vec2& getPauseResumePos() const { return pauseResumePos_; }
    virtual void setPauseResumePos(const engine::Vec2& value) { pauseResumePos_ = value; }
    virtual const engine::Vec2& getPauseReplayPos() const { return pauseReplayPos_; }
    virtual void setPauseReplayPos(const engine::Vec2& value) { pauseReplayPos_ = value; }
    virtual const engine::Vec2& getWonScoreTitlePos() const { return wonScoreTitlePos_; }
    virtual void setWonScoreTitlePos(const engine::Vec2& value) { wonScoreTitlePos_ = value; }
    virtual const engine::Vec2& getWonScoreValuePos() const { return wonScoreValuePos_; }
    virtual void setWonScoreValuePos(const engine::Vec2& value) { wonScoreValuePos_ = value; }
    virtual const engine::Vec2& getWonTimeTitlePos() const { return wonTimeTitlePos_; }
    virtual void setWonTimeTitlePos(const engine::Vec2& value) { wonTimeTitlePos_ = value; }
    virtual const engine::Vec2& getWonTimeValuePos() const { return wonTimeValuePos_; }
    virtual void setWonTimeValuePos(const engine::Vec2& value) { wonTimeValuePos_ = value; }
    virtual const engine::Vec2& getWonHeaderPos() const { return wonHeaderPos_; }
    virtual void setWonHeaderPos(const engine::Vec2& value) { wonHeaderPos_ = value; }
    virtual const engine::Vec2& getWonLightPos() const { return wonLightPos_; }
    virtual void setWonLightPos(const engine::Vec2& value) { wonLightPos_ = value; }
    virtual const engine::Vec2& getWonMenuPos() const { return wonMenuPos_; }
    virtual void setWonMenuPos(const engine::Vec2& value) { wonMenuPos_ = value; }
    virtual const engine::Vec2& getWonReplayPos() const { return wonReplayPos_; }
    virtual void setWonReplayPos(const engine::Vec2& value) { wonReplayPos_ = value; }
    virtual const engine::Vec2& getWonNextPos() const { return wonNextPos_; }
    virtual void setWonNextPos(const engine::Vec2& value) { wonNextPos_ = value; }
    virtual const std::array<engine::Vec2, 3>& getWonStarPos() const { return wonStarPos_; }
    virtual void setWonStarPos(const std::array<engine::Vec2, 3>& value) { wonStarPos_ = value; }
    virtual const engine::Vec2& getGameLevelLabelPos() const { return gameLevelLabelPos_; }
    virtual void setGameLevelLabelPos(const engine::Vec2& value) { gameLevelLabelPos_ = value; }
    virtual const engine::Vec2& getGameScoreLabelPos() const { return gameScoreLabelPos_; }
    virtual void setGameScoreLabelPos(const engine::Vec2& value) { gameScoreLabelPos_ = value; }
    virtual const engine::Vec2& getGameMenuPos() const { return gameMenuPos_; }
    virtual void setGameMenuPos(const engine::Vec2& value) { gameMenuPos_ = value; }
    virtual const engine::Vec2& getGamePausePos() const { return gamePausePos_; }
    virtual void setGamePausePos(const engine::Vec2& value) { gamePausePos_ = value; }
    virtual const engine::Vec2& getGameProgressPos() const { return gameProgressPos_; }
    virtual void setGameProgressPos(const engine::Vec2& value) { gameProgressPos_ = value; }
    virtual const engine::Vec2& getLoseBestTitlePos() const { return loseBestTitlePos_; }
    virtual void setLoseBestTitlePos(const engine::Vec2& value) { loseBestTitlePos_ = value; }
    virtual const engine::Vec2& getLoseBestValuePos() const { return loseBestValuePos_; }
    virtual void setLoseBestValuePos(const engine::Vec2& value) { loseBestValuePos_ = value; }
    virtual const engine::Vec2& getLoseHeaderPos() const { return loseHeaderPos_; }
    virtual void setLoseHeaderPos(const engine::Vec2& value) { loseHeaderPos_ = value; }
    virtual const engine::Vec2& getLoseMenuPos() const { return loseMenuPos_; }
    virtual void setLoseMenuPos(const engine::Vec2& value) { loseMenuPos_ = value; }
    virtual const engine::Vec2& getLoseReplayPos() const { return loseReplayPos_; }
    virtual void setLoseReplayPos(const engine::Vec2& value) { loseReplayPos_ = value; }
    virtual const engine::Vec2& getHubScorePos() const { return hubScorePos_; }
    virtual void setHubScorePos(const engine::Vec2& value) { hubScorePos_ = value; }
    virtual const engine::Vec2& getHubStarPos() const { return hubStarPos_; }
    virtual void setHubStarPos(const engine::Vec2& value) { hubStarPos_ = value; }
    virtual const engine::Vec2& getHubScoreBgPos() const { return hubScoreBgPos_; }
    virtual void setHubScoreBgPos(const engine::Vec2& value) { hubScoreBgPos_ = value; }
    virtual const engine::Vec2& getHubStarBgPos() const { return hubStarBgPos_; }
    virtual void setHubStarBgPos(const engine::Vec2& value) { hubStarBgPos_ = value; }

    // The nine common font sizes.
    virtual void initFont();
    // initFont, then the line width, page slide and hint hand speed every profile starts from.
    virtual void initCommon();
    // Profile initialisers: each writes its profile's values over the common ones. Those that set
    // the board centre read the visible area, so they run after the design resolution is set.
    virtual void initIphonesd();
    virtual void initIphone4();
    virtual void initIphone5();
    virtual void initIphone6();
    virtual void initIphone6plus();
    virtual void initIpadsd();
    virtual void initIpadhd();
    virtual void initTabPro84();
    virtual void initIpadsd_hd();

    // Back to the state of first use (tests that choose several profiles in one process).
    void resetForTests();

protected:
    GameParams() = default;
    virtual ~GameParams() = default;

private:
    // Only resetForTests copies.
    GameParams& operator=(const GameParams&) = default;
    void setPositions(const Positions& p);

    engine::Size designSize_{};
    FontSizes fontSizes_{};
    float lineWidth_ = 0;
    float pageMoveDuration_ = 0;
    float hintHandSpeed_ = 0;
    engine::Size boardAreaSize_{};
    float boardCenterY_ = 0;
    float hubDotsX_ = 0;
    engine::Vec2 lobbyLeaderboardPos_{};
    engine::Vec2 lobbySettingPos_{};
    engine::Vec2 lobbyRatePos_{};
    engine::Vec2 settingClosePos_{};
    engine::Vec2 settingHeaderPos_{};
    engine::Vec2 settingMusicPos_{};
    engine::Vec2 settingSoundPos_{};
    engine::Vec2 settingHelpPos_{};
    engine::Vec2 levelNumberPos_{};
    std::array<engine::Vec2, 3> levelStarPos_{};
    std::array<engine::Vec2, 9> mapPointPos_{};
    engine::Vec2 pauseBestTitlePos_{};
    engine::Vec2 pauseBestValuePos_{};
    engine::Vec2 pauseHeaderPos_{};
    engine::Vec2 pauseResumePos_{};
    engine::Vec2 pauseReplayPos_{};
    engine::Vec2 wonScoreTitlePos_{};
    engine::Vec2 wonScoreValuePos_{};
    engine::Vec2 wonTimeTitlePos_{};
    engine::Vec2 wonTimeValuePos_{};
    engine::Vec2 wonHeaderPos_{};
    engine::Vec2 wonLightPos_{};
    engine::Vec2 wonMenuPos_{};
    engine::Vec2 wonReplayPos_{};
    engine::Vec2 wonNextPos_{};
    std::array<engine::Vec2, 3> wonStarPos_{};
    engine::Vec2 gameLevelLabelPos_{};
    engine::Vec2 gameScoreLabelPos_{};
    engine::Vec2 gameMenuPos_{};
    engine::Vec2 gamePausePos_{};
    engine::Vec2 gameProgressPos_{};
    engine::Vec2 loseBestTitlePos_{};
    engine::Vec2 loseBestValuePos_{};
    engine::Vec2 loseHeaderPos_{};
    engine::Vec2 loseMenuPos_{};
    engine::Vec2 loseReplayPos_{};
    engine::Vec2 hubScorePos_{};
    engine::Vec2 hubStarPos_{};
    engine::Vec2 hubScoreBgPos_{};
    engine::Vec2 hubStarBgPos_{};
};
