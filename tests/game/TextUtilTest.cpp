/*
 * Checks that TextUtil::formatWithCommas groups digits in threes from the right and puts no comma
 * straight after a minus sign.
 */
#include <gtest/gtest.h>

#include <climits>

#include "widgets/TextUtil.h"

namespace {

TEST(TextUtil, FormatWithCommas) {
    // INT_MIN is here because its magnitude does not fit in an int.
    const struct {
        int value;
        const char* text;
    } cases[] = {
        {0, "0"},
        {999, "999"},
        {1000, "1,000"},
        {-1000, "-1,000"},
        {-1234, "-1,234"},
        {12345, "12,345"},
        {100000, "100,000"},
        {1234567, "1,234,567"},
        {-999, "-999"},
        {INT_MAX, "2,147,483,647"},
        {INT_MIN, "-2,147,483,648"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TextUtil::formatWithCommas<int>(c.value), c.text) << c.value;
}

}  // namespace
