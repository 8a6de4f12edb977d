#include <gtest/gtest.h>

#include "app/DemoScene.h"
#include "engine/input/EventDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/scene/Menu.h"

using namespace engine;

namespace {

// The demo answers real taps: on the button it counts, elsewhere it leaves a mark that fades
// and removes itself.
TEST(DemoSceneTest, ButtonCountsTapsAndOtherTapsLeaveFadingMarks) {
    Director* d = Director::getInstance();
    d->setFrameSize(Size(750, 1334));
    d->setDesignResolutionSize(375, 667);
    d->setContentScaleFactor(2);
    auto scene = app::DemoScene::create();
    ASSERT_TRUE(scene);
    d->runWithScene(scene);
    d->tick(0);

    MenuItemImage* button = scene->getButton();
    Vec2 onButton = button->getParent()->convertToWorldSpace(button->getPosition());
    EventDispatcher* input = d->getEventDispatcher();
    size_t children = scene->getChildrenCount();
    input->tap(onButton);
    input->tap(onButton + Vec2(5, 3));
    EXPECT_EQ(scene->getTapCount(), 2);
    EXPECT_EQ(scene->getChildrenCount(), children);  // the menu swallowed them

    input->tap(Vec2(20, 20));
    EXPECT_EQ(scene->getTapCount(), 2);
    EXPECT_EQ(scene->getChildrenCount(), children + 1);
    for (int i = 0; i < 30; ++i)
        d->tick(1.0f / 60);
    EXPECT_EQ(scene->getChildrenCount(), children);
    d->shutdown();
}

}  // namespace
