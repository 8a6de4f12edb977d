#pragma once

#include <set>
#include <string>
#include <vector>

#include "engine/system/Subscription.h"
#include "storage/GameConfig.h"
#include "storage/MapDataTransferDelegate.h"

class MapPoint;

// The screen flow: starts the services once loading is done, picks the first screen and turns the
// player's choices (a level, replay, next level, back to the map) into screen changes and games.
// It also receives the remote configuration's verdict and the selected level's file.
class CommonController final : public GameConfig::Listener, public MapDataTransferDelegate::Listener {
public:
    static CommonController* getInstance();

    CommonController(const CommonController&) = delete;
    CommonController& operator=(const CommonController&) = delete;

    void onGameStart();
    void showLobby();
    void showMap();
    void onPlaySelected();
    void onMapPointSelected(MapPoint* point);
    void onReplaySelected();
    void onNextSelected();
    void onMenuSelected();

    // A level's button is pressed on the map: its background is decoded ahead, so that the start
    // when the finger lifts does not decode it in a frame.
    void onMapPointPressed(MapPoint* point);
    // The lobby's play button, or the won popup's next button, pressed (not yet tapped).
    void onPlayPressed();
    void onNextPressed();
    // Decodes the background of level n ahead (read from its level file), shrunk to the size it is
    // shown at, or has it read back into memory where it waits in the disk cache; nothing when the
    // level cannot be read or its picture is in memory already.
    void prefetchLevelBackground(int n);

    void onConfigLoaded(bool changed) override;
    void onMapPointLoaded(const std::string& path) override;

    // The application hooks: the app calls these when it goes to the background and comes back.
    void onEnterBackground();
    void onEnterForeground();

private:
    CommonController() = default;
    ~CommonController() override = default;

    // Reads the selected level and starts it. A level the reader refuses leaves the player where
    // they were, with previous (the level selected before) selected again.
    void startSelectedLevel(MapPoint* previous);

    // Registers for the selected level's file with the level file source of the moment.
    void listenToLevelFiles();
    // Once the first screen has been drawn (so nothing competes with it on the cores that draw it):
    // opens a sound device the host held back and starts reading the game screen's pictures (the
    // tiles, the top bar, a level's background asked for meanwhile).
    void startBehindTheFirstScreen();

    // Decodes ahead the background of the level in the file at path; nothing when it cannot be read.
    void prefetchBackgroundOf(const std::string& path);
    // Asks for a background ahead (shrunk to the size it is shown at) and remembers it.
    void prefetchBackground(const std::string& picture);
    // Lets go of the backgrounds asked for ahead that the level being started does not show.
    void dropBackgroundsAheadBut(const std::string& picture);

    engine::Subscription levelFiles_;
    std::set<std::string> backgroundsAhead_;
    bool firstScreenDrawn_ = false;
    std::vector<std::string> levelsAfterFirstFrame_;  // whose background was asked for before
    // A start is waiting for the selected level's file; levelRead_ says whether it was read.
    bool starting_ = false;
    bool levelRead_ = false;
};
