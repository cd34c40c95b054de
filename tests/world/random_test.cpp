/*
 * Checks the game's random generator: the exact sequence for a seed, the fixed seed pair and the
 * ranges of its results.
 */
#include <gtest/gtest.h>

#include "world/random.h"

TEST(Random, SeededWithZeroGivesTheKnownSequence) {
    game::srand(0);
    // The exact values matter, because a fixed seed must replay the same draws.
    EXPECT_EQ(game::rand(), 38);
    EXPECT_EQ(game::rand(), 7719);
    EXPECT_EQ(game::rand(), 21238);
}

TEST(Random, SeedPairIsFixedAndReseedsWithTheFirstValue) {
    int a = 0, b = 0;
    random_seed_pair(&a, &b);
    EXPECT_EQ(a, 51);
    EXPECT_EQ(b, 17945);
    // The second number has no effect on the draws: the next value equals the one after srand(51).
    random_seed(a, b);
    const int first = game::rand();
    game::srand(51);
    EXPECT_EQ(first, game::rand());
}

TEST(Random, StaysBelowFifteenBits) {
    game::srand(0xdeadbeef);
    for (int i = 0; i < 100000; ++i) {
        const int r = game::rand();
        ASSERT_GE(r, 0);
        ASSERT_LE(r, 32767);
        // The largest result, 32767, is below 65535, so this remainder never changes a draw.
        ASSERT_EQ(r % 0xffff, r);
    }
}

// rand_float spans 0 .. n inclusive: 0 gives 0, and 1 never goes past 1.
TEST(Random, RandFloatStaysWithinItsRange) {
    game::srand(12345);
    for (int i = 0; i < 100000; ++i) {
        ASSERT_EQ(rand_float(0.0f), 0.0f);
        const float f = rand_float(1.0f);
        ASSERT_GE(f, 0.0f);
        ASSERT_LE(f, 1.0f);
    }
}

