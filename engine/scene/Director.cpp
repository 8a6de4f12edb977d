#include "engine/scene/Director.h"

#include <algorithm>

#include "engine/actions/ActionManager.h"
#include "engine/input/EventDispatcher.h"
#include "engine/render/TextureCache.h"
#include "engine/render/View.h"
#include "engine/scene/Scheduler.h"
#include "engine/system/MainThreadQueue.h"

namespace engine {

Director* Director::getInstance() {
    static Director* instance = new Director;  // lives until the process ends
    return instance;
}

Director::Director()
    : scheduler_(std::make_unique<Scheduler>()),
      actionManager_(std::make_unique<ActionManager>()),
      eventDispatcher_(std::make_unique<EventDispatcher>()) {}

Director::~Director() = default;

void Director::replaceScene(const RefPtr<Scene>& scene) {
    if (!scene)
        return;
    next_ = scene;
    if (!running_)
        swapScene();
}

void Director::swapScene() {
    if (!next_)
        return;
    RefPtr<Scene> old = running_;
    RefPtr<Scene> incoming = next_;
    next_ = nullptr;
    if (old) {
        old->onExit();
        old->cleanup();
    }
    running_ = incoming;
    running_->onEnter();
    // Pictures only the old scene used go with it.
    if (old) {
        old = nullptr;
        TextureCache::getInstance()->removeUnusedTextures();
    }
}

void Director::setFrameSize(const Size& pixels) {
    frameSize_ = pixels;
}

void Director::setDesignResolutionSize(float width, float height) {
    designSize_ = Size(width, height);
}

void Director::setContentScaleFactor(float factor) {
    if (factor > 0)
        contentScaleFactor_ = factor;
}

float Director::getFrameScale() const {
    return designSize_.width > 0 ? frameSize_.width / designSize_.width : 1.f;
}

Size Director::getVisibleSize() const {
    float s = getFrameScale();
    return Size(designSize_.width, s > 0 ? frameSize_.height / s : designSize_.height);
}

Vec2 Director::getVisibleOrigin() const {
    return Vec2::ZERO;
}

void Director::setAnimationInterval(double seconds) {
    if (seconds > 0)
        animationInterval_ = seconds;
}

void Director::tick(float dt) {
    if (dt < 0)
        dt = 0;
    swapScene();
    // HTTP answers, game-service and host callbacks that came since the last frame, before the
    // updates that look for them: a screen waiting on one sees it in the frame it came for.
    MainThreadQueue::getInstance()->drain();
    scheduler_->update(dt);
    actionManager_->update(dt);
    if (view_)
        view_->dispatchInput();
    // A scene replaced during this step is the one this frame draws: the old one drawn once more
    // would be a frame shown for nothing (a loading screen whose wait was already over).
    swapScene();
    totalTime_ += dt;
    ++totalFrames_;
}

double Director::secondsAtRest() const {
    if (next_ || MainThreadQueue::getInstance()->size() > 0)
        return 0;
    return std::min(scheduler_->secondsUntilDue(), actionManager_->secondsAtRest());
}

void Director::drawScene() {
    if (view_)
        view_->render(running_.get());
}

void Director::mainLoop(float dt) {
    if (view_)
        view_->pollEvents();
    if (!animating_)
        return;
    tick(dt);
    drawScene();
}

void Director::setView(std::unique_ptr<View> view) {
    view_ = std::move(view);
    if (view_)
        setFrameSize(view_->getFrameSize());
}

void Director::shutdown() {
    next_ = nullptr;
    if (running_) {
        RefPtr<Scene> old = running_;
        running_ = nullptr;
        old->onExit();
        old->cleanup();
    }
    // Fixed-priority listeners and callbacks of loose objects would outlive what they capture.
    eventDispatcher_->removeAllEventListeners();
    scheduler_->unscheduleAll();
    actionManager_->removeAllActions();
    view_.reset();
}

}  // namespace engine
