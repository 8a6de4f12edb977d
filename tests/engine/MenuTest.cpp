/*
 * Presses, slides and lifts a simulated finger over menus and checks which item callbacks run and
 * which picture each button shows. SetUp registers the pictures under their names before any
 * button asks for them, then puts one menu in a running scene. The button helper adds items to
 * whatever the menu field points at, and their callbacks append names to taps, which the tests
 * compare. Touches go through the dispatcher rather than straight to the menu, so drawing order,
 * swallowing and leaving the scene are tested along with the menu itself.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "TestImages.h"
#include "engine/input/EventDispatcher.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/MenuItemToggle.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

using namespace engine;

namespace {

// Buttons of 40 × 20 design units (80 × 40 pixels at factor 2) from in-memory pictures.
class MenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        enginetest::usePhoneFrame();
        auto* cache = TextureCache::getInstance();
        cache->addImageFromMemory("normal.png", enginetest::makePng(80, 40, 0xff0000ff));
        cache->addImageFromMemory("pressed.png", enginetest::makePng(80, 40, 0x00ff00ff));
        cache->addImageFromMemory("disabled.png", enginetest::makePng(80, 40, 0x808080ff));
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
        menu = Menu::create();
        // With the menu at the origin, a button's position is also the point to touch on screen.
        menu->setPosition(Vec2::ZERO);
        scene->addChild(menu);
    }
    void TearDown() override { Director::getInstance()->shutdown(); }

    RefPtr<MenuItemImage> button(const std::string& name, const Vec2& at) {
        // The name is copied into the callback, so each tap records which button answered and in
        // what order.
        auto b = MenuItemImage::create("normal.png", "pressed.png", "disabled.png",
                                       [this, name](Ref*) { taps.push_back(name); });
        b->setPosition(at);
        menu->addChild(b);
        return b;
    }
    EventDispatcher* input() { return Director::getInstance()->getEventDispatcher(); }

    RefPtr<Scene> scene;
    RefPtr<Menu> menu;
    std::vector<std::string> taps;
};

TEST_F(MenuTest, TapActivatesTheButtonUnderTheFinger) {
    auto a = button("a", Vec2(100, 100));
    auto b = button("b", Vec2(200, 100));
    EXPECT_EQ(a->getContentSize(), Size(40, 20));
    // The button is centred on its position, so a covers x 80 to 120 and y 90 to 110, and this
    // point is one unit inside both edges.
    input()->tap(Vec2(119, 109));  // inside a, near its corner
    input()->tap(Vec2(200, 100));
    input()->tap(Vec2(150, 100));  // between the buttons
    EXPECT_EQ(taps, (std::vector<std::string>{"a", "b"}));
}

TEST_F(MenuTest, PressShowsSelectedImageAndMovingOffCancelsTheTap) {
    auto a = button("a", Vec2(100, 100));
    auto b = button("b", Vec2(200, 100));
    input()->dispatchTouchBegan(0, Vec2(100, 100));
    EXPECT_TRUE(a->isSelected());
    EXPECT_TRUE(a->getSelectedImage()->isVisible());
    EXPECT_FALSE(a->getNormalImage()->isVisible());
    input()->dispatchTouchMoved(0, Vec2(150, 150));  // off the button
    EXPECT_FALSE(a->isSelected());
    EXPECT_TRUE(a->getNormalImage()->isVisible());
    // The lift is outside too, so the press ends without a callback.
    input()->dispatchTouchEnded(0, Vec2(150, 150));
    EXPECT_TRUE(taps.empty());

    // Sliding from a onto b and lifting there activates b, not a.
    input()->swipe(Vec2(100, 100), Vec2(200, 100));
    EXPECT_EQ(taps, std::vector<std::string>{"b"});
    EXPECT_FALSE(b->isSelected());

    // A menu taken out of the scene mid-press (kept, not cleaned up) lets go of the button, and
    // answers taps again once it is back.
    input()->dispatchTouchBegan(1, Vec2(100, 100));
    menu->removeFromParentAndCleanup(false);
    EXPECT_FALSE(a->isSelected());
    // The touch ends while the menu is away, and this must not activate the button it had let go
    // of.
    input()->dispatchTouchEnded(1, Vec2(100, 100));
    scene->addChild(menu);
    input()->tap(Vec2(100, 100));
    // The b is left from the swipe. The single a comes from the tap after the return, so the
    // interrupted press added nothing.
    EXPECT_EQ(taps, (std::vector<std::string>{"b", "a"}));
}

// A button's pressed and disabled pictures are made when first shown (most are never shown),
// in the place they would have had: over the normal one, under what the button holds.
TEST_F(MenuTest, PressedAndDisabledPicturesAreMadeWhenFirstShownInTheirPlace) {
    auto a = button("a", Vec2(100, 100));
    auto label = Sprite::create("normal.png");
    a->addChild(label);
    // Only the normal picture and the label so far; the other two pictures do not exist yet.
    ASSERT_EQ(a->getChildren().size(), 2u);
    input()->dispatchTouchBegan(0, Vec2(100, 100));
    ASSERT_EQ(a->getChildren().size(), 3u);
    EXPECT_EQ(a->getChildren()[0].get(), a->getNormalImage());
    // The pressed picture goes in at index 1 and pushes the label to 2, so the label is still
    // drawn on top.
    EXPECT_EQ(a->getChildren()[1].get(), a->getSelectedImage());
    EXPECT_TRUE(a->getSelectedImage()->isVisible());
    EXPECT_EQ(a->getChildren()[2], label);
    input()->dispatchTouchEnded(0, Vec2(100, 100));
    a->setEnabled(false);
    // The pressed picture stays as a hidden child once made, so the order is now normal, pressed,
    // disabled, label.
    ASSERT_EQ(a->getChildren().size(), 4u);
    EXPECT_EQ(a->getChildren()[2].get(), a->getDisabledImage());
    EXPECT_TRUE(a->getDisabledImage()->isVisible());
    EXPECT_FALSE(a->getSelectedImage()->isVisible());
    EXPECT_EQ(a->getChildren()[3], label);
    EXPECT_EQ(a->getContentSize(), Size(40, 20));
}

TEST_F(MenuTest, DisabledHiddenAndCoveredButtons) {
    auto a = button("a", Vec2(100, 100));
    a->setEnabled(false);
    EXPECT_TRUE(a->getDisabledImage()->isVisible());
    input()->tap(Vec2(100, 100));
    // Each obstacle is undone before the next is set, so every tap is stopped by one cause alone.
    a->setEnabled(true);
    a->setVisible(false);
    input()->tap(Vec2(100, 100));
    a->setVisible(true);
    // The button itself is visible here; it is the hidden menu that must keep it from answering.
    menu->setVisible(false);
    input()->tap(Vec2(100, 100));
    EXPECT_TRUE(taps.empty());
    menu->setVisible(true);

    // A menu drawn above swallows the tap for its own button at the same place.
    RefPtr<Menu> popup = Menu::create();
    popup->setPosition(Vec2::ZERO);
    auto cover =
        MenuItemImage::create("normal.png", "pressed.png", [this](Ref*) { taps.push_back("cover"); });
    cover->setPosition(Vec2(100, 100));
    popup->addChild(cover);
    // Button a is enabled and visible again at the same point, so it would add its own name if the
    // popup did not swallow the touch.
    scene->addChild(popup, 10);
    input()->tap(Vec2(100, 100));
    EXPECT_EQ(taps, std::vector<std::string>{"cover"});
}

TEST_F(MenuTest, APressActivatesOnlyAnItemThatIsStillLiveWhereTheTouchEnds) {
    // Each case presses a fresh button, changes something before the finger lifts, then lifts.
    struct Case {
        const char* name;
        std::function<void(MenuItemImage&)> meanwhile;
        Vec2 liftAt;
        bool activates;
    };
    const Vec2 on(100, 100);
    // The case that hides an ancestor captures this variable by reference, so it sees the node
    // made for its own pass although the cases are built while it is still empty.
    RefPtr<Node> holder;  // the menu's parent
    std::vector<Case> cases = {
        {"nothing changed", [](MenuItemImage&) {}, on, true},
        {"item hidden", [](MenuItemImage& b) { b.setVisible(false); }, on, false},
        {"item disabled", [](MenuItemImage& b) { b.setEnabled(false); }, on, false},
        {"item removed", [](MenuItemImage& b) { b.removeFromParent(); }, on, false},
        {"item moved to another menu",
         [this](MenuItemImage& b) {
             RefPtr<MenuItemImage> keep(&b);
             b.removeFromParentAndCleanup(false);
             RefPtr<Menu> other = Menu::create();
             other->setPosition(Vec2::ZERO);
             other->addChild(keep);
             // The item ends up visible, enabled and under the finger, but in a menu that did not
             // take the press, so only the change of menu can stop the tap.
             scene->addChild(other);
         },
         on, false},
        {"menu hidden", [this](MenuItemImage&) { menu->setVisible(false); }, on, false},
        {"menu disabled", [this](MenuItemImage&) { menu->setEnabled(false); }, on, false},
        {"an ancestor hidden", [&holder](MenuItemImage&) { holder->setVisible(false); }, on, false},
        {"lifted off the item with no move in between", [](MenuItemImage&) {}, Vec2(200, 200), false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        taps.clear();
        // Everything is rebuilt for each case, because a menu left hidden or disabled by one would
        // spoil the next.
        scene->removeAllChildren();
        holder = Node::create();
        scene->addChild(holder);
        // The field has to be replaced before button is called, since that is where the new item
        // goes.
        menu = Menu::create();
        menu->setPosition(Vec2::ZERO);
        holder->addChild(menu);
        auto b = button("b", on);
        input()->dispatchTouchBegan(0, on);
        // Without a press that really took hold, the cases expecting no tap would pass for the
        // wrong reason.
        ASSERT_TRUE(b->isSelected());
        c.meanwhile(*b);
        // No move is sent first, so the last case passes only if the lift position itself is
        // tested against the item.
        input()->dispatchTouchEnded(0, c.liftAt);
        EXPECT_EQ(taps.size(), c.activates ? 1u : 0u);
        // The item must let go of its pressed look whatever happened, even when it has left the
        // menu; the local reference keeps it alive for this check.
        EXPECT_FALSE(b->isSelected());
    }
}

TEST_F(MenuTest, ButtonsWithMissingPicturesAreStillTappable) {
    // All pictures missing: the placeholder's own size (32 units at factor 2).
    auto lost =
        MenuItemImage::create("lost.png", "lost-pressed.png", [this](Ref*) { taps.push_back("lost"); });
    lost->setPosition(Vec2(100, 100));
    menu->addChild(lost);
    EXPECT_EQ(lost->getContentSize(), Size(32, 32));
    // Only the normal picture missing: it stands in at the pressed picture's size.
    auto half = MenuItemImage::create("lost.png", "pressed.png", [this](Ref*) { taps.push_back("half"); });
    half->setPosition(Vec2(200, 100));
    menu->addChild(half);
    EXPECT_EQ(half->getContentSize(), Size(40, 20));
    EXPECT_TRUE(half->getNormalImage()->isPlaceholder());
    // 14 units off centre both ways: inside the 16-unit half size of the placeholder, but too high
    // for a 40 × 20 button.
    input()->tap(Vec2(114, 114));
    // 18 units right and 8 up: inside the half size of 20 × 10, but outside a 32-unit square, so
    // the hit area follows the pressed picture's size.
    input()->tap(Vec2(218, 108));
    EXPECT_EQ(taps, (std::vector<std::string>{"lost", "half"}));
}

TEST_F(MenuTest, HitTestFollowsScaleAndRotationOfTheMenu) {
    auto a = button("a", Vec2(0, 0));
    menu->setPosition(Vec2(100, 300));
    menu->setScale(2);
    input()->tap(Vec2(100 + 38, 300));  // 19 units right in menu space: inside the 20-unit half width
    menu->setRotation(90);              // the wide button now stands upright on screen
    // At scale 2 the upright button reaches 20 units sideways and 40 up and down, so 38 to the
    // right misses while 38 vertically hits.
    input()->tap(Vec2(100 + 38, 300));  // outside now
    input()->tap(Vec2(100, 300 - 38));  // inside
    EXPECT_EQ(taps, (std::vector<std::string>{"a", "a"}));
}

TEST_F(MenuTest, ToggleCyclesItsItemsBeforeCallingBack) {
    std::vector<unsigned> seen;
    auto on = MenuItemImage::create("normal.png", "pressed.png");
    auto off = MenuItemImage::create("disabled.png", "pressed.png");
    // Declared before it is created because the callback reads it by reference; the callback first
    // runs on a tap, when it is already set.
    RefPtr<MenuItemToggle> toggle;
    toggle = MenuItemToggle::createWithCallback([&](Ref*) { seen.push_back(toggle->getSelectedIndex()); },
                                                {on, off});
    toggle->setPosition(Vec2(50, 50));
    menu->addChild(toggle);
    EXPECT_EQ(toggle->getSelectedItem(), on.get());
    input()->tap(Vec2(50, 50));
    input()->tap(Vec2(50, 50));
    input()->tap(Vec2(50, 50));
    // The index has already moved on when the callback reads it: from 0 to 1, back to 0, then to 1
    // again.
    EXPECT_EQ(seen, (std::vector<unsigned>{1, 0, 1}));
    EXPECT_EQ(toggle->getSelectedItem(), off.get());
    toggle->setSelectedIndex(0);
    // Only the selected item is a child of the toggle; the other is detached and has no parent.
    EXPECT_EQ(on->getParent(), toggle.get());
    EXPECT_EQ(off->getParent(), nullptr);
}

TEST_F(MenuTest, CallbackMayReplaceTheSceneAndDropTheMenu) {
    button("a", Vec2(100, 100));
    // The tag is the way back to the menu once the fixture drops its reference, which leaves the
    // scene as the owner; m below only borrows it.
    menu->setTag(1);
    menu = nullptr;
    auto* m = static_cast<Menu*>(scene->getChildByTag(1));
    auto b = MenuItemImage::create("normal.png", "", [&](Ref*) {
        scene->removeAllChildren();  // the menu and this button lose their last owner here
        taps.push_back("gone");
    });
    b->setPosition(Vec2(300, 300));
    m->addChild(b);
    // Now only the menu owns the button, so emptying the scene in the callback drops the last
    // outside reference to both.
    b = nullptr;
    input()->tap(Vec2(300, 300));
    // The name is added after the scene was emptied, so the item and its callback must be kept
    // alive until the callback returns.
    EXPECT_EQ(taps, std::vector<std::string>{"gone"});
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

}  // namespace
