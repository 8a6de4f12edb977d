#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/render/View.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

using namespace engine;

namespace {

// An offscreen view of w × h pixels showing a design half that size.
View* halfScaleView(float w, float h) {
    Director* d = Director::getInstance();
    d->setView(View::createOffscreen(Size(w, h)));
    d->setDesignResolutionSize(w / 2, h / 2);
    d->setContentScaleFactor(2);
    return d->getView();
}

// A frame that would show what the last one showed is not submitted; any change to what is drawn
// (a move, a picture's pixels, a new picture at the old one's address) submits the next frame.
TEST(IdleFrameTest, AFrameLikeTheLastOneIsNotDrawnAgain) {
    Director* d = Director::getInstance();
    View* view = halfScaleView(200, 200);
    Renderer& r = view->getRenderer();
    auto picture = [](std::uint8_t grey) {
        std::vector<std::uint8_t> px(64, grey);
        for (size_t i = 3; i < px.size(); i += 4)
            px[i] = 255;
        return Texture2D::createWithPixels(4, 4, std::move(px));
    };
    auto scene = Scene::create();
    auto sprite = Sprite::createWithTexture(picture(200));
    sprite->setPosition(50, 50);
    scene->addChild(sprite);

    view->render(scene);
    EXPECT_FALSE(r.frameUnchanged());
    view->render(scene);
    EXPECT_TRUE(r.frameUnchanged());

    sprite->setPosition(51, 50);
    view->render(scene);
    EXPECT_FALSE(r.frameUnchanged());
    view->render(scene);
    EXPECT_TRUE(r.frameUnchanged());
    // A move of a fifth of a pixel puts the picture's edges on the same pixels.
    sprite->setPosition(51.1f, 50.05f);
    view->render(scene);
    EXPECT_TRUE(r.frameUnchanged());

    std::uint8_t dark[16 * 4] = {};
    ASSERT_TRUE(sprite->getTexture()->updateRegion(0, 0, 4, 4, dark));
    view->render(scene);
    EXPECT_FALSE(r.frameUnchanged());

    sprite->setTexture(picture(10));  // same size, maybe the same address: still a new picture
    view->render(scene);
    EXPECT_FALSE(r.frameUnchanged());

    r.invalidate();
    view->render(scene);
    EXPECT_FALSE(r.frameUnchanged());

    // What is read back is the frame on show, drawn or not.
    std::vector<std::uint8_t> px;
    int w = 0, h = 0;
    view->render(scene);
    ASSERT_TRUE(view->readPixels(px, w, h));
    EXPECT_NEAR(px[(size_t(100) * size_t(w) + 102) * 4], 10, 1);
    d->shutdown();
}

// Frames drawn area by area into what the target kept show exactly what frames drawn whole show,
// whatever changes between them: moves, turns, fades, a bar growing by fractions of a pixel, a
// picture's pixels, the drawing order, quads coming and going, an opaque picture that hides what
// is under it moving and uncovering the clear colour.
TEST(IdleFrameTest, DrawingOnlyWhatChangedShowsWhatAWholeRedrawShows) {
    Director* d = Director::getInstance();
    View* view = halfScaleView(300, 200);
    Renderer& r = view->getRenderer();
    if (!r.isPartialRedraw())
        GTEST_SKIP() << "the " << view->getRendererName() << " renderer draws every frame whole";
    auto picture = [](int w, int h, std::uint32_t seed) {
        std::vector<std::uint8_t> px(size_t(w) * size_t(h) * 4);
        for (size_t i = 0; i < px.size(); ++i)
            px[i] = std::uint8_t((i * 37 + seed * 101) ^ (i >> 5));
        for (size_t i = 3; i < px.size(); i += 4)
            px[i] = seed == 1 ? 255 : std::uint8_t(px[i] | 0x80);  // the first one opaque
        return Texture2D::createWithPixels(w, h, std::move(px));
    };
    view->setClearColor(Color4B(20, 40, 60, 255));
    auto scene = Scene::create();
    auto back = Sprite::createWithTexture(picture(150, 100, 1));
    back->setPosition(75, 50);
    scene->addChild(back, -1);
    auto mover = Sprite::createWithTexture(picture(16, 12, 2));
    auto turner = Sprite::createWithTexture(picture(20, 20, 3));
    turner->setPosition(100, 60);
    auto fader = Sprite::createWithTexture(picture(30, 10, 4));
    fader->setPosition(40, 80);
    auto bar = Sprite::createWithTexture(picture(100, 6, 5));
    bar->setAnchorPoint(Vec2(0, 0.5f));
    bar->setPosition(10, 10);
    for (Node* n : {mover.get(), turner.get(), fader.get(), bar.get()})
        scene->addChild(RefPtr<Node>(n));

    const std::function<void(int)> changes[] = {
        [&](int i) { mover->setPosition(20 + 1.7f * float(i), 30 + 0.3f * float(i)); },
        [&](int i) { turner->setRotation(7.5f * float(i)); },
        [&](int i) { fader->setOpacity(std::uint8_t(255 - 12 * i)); },
        [&](int i) { bar->setScaleX(0.2f + 0.0013f * float(i)); },
        [&](int i) {
            std::vector<std::uint8_t> px(4 * 4 * 4, std::uint8_t(40 * i));
            turner->getTexture()->updateRegion(2, 2, 4, 4, px.data());
        },
        [&](int i) { scene->reorderChild(i % 2 ? mover.get() : fader.get(), 5 + i); },
        [&](int i) {
            if (i % 2)
                mover->removeFromParentAndCleanup(false);
            else if (!mover->getParent())
                scene->addChild(mover);
        },
        [&](int i) { back->setPosition(75 + float(i % 4) * 1.5f, 50 - float(i % 3)); },
    };
    int partial = 0;
    std::vector<std::uint8_t> drawn, whole;
    int w = 0, h = 0;
    for (size_t c = 0; c < std::size(changes); ++c) {
        for (int i = 0; i < 12; ++i) {
            SCOPED_TRACE(testing::Message() << "change " << c << ", frame " << i);
            changes[c](i);
            view->render(scene);
            partial += r.lastRedraw() == Renderer::Redraw::Partial;
            ASSERT_TRUE(view->readPixels(drawn, w, h));
            r.invalidate();
            view->render(scene);
            ASSERT_TRUE(view->readPixels(whole, w, h));
            size_t differ = 0;
            for (size_t p = 0; p < drawn.size(); ++p)
                differ += drawn[p] != whole[p];
            ASSERT_EQ(differ, 0u);
        }
    }
    // Most frames changed a small part of the screen only.
    EXPECT_GT(partial, 60);
    d->shutdown();
}

// Quads of one picture are drawn in one call where that changes no pixel: a quad joins an earlier
// call of its picture only past quads it does not touch, so where quads overlap the later one
// stays on top.
TEST(IdleFrameTest, QuadsOfOnePictureDrawnTogetherKeepTheirOrderWhereTheyOverlap) {
    Director* d = Director::getInstance();
    View* view = halfScaleView(300, 200);
    auto solid = [](std::uint8_t r, std::uint8_t g) {
        std::vector<std::uint8_t> px(10 * 10 * 4, 255);
        for (size_t i = 0; i < px.size(); i += 4) {
            px[i] = r;
            px[i + 1] = g;
            px[i + 2] = 0;
        }
        return Texture2D::createWithPixels(10, 10, std::move(px));
    };
    RefPtr<Texture2D> red = solid(255, 0), green = solid(0, 255);
    auto scene = Scene::create();
    // In drawing order: red, green, red over the green's corner, green, red.
    const struct {
        Texture2D* picture;
        float x, y;
    } sprites[] = {{red.get(), 10, 10},
                   {green.get(), 40, 40},
                   {red.get(), 44, 44},
                   {green.get(), 80, 80},
                   {red.get(), 120, 10}};
    for (const auto& s : sprites) {
        auto sprite = Sprite::createWithTexture(RefPtr<Texture2D>(s.picture));
        sprite->setPosition(s.x, s.y);
        scene->addChild(sprite);
    }
    view->render(scene);
    EXPECT_EQ(view->getRenderer().getDrawCount(), 3u);  // red; both greens; the last two reds
    std::vector<std::uint8_t> px;
    int w = 0, h = 0;
    ASSERT_TRUE(view->readPixels(px, w, h));
    auto at = [&](float x, float y) {
        Vec2 p = view->designToFrame(Vec2(x, y));
        const std::uint8_t* c = &px[(size_t(p.y) * size_t(w) + size_t(p.x)) * 4];
        return std::uint32_t(c[0]) << 16 | std::uint32_t(c[1]) << 8 | c[2];
    };
    EXPECT_EQ(at(42, 42), 0xff0000u);  // the red over the green
    EXPECT_EQ(at(38.5f, 38.5f), 0x00ff00u);
    EXPECT_EQ(at(80, 80), 0x00ff00u);
    EXPECT_EQ(at(120, 10), 0xff0000u);
    d->shutdown();
}

// Quads wholly off the frame (a page waiting beside the screen) cost no draw; one that reaches
// into it by a pixel is still drawn.
TEST(IdleFrameTest, QuadsOffTheFrameAreNotDrawn) {
    Director* d = Director::getInstance();
    View* view = halfScaleView(300, 200);  // 150 x 100 design units
    auto solid = [](std::uint8_t r, std::uint8_t g, std::uint8_t b) {
        std::vector<std::uint8_t> px(10 * 10 * 4, 255);
        for (size_t i = 0; i < px.size(); i += 4) {
            px[i] = r;
            px[i + 1] = g;
            px[i + 2] = b;
        }
        return Texture2D::createWithPixels(10, 10, std::move(px));
    };
    RefPtr<Texture2D> red = solid(255, 0, 0), green = solid(0, 255, 0), blue = solid(0, 0, 255);
    auto scene = Scene::create();
    // 5 design units wide each: red inside, green beyond the right edge, blue with its last
    // half unit (one pixel) inside the left edge.
    const struct {
        Texture2D* picture;
        float x, y;
    } sprites[] = {{red.get(), 75, 50}, {green.get(), 160, 50}, {blue.get(), -2, 50}};
    for (const auto& s : sprites) {
        auto sprite = Sprite::createWithTexture(RefPtr<Texture2D>(s.picture));
        sprite->setPosition(s.x, s.y);
        scene->addChild(sprite);
    }
    view->render(scene);
    EXPECT_EQ(view->getRenderer().getDrawCount(), 2u);
    std::vector<std::uint8_t> px;
    int w = 0, h = 0;
    ASSERT_TRUE(view->readPixels(px, w, h));
    const std::uint8_t* edge = &px[(size_t(100) * size_t(w)) * 4];
    EXPECT_EQ(edge[2], 255);  // the blue's last pixel column
    d->shutdown();
}

}  // namespace
