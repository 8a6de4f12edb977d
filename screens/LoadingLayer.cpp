#include "screens/LoadingLayer.h"

#include <algorithm>
#include <string>

#include "core/CommonController.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "screens/Defines.h"
#include "storage/GameConfig.h"

using namespace engine;

namespace {
constexpr Color4B kSkyBlue{166, 222, 243, 255};
}

RefPtr<Scene> LoadingLayer::createScene() {
    RefPtr<Scene> scene = Scene::create();
    if (RefPtr<LoadingLayer> layer = create())
        scene->addChild(layer);
    return scene;
}

RefPtr<LoadingLayer> LoadingLayer::create() {
    RefPtr<LoadingLayer> layer(new LoadingLayer);
    if (!layer->init())
        return nullptr;
    return layer;
}

bool LoadingLayer::init() {
    Director* d = Director::getInstance();
    Size win = d->getWinSize();
    if (!initWithColor(kSkyBlue, win.width, win.height))
        return false;
    logo_ = Sprite::create(Defines::id.logo);
    logo_->setPosition(win.width / 2, win.height / 2);
    float logoPixels = logo_->getContentSize().width * d->getContentScaleFactor();
    if (logoPixels > 0)
        logo_->setScale(logoPixelsWide(d->getWinSizeInPixels()) / logoPixels);
    addChild(logo_);
    scheduleUpdate();
    return true;
}

float LoadingLayer::logoPixelsWide(const Size& framePixels) {
    return std::min(framePixels.width, framePixels.height) / 1.8f;
}

void LoadingLayer::update(float dt) {
    if (handedOver_ || !GameConfig::getInstance()->getIsGotServerConfig())
        return;
    // Where no worker decodes ahead (a page, whose browser decodes it meanwhile), the next screen's
    // first frame would decode the picture itself: waiting here keeps this screen drawing instead.
    // With workers, that frame waits for the worker, as briefly, and a run of a given number of
    // frames (headless) ends on the same screen however fast the machine decodes.
    TextureCache* cache = TextureCache::getInstance();
    const std::string& background = Defines::id.lobbyBackground;  // the lobby's and the map's
    if (!cache->hasPrefetchWorkers() && cache->isPrefetched(background) &&
        !cache->isPrefetchReady(background) && waitedForBackground_ < kBackgroundWait) {
        waitedForBackground_ += dt;
        return;
    }
    // Once only: the screen flow replaces this scene at the end of this frame's step.
    handedOver_ = true;
    unscheduleUpdate();
    CommonController::getInstance()->onGameStart();
}
