// A person's gear is advanced to the world's time in steps of at most 50 ms,
// at half pace once a jump's animation is past its first frame.
#include <gtest/gtest.h>

#include "ai/on_foot/gear_pacing.h"
#include "tests/ai/on_foot/gear_fixture.h"
#include "world/dynamic.h"

namespace {

using GearPacing = GearTest;

TEST_F(GearPacing, AJumpUnderWayRunsAtHalfPace) {
    kvItemMgr& free_gear = load();
    free_gear.SetPosture(kPostureJump);
    const float landed_after = advance_until([&] { return free_gear.GetPosture() != kPostureJump; });
    ASSERT_LT(landed_after, 5.0f) << "a jump at full pace lands";
    const int32_t full_ms = static_cast<int32_t>(landed_after * 1000.0f + 0.5f);

    dynamic person;
    person.item_mgr = &load();
    person.item_mgr->SetPosture(kPostureJump);
    person.gear_clock = 10000;
    advance_gear_animation(&person, 10000 + full_ms);
    EXPECT_EQ(person.gear_clock, 10000 + full_ms) << "the gear is at the time asked";
    EXPECT_EQ(person.item_mgr->GetPosture(), kPostureJump) << "still in the air after the full-pace time";

    int32_t t = 10000 + full_ms;
    while (person.item_mgr->GetPosture() == kPostureJump && t < 20000) advance_gear_animation(&person, t += 50);
    // Once the jump's animation is past its first frame the gear runs at half pace.
    EXPECT_GE(t - 10000, full_ms + 100) << "the jump lasted longer than at full pace";
    EXPECT_LT(t, 20000) << "and landed";
    person.item_mgr = nullptr;
}

}  // namespace
