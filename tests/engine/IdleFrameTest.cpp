#include <gtest/gtest.h>

#include <vector>

#include "engine/render/Renderer.h"
#include "engine/render/View.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

using namespace engine;

namespace {

// A frame that would show what the last one showed is not submitted; any change to what is drawn
// (a move, a picture's pixels, a new picture at the old one's address) submits the next frame.
TEST(IdleFrameTest, AFrameLikeTheLastOneIsNotDrawnAgain) {
    Director* d = Director::getInstance();
    d->setView(View::createOffscreen(Size(200, 200)));
    d->setDesignResolutionSize(100, 100);
    d->setContentScaleFactor(2);
    View* view = d->getView();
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

}  // namespace
