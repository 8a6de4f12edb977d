/*
 * Drives the director's event dispatcher with made-up touches and keys and checks which listeners
 * hear them, in what order, and what happens when a listener or its node leaves or is paused.
 * SetUp puts a fresh scene on the director, so nodes added to it are running and their listeners
 * are live. Touch listeners append a line to the shared log for each phase they hear, and most
 * tests compare that log with the expected sequence. A bare tap or swipe plays a whole touch,
 * while the separate began and ended calls leave room to change something in between.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestImages.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListenerKeyboard.h"
#include "engine/input/EventListenerTouchOneByOne.h"
#include "engine/input/Touch.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {

class InputTest : public ::testing::Test {
protected:
    void SetUp() override {
        enginetest::usePhoneFrame();
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
    }
    // The director is reached through getInstance and outlives the fixture, so it is shut down
    // here to keep one test's scene and listeners out of the next.
    void TearDown() override { Director::getInstance()->shutdown(); }

    // A listener that logs "<name> <phase>" and claims when claim is true.
    RefPtr<EventListenerTouchOneByOne> logger(const std::string& name, bool claim, bool swallow) {
        auto l = EventListenerTouchOneByOne::create();
        l->setSwallowTouches(swallow);
        // The name and the claim flag are copied into the callback, but the log is reached through
        // the fixture, so these listeners must not be called after the fixture is gone.
        l->onTouchBegan = [this, name, claim](Touch*, Event*) {
            log.push_back(name + " began");
            return claim;
        };
        l->onTouchMoved = [this, name](Touch*, Event*) { log.push_back(name + " moved"); };
        l->onTouchEnded = [this, name](Touch* t, Event*) {
            log.push_back(name + " ended");
            lastEnd = t->getLocation();
        };
        l->onTouchCancelled = [this, name](Touch*, Event*) { log.push_back(name + " cancelled"); };
        return l;
    }
    EventDispatcher* dispatcher() { return Director::getInstance()->getEventDispatcher(); }

    RefPtr<Scene> scene;
    std::vector<std::string> log;
    Vec2 lastEnd;
};

TEST_F(InputTest, OrderIsFixedNegativeThenTopmostNodeThenFixedPositive) {
    RefPtr<Node> below = Node::create();
    RefPtr<Node> above = Node::create();
    // Added before the lower node on purpose: the z-order 5 against 1 has to decide who is on top,
    // not the order of adding.
    scene->addChild(above, 5);
    scene->addChild(below, 1);
    RefPtr<Node> inner = Node::create();
    below->addChild(inner, -1);  // drawn before its parent
    // Registration is shuffled as well, so the expected order can only come from the priorities
    // and the scene graph. Nobody claims, so every listener hears the began and none hears an end.
    dispatcher()->addEventListenerWithFixedPriority(logger("fixed+1", false, false), 1);
    dispatcher()->addEventListenerWithSceneGraphPriority(logger("inner", false, false), inner);
    dispatcher()->addEventListenerWithSceneGraphPriority(logger("below", false, false), below);
    dispatcher()->addEventListenerWithSceneGraphPriority(logger("above", false, false), above);
    dispatcher()->addEventListenerWithFixedPriority(logger("fixed-1", false, false), -1);
    // The smallest int, written as a subtraction because 2147483648 does not fit an int literal.
    // Comparing priorities by subtracting them would overflow here, for example with 1 minus this
    // value.
    dispatcher()->addEventListenerWithFixedPriority(logger("fixedMin", false, false), -2147483647 - 1);
    dispatcher()->tap(Vec2(10, 10));
    EXPECT_EQ(log, (std::vector<std::string>{"fixedMin began", "fixed-1 began", "above began", "below began",
                                             "inner began", "fixed+1 began"}));
}

TEST_F(InputTest, ClaimedTouchGoesToClaimersAndSwallowingStopsLowerListeners) {
    RefPtr<Node> top = Node::create();
    RefPtr<Node> mid = Node::create();
    RefPtr<Node> low = Node::create();
    scene->addChild(low, 0);
    scene->addChild(mid, 1);
    scene->addChild(top, 2);
    dispatcher()->addEventListenerWithSceneGraphPriority(logger("low", true, false), low);
    dispatcher()->addEventListenerWithSceneGraphPriority(logger("mid", true, true), mid);
    dispatcher()->addEventListenerWithSceneGraphPriority(logger("top", false, false), top);
    // The 2 is the number of move steps, which gives the two moved lines expected from the
    // claimer.
    dispatcher()->swipe(Vec2(0, 0), Vec2(30, 40), 2);
    // top declines and never hears more; mid claims and swallows, so low never sees the touch.
    EXPECT_EQ(log,
              (std::vector<std::string>{"top began", "mid began", "mid moved", "mid moved", "mid ended"}));
    EXPECT_EQ(lastEnd, Vec2(30, 40));
    EXPECT_EQ(dispatcher()->getActiveTouchCount(), 0u);

    // A non-swallowing claimer lets lower listeners claim the same touch too.
    log.clear();
    mid->removeFromParent();  // its listener goes with the clean-up
    dispatcher()->tap(Vec2(1, 1));
    EXPECT_EQ(log, (std::vector<std::string>{"top began", "low began", "low ended"}));
}

TEST_F(InputTest, NodeListenersFollowEnterAndExit) {
    RefPtr<Node> n = Node::create();
    dispatcher()->addEventListenerWithSceneGraphPriority(logger("n", true, true), n);
    dispatcher()->tap(Vec2(1, 1));
    EXPECT_TRUE(log.empty());  // not running yet
    scene->addChild(n);
    dispatcher()->tap(Vec2(1, 1));
    // One began and one ended, now that the node is in the running scene.
    EXPECT_EQ(log.size(), 2u);

    // Leaving mid-touch: the claimer is no longer told about the rest of it.
    log.clear();
    // Touch 3 is sent phase by phase so that the node can leave while it is down.
    dispatcher()->dispatchTouchBegan(3, Vec2(5, 5));
    n->removeFromParentAndCleanup(false);
    dispatcher()->dispatchTouchEnded(3, Vec2(5, 5));
    // Neither an ended nor a cancelled line follows the began.
    EXPECT_EQ(log, std::vector<std::string>{"n began"});
    scene->addChild(n);  // removed without clean-up: listens again
    dispatcher()->tap(Vec2(1, 1));
    // The log was not cleared, so this is the earlier began plus the two lines of the new tap.
    EXPECT_EQ(log.size(), 3u);
    EXPECT_EQ(dispatcher()->getListenerCount(), 1u);
    n->removeFromParent();
    // Removal with clean-up drops the registration itself, where the earlier removal without it
    // only silenced the listener.
    EXPECT_EQ(dispatcher()->getListenerCount(), 0u);
}

TEST_F(InputTest, AListenerAddedToAPausedNodeWaitsForItToResume) {
    RefPtr<Node> n = Node::create();
    scene->addChild(n);
    // Paused before the listener exists, so registering has to look at the node's present state;
    // reacting to later pause calls would not be enough.
    n->pause();
    dispatcher()->addEventListenerWithSceneGraphPriority(logger("n", true, true), n);
    dispatcher()->tap(Vec2(1, 1));
    EXPECT_TRUE(log.empty());
    n->resume();
    dispatcher()->tap(Vec2(1, 1));
    // Only the second tap shows: the one made during the pause is not kept and delivered on
    // resume.
    EXPECT_EQ(log, (std::vector<std::string>{"n began", "n ended"}));
}

TEST_F(InputTest, ListenerMayRemoveItselfOrItsNodeWhileHandling) {
    RefPtr<Node> n = Node::create();
    scene->addChild(n);
    auto l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [&](Touch*, Event*) { return true; };
    l->onTouchEnded = [&](Touch*, Event*) {
        // The scene lets go first and the local reference next, so the node can be destroyed
        // before the callback returns. The log line after that shows that the callback still runs
        // to its end.
        n->removeFromParent();
        n = nullptr;  // last owner gone while the callback runs
        log.push_back("ended");
    };
    dispatcher()->addEventListenerWithSceneGraphPriority(l, n);
    dispatcher()->tap(Vec2(1, 1));
    EXPECT_EQ(log, std::vector<std::string>{"ended"});
    EXPECT_EQ(dispatcher()->getListenerCount(), 0u);
}

TEST_F(InputTest, ListenerThatLeftWhileHoldingATouchDoesNotHearTheEndOfALaterOne) {
    // Leaves while answering its first touch; leaves while a touch it claimed is down.
    for (bool selfRemoval : {true, false}) {
        SCOPED_TRACE(selfRemoval ? "removed in began" : "removed while down");
        log.clear();
        bool first = true;
        auto l = EventListenerTouchOneByOne::create();
        l->onTouchBegan = [&](Touch*, Event*) {
            log.push_back("began");
            if (!first)
                return false;
            // Only the first touch is claimed, so an ended line for a later touch could only come
            // from a claim left behind.
            first = false;
            if (selfRemoval)
                dispatcher()->removeEventListener(l);
            return true;
        };
        l->onTouchEnded = [&](Touch*, Event*) { log.push_back("ended"); };
        dispatcher()->addEventListenerWithFixedPriority(l, 1);
        dispatcher()->dispatchTouchBegan(0, Vec2(1, 1));
        // In the first pass the listener has already removed itself, so this also checks that
        // removing it twice does no harm.
        dispatcher()->removeEventListener(l);
        dispatcher()->dispatchTouchEnded(0, Vec2(1, 1));
        // The same object is registered again, which is what would bring a stale claim back to
        // life.
        dispatcher()->addEventListenerWithFixedPriority(l, 1);
        dispatcher()->tap(Vec2(2, 2));  // declined
        EXPECT_EQ(log, (std::vector<std::string>{"began", "began"}));
        // The callbacks hold this pass's locals by reference, so the listener has to leave the
        // dispatcher before they go out of scope.
        dispatcher()->removeEventListener(l);
    }
}

TEST_F(InputTest, KeyListenerGetsTheBackKeyAsCodeSix) {
    RefPtr<Node> n = Node::create();
    scene->addChild(n);
    auto k = EventListenerKeyboard::create();
    std::vector<int> released;
    k->onKeyReleased = [&](KeyCode code, Event*) { released.push_back(int(code)); };
    dispatcher()->addEventListenerWithSceneGraphPriority(k, n);
    // The listener has no handler for presses, so this must pass without effect; the single 6
    // comes from the release below.
    dispatcher()->dispatchKeyPressed(KeyCode::BACK);
    dispatcher()->dispatchKeyReleased(KeyCode::ESCAPE);
    EXPECT_EQ(released, std::vector<int>{6});
}

}  // namespace
