#include "core/AppDelegate.h"

#include "core/CommonController.h"
#include "engine/render/View.h"
#include "engine/scene/Director.h"
#include "engine/system/Log.h"
#include "engine/system/UserDefault.h"
#include "screens/GameProfile.h"
#include "screens/LoadingLayer.h"
#include "storage/GameConfig.h"

using engine::Director;
using engine::View;

AppDelegate::~AppDelegate() {
    Director* d = Director::getInstance();
    if (d->getApplicationListener() == this)
        d->setApplicationListener(nullptr);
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
