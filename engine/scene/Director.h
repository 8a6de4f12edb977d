#pragma once

#include <memory>
#include <string>

#include "engine/scene/Scene.h"
#include "engine/system/RefPtr.h"
#include "engine/system/Size.h"
#include "engine/system/Vec2.h"

namespace engine {

class ActionManager;
class ApplicationListener;
class EventDispatcher;
class Scheduler;
class View;

// Runs the scene: running scene and its replacement (no stack), design resolution with the
// fixed-width policy, content scale factor, and the frame step. Game code never reads the wall
// clock: the real loop calls tick() with measured time, tests with fixed steps.
class Director {
public:
    static Director* getInstance();

    // --- scenes ---------------------------------------------------------------------------
    // Enters scene at once when nothing runs; otherwise as replaceScene.
    void runWithScene(const RefPtr<Scene>& scene) { replaceScene(scene); }
    // The replacement takes over at the end of the tick it was asked in, or at the start of the
    // next one when asked between ticks (never in the middle of a callback of the old scene);
    // with nothing running it enters at once.
    void replaceScene(const RefPtr<Scene>& scene);
    Scene* getRunningScene() const { return running_.get(); }
    Scene* getNextScene() const { return next_.get(); }

    // --- resolution -----------------------------------------------------------------------
    // The device frame in pixels (the view sets it; tests may set it directly).
    void setFrameSize(const Size& pixels);
    const Size& getFrameSize() const { return frameSize_; }
    // Fixed width: the whole design width spans the frame; the visible height follows the
    // frame's aspect ratio.
    void setDesignResolutionSize(float width, float height);
    const Size& getDesignResolutionSize() const { return designSize_; }
    // A texture of P pixels is P / factor design units wide.
    void setContentScaleFactor(float factor);
    float getContentScaleFactor() const { return contentScaleFactor_; }
    // Design width × visible height.
    Size getWinSize() const { return getVisibleSize(); }
    Size getWinSizeInPixels() const { return getWinSize() * contentScaleFactor_; }
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    // Frame pixels per design unit.
    float getFrameScale() const;

    // --- frame loop -----------------------------------------------------------------------
    void setAnimationInterval(double seconds);
    double getAnimationInterval() const { return animationInterval_; }
    // A stopped loop keeps handling window events but neither ticks nor draws.
    void stopAnimation() { animating_ = false; }
    void startAnimation() { animating_ = true; }
    bool isAnimating() const { return animating_; }
    // How long from now the next ticks would change nothing: no action moves, no callback is due,
    // no task of another thread and no new scene waits (0 when something may change at once).
    double secondsAtRest() const;

    // One step: scene replacement, HTTP answers, scheduler, actions, input, scene replacement.
    void tick(float dt);
    // Draws the running scene into the view (when there is one).
    void drawScene();
    // tick + draw, as the real loop does it once per frame.
    void mainLoop(float dt);
    // Asks the loop to end (end() of the host loop, window closed).
    void end() { ending_ = true; }
    bool isEnding() const { return ending_; }
    double getTotalTime() const { return totalTime_; }
    unsigned getTotalFrames() const { return totalFrames_; }

    Scheduler* getScheduler() const { return scheduler_.get(); }
    ActionManager* getActionManager() const { return actionManager_.get(); }
    EventDispatcher* getEventDispatcher() const { return eventDispatcher_.get(); }

    // The output (window or offscreen); the director owns it. Setting one sets the frame size.
    void setView(std::unique_ptr<View> view);
    View* getView() const { return view_.get(); }

    // Non-owning.
    void setApplicationListener(ApplicationListener* listener) { appListener_ = listener; }
    ApplicationListener* getApplicationListener() const { return appListener_; }

    // Ends the running scene, drops every listener, callback and action and the view (before
    // process exit, and for tests).
    void shutdown();

private:
    Director();
    ~Director();
    void swapScene();

    RefPtr<Scene> running_;
    RefPtr<Scene> next_;
    Size frameSize_{750, 1334};
    Size designSize_{375, 667};
    float contentScaleFactor_ = 1;
    double animationInterval_ = 1.0 / 60;
    bool animating_ = true;
    bool ending_ = false;
    double totalTime_ = 0;
    unsigned totalFrames_ = 0;
    std::unique_ptr<Scheduler> scheduler_;
    std::unique_ptr<ActionManager> actionManager_;
    std::unique_ptr<EventDispatcher> eventDispatcher_;
    std::unique_ptr<View> view_;
    ApplicationListener* appListener_ = nullptr;
};

}  // namespace engine
