#include "core/AppDelegate.h"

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
    engine::TextureCache* cache = engine::TextureCache::getInstance();
    // What the first screens show and nothing else (the workers share the cores with the window
    // and the graphics context being made): first the lobby's and the map's background, a tall
    // photograph and the largest picture of all, decoded at the size it is shown and kept, so
    // coming back to the map from a level decodes nothing (a page would stall for the whole decode).
    cache->keep({id.lobbyBackground});
    cache->prefetchRows({id.lobbyBackground}, CommonLayer::backgroundShownSize(),
                        CommonLayer::backgroundSeenRows());
    // The loading screen's logo at the pixels it is shown at.
    const float logoWidth = LoadingLayer::logoPixelsWide(framePixels);
    cache->prefetch({id.logo}, [logoWidth](const engine::Size& pixels) {
        return engine::Size(logoWidth, pixels.width > 0 ? pixels.height * logoWidth / pixels.width : 0);
    });
    // The map with its hub and the lobby, drawn at their own size: at the pixels they are shown.
    cache->prefetch({id.mapSquare, id.mapSquareLock, id.mapStar, id.mapStarEmpty, id.mapHubDot,
                     id.mapHubDotDisable, id.mapHubScoreBg, id.mapHubStarBg, id.lobbyLeaderboardNormal,
                     id.lobbyLeaderboardActive, id.lobbySettingNormal, id.lobbySettingActive,
                     id.lobbyRateNormal, id.lobbyRateActive, id.lobbyPlaynowNormal, id.lobbyPlaynowActive},
                    CommonLayer::ownSizeShown());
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
