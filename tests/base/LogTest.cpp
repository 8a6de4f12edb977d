#include <gtest/gtest.h>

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
