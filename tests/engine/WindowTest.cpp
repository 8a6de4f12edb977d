#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestImages.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListenerKeyboard.h"
#include "engine/input/EventListenerTouchOneByOne.h"
#include "engine/input/Touch.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/render/View.h"
#include "engine/scene/ApplicationListener.h"
#include "engine/scene/Director.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {

struct Host : ApplicationListener {
    std::vector<std::string> calls;
    void applicationDidEnterBackground() override { calls.push_back("background"); }
    void applicationWillEnterForeground() override { calls.push_back("foreground"); }
};

// The window backend turns SDL's events into what the game sees: mouse and fingers become
// touches in design units, Escape the back key, focus changes calls to the host.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        enginetest::usePhoneFrame();
        Director* d = Director::getInstance();
        auto view = View::createWindow("test", Size(750, 1334), 0.5f);  // shown at 375 x 667
        ASSERT_TRUE(view);
        d->setView(std::move(view));
        d->setApplicationListener(&host);
        scene = Scene::create();
        d->runWithScene(scene);
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    void TearDown() override {
        Director::getInstance()->setApplicationListener(nullptr);
        Director::getInstance()->shutdown();
    }
    static void push(SDL_Event e) { SDL_PushEvent(&e); }
    static void window(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        push(e);
    }
    static void mouse(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
        }
        push(e);
    }
    Host host;
    RefPtr<Scene> scene;
};

TEST_F(WindowTest, FocusLossAndMinimiseReachTheHostOnce) {
    Director* d = Director::getInstance();
    window(SDL_WINDOWEVENT_FOCUS_LOST);
    window(SDL_WINDOWEVENT_MINIMIZED);  // already in the background
    d->getView()->pollEvents();
    EXPECT_EQ(host.calls, std::vector<std::string>{"background"});
    window(SDL_WINDOWEVENT_RESTORED);
    window(SDL_WINDOWEVENT_FOCUS_GAINED);
    d->getView()->pollEvents();
    EXPECT_EQ(host.calls, (std::vector<std::string>{"background", "foreground"}));

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    push(quit);
    d->getView()->pollEvents();
    EXPECT_TRUE(d->isEnding());
}

TEST_F(WindowTest, MouseBecomesTouchesInDesignUnitsAndEscapeIsBack) {
    std::vector<std::string> log;
    auto touches = EventListenerTouchOneByOne::create();
    touches->onTouchBegan = [&](Touch* t, Event*) {
        log.push_back("began " + std::to_string(int(t->getLocation().x)) + "," +
                      std::to_string(int(t->getLocation().y)));
        return true;
    };
    touches->onTouchMoved = [&](Touch*, Event*) { log.push_back("moved"); };
    touches->onTouchEnded = [&](Touch* t, Event*) {
        log.push_back("ended " + std::to_string(int(t->getLocation().x)) + "," +
                      std::to_string(int(t->getLocation().y)));
    };
    auto keys = EventListenerKeyboard::create();
    keys->onKeyPressed = [&](KeyCode k, Event*) { log.push_back("key " + std::to_string(int(k))); };
    EventDispatcher* input = Director::getInstance()->getEventDispatcher();
    input->addEventListenerWithFixedPriority(touches, 1);
    input->addEventListenerWithFixedPriority(keys, 1);

    // Window pixel (100, 67) of the half-size window is frame pixel (200, 134): design (100, 600).
    mouse(SDL_MOUSEMOTION, 10, 10);  // no button down: not a touch
    mouse(SDL_MOUSEBUTTONDOWN, 100, 67);
    mouse(SDL_MOUSEMOTION, 150, 67);
    mouse(SDL_MOUSEBUTTONUP, 150, 167);
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_ESCAPE;
    push(key);
    Director* d = Director::getInstance();
    d->getView()->pollEvents();
    EXPECT_TRUE(log.empty());  // input waits for the tick
    d->tick(0);
    EXPECT_EQ(log, (std::vector<std::string>{"began 100,600", "moved", "ended 150,500", "key 6"}));

    // A finger on a touch screen: positions are fractions of the window.
    log.clear();
    SDL_Event finger{};
    finger.type = SDL_FINGERDOWN;
    finger.tfinger.fingerId = 3;
    finger.tfinger.x = 0.5f;
    finger.tfinger.y = 0.25f;
    push(finger);
    finger.type = SDL_FINGERUP;
    finger.tfinger.x = 0.1f;
    push(finger);
    d->getView()->pollEvents();
    d->tick(0);
    EXPECT_EQ(log, (std::vector<std::string>{"began 187,500", "ended 37,500"}));
    EXPECT_EQ(input->getActiveTouchCount(), 0u);
}

TEST_F(WindowTest, FocusLostMidPressCancelsTheTouchesStillDown) {
    // Through the window's own event path: a mouse press on a menu button and a finger elsewhere,
    // then the window loses focus before either lifts.
    auto* cache = TextureCache::getInstance();
    cache->addImageFromMemory("normal.png", enginetest::makePng(80, 40, 0xff0000ff));
    cache->addImageFromMemory("pressed.png", enginetest::makePng(80, 40, 0x00ff00ff));
    int activations = 0;
    auto button = MenuItemImage::create("normal.png", "pressed.png", [&](Ref*) { ++activations; });
    button->setPosition(Vec2(100, 600));  // window pixel (100, 67)
    auto menu = Menu::create();
    menu->setPosition(Vec2::ZERO);
    menu->addChild(button);
    scene->addChild(menu);
    std::vector<std::string> log;
    auto watcher = EventListenerTouchOneByOne::create();
    watcher->onTouchBegan = [&](Touch* t, Event*) {
        log.push_back("began " + std::to_string(t->getId()));
        return true;
    };
    watcher->onTouchEnded = [&](Touch* t, Event*) { log.push_back("ended " + std::to_string(t->getId())); };
    watcher->onTouchCancelled = [&](Touch* t, Event*) {
        log.push_back("cancelled " + std::to_string(t->getId()));
        EXPECT_TRUE(host.calls.empty());  // before the host hears of the background
    };
    EventDispatcher* input = Director::getInstance()->getEventDispatcher();
    input->addEventListenerWithFixedPriority(watcher, 1);
    Director* d = Director::getInstance();

    mouse(SDL_MOUSEBUTTONDOWN, 100, 67);
    SDL_Event finger{};
    finger.type = SDL_FINGERDOWN;
    finger.tfinger.fingerId = 7;
    finger.tfinger.x = 0.9f;
    finger.tfinger.y = 0.9f;
    push(finger);
    d->getView()->pollEvents();
    d->tick(0);
    EXPECT_TRUE(button->isSelected());
    EXPECT_EQ(input->getActiveTouchCount(), 2u);

    window(SDL_WINDOWEVENT_FOCUS_LOST);
    d->getView()->pollEvents();  // no tick: a host may stop the frame loop in the background
    EXPECT_EQ(host.calls, std::vector<std::string>{"background"});
    EXPECT_FALSE(button->isSelected());
    EXPECT_EQ(input->getActiveTouchCount(), 0u);
    EXPECT_EQ(log, (std::vector<std::string>{"began 8", "cancelled 8"}));

    // Back in focus, the button and finger that lift later end nothing.
    window(SDL_WINDOWEVENT_FOCUS_GAINED);
    mouse(SDL_MOUSEMOTION, 101, 67);
    mouse(SDL_MOUSEBUTTONUP, 100, 67);
    finger.type = SDL_FINGERUP;
    push(finger);
    d->getView()->pollEvents();
    d->tick(0);
    EXPECT_EQ(activations, 0);
    EXPECT_EQ(log.size(), 2u);

    // A press and the focus loss in one batch of events: the touch begins and is cancelled.
    mouse(SDL_MOUSEBUTTONDOWN, 100, 67);
    window(SDL_WINDOWEVENT_MINIMIZED);
    mouse(SDL_MOUSEBUTTONUP, 100, 67);
    d->getView()->pollEvents();
    d->tick(0);
    EXPECT_EQ(activations, 0);
    EXPECT_FALSE(button->isSelected());
    EXPECT_EQ(input->getActiveTouchCount(), 0u);

    // And a plain click still works.
    window(SDL_WINDOWEVENT_RESTORED);
    mouse(SDL_MOUSEBUTTONDOWN, 100, 67);
    mouse(SDL_MOUSEBUTTONUP, 100, 67);
    d->getView()->pollEvents();
    d->tick(0);
    EXPECT_EQ(activations, 1);
}

// Whether the window keeps its pixels between presents is told by the first frames, drawn whole
// and shown (no frame is presented for that alone); once told, the corner pixel that carried the
// checks holds the frame's own colour again, for a next frame that draws only what changed.
TEST_F(WindowTest, TheFirstFramesShownTellWhetherTheWindowKeepsItsPixels) {
    View* view = Director::getInstance()->getView();
    Renderer& r = view->getRenderer();
    if (view->getRendererName().rfind("opengl", 0) != 0)
        GTEST_SKIP() << "the " << view->getRendererName() << " renderer draws every frame whole";
    for (int frame = 0; frame < 3; ++frame) {
        EXPECT_FALSE(r.isPartialRedraw()) << "frame " << frame;
        view->setClearColor(Color4B(std::uint8_t(40 + frame), 80, 120, 255));
        view->render(scene);
        EXPECT_EQ(r.lastRedraw(), Renderer::Redraw::Full);
    }
    if (!r.isPartialRedraw())
        GTEST_SKIP() << "the " << View::getVideoDriverName() << " window does not keep its frame";
    const SDL_Rect corner{0, 0, 1, 1};
    std::uint8_t px[4] = {};
    ASSERT_EQ(SDL_RenderReadPixels(r.sdl(), &corner, SDL_PIXELFORMAT_RGBA32, px, 4), 0);
    EXPECT_EQ(int(px[0]), 42);
    EXPECT_EQ(int(px[1]), 80);
    EXPECT_EQ(int(px[2]), 120);
}

}  // namespace
