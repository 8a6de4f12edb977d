#include "core/CommonController.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "BuildSettings.h"
#include "core/AppDelegate.h"
#include "core/GameManager.h"
#include "core/MatrixController.h"
#include "engine/audio/AudioEngine.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scheduler.h"
#include "engine/system/FileUtils.h"
#include "engine/system/Log.h"
#include "play/MainGameLayer.h"
#include "play/MatrixMenuItem.h"
#include "screens/Defines.h"
#include "screens/LobbyLayer.h"
#include "screens/MapLayer.h"
#include "screens/WonPopup.h"
#include "services/GoogleAnalyticsHelper.h"
#include "services/PlayServicesUtil.h"
#include "services/SoundManager.h"
#include "services/User.h"
#include "storage/ImageDecypt.h"
#include "storage/LevelFile.h"
#include "storage/MapLoader.h"
#include "storage/MapManager.h"
#include "storage/MapPoint.h"
#include "widgets/CommonLayer.h"

CommonController* CommonController::getInstance() {
    static CommonController* instance = new CommonController();
    return instance;
}

void CommonController::onGameStart() {
    auto* analytics = com::noxa::plugin::GoogleAnalyticsHelper::getInstance();
    analytics->setAppName(AppDelegate::kGameName);
    analytics->setAppVersion("1.0");
    analytics->setTrackingId(build::kTrackingId);
    analytics->init();

    SoundManager::getInstance();
    User::getInstance();
    listenToLevelFiles();

    if (User::getInstance()->isFirstLogin())
        showLobby();
    else
        showMap();
    startBehindTheFirstScreen();

    com::noxa::plugin::PlayServicesUtil::sigin();
}

void CommonController::showLobby() {
    engine::Director::getInstance()->replaceScene(LobbyLayer::createScene());
}

void CommonController::showMap() {
    engine::Director::getInstance()->replaceScene(MapLayer::createScene());
}

void CommonController::onPlaySelected() {
    User* user = User::getInstance();
    if (user->isFirstLogin()) {
        onMapPointSelected(MapManager::getInstance()->top());
        user->setFirstLogin(false);
    } else {
        showMap();
    }
}

void CommonController::onMapPointSelected(MapPoint* point) {
    MapManager* maps = MapManager::getInstance();
    MapPoint* previous = maps->getSelected();
    maps->setSelected(point);
    startSelectedLevel(previous);
}

void CommonController::onReplaySelected() {
    startSelectedLevel(MapManager::getInstance()->getSelected());
}

void CommonController::onNextSelected() {
    MapManager* maps = MapManager::getInstance();
    MapPoint* previous = maps->getSelected();
    maps->nextPoint();
    startSelectedLevel(previous);
}

void CommonController::onMenuSelected() {
    showMap();
}

void CommonController::onConfigLoaded(bool changed) {
    MapLoader* loader = MapLoader::getInstance();
    listenToLevelFiles();
    if (!changed) {
        loader->load();
        return;
    }
    // A level started before the download ends plays the copy there is now: its background is
    // read ahead as a loaded level's is, not decoded whole in the frame that builds the level.
    if (MapPoint* selected = MapManager::getInstance()->getSelected())
        prefetchLevelBackground(selected->getIndex());
    loader->download();
}

void CommonController::onMapPointLoaded(const std::string& path) {
    if (starting_) {
        starting_ = false;
        levelRead_ = GameManager::getInstance()->readJsonFile(path);
        return;
    }
    // No start waits for it (the configuration's answer, the end of a level-set download): the game
    // in play, or the one that has ended, stays as it is; the next start reads the file again. The
    // player will most likely play this level next, and its background is the largest picture.
    prefetchBackgroundOf(path);
}

void CommonController::startSelectedLevel(MapPoint* previous) {
    starting_ = true;
    levelRead_ = false;
    listenToLevelFiles();
    MapLoader::getInstance()->load();
    starting_ = false;
    if (levelRead_) {
        dropBackgroundsAheadBut(GameManager::getInstance()->getBackgroundFile());
        // The map's background, the largest picture, waits on disk while the level runs.
        engine::TextureCache::getInstance()->parkOnDisk(Defines::id.lobbyBackground,
                                                        CommonLayer::backgroundShownSize(),
                                                        CommonLayer::backgroundSeenRows());
        MatrixController::getInstance()->newGame();
        return;
    }
    // The player stays where they were: the level before is selected again and a level button
    // that marked the start can be pressed again.
    MapManager* maps = MapManager::getInstance();
    MapPoint* selected = maps->getSelected();
    MLOG_WARN("level %d cannot be started: its level file was refused", selected ? selected->getIndex() : 0);
    if (previous && previous != selected)
        maps->setSelected(previous);
    GameManager* game = GameManager::getInstance();
    if (game->getState() == GameState::STARTING)
        game->setState(GameState::IDLE);
}

void CommonController::onPlayPressed() {
    // On a first start the tap goes straight into the first level.
    if (User::getInstance()->isFirstLogin())
        if (MapPoint* top = MapManager::getInstance()->top())
            prefetchLevelBackground(top->getIndex());
}

void CommonController::onNextPressed() {
    if (MapPoint* selected = MapManager::getInstance()->getSelected())
        prefetchLevelBackground(selected->getIndex() + 1);
}

void CommonController::onMapPointPressed(MapPoint* point) {
    if (point)
        prefetchLevelBackground(point->getIndex());
}

void CommonController::prefetchLevelBackground(int n) {
    MapManager* maps = MapManager::getInstance();
    if (n < 1 || n > maps->getNumberOfLevels())
        return;
    prefetchBackgroundOf(MapLoader::getInstance()->getDelegate()->existingPath(n));
}

void CommonController::prefetchBackgroundOf(const std::string& path) {
    if (!firstScreenDrawn_) {
        // The configuration's answer may come before the first screen is up: that screen first.
        levelsAfterFirstFrame_.push_back(path);
        return;
    }
    engine::FileUtils* files = engine::FileUtils::getInstance();
    if (!files->isFileExist(path))
        return;
    // Only the picture's name is wanted: the level itself is read again when it starts.
    const std::optional<std::string> json = LevelFile::decodeText(files->getStringFromFile(path));
    const std::optional<LevelFile> level = json ? LevelFile::fromJson(*json) : std::nullopt;
    if (level)
        prefetchBackground(level->getBackground());
}

void CommonController::prefetchBackground(const std::string& picture) {
    engine::TextureCache* cache = engine::TextureCache::getInstance();
    if (picture.empty() || cache->hasTexture(picture))
        return;
    if (cache->isPrefetched(picture)) {
        // Waiting in the disk cache since start-up: a finger is on its button, so a worker reads it
        // back now rather than the frame that builds the level (3.5 MB, about 5 ms).
        cache->readAhead(picture);
        return;
    }
    cache->prefetchToDisk({picture}, CommonLayer::backgroundShownSize(), CommonLayer::backgroundSeenRows());
    backgroundsAhead_.insert(picture);
}

void CommonController::dropBackgroundsAheadBut(const std::string& picture) {
    engine::TextureCache* cache = engine::TextureCache::getInstance();
    for (const std::string& ahead : backgroundsAhead_)
        if (ahead != picture)
            cache->dropPrefetched(ahead);
    backgroundsAhead_.clear();
}

void CommonController::startBehindTheFirstScreen() {
    engine::Director* d = engine::Director::getInstance();
    // The screen shown takes over at the end of this step and is drawn in this frame: it is up
    // by the next step.
    const unsigned drawn = d->getTotalFrames() + 1;
    d->getScheduler()->scheduleUpdate(
        [this, d, drawn](float) {
            if (d->getTotalFrames() < drawn)
                return;
            d->getScheduler()->unscheduleUpdate(this);
            firstScreenDrawn_ = true;
            // A host that held the sound device back until now (the music asked for by the first
            // screen starts with it); the effects' preloads follow, one a frame.
            engine::AudioEngine* audio = engine::AudioEngine::getInstance();
            audio->openHeldDevice();
            d->getScheduler()->scheduleUpdate(
                [d, audio](float) {
                    if (!audio->preloadNextHeldEffect())
                        d->getScheduler()->unscheduleUpdate(audio);
                },
                audio, 0, false);
            // The tile pictures, for the first level's board, at the most pixels a board shows them at.
            std::vector<std::string> characters;
            for (int n = 0; n < 20; ++n)
                characters.push_back(MatrixMenuItem::picturePath(n));
            pelm::idea::ImageDecypt::prefetchResources(characters, MatrixMenuItem::pictureShownSize());
            const Id& id = Defines::id;
            engine::TextureCache* cache = engine::TextureCache::getInstance();
            // The first screen is up: what it did not take (another first screen's pictures) and
            // the game screen's, until a level starts, wait in the disk cache where it holds them.
            cache->moveWaitingToDisk();
            // The top bar, stretched to the width, and what it holds: at the pixels shown.
            cache->prefetchToDisk(
                {id.mainTopBg, id.mainProgressBg, id.mainProgressFront, id.main2StarNormal,
                 id.main3StarNormal, id.main2StarDisable, id.main3StarDisable, id.mainMenuNormal,
                 id.mainMenuActive, id.mainPauseNormal, id.mainPauseActive, id.mainPauseDisable},
                MainGameLayer::topBarShownSize());
            // At the files' own size: the board scales its tiles to fit each level, and the tile
            // faces are made from these at the size shown.
            cache->prefetchToDisk({id.blockNormal, id.blockHighlight, id.blockHint, id.hintHand, id.mainChar},
                                  nullptr);
            for (const std::string& path : std::exchange(levelsAfterFirstFrame_, {}))
                prefetchBackgroundOf(path);
        },
        this, 0, false);
}

void CommonController::listenToLevelFiles() {
    // The source may have been made anew (tests), so the registration is renewed each time.
    levelFiles_ = MapLoader::getInstance()->addListener(this);
}

void CommonController::onEnterBackground() {
    engine::Director::getInstance()->stopAnimation();
    SoundManager::getInstance()->pauseBackgroundMusic();
    MatrixController::getInstance()->doPause();
}

void CommonController::onEnterForeground() {
    engine::Director::getInstance()->startAnimation();
    SoundManager::getInstance()->resumeBackgroundMusic();
}
