#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestImages.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/system/LogCapture.h"

using namespace engine;

namespace {

void expectNear(const Vec2& a, const Vec2& b) {
    EXPECT_NEAR(a.x, b.x, 1e-3) << "x";
    EXPECT_NEAR(a.y, b.y, 1e-3) << "y";
}

TEST(SceneGraphTest, ChildrenSortByZThenInsertionOrder) {
    RefPtr<Node> parent = Node::create();
    auto add = [&](int z, int tag) {
        RefPtr<Node> n = Node::create();
        parent->addChild(n, z, tag);
        return n;
    };
    add(0, 1);
    add(-1, 2);
    add(5, 3);
    add(0, 4);
    RefPtr<Node> moved = add(-1, 5);
    std::vector<int> tags;
    for (auto& c : parent->getChildren())
        tags.push_back(c->getTag());
    EXPECT_EQ(tags, (std::vector<int>{2, 5, 1, 4, 3}));

    moved->setLocalZOrder(0);  // goes after the others of its new z
    tags.clear();
    for (auto& c : parent->getChildren())
        tags.push_back(c->getTag());
    EXPECT_EQ(tags, (std::vector<int>{2, 1, 4, 5, 3}));
    EXPECT_EQ(parent->getChildByTag(3)->getLocalZOrder(), 5);
    parent->removeChildByTag(1);
    EXPECT_EQ(parent->getChildByTag(1), nullptr);
    EXPECT_EQ(parent->getChildrenCount(), 4u);
}

TEST(SceneGraphTest, ParentOwnsChildrenAndRemovalReleasesThem) {
    RefPtr<Node> parent = Node::create();
    Node* raw = nullptr;
    {
        RefPtr<Node> child = Node::create();
        raw = child.get();
        parent->addChild(child);
        EXPECT_EQ(child->getReferenceCount(), 2u);
    }
    EXPECT_EQ(raw->getReferenceCount(), 1u);
    EXPECT_EQ(raw->getParent(), parent.get());
    RefPtr<Node> again(raw);  // a plain pointer from the tree can become an owner again
    parent->removeChild(raw);
    EXPECT_EQ(again->getParent(), nullptr);
    EXPECT_EQ(again->getReferenceCount(), 1u);
    // A node with a parent cannot be added elsewhere.
    RefPtr<Node> other = Node::create();
    parent->addChild(again);
    other->addChild(again);
    other->addChild(again, 0, "elsewhere");
    EXPECT_EQ(again->getParent(), parent.get());
    EXPECT_EQ(again->getName(), "");  // a refused add changes nothing
    // Nor can a node adopt the root of its own tree: drawing would never end.
    again->addChild(parent);
    EXPECT_EQ(parent->getParent(), nullptr);
    EXPECT_EQ(again->getChildrenCount(), 0u);
}

TEST(SceneGraphTest, EnterAndExitHooksFollowTheRunningScene) {
    enginetest::usePhoneFrame();
    struct Probe : Node {
        std::vector<std::string>* log;
        std::string name;
        void onEnter() override {
            Node::onEnter();
            log->push_back("enter " + name);
        }
        void onExit() override {
            log->push_back("exit " + name);
            Node::onExit();
        }
    };
    std::vector<std::string> log;
    auto probe = [&](const char* name) {
        RefPtr<Probe> p(new Probe);
        p->log = &log;
        p->name = name;
        return p;
    };
    RefPtr<Scene> first = Scene::create();
    RefPtr<Probe> a = probe("a");
    first->addChild(a);
    a->addChild(probe("a1"));
    Director* d = Director::getInstance();
    d->runWithScene(first);
    EXPECT_EQ(log, (std::vector<std::string>{"enter a1", "enter a"}));
    EXPECT_TRUE(a->isRunning());

    log.clear();
    RefPtr<Scene> second = Scene::create();
    second->addChild(probe("b"));
    d->replaceScene(second);
    EXPECT_EQ(d->getRunningScene(), first.get());  // replaced at the next tick, not inside a callback
    EXPECT_TRUE(log.empty());
    d->tick(0);
    EXPECT_EQ(d->getRunningScene(), second.get());
    EXPECT_EQ(log, (std::vector<std::string>{"exit a", "exit a1", "enter b"}));
    EXPECT_FALSE(a->isRunning());
    d->shutdown();
}

// Hit tests under the full transform: position, anchor, scale, rotation, nested parents.
TEST(SceneGraphTest, ConversionsAndBoundsUnderScaleAndRotation) {
    RefPtr<Node> parent = Node::create();
    parent->setPosition(100, 200);
    parent->setScale(2);
    RefPtr<Node> n = Node::create();
    n->setContentSize(Size(40, 20));
    n->setAnchorPoint(Vec2(0.5f, 0.5f));
    n->setPosition(10, 10);
    parent->addChild(n);

    // The centre of n sits at parent (10, 10) = world (120, 220).
    expectNear(n->convertToWorldSpace(Vec2(20, 10)), Vec2(120, 220));
    expectNear(n->convertToNodeSpace(Vec2(120, 220)), Vec2(20, 10));
    expectNear(n->convertToNodeSpaceAR(Vec2(120, 220)), Vec2(0, 0));
    Rect box = n->getBoundingBox();
    EXPECT_FLOAT_EQ(box.origin.x, -10);
    EXPECT_FLOAT_EQ(box.size.width, 40);

    // Rotation is clockwise: after 90°, the node's +x axis points down in the parent.
    n->setRotation(90);
    Vec2 right = n->convertToWorldSpace(Vec2(40, 10));  // middle of the right edge
    expectNear(right, Vec2(120, 220 - 2 * 20));
    box = n->getBoundingBox();  // the box is now 20 wide and 40 tall
    EXPECT_NEAR(box.size.width, 20, 1e-3);
    EXPECT_NEAR(box.size.height, 40, 1e-3);
    for (Vec2 p : {Vec2(0, 0), Vec2(40, 20), Vec2(13, 7)})
        expectNear(n->convertToNodeSpace(n->convertToWorldSpace(p)), p);

    // Non-uniform scale with rotation round trips too.
    n->setScale(0.5f, 3);
    n->setRotation(30);
    for (Vec2 p : {Vec2(1, 2), Vec2(40, 0), Vec2(-5, 25)})
        expectNear(n->convertToNodeSpace(n->convertToWorldSpace(p)), p);
}

TEST(SceneGraphTest, AMissingPictureShowsAPlaceholderAndSaysWhichFile) {
    enginetest::usePhoneFrame();
    LogCapture log;
    RefPtr<Sprite> s = Sprite::create("no/such/picture.png");
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->isPlaceholder());
    ASSERT_TRUE(s->getTexture());
    EXPECT_EQ(s->getContentSize(), Size(32, 32));  // 64 pixels at factor 2
    EXPECT_EQ(log.levelOf("picture missing, showing a placeholder: no/such/picture.png"),
              Log::Level::Warning);

    // Asked for another missing picture, a sized sprite keeps its size.
    auto sized = Sprite::create();
    sized->setTextureRect(Rect(0, 0, 50, 20));
    EXPECT_FALSE(sized->setTexture("no/such/other.png"));
    EXPECT_TRUE(sized->isPlaceholder());
    EXPECT_EQ(sized->getContentSize(), Size(50, 20));
    EXPECT_TRUE(log.contains("no/such/other.png"));
}

}  // namespace
