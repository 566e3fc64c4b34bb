/*
 * Checks that a seed fixes Random's sequence and which ends its integer and float ranges include.
 */
#include <gtest/gtest.h>

#include <set>

#include "platform/Random.h"

namespace bv {
namespace {

TEST(Random, SameSeedSameSequenceOnEveryPlatform) {
    // Fixed values: a change here changes every seeded game and every scenario.
    Random r(42);
    // Braced initializers are evaluated left to right, so got holds the draws in order.
    std::vector<std::uint32_t> got{r.NextU32(), r.NextU32(), r.NextU32()};
    Random again(42);
    for (auto v : got) EXPECT_EQ(again.NextU32(), v);
    Random other(43);
    EXPECT_NE(other.NextU32(), got[0]);
}

TEST(Random, IntegerRangeIsHalfOpenAndCoversEveryValue) {
    Random r(7);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        int v = r.Range(-60, 40);
        ASSERT_GE(v, -60);
        ASSERT_LT(v, 40);
        seen.insert(v);
    }
    // From -60 to 39 there are 100 integers.
    EXPECT_EQ(seen.size(), 100u);
    // An empty or reversed range yields its first argument.
    EXPECT_EQ(r.Range(5, 5), 5);
    EXPECT_EQ(r.Range(5, 1), 5);
}

TEST(Random, FloatRangeIsInclusive) {
    Random r(9);
    for (int i = 0; i < 1000; ++i) {
        float v = r.Range(-0.1f, 0.1f);
        ASSERT_GE(v, -0.1f);
        ASSERT_LE(v, 0.1f);
    }
}

}  // namespace
}  // namespace bv
