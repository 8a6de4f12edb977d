#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "TestImages.h"
#include "engine/actions/ActionManager.h"
#include "engine/actions/Actions.h"
#include "engine/scene/Director.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/system/MainThreadQueue.h"

using namespace engine;

namespace {

class ActionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        enginetest::usePhoneFrame();
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
        node = Node::create();
        scene->addChild(node);
    }
    void TearDown() override { Director::getInstance()->shutdown(); }
    void run(float seconds, float step) {
        for (float t = 0; t < seconds - 1e-4f; t += step)
            Director::getInstance()->tick(step);
    }
    RefPtr<Scene> scene;
    RefPtr<Node> node;
};

TEST_F(ActionsTest, IntervalActionsReachHalfwayAndEndValues) {
    struct Case {
        const char* name;
        std::function<RefPtr<Action>()> make;
        std::function<float(Node&)> read;
        float half, end;
    };
    std::vector<Case> cases = {
        {"MoveTo", [] { return MoveTo::create(1, Vec2(100, 50)); }, [](Node& n) { return n.getPositionX(); },
         50, 100},
        {"MoveBy", [] { return MoveBy::create(1, Vec2(0, -40)); }, [](Node& n) { return n.getPositionY(); },
         -20, -40},
        {"ScaleTo", [] { return ScaleTo::create(1, 3); }, [](Node& n) { return n.getScaleY(); }, 2, 3},
        {"RotateBy", [] { return RotateBy::create(1, -90); }, [](Node& n) { return n.getRotation(); }, -45,
         -90},
        {"FadeOut", [] { return FadeOut::create(1); }, [](Node& n) { return float(n.getOpacity()); }, 128, 0},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        RefPtr<Node> n = Node::create();
        scene->addChild(n);
        n->runAction(c.make());
        run(0.5f, 0.125f);
        EXPECT_NEAR(c.read(*n), c.half, 1.0f);
        EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
        run(0.5f, 0.125f);
        EXPECT_FLOAT_EQ(c.read(*n), c.end);
        EXPECT_EQ(n->getNumberOfRunningActions(), 0u);  // finished actions leave the manager
    }
}

TEST_F(ActionsTest, SequenceRunsInOrderAndCarriesTimeAcrossBoundaries) {
    std::vector<std::string> log;
    auto seq = Sequence::create(MoveTo::create(1, Vec2(10, 0)), CallFunc::create([&] {
                                    log.push_back("a@" + std::to_string(node->getPositionX()).substr(0, 4));
                                }),
                                DelayTime::create(0.5f), CallFunc::create([&] { log.push_back("b"); }),
                                MoveBy::create(0.5f, Vec2(0, 10)));
    EXPECT_FLOAT_EQ(seq->getDuration(), 2.0f);
    node->runAction(seq);
    run(1.25f, 0.25f);
    EXPECT_EQ(log, std::vector<std::string>{"a@10.0"});  // the move finished exactly before the call
    run(0.25f, 0.25f);
    EXPECT_EQ(log.size(), 2u);
    run(0.25f, 0.25f);
    EXPECT_NEAR(node->getPositionY(), 5, 1e-3);

    // One long step runs the whole sequence, each part completely and in order.
    log.clear();
    node->setPosition(0, 0);
    node->runAction(seq);  // runs again from the start
    Director::getInstance()->tick(5);
    EXPECT_EQ(log, (std::vector<std::string>{"a@10.0", "b"}));
    EXPECT_EQ(node->getPosition(), Vec2(10, 10));
}

TEST_F(ActionsTest, SpawnRunsTogetherForTheLongestDuration) {
    auto spawn = Spawn::create(MoveTo::create(0.5f, Vec2(20, 0)), ScaleTo::create(1, 2));
    EXPECT_FLOAT_EQ(spawn->getDuration(), 1.0f);
    node->runAction(Sequence::create(spawn, Hide::create()));
    run(0.5f, 0.1f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 20);
    EXPECT_NEAR(node->getScale(), 1.5f, 0.02f);
    EXPECT_TRUE(node->isVisible());
    run(0.6f, 0.1f);
    EXPECT_FLOAT_EQ(node->getScale(), 2);
    EXPECT_FALSE(node->isVisible());
}

TEST_F(ActionsTest, RepeatForeverKeepsItsRhythmWithUnevenSteps) {
    int ticks = 0;
    auto clock =
        RepeatForever::create(Sequence::create(DelayTime::create(1), CallFunc::create([&] { ++ticks; })));
    node->runAction(clock);
    run(5.2f, 0.4f);  // 13 steps of 0.4 s = 5.2 s
    EXPECT_EQ(ticks, 5);
    Director::getInstance()->tick(2.5f);  // a long step fires every second it covers
    EXPECT_EQ(ticks, 7);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);

    // Stopped 0.9 s into a second and run again (a resumed clock): a whole second to the next call.
    Director::getInstance()->tick(0.2f);
    node->stopAllActions();
    node->runAction(clock);
    Director::getInstance()->tick(0.5f);
    Director::getInstance()->tick(0.4f);
    EXPECT_EQ(ticks, 7);
    Director::getInstance()->tick(0.1f);
    EXPECT_EQ(ticks, 8);
}

TEST_F(ActionsTest, StopByTagAndQueries) {
    auto a = RepeatForever::create(RotateBy::create(1, 360));
    a->setTag(100);
    auto b = MoveBy::create(10, Vec2(100, 0));
    b->setTag(7);
    auto c = MoveBy::create(10, Vec2(0, 100));
    c->setTag(100);
    node->runAction(a);
    node->runAction(b);
    node->runAction(c);
    EXPECT_EQ(node->getNumberOfRunningActionsByTag(100), 2u);
    EXPECT_EQ(node->getActionByTag(7), b.get());
    node->stopActionByTag(100);  // only the first with the tag
    EXPECT_EQ(node->getNumberOfRunningActionsByTag(100), 1u);
    node->stopAllActionsByTag(100);
    EXPECT_EQ(node->getNumberOfRunningActionsByTag(100), 0u);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    node->stopAllActions();
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(b->getTarget(), nullptr);
}

TEST_F(ActionsTest, ActionsWaitForEntryAndStopWithCleanup) {
    RefPtr<Node> loose = Node::create();
    loose->runAction(MoveBy::create(1, Vec2(10, 0)));
    run(0.5f, 0.25f);
    EXPECT_EQ(loose->getPositionX(), 0);  // not in the running scene: paused
    scene->addChild(loose);
    run(0.5f, 0.25f);
    EXPECT_FLOAT_EQ(loose->getPositionX(), 5);
    loose->removeFromParent();  // with cleanup
    EXPECT_EQ(loose->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, CallbackMayRemoveItsOwnTarget) {
    bool after = false;
    {
        RefPtr<Node> doomed = Node::create();
        scene->addChild(doomed);
        doomed->runAction(Sequence::create(DelayTime::create(0.1f), RemoveSelf::create(),
                                           CallFunc::create([&] { after = true; })));
    }
    Director::getInstance()->tick(1);  // the node dies mid-sequence
    EXPECT_FALSE(after);
    EXPECT_EQ(scene->getChildrenCount(), 1u);

    // A call that stops every action of its target, the running sequence included.
    int calls = 0;
    node->runAction(Sequence::create(CallFunc::create([&] {
                                         ++calls;
                                         node->stopAllActions();
                                     }),
                                     CallFunc::create([&] { ++calls; })));
    Director::getInstance()->tick(0.1f);
    EXPECT_EQ(calls, 1);
}

// Counts its per-frame updates once given a counter.
struct CountingNode : Node {
    int* count = nullptr;
    void update(float) override {
        if (count)
            ++*count;
    }
};

TEST_F(ActionsTest, APausedNodeHoldsEverythingItHasOrIsGivenUntilItResumes) {
    // Each case gives a paused node (in the running scene) something that would count, checks
    // that nothing counts while it stays paused, then that it counts once it resumes.
    struct Case {
        const char* name;
        std::function<void(Node&, int&)> give;
    };
    auto counting = [](int& count) { return CallFunc::create([&count] { ++count; }); };
    std::vector<Case> cases = {
        {"an action on a node with none", [&](Node& n, int& c) { n.runAction(counting(c)); }},
        {"an action after its earlier ones finished",
         [&](Node& n, int& c) {
             n.resume();
             n.runAction(Place::create(Vec2(1, 1)));
             Director::getInstance()->tick(0.1f);
             n.pause();
             n.runAction(counting(c));
         }},
        {"an action after all were stopped",
         [&](Node& n, int& c) {
             n.runAction(MoveBy::create(1, Vec2(5, 0)));
             n.stopAllActions();
             n.runAction(counting(c));
         }},
        {"an action it already had",
         [&](Node& n, int& c) {
             n.resume();
             n.runAction(Sequence::create(DelayTime::create(0.5f), counting(c)));
             n.pause();
         }},
        {"an action given to the action manager directly",
         [&](Node& n, int& c) {
             Director::getInstance()->getActionManager()->addAction(counting(c), &n, false);
         }},
        {"a timed callback", [](Node& n, int& c) { n.scheduleOnce([&c](float) { ++c; }, 0.1f, "once"); }},
        {"a timed callback after all were unscheduled",
         [](Node& n, int& c) {
             n.schedule([](float) {}, 1, "other");
             n.unscheduleAllCallbacks();
             n.schedule([&c](float) { ++c; }, 0, "each tick");
         }},
        {"a per-frame update after all were unscheduled",
         [](Node& n, int& c) {
             n.unscheduleAllCallbacks();
             static_cast<CountingNode&>(n).count = &c;
             n.scheduleUpdate();
         }},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        RefPtr<CountingNode> n(new CountingNode);
        scene->addChild(n);
        n->pause();
        int count = 0;
        c.give(*n, count);
        run(2, 0.25f);
        EXPECT_EQ(count, 0);
        n->resume();
        run(2, 0.25f);
        EXPECT_GE(count, 1);
        n->removeFromParent();
    }
}

class Recorder : public ActionInterval {
public:
    [[nodiscard]] static RefPtr<Recorder> create(float d, std::vector<float>* out) {
        RefPtr<Recorder> r(new Recorder);
        r->initWithDuration(d);
        r->out_ = out;
        return r;
    }
    void update(float t) override { out_->push_back(t); }

private:
    std::vector<float>* out_ = nullptr;
};

TEST_F(ActionsTest, CustomIntervalActionSeesProgressUpToExactlyOne) {
    std::vector<float> seen;
    node->runAction(Recorder::create(0.75f, &seen));
    run(1.0f, 0.1f);
    ASSERT_GE(seen.size(), 7u);
    for (size_t i = 1; i < seen.size(); ++i)
        EXPECT_GE(seen[i], seen[i - 1]);
    EXPECT_EQ(seen.back(), 1.0f);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), 1.0f), 1);
}

TEST_F(ActionsTest, ProgressToStartsFromTheCurrentPercentage) {
    auto bar = ProgressTimer::create(Sprite::create());
    scene->addChild(bar);
    bar->setPercentage(80);
    bar->runAction(ProgressTo::create(4, 0));
    run(1, 0.5f);
    EXPECT_FLOAT_EQ(bar->getPercentage(), 60);
    bar->stopAllActions();
    bar->runAction(ProgressFromTo::create(1, 10, 30));
    run(0.5f, 0.25f);
    EXPECT_FLOAT_EQ(bar->getPercentage(), 20);
}

TEST_F(ActionsTest, SchedulerIntervalsOnceAndUpdate) {
    int every = 0, once = 0;
    float updateTime = 0;
    node->schedule([&](float) { ++every; }, 1.0f, "clock");
    node->scheduleOnce([&](float) { ++once; }, 0.5f, "once");
    struct Ticker : Node {
        float* sum;
        void update(float dt) override { *sum += dt; }
    };
    RefPtr<Ticker> t(new Ticker);
    t->sum = &updateTime;
    scene->addChild(t);
    t->scheduleUpdate();
    run(3.0f, 0.25f);
    EXPECT_EQ(every, 3);
    EXPECT_EQ(once, 1);
    EXPECT_FALSE(node->isScheduled("once"));
    EXPECT_TRUE(node->isScheduled("clock"));
    EXPECT_FLOAT_EQ(updateTime, 3.0f);

    // Unscheduling from inside the callback stops it at once.
    int selfStopping = 0;
    node->schedule(
        [&](float) {
            ++selfStopping;
            node->unschedule("self");
        },
        0, "self");
    run(1.0f, 0.25f);
    EXPECT_EQ(selfStopping, 1);

    // A node that leaves the scene is paused, and resumes when it comes back.
    node->removeFromParentAndCleanup(false);
    run(2.0f, 0.25f);
    EXPECT_EQ(every, 4);
    scene->addChild(node);
    run(1.0f, 0.25f);
    EXPECT_EQ(every, 5);
}

int wakes = 0;
void countWake() {
    ++wakes;
}

// How long the next ticks would change nothing, which a windowed host sleeps through: the rest of
// a wait in a repeated wiggle, the time to a timer, none with a per-frame update or a task posted
// by another thread (which also wakes the host).
TEST_F(ActionsTest, TheDirectorTellsHowLongNothingWillChange) {
    Director* d = Director::getInstance();
    d->tick(0);  // the scene takes over
    EXPECT_GT(d->secondsAtRest(), 1e6);

    node->runAction(RepeatForever::create(
        Sequence::create(RotateBy::create(0.5f, 10), RotateBy::create(0.5f, -10), DelayTime::create(2))));
    run(0.25f, 0.125f);
    EXPECT_EQ(d->secondsAtRest(), 0);  // turning
    run(1.25f, 0.125f);                // half a second into the wait
    EXPECT_NEAR(d->secondsAtRest(), 1.5, 1e-4);
    const float rotation = node->getRotation();
    run(1.375f, 0.125f);
    EXPECT_EQ(node->getRotation(), rotation);  // it did rest
    EXPECT_NEAR(d->secondsAtRest(), 0.125, 1e-4);
    run(0.25f, 0.125f);
    EXPECT_EQ(d->secondsAtRest(), 0);  // the next wiggle

    RefPtr<Node> other = Node::create();
    scene->addChild(other);
    other->schedule([](float) {}, 1.0f, "clock");
    node->pause();  // a paused node's actions wait as long as it does
    run(0.25f, 0.125f);
    EXPECT_NEAR(d->secondsAtRest(), 0.75, 1e-4);

    MainThreadQueue* queue = MainThreadQueue::getInstance();
    queue->setWaker(&countWake);
    queue->post([] {});
    queue->setWaker(nullptr);
    EXPECT_EQ(wakes, 1);
    EXPECT_EQ(d->secondsAtRest(), 0);
    d->tick(0);
    EXPECT_NEAR(d->secondsAtRest(), 0.75, 1e-4);

    struct Ticker : Node {
        void update(float) override {}
    };
    RefPtr<Ticker> ticker(new Ticker);
    scene->addChild(ticker);
    ticker->scheduleUpdate();
    EXPECT_EQ(d->secondsAtRest(), 0);
}

}  // namespace

namespace {

// A wiggle stepped 20 times a second under 60 ticks a second: its node moves at every third tick,
// each time to where the wiggle run at every tick is then, and rests (as it tells) in between.
TEST_F(ActionsTest, ASteppedActionMovesAtEveryThirdTickWhereTheFullOneIs) {
    auto wiggle = [] {
        return RepeatForever::create(Sequence::create(RotateBy::create(0.25f, -10),
                                                      RotateBy::create(0.25f, 10), DelayTime::create(0.5f)));
    };
    RefPtr<Node> full = Node::create();
    scene->addChild(full);
    full->runAction(wiggle());
    RefPtr<Stepped> stepped = Stepped::create(wiggle(), 20);
    node->runAction(stepped);
    int moves = 0;
    float last = node->getRotation();
    for (int tick = 1; tick <= 120; ++tick) {
        Director::getInstance()->tick(1.f / 60);
        SCOPED_TRACE(tick);
        if (tick % 3 == 0) {
            EXPECT_NEAR(node->getRotation(), full->getRotation(), 1e-3);
        } else {
            EXPECT_EQ(node->getRotation(), last);
        }
        // While it turns, at rest until its next step at most.
        if (tick % 60 < 30) {
            EXPECT_GT(stepped->secondsAtRest(), 0);
            EXPECT_LT(stepped->secondsAtRest(), 1.0 / 20);
        }
        moves += std::fabs(node->getRotation() - last) > 1e-3f;
        last = node->getRotation();
    }
    EXPECT_EQ(moves, 20);  // two half seconds of turning at 20 steps a second
    EXPECT_NEAR(node->getRotation(), 0, 1e-3);
}

}  // namespace
