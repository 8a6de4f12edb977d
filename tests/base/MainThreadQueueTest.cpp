/*
 * Checks a queue that carries work from other threads to the one that drains it, and a listener
 * list whose registrations end with their handles. The queue tests share the one instance from
 * getInstance(), so each has to leave it empty for the next, which counts the tasks of its own
 * drains. The list tests each build their own list and steer it through Subscription handles:
 * add() returns one, and replacing or cancelling it ends the registration.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/system/ListenerList.h"
#include "engine/system/MainThreadQueue.h"
#include "engine/system/Subscription.h"

using engine::MainThreadQueue;

TEST(MainThreadQueue, TasksOfOtherThreadsRunInOrderOnTheDrainingThread) {
    auto* queue = MainThreadQueue::getInstance();
    std::vector<std::string> ran;
    std::vector<std::thread::id> threads;
    std::vector<std::thread> posters;
    for (int t = 0; t < 4; ++t) {
        posters.emplace_back([&, t] {
            for (int i = 0; i < 50; ++i) {
                // The tasks fill both vectors without a lock because they run inside drain() on
                // the test's thread, not on the posters.
                queue->post([&, t, i] {
                    ran.push_back(std::to_string(t) + ":" + std::to_string(i));
                    threads.push_back(std::this_thread::get_id());
                });
            }
        });
    }
    for (auto& p : posters)
        p.join();
    EXPECT_TRUE(ran.empty());  // nothing runs until the main thread drains
    EXPECT_TRUE(queue->waitForTasks(std::chrono::milliseconds(0)));
    EXPECT_EQ(queue->drain(), 200u);
    ASSERT_EQ(ran.size(), 200u);
    for (auto id : threads)
        EXPECT_EQ(id, std::this_thread::get_id());
    // Each poster's tasks keep their order.
    std::vector<int> next(4, 0);
    for (const auto& r : ran) {
        // Posters may interleave, so order is checked per poster: "2:17" belongs to poster 2 and
        // must arrive when next[2] is 17. One digit is enough since t stays below 4.
        const int t = r[0] - '0';
        EXPECT_EQ(r, std::to_string(t) + ":" + std::to_string(next[t]++));
    }
    EXPECT_EQ(queue->drain(), 0u);
}

TEST(MainThreadQueue, ATaskPostedWhileDrainingWaitsForTheNextDrain) {
    auto* queue = MainThreadQueue::getInstance();
    int runs = 0;
    // Reposts itself on each run, so a drain that went on until the queue was empty would never
    // return.
    std::function<void()> again = [&] {
        ++runs;
        queue->post(again);
    };
    queue->post(again);
    EXPECT_EQ(queue->drain(), 1u);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(queue->size(), 1u);
    EXPECT_EQ(queue->drain(), 1u);
    EXPECT_EQ(runs, 2);
    // The task still queued has the old body and posts this empty one when it runs, so it takes
    // two drains to clear the shared queue.
    again = [] {};
    queue->drain();
    queue->drain();
    EXPECT_EQ(queue->size(), 0u);

    // What a task holds goes when it has run, on the draining thread.
    auto held = std::make_shared<int>(1);
    queue->post([held] {});
    // One reference is the local, the other sits in the queued lambda's capture.
    EXPECT_EQ(held.use_count(), 2);
    queue->drain();
    EXPECT_EQ(held.use_count(), 1);
}

namespace {
struct Counter {
    int calls = 0;
};
}  // namespace

TEST(ListenerList, AListenerIsCalledOnlyWhileItsHandleLives) {
    engine::ListenerList<Counter> list;
    auto a = std::make_unique<Counter>();
    auto b = std::make_unique<Counter>();
    engine::Subscription sa = list.add(a.get());
    engine::Subscription sb = list.add(b.get());
    list.forEach([](Counter& c) { ++c.calls; });
    EXPECT_EQ(a->calls, 1);
    EXPECT_EQ(b->calls, 1);

    sa = engine::Subscription();  // replaced: the old registration ends
    list.forEach([](Counter& c) { ++c.calls; });
    EXPECT_EQ(a->calls, 1);
    EXPECT_EQ(b->calls, 2);
    EXPECT_EQ(list.size(), 1u);

    // A moved handle keeps the registration.
    engine::Subscription moved = std::move(sb);
    EXPECT_FALSE(sb.active());
    list.forEach([](Counter& c) { ++c.calls; });
    EXPECT_EQ(b->calls, 3);
    moved.cancel();
    moved.cancel();
    EXPECT_TRUE(list.empty());
}

TEST(ListenerList, AListenerRemovedDuringANotificationIsNotCalled) {
    engine::ListenerList<Counter> list;
    Counter first, second, late;
    // Declared ahead of the notification so that the callback can cancel one handle and fill the
    // other.
    engine::Subscription s2;
    engine::Subscription s3;
    engine::Subscription s1 = list.add(&first);
    s2 = list.add(&second);
    list.forEach([&](Counter& c) {
        ++c.calls;
        if (&c == &first) {
            s2.cancel();           // the second one leaves while the first is told
            s3 = list.add(&late);  // heard from the next notification on
        }
    });
    EXPECT_EQ(first.calls, 1);
    EXPECT_EQ(second.calls, 0);
    EXPECT_EQ(late.calls, 0);
    list.forEach([](Counter& c) { ++c.calls; });
    EXPECT_EQ(late.calls, 1);
}

TEST(ListenerList, HandlesMayOutliveTheList) {
    Counter c;
    // Lives outside the inner block so that it is still registered when the list is destroyed.
    engine::Subscription s;
    {
        engine::ListenerList<Counter> list;
        s = list.add(&c);
        EXPECT_TRUE(s.active());
    }
    s.cancel();  // nothing left to remove from; must not touch the gone list
    EXPECT_FALSE(s.active());
}
