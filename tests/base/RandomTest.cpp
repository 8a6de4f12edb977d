/*
 * Checks that fed values are used before generated ones and that clearing the feed drops the rest.
 */
#include <gtest/gtest.h>

#include "engine/system/Random.h"

TEST(Random, FedValuesComeFirstInOrderThenTheLibrary) {
    engine::Random::feed({7, 1u << 31, 42});
    EXPECT_EQ(engine::Random::next(), 7u);
    // 2147483648 % 10 is 8, and 42 is left over.
    EXPECT_EQ(engine::Random::below(10), (1u << 31) % 10);
    EXPECT_EQ(engine::Random::fedRemaining(), 1u);
    engine::Random::clearFeed();
    EXPECT_EQ(engine::Random::fedRemaining(), 0u);
    // Unfed: arc4random; all values below the bound.
    for (int i = 0; i < 1000; ++i)
        EXPECT_LT(engine::Random::below(20), 20u);
}
