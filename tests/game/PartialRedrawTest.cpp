#include <gtest/gtest.h>

#include <vector>

#include "core/CommonController.h"
#include "core/MatrixManager.h"
#include "engine/render/Renderer.h"
#include "engine/render/View.h"
#include "engine/scene/Director.h"
#include "screens/RunningScreen.h"
#include "screens/WonPopup.h"
#include "services/User.h"
#include "tests/engine/FrameDifference.h"
#include "tests/game/PlayFixture.h"
#include "widgets/CoveredSprite.h"

using engine::Director;
using engine::Renderer;

namespace {

// The game drawn as the window draws it, only what changed from frame to frame, checked against
// the same frames drawn whole.
class PartialRedrawTest : public gametest::PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        useFrame(engine::Size(750, 1334), true);
        if (!Director::getInstance()->getView()->getRenderer().isPartialRedraw())
            GTEST_SKIP() << "this renderer draws every frame whole";
        User::getInstance()->saveHints(0);
    }

    // Frames of dt for the given time, each drawn as it changed; every third one read back and
    // compared, pixel for pixel, with the frame drawn whole (which leaves the target as it was
    // when they agree, so the next frames build on it as they would have).
    void play(float seconds, float dt = 1.f / 60) {
        Director* d = Director::getInstance();
        Renderer& r = d->getView()->getRenderer();
        for (; seconds > 1e-6f && !HasFatalFailure(); seconds -= dt) {
            d->tick(dt);
            d->drawScene();
            whole_ += r.lastRedraw() == Renderer::Redraw::Full;
            if (++frames_ % 3 == 0)
                compare();
        }
    }
    void compare() {
        engine::View* view = Director::getInstance()->getView();
        std::vector<std::uint8_t> drawn, whole;
        int w = 0, h = 0;
        ASSERT_TRUE(view->readPixels(drawn, w, h));
        view->getRenderer().invalidate();
        Director::getInstance()->drawScene();
        ASSERT_TRUE(view->readPixels(whole, w, h));
        size_t differ = 0, first = 0;
        for (size_t p = 0; p < drawn.size(); ++p)
            if (drawn[p] != whole[p] && differ++ == 0)
                first = p / 4;
        ASSERT_EQ(differ, 0u) << "frame " << frames_ << " on " << RunningScreen::currentName()
                              << ", first at (" << first % size_t(w) << ", " << first / size_t(w) << ")";
    }

    int frames_ = 0, whole_ = 0;  // frames, and those drawn whole
};

// The won popup's light, drawn only where it shows, looks as the whole picture turned under the
// panel looks (the pieces' texture coordinates may round a sample differently by a step or two),
// from the popup's arrival, while its panel grows and fades in, to its light turning alone; once
// the stars have landed, the frames are drawn by areas, away from the panel's opaque middle.
TEST_F(PartialRedrawTest, TheWonPopupsLightIsDrawnOnlyWhereItShows) {
    startLevel(1);
    ASSERT_NE(screen(), nullptr);
    auto won = [] { return RunningScreen::find<WonPopup>() != nullptr; };
    while (!won() && !HasFatalFailure() && playOnePair())
        for (int i = 0; i < 24 && !won(); ++i)
            play(1.f / 60);
    ASSERT_TRUE(won());
    Director* d = Director::getInstance();
    engine::View* view = d->getView();
    Renderer& r = view->getRenderer();
    // From the popup's arrival to its light turning alone, then its closing (the panel fading
    // out over the turning light).
    for (int frame = 0; frame < 250 && !HasFatalFailure(); ++frame) {
        if (frame == 244)
            RunningScreen::find<WonPopup>()->hide();
        d->tick(1.f / 60);
        d->drawScene();
        WonPopup* popup = RunningScreen::find<WonPopup>();
        if (!popup && frame > 244)
            break;  // closed
        ASSERT_NE(popup, nullptr);
        auto* light = dynamic_cast<CoveredSprite*>(popup->getLight());
        ASSERT_NE(light, nullptr);
        if (frame >= 200 && frame < 244) {  // the stars have landed, the numbers stopped
            EXPECT_EQ(r.lastRedraw(), Renderer::Redraw::Partial) << "frame " << frame;
            EXPECT_LT(r.lastRedrawnPixels(), 750L * 1334 * 2 / 5) << "frame " << frame;
        }
        if (frame % 4 != 0 && frame > 40 && frame < 244)
            continue;
        std::vector<std::uint8_t> trimmed, whole;
        int w = 0, h = 0;
        ASSERT_TRUE(view->readPixels(trimmed, w, h));
        light->setTrimmed(false);
        r.invalidate();
        d->drawScene();
        ASSERT_TRUE(view->readPixels(whole, w, h));
        light->setTrimmed(true);
        r.invalidate();
        d->drawScene();
        const enginetest::FrameDifference differ = enginetest::FrameDifference::of(trimmed, whole);
        EXPECT_LE(differ.most, 2) << "frame " << frame;
        EXPECT_LT(differ.differ, trimmed.size() / 1000) << "frame " << frame;
    }
}

// A level played to its end, its won popup arriving, and the map with its rate button's wiggle.
TEST_F(PartialRedrawTest, ALevelThePopupAndTheMapLookAsIfDrawnWhole) {
    startLevel(1);
    ASSERT_NE(screen(), nullptr);
    play(1.5f);  // the level's opening and the clock
    while (!MatrixManager::getInstance()->isFinish() && !HasFatalFailure() && playOnePair())
        play(0.4f);
    ASSERT_TRUE(MatrixManager::getInstance()->isFinish());
    // Taps, removals and the clock change small parts of the screen.
    EXPECT_LT(whole_, frames_ / 10);
    play(2.5f);
    EXPECT_NE(RunningScreen::find<WonPopup>(), nullptr);

    CommonController::getInstance()->showMap();
    play(0.1f);
    const int before = frames_, beforeWhole = whole_;
    play(4.f);  // past a wiggle, which comes one second in three
    EXPECT_EQ(RunningScreen::currentName().rfind("map", 0), 0u);
    EXPECT_LT(whole_ - beforeWhole, (frames_ - before) / 10);
}

}  // namespace
