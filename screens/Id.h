#pragma once

#include <string>
#include <vector>

// The asset name table: one relative asset path per picture (and the labels' font), looked up
// through the search paths of the chosen device profile. Screens read the field they need and never
// build a path themselves. Paths holding "%d" are format strings filled with a tile value.
class Id {
public:
    Id() { define(); }

    // Fills every field (the constructor does).
    void define();
    // Every path of the table, in field order (shared paths appear once per field).
    std::vector<std::string> all() const;

    // Board view and tile widget.
    std::string blockHint;
    std::string hintHand;
    std::string blockHighlight;
    std::string blockNormal;
    std::string mainChar;
    std::string character;  // "%d": the protected tile picture of a tile value

    // Game screen.
    std::string main2StarNormal;
    std::string main3StarNormal;
    std::string main2StarDisable;
    std::string main3StarDisable;
    std::string mainMenuNormal;
    std::string mainMenuActive;
    std::string mainPauseNormal;
    std::string mainPauseActive;
    std::string mainPauseDisable;
    std::string mainProgressBg;
    std::string mainProgressFront;
    std::string mainTopBg;

    // Background picture of the won, lose, pause and settings popups.
    std::string commonPopup;

    // Pause popup.
    std::string pauseHeader;
    std::string pausePlayNormal;
    std::string pausePlayActive;
    std::string pauseReplayNormal;
    std::string pauseReplayActive;

    // Won popup (its replay button shows the pause replay pictures).
    std::string wonHeader;
    std::string wonLight;
    std::string wonStar1;
    std::string wonStar2;
    std::string wonStar3;
    std::string wonStarEmpty1;
    std::string wonStarEmpty2;
    std::string wonStarEmpty3;
    std::string wonRandomStar;
    std::string wonMenuNormal;
    std::string wonMenuActive;
    std::string wonNextNormal;
    std::string wonNextActive;
    std::string wonNextDisable;

    // Lose popup: the won popup's menu pictures and the pause popup's replay pictures.
    std::string loseHeader;
    std::string loseMenuNormal;
    std::string loseMenuActive;
    std::string loseReplayNormal;
    std::string loseReplayActive;

    // Lobby.
    std::string lobbyBackground;
    std::string lobbyPlaynowNormal;
    std::string lobbyPlaynowActive;
    std::string lobbyLeaderboardNormal;
    std::string lobbyLeaderboardActive;
    std::string lobbySettingNormal;
    std::string lobbySettingActive;
    std::string lobbyRateNormal;
    std::string lobbyRateActive;

    // Settings popup (its help button shows the lobby's help pictures).
    std::string settingHeader;
    std::string settingCloseNormal;
    std::string settingCloseActive;
    std::string settingSoundNormal;
    std::string settingSoundActive;
    std::string settingSoundOffNormal;
    std::string settingSoundOffActive;
    std::string settingMusicNormal;
    std::string settingMusicActive;
    std::string settingMusicOffNormal;
    std::string settingMusicOffActive;
    std::string settingHelpNormal;
    std::string settingHelpActive;

    // Help popup.
    std::string helpContent;
    std::string helpCloseNormal;
    std::string helpCloseActive;
    std::string helpBackground;

    // Level map.
    std::string mapBackground;
    std::string mapSquare;
    std::string mapSquareLock;
    std::string mapStar;
    std::string mapStarEmpty;

    // Map hub.
    std::string mapHubDot;
    std::string mapHubDotDisable;
    std::string mapHubScoreBg;
    std::string mapHubStarBg;

    // Loading screen and lobby logo.
    std::string logo;

    // The font of every label.
    std::string font;
};
