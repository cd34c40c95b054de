/*
 * Checks the race and caste relation tables and the functions that judge hostility, engagement and
 * group codes from them. The tables are globals, so each test calls alliance_init before reading
 * them. That call also rolls the race relations from the game's random generator. Tests that do
 * not seed it therefore expect only results that hold for any roll.
 */
#include <gtest/gtest.h>

#include "tests/support/scratch_dir.h"
#include "shell/debug_log.h"
#include "world/alliance.h"
#include "world/random.h"

TEST(Alliance, RandomisingKeepsWarsSelfAndTheOuterRaces) {
    for (uint32_t seed : {0u, 1u, 77u, 12345u}) {
        game::srand(seed);
        alliance_init();
        // 0 means war, and the roll must leave it alone in both directions.
        EXPECT_EQ(race_alliance[1][10], 0);
        EXPECT_EQ(race_alliance[10][1], 0);
        for (int r = 0; r < kRaceCount; ++r) {
            EXPECT_EQ(race_alliance[r][r], 200);
            if (r != 0) {
                EXPECT_EQ(race_alliance[0][r], 100) << r;
                EXPECT_EQ(race_alliance[r][0], 100) << r;
            }
            for (int outer : {13, 14}) {
                // A race's relation to itself is 200, checked above, so the diagonal is left out
                // of the test for 100.
                if (r == outer) continue;
                EXPECT_EQ(race_alliance[outer][r], 100);
                EXPECT_EQ(race_alliance[r][outer], 100);
            }
        }
        for (int i = 1; i <= 12; ++i)
            for (int j = 1; j <= 12; ++j)
                if (i != j && race_alliance[i][j] != 0) {
                    // Wars are skipped because they stay at 0. The other rolled values stay within
                    // 9 to 190, so a roll can produce neither a war nor the 200 kept for a race
                    // itself.
                    EXPECT_GE(race_alliance[i][j], 9);
                    EXPECT_LE(race_alliance[i][j], 190);
                }
    }
}

TEST(Alliance, CasteRelationsAndEngagementFollowTheTables) {
    alliance_init();
    struct Case { int row, column, value; };
    const Case castes[] = {
        {0, 0, 1}, {0, 1, 0}, {3, 3, 2}, {5, 1, 4}, {5, 19, 0}, {5, 14, 10}, {6, 5, 9}, {6, 19, 0}, {7, 3, 1}, {11, 0, 3}, {0, 13, 4}, {14, 4, 8},
    };
    for (const Case& c : castes) EXPECT_EQ(caste_relation[c.row][c.column], c.value) << c.row << "," << c.column;
    EXPECT_EQ(category_can_engage(1, 33), 1);
    // Engagement is directional: category 1 can engage 33, but not the reverse.
    EXPECT_EQ(category_can_engage(33, 1), 0);
    EXPECT_EQ(category_can_engage(37, 14), 1);  // one of the 8, 9, 35, 36, 37 rows
    EXPECT_EQ(category_can_engage(2, 2), 0);
    // Categories outside the table answer 0 instead of indexing past it.
    EXPECT_EQ(category_can_engage(-1, 500), 0);
}

// Arguments go race, caste, then the other side's race and caste. Hostile and friendly are
// separate answers, and both can be false for one pair.
TEST(Alliance, HostilityBetweenCodes) {
    alliance_init();
    // A caste-7 object and a race-1 caste-0 object are hostile whatever the tables say.
    EXPECT_TRUE(codes_hostile_to(5, 7, 1, 0));
    EXPECT_FALSE(codes_friendly_to(5, 7, 1, 0));
    EXPECT_TRUE(codes_hostile_to(1, 0, 3, 7));
    // Caste 0 toward caste 0 defers to the races: races 1 and 10 are at war, 1 and 2 allied.
    EXPECT_TRUE(codes_hostile_to(1, 0, 10, 0));
    EXPECT_FALSE(codes_hostile_to(1, 0, 2, 0));
    EXPECT_TRUE(codes_friendly_to(1, 0, 2, 0));
    // Caste 0 and caste 1 have no relation either way, even between races at war.
    EXPECT_FALSE(codes_hostile_to(1, 0, 10, 1));
    EXPECT_FALSE(codes_friendly_to(1, 0, 10, 1));
    // Caste 6 regards caste 5 as hostile (9).
    EXPECT_TRUE(codes_hostile(3, 6, 3, 5));
    // Caste 2 to caste 3 is 0 both ways: neither hostile nor friendly.
    EXPECT_FALSE(codes_hostile_to(1, 2, 1, 3));
    EXPECT_FALSE(codes_friendly_to(1, 2, 1, 3));
    // Same caste is friendly (2).
    EXPECT_TRUE(codes_friendly_to(4, 9, 8, 9));
}

TEST(Alliance, PickingFromGroups) {
    game::srand(3);
    alliance_init();
    for (int i = 0; i < 200; ++i) {
        const int race = race_pick(0);
        EXPECT_GE(race, 1);
        EXPECT_LE(race, 12);
        const int hostile = race_pick(17);
        // A low value in either direction is enough. Race 10, at war with race 1, qualifies
        // whatever the roll, so group 17 is not empty.
        EXPECT_TRUE(race_alliance[hostile][1] < 66 || race_alliance[1][hostile] < 66) << hostile;
        EXPECT_TRUE(caste_code_matches(20, caste_pick(20)));
        EXPECT_TRUE(caste_code_matches(21, caste_pick(21)));
        EXPECT_FALSE(caste_code_matches(20, caste_pick(21)));
    }
    // Codes that name a single race or caste come back unchanged; only group codes draw at random.
    EXPECT_EQ(race_pick(7), 7);
    EXPECT_EQ(caste_pick(9), 9);
    EXPECT_TRUE(race_code_matches(18, 4));
    EXPECT_FALSE(race_code_matches(4, 5));
}

TEST(Alliance, WritesTheLogOnlyWithADebugLog) {
    test_support::ScratchDir dir;
    alliance_init();
    EXPECT_FALSE(dir.exists("race_alliance.log"));
    debug_log_open();
    alliance_init();
    debug_log_reset_for_tests();
    const std::string log = dir.read("race_alliance.log");
    // The heading row starts with a blank label column 15 wide and a colon, the same layout the
    // race rows use.
    EXPECT_EQ(log.substr(0, 16), std::string(15, ' ') + ":");
    EXPECT_NE(log.find("\n               :200 100 "), std::string::npos);  // race 0's row
    EXPECT_EQ(log.back(), '\n');
}
