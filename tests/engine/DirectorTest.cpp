/*
 * Checks how the shared Director maps a frame to design units, sizes textures and layers, counts
 * time and swaps scenes. The Director is one instance for the whole process, so each test sets its
 * own frame first, and the tests that run a scene end with shutdown(). The size tests only set
 * values and read back what is derived from them, while the last two drive frames by hand through
 * mainLoop() and tick().
 */
#include <gtest/gtest.h>

#include "TestImages.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scheduler.h"
#include "engine/scene/VisibleRect.h"
#include "engine/system/MainThreadQueue.h"

using namespace engine;

namespace {

TEST(DirectorTest, FixedWidthShowsTheWholeDesignWidthAndFollowsTheFrameAspect) {
    struct Case {
        Size frame, design, visible;
    };
    // The visible width stays the design width and the height follows the frame: 1280 * 375 / 720
    // gives 666.6667, and 2400 * 414 / 1080 gives 920, more than the design's 736.
    const Case cases[] = {
        {{750, 1334}, {375, 667}, {375, 667}},        // exact
        {{720, 1280}, {375, 667}, {375, 666.6667f}},  // a little shorter
        {{640, 960}, {320, 568}, {320, 480}},         // much shorter: the top is cut
        {{1536, 2048}, {768, 1024}, {768, 1024}},
        {{1080, 2400}, {414, 736}, {414, 920}},  // taller than the design
    };
    Director* d = Director::getInstance();
    for (const Case& c : cases) {
        d->setFrameSize(c.frame);
        d->setDesignResolutionSize(c.design.width, c.design.height);
        EXPECT_EQ(d->getDesignResolutionSize(), c.design);
        Size v = d->getVisibleSize();
        EXPECT_FLOAT_EQ(v.width, c.visible.width);
        EXPECT_NEAR(v.height, c.visible.height, 1e-3);
        EXPECT_EQ(d->getVisibleOrigin(), Vec2::ZERO);
        EXPECT_NEAR(VisibleRect::top().y, c.visible.height, 1e-3);
        EXPECT_FLOAT_EQ(VisibleRect::center().x, c.design.width / 2);
        EXPECT_FLOAT_EQ(VisibleRect::rightTop().x, c.design.width);
    }
}

TEST(DirectorTest, ContentScaleFactorSetsTextureSizeInDesignUnits) {
    Director* d = Director::getInstance();
    enginetest::usePhoneFrame();
    d->setContentScaleFactor(3.406f);
    auto t = TextureCache::getInstance()->addImageFromMemory("k", enginetest::makePng(100, 50, 0xffffffff));
    ASSERT_TRUE(t);
    // The scale divides the size in design units, 100 / 3.406 or about 29.36, while the pixel
    // height stays 50.
    EXPECT_NEAR(t->getContentSize().width, 100 / 3.406f, 1e-4);
    EXPECT_EQ(t->getPixelsHigh(), 50);
    EXPECT_NEAR(d->getWinSizeInPixels().width, 375 * 3.406f, 1e-2);
    d->setContentScaleFactor(0);  // ignored
    EXPECT_FLOAT_EQ(d->getContentScaleFactor(), 3.406f);
}

TEST(DirectorTest, LayersCoverTheVisibleAreaAndTickCountsTime) {
    Director* d = Director::getInstance();
    enginetest::usePhoneFrame();
    d->setFrameSize(Size(720, 1280));
    EXPECT_NEAR(Layer::create()->getContentSize().height, 666.667f, 1e-3);
    d->setAnimationInterval(1.0 / 30);
    EXPECT_DOUBLE_EQ(d->getAnimationInterval(), 1.0 / 30);
    d->runWithScene(Scene::create());
    d->stopAnimation();
    d->mainLoop(1);  // a stopped loop does not step
    EXPECT_EQ(d->getTotalFrames(), 0u);
    d->startAnimation();
    d->mainLoop(0.5f);
    d->tick(0.25f);
    // Both calls count as a frame, and their steps add up to 0.5 + 0.25. These values are exact in
    // binary, so the total can be compared as a double.
    EXPECT_EQ(d->getTotalFrames(), 2u);
    EXPECT_DOUBLE_EQ(d->getTotalTime(), 0.75);
    d->shutdown();
    EXPECT_EQ(d->getRunningScene(), nullptr);
}

// A screen waiting on another thread's answer (the loading screen on the configuration) hands
// over in the frame the answer came for: the answer is handled before that frame's updates, and
// the scene they replace is the one that frame draws, not the old one once more.
TEST(DirectorTest, AnAnswerPostedBeforeAFrameReplacesTheSceneThatFrameDraws) {
    Director* d = Director::getInstance();
    enginetest::usePhoneFrame();
    // These references keep both scenes alive past the swap, so waiting.get() is still a valid key
    // for unscheduling at the end.
    RefPtr<Scene> waiting = Scene::create(), next = Scene::create();
    d->runWithScene(waiting);
    bool answered = false;
    int updates = 0;
    d->getScheduler()->scheduleUpdate(
        [&](float) {
            ++updates;
            if (answered)
                d->replaceScene(next);
        },
        waiting.get(), 0, false);
    d->tick(1.f / 60);
    EXPECT_EQ(d->getRunningScene(), waiting.get());
    MainThreadQueue::getInstance()->post([&] { answered = true; });
    d->tick(1.f / 60);
    // Two updates in two ticks show that the second one already saw the answer, with no extra
    // frame in between.
    EXPECT_EQ(updates, 2);
    EXPECT_EQ(d->getRunningScene(), next.get());
    EXPECT_EQ(d->getNextScene(), nullptr);
    // The callback captures this test's locals by reference, so it must be gone before they are.
    d->getScheduler()->unscheduleUpdate(waiting.get());
    d->shutdown();
}

}  // namespace
