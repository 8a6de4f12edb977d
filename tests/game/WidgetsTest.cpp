/*
 * Checks how a screen layer builds itself, fits its background and hears the back key, and how a
 * number scrolls inside a label. Creating a layer runs its building steps at once, so the tests
 * read the finished layer or the steps a recording subclass noted. The fixture provides a running
 * scene, which a layer must join before key events reach it. Number actions are driven either by
 * the Director's ticks or by hand, with startWithTarget() before update().
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/EventDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/VisibleRect.h"
#include "screens/Defines.h"
#include "tests/game/GameTestEnv.h"
#include "widgets/CommonLayer.h"
#include "widgets/ScrollingNumberAction.h"

using engine::RefPtr;
using engine::Size;

namespace {

// Records the order of the building steps and what it sees while building.
class RecordingLayer : public CommonLayer {
public:
    // init() is called after the constructor has finished, so the building steps reach the
    // overrides below; from a base constructor they would not.
    static RefPtr<RecordingLayer> create(const std::string& background) {
        RefPtr<RecordingLayer> layer(new RecordingLayer);
        layer->init(background);
        return layer;
    }
    // The name is read before the base builds anything, so init() must store it ahead of the first
    // step.
    void addBackground() override {
        steps.push_back("background:" + getBackgroundImage());
        CommonLayer::addBackground();
    }
    void addSprites() override { steps.push_back("sprites"); }
    void addMenus() override {
        steps.push_back("menus");
        CommonLayer::addMenus();
    }
    // Notes the menu at the moment items would be added: it must exist by then, so addMenus() has
    // to run first.
    void addMenuItems() override {
        steps.push_back("menuItems");
        menuSeen = getMenu();
    }
    void addLabels() override { steps.push_back("labels"); }
    void addProgressBars() override { steps.push_back("progressBars"); }
    void addTables() override { steps.push_back("tables"); }
    void addActions() override { steps.push_back("actions"); }
    void onBackPressed() override { ++backPresses; }

    std::vector<std::string> steps;
    engine::Menu* menuSeen = nullptr;
    int backPresses = 0;
};

class WidgetsTest : public gametest::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // Factor 2: pictures of whole pixels have exact sizes in design units.
        useFrame(Size(768, 1024));
        scene = runScene();
    }
    RefPtr<engine::Scene> scene;
};

TEST_F(WidgetsTest, AScreenIsBuiltInItsFixedOrder) {
    RefPtr<RecordingLayer> layer = RecordingLayer::create(Defines::id.lobbyBackground);
    EXPECT_EQ(layer->steps,
              (std::vector<std::string>{"background:lobby_layer/background/lobby_bg.jpg", "sprites", "menus",
                                        "menuItems", "labels", "progressBars", "tables", "actions"}));
    ASSERT_NE(layer->menuSeen, nullptr);
    EXPECT_EQ(layer->menuSeen, layer->getMenu());
    EXPECT_EQ(layer->getMenu()->getParent(), layer.get());
    // 99 draws the menu above siblings of a lower order, such as sprites left at the default 0.
    EXPECT_EQ(layer->getMenu()->getLocalZOrder(), 99);
    EXPECT_EQ(layer->getMenu()->getPosition(), engine::Vec2::ZERO);
    EXPECT_EQ(layer->getMenu()->getChildrenCount(), 0u);
}

TEST_F(WidgetsTest, WithoutABackgroundNameThereIsNoBackgroundSprite) {
    RefPtr<CommonLayer> layer = CommonLayer::create();
    EXPECT_EQ(layer->getBackGroundSprite(), nullptr);
    EXPECT_TRUE(layer->getBackgroundImage().empty());
    // Only the menu.
    EXPECT_EQ(layer->getChildrenCount(), 1u);
}

// Width decides first: a picture narrower than the visible area is scaled to its width + 1 even
// if it is tall enough; one exactly as wide but shorter is scaled to the height + 1; a larger one
// keeps scale 1.
TEST_F(WidgetsTest, TheBackgroundCoversTheVisibleArea) {
    const Size visible = engine::VisibleRect::size();
    const float f = engine::Director::getInstance()->getContentScaleFactor();
    // Each case picks one branch. With a visible width of 300, the narrow picture is 150 wide, so
    // its scale is 301 / 150, about 2.007, although it is already tall enough. The short one has
    // the full width, so the height decides; the large one covers both and stays at 1.
    const struct {
        const char* name;
        float width, height;  // design units
        float scale;
    } cases[] = {
        {"narrow.png", visible.width / 2, visible.height * 2, (visible.width + 1) / (visible.width / 2)},
        {"short.png", visible.width, visible.height / 2, (visible.height + 1) / (visible.height / 2)},
        {"large.png", visible.width * 2, visible.height * 2, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Whole pixels, so compare with the picture's own size in design units.
        gametest::addSolidPicture(c.name, int(c.width * f), int(c.height * f));
        RefPtr<CommonLayer> layer = RecordingLayer::create(c.name);
        engine::Sprite* bg = layer->getBackGroundSprite();
        ASSERT_NE(bg, nullptr);
        EXPECT_EQ(bg->getParent(), layer.get());
        EXPECT_EQ(bg->getPosition(), engine::VisibleRect::center());
        // The content size stays that of the picture; the enlargement is in the scale alone, equal
        // on both axes to avoid distortion.
        EXPECT_EQ(bg->getContentSize(), Size(c.width, c.height));
        EXPECT_FLOAT_EQ(bg->getScale(), c.scale);
        EXPECT_EQ(bg->getScaleX(), bg->getScaleY());
    }
}

TEST_F(WidgetsTest, AMissingBackgroundShowsThePlaceholderScaledLikeAPicture) {
    RefPtr<CommonLayer> layer = RecordingLayer::create("no/such/picture.png");
    engine::Sprite* background = layer->getBackGroundSprite();
    ASSERT_NE(background, nullptr);
    EXPECT_TRUE(background->isPlaceholder());
    // The width is checked before it is used as a divisor. The expected scale holds as long as the
    // placeholder is narrower than the visible area.
    float width = background->getContentSize().width;
    ASSERT_GT(width, 0);
    EXPECT_FLOAT_EQ(background->getScale(), (engine::VisibleRect::size().width + 1) / width);
}

TEST_F(WidgetsTest, TheBackKeyReachesTheRunningScreenOnly) {
    RefPtr<RecordingLayer> layer = RecordingLayer::create("");
    auto* keys = engine::Director::getInstance()->getEventDispatcher();
    keys->dispatchKeyReleased(engine::KeyCode::BACK);
    EXPECT_EQ(layer->backPresses, 0);  // not in the running scene yet
    scene->addChild(layer);
    keys->dispatchKeyPressed(engine::KeyCode::BACK);
    EXPECT_EQ(layer->backPresses, 0);  // on release, not on press
    keys->dispatchKeyReleased(engine::KeyCode::BACK);
    EXPECT_EQ(layer->backPresses, 1);
    keys->dispatchKeyReleased(engine::KeyCode::ENTER);
    EXPECT_EQ(layer->backPresses, 1);
    // The RefPtr keeps the layer alive after its removal, so the counter can still be read.
    layer->removeFromParent();
    keys->dispatchKeyReleased(engine::KeyCode::BACK);
    EXPECT_EQ(layer->backPresses, 1);
}

TEST_F(WidgetsTest, ScreensClaimEveryTouch) {
    RefPtr<CommonLayer> layer = CommonLayer::create();
    // Both arguments are null, so the answer must come without reading the touch or the event.
    EXPECT_TRUE(layer->onTouchBegan(nullptr, nullptr));
}

class ScrollingNumberTest : public WidgetsTest {
protected:
    void SetUp() override {
        WidgetsTest::SetUp();
        // Differs from the starting value of the actions, so a test can tell whether the first
        // step has been written.
        label = engine::Label::createWithTTF("60", Defines::id.font, 20);
        scene->addChild(label);
    }
    RefPtr<engine::Label> label;
};

TEST_F(ScrollingNumberTest, CountsUpOverItsDurationWithSeparators) {
    label->runAction(ScrollingNumberAction::create(0, 12345, 0.75f, ""));
    EXPECT_EQ(label->getString(), "60");  // nothing until the first step
    // A tick of no time still gives the action its first step, which writes the starting value.
    engine::Director::getInstance()->tick(0);
    EXPECT_EQ(label->getString(), "0");
    std::vector<int> seen;
    // 15 ticks of 0.05 s make up the 0.75 s of the action, so the last must land on the final
    // value.
    for (int i = 0; i < 15; ++i) {
        engine::Director::getInstance()->tick(0.05f);
        std::string text = label->getString();
        // Without this std::stoi would stop at the separator and read 12,345 as 12.
        std::erase(text, ',');
        seen.push_back(std::stoi(text));
    }
    EXPECT_EQ(label->getString(), "12,345");
    for (size_t i = 1; i < seen.size(); ++i)
        EXPECT_GE(seen[i], seen[i - 1]);
    // Index 6 is the seventh tick, 0.35 s of 0.75 s, so a jump straight to the result would fail
    // here.
    EXPECT_GT(seen[6], 0);
    EXPECT_LT(seen[6], 12345);
    step(1);
    EXPECT_EQ(label->getString(), "12,345");
    EXPECT_EQ(label->getNumberOfRunningActions(), 0u);
}

TEST_F(ScrollingNumberTest, ValuesAreTruncatedTowardZeroAndCarryTheSuffix) {
    RefPtr<ScrollingNumberAction> up = ScrollingNumberAction::create(0, 1001, 1, " pts");
    up->startWithTarget(label);
    // 1001 * 0.5 = 500.5 gives 500, and 1001 * 0.999 = 999.999 gives 999 where rounding would give
    // 1,000.
    up->update(0.5f);
    EXPECT_EQ(label->getString(), "500 pts");
    up->update(0.999f);
    EXPECT_EQ(label->getString(), "999 pts");
    up->update(1);
    EXPECT_EQ(label->getString(), "1,001 pts");

    RefPtr<ScrollingNumberAction> down = ScrollingNumberAction::create(0, -3000, 1, "");
    down->startWithTarget(label);
    // -3000 * 0.3333 = -999.9: truncation gives -999, while rounding down or to the nearest would
    // give -1,000.
    down->update(0.3333f);
    EXPECT_EQ(label->getString(), "-999");
    down->update(1);
    EXPECT_EQ(label->getString(), "-3,000");
}

TEST_F(ScrollingNumberTest, WithoutALabelNothingHappens) {
    RefPtr<engine::Node> node = engine::Node::create();
    RefPtr<ScrollingNumberAction> action = ScrollingNumberAction::create(0, 10, 1, "");
    action->startWithTarget(node);
    action->update(0.5f);  // no label: no effect, no crash
    action->stop();
    action->update(0.5f);
    SUCCEED();
}

}  // namespace
