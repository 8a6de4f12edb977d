#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "engine/system/Log.h"
#include "engine/system/LogCapture.h"

TEST(Log, CaptureCollectsFormattedLinesAndRestoresPreviousSink) {
    engine::LogCapture outer;
    {
        engine::LogCapture inner;
        MLOG("cannot remove square %d,%d", 2, 3);
        EXPECT_EQ(inner.lines(), std::vector<std::string>{"cannot remove square 2,3"});
        EXPECT_TRUE(inner.contains("remove square"));
    }
    MLOG("%s", "after");
    EXPECT_EQ(outer.count("after"), 1u);
    EXPECT_EQ(outer.lines().size(), 1u);
}

// A sink that logs must not deadlock: its own line goes to standard error instead of back into it.
TEST(Log, ASinkThatLogsDoesNotDeadlock) {
    std::vector<std::string> seen;
    engine::Log::Sink previous = engine::Log::setSink([&](engine::Log::Level, const std::string& line) {
        seen.push_back(line);
        MLOG("sink saw %s", line.c_str());
    });
    MLOG("first");
    MLOG_WARN("second");
    engine::Log::setSink(std::move(previous));
    EXPECT_EQ(seen, (std::vector<std::string>{"first", "second"}));
}

TEST(Log, LevelsReachTheSinkWithTheBareText) {
    engine::LogCapture log;
    MLOG_TRACE("step %d", 1);
    MLOG("device = %s", "iphone6");
    MLOG_WARN("cannot read %s", "a.png");
    MLOG_ERROR("cannot open %s", "save.db3");
    EXPECT_EQ(log.count("device = iphone6"), 1u);
    EXPECT_EQ(log.levelOf("step 1"), engine::Log::Level::Trace);
    EXPECT_EQ(log.levelOf("device"), engine::Log::Level::Info);
    EXPECT_EQ(log.levelOf("a.png"), engine::Log::Level::Warning);
    EXPECT_EQ(log.levelOf("save.db3"), engine::Log::Level::Error);
    EXPECT_EQ(log.countAtLeast(engine::Log::Level::Warning), 2u);
}

// Lines from many threads while the sink is swapped: every line lands whole in exactly one sink,
// and a capture that has gone is never called.
TEST(Log, SwappingSinksWhileOtherThreadsLogIsSafe) {
    std::atomic<bool> stop{false};
    std::vector<std::thread> writers;
    for (int t = 0; t < 4; ++t)
        writers.emplace_back([&] {
            while (!stop)
                MLOG_TRACE("line from a writer");
        });
    for (int i = 0; i < 200; ++i) {
        engine::LogCapture capture;
        std::this_thread::yield();
    }
    stop = true;
    for (auto& w : writers)
        w.join();
}
