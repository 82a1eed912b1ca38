/*
 * Pins TextRange as half-open: location 4 with length 3 ends at 7, which is outside.
 */
#include "model/text_range.h"

#include <gtest/gtest.h>

using mirovane::TextRange;

TEST(TextRange, EndContainsAndIntersects)
{
    const TextRange r { 4, 3 };
    EXPECT_EQ(r.end(), 7);
    EXPECT_TRUE(r.contains(4));
    EXPECT_FALSE(r.contains(7));
    EXPECT_TRUE(r.intersects({ 6, 5 }));
    EXPECT_FALSE(r.intersects({ 7, 1 }));
}
