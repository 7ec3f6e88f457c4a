/*
 * Checks that equal seeds give equal sequences, that unseeded sources vary, and that bounded draws
 * stay below their limit.
 */
#include "platform/RandomSource.h"

#include <gtest/gtest.h>

#include <set>

namespace {

TEST(RandomSource, SeededSourcesRepeatAndOsSeededOnesDiffer)
{
    platform::RandomSource a(42), b(42);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(a.NextU32(), b.NextU32());
    std::set<uint32_t> firsts;
    for (int i = 0; i < 8; ++i)
        firsts.insert(platform::RandomSource().NextU32());
    // Two distinct values among eight are enough, since independent draws may coincide by chance.
    EXPECT_GT(firsts.size(), 1u);
}

TEST(RandomSource, BelowStaysInRange)
{
    platform::RandomSource r(7);
    // A bound of 0 leaves no valid result, yet the call returns 0.
    EXPECT_EQ(r.Below(0), 0u);
    EXPECT_EQ(r.Below(1), 0u);
    std::set<uint32_t> seen;
    for (int i = 0; i < 1000; ++i) {
        uint32_t v = r.Below(6);
        ASSERT_LT(v, 6u);
        seen.insert(v);
    }
    EXPECT_EQ(seen.size(), 6u);
}

}  // namespace
