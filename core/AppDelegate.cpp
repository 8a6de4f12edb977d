#include "core/AppDelegate.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/CommonController.h"
#include "engine/render/TextureCache.h"
#include "engine/render/View.h"
#include "engine/scene/Director.h"
#include "engine/system/Log.h"
#include "engine/system/UserDefault.h"
#include "screens/Defines.h"
#include "screens/GameProfile.h"
#include "screens/LoadingLayer.h"
#include "storage/GameConfig.h"
#include "widgets/CommonLayer.h"

using engine::Director;
using engine::View;

AppDelegate::~AppDelegate() {
    Director* d = Director::getInstance();
    if (d->getApplicationListener() == this)
        d->setApplicationListener(nullptr);
}

void AppDelegate::prepare(const engine::Size& framePixels) {
    GameProfile::setUp(framePixels);
    const Id& id = Defines::id;
    // The won popup that start-up builds once (its light is the largest picture): its pictures stay
    // cached, so the popup opens at the end of a level without reading them again.
    const std::vector<std::string> wonPopup = {
        id.wonLight,          id.wonRandomStar,     id.commonPopup,   id.wonHeader,     id.wonStar1,
        id.wonStar2,          id.wonStar3,          id.wonStarEmpty1, id.wonStarEmpty2, id.wonStarEmpty3,
        id.wonMenuNormal,     id.wonMenuActive,     id.wonNextNormal, id.wonNextActive, id.wonNextDisable,
        id.pauseReplayNormal, id.pauseReplayActive,
    };
    // Then the lobby, the level map with its hub, and the game screen.
    std::vector<std::string> first = wonPopup;
    for (const std::string* p :
         {&id.lobbyBackground, &id.logo, &id.mapSquare, &id.mapSquareLock, &id.mapStar, &id.mapStarEmpty,
          &id.mapHubDot, &id.mapHubDotDisable, &id.mapHubScoreBg, &id.mapHubStarBg,
          &id.lobbyLeaderboardNormal, &id.lobbyLeaderboardActive, &id.lobbySettingNormal,
          &id.lobbySettingActive, &id.lobbyRateNormal, &id.lobbyRateActive, &id.lobbyPlaynowNormal,
          &id.lobbyPlaynowActive,
          // and the game screen's own pictures, for the first level started
          &id.mainTopBg, &id.mainProgressBg, &id.mainProgressFront, &id.main2StarNormal, &id.main3StarNormal,
          &id.main2StarDisable, &id.main3StarDisable, &id.mainMenuNormal, &id.mainMenuActive,
          &id.mainPauseNormal, &id.mainPauseActive, &id.mainPauseDisable, &id.blockNormal, &id.blockHighlight,
          &id.blockHint, &id.hintHand, &id.mainChar})
        first.push_back(*p);
    engine::TextureCache* cache = engine::TextureCache::getInstance();
    cache->keep(wonPopup);
    // The won popup's sparkles are stretched (or shrunk) to the visible width whatever their own
    // size, so they are decoded at that width: the picture is kept for the whole run.
    const float shownWidth = Director::getInstance()->getFrameSize().width;
    cache->prefetch({id.wonRandomStar}, [shownWidth](const engine::Size& pixels) {
        return pixels.width > 0 ? engine::Size(shownWidth, pixels.height * shownWidth / pixels.width)
                                : pixels;
    });
    first.erase(std::find(first.begin(), first.end(), id.wonRandomStar));
    // The lobby's and the map's background, a tall photograph and the largest picture of all, is
    // decoded at the size it is shown and kept: coming back to the map from a level decodes nothing
    // (a page would stall for the whole decode).
    cache->keep({id.lobbyBackground});
    cache->prefetch({id.lobbyBackground}, CommonLayer::backgroundShownSize());
    first.erase(std::find(first.begin(), first.end(), id.lobbyBackground));
    cache->prefetch(first);
}

bool AppDelegate::applicationDidFinishLaunching() {
    Director* d = Director::getInstance();
    View::setContextAttributes(8, 8, 8, 8, 24, 8);
    if (!d->getView()) {
        std::unique_ptr<View> view = View::createWindow(kViewTitle, d->getFrameSize());
        if (!view) {
            MLOG_ERROR("no view to show the game in");
            return false;
        }
        d->setView(std::move(view));
    }
    d->setApplicationListener(this);

    // The configuration's request goes out now, so its answer can come while the rest starts.
    GameConfig* config = GameConfig::getInstance();
    configListener_ = config->addListener(CommonController::getInstance());

    GameProfile::setUp(d->getFrameSize());
    d->setAnimationInterval(1.0 / 60);
    d->runWithScene(LoadingLayer::createScene());
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    CommonController::getInstance()->onEnterBackground();
    // A host may end a program in the background without warning: write pending settings now.
    engine::UserDefault::getInstance()->flush();
}

void AppDelegate::applicationWillEnterForeground() {
    CommonController::getInstance()->onEnterForeground();
}
