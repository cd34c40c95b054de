#include <gtest/gtest.h>

#include "mission/start_placement.h"
#include "tests/mission/mission_fixture.h"
#include "world/state_codes.h"

using test_support::ScriptAsm;

TEST_F(MissionFixture, StartRecordsPlaceBesideTheAnchorAndHideUntilTheirDelay) {
    dynamic& anchor = statics[0][0];  // static id 1
    anchor.position = anchor.placement.origin = vec3d(1000, 0, 0);
    anchor.radius = 100;
    for (uint32_t delay : {0u, 5000u}) {
        ScriptAsm s;
        s.u8(127);  // records before the start record are stepped over
        s.start_beside(1, 2, 0, delay);
        dynamic* d = scripted(0, static_cast<int16_t>(2100 + delay / 1000), s.bytes());
        d->radius = 10;
        script_place_object(&regions[0], d);
        // Along the anchor's forward axis: rand() % 500 + radii + 500 + 2 x 1000.
        const double along = d->position.x - 1000.0;
        EXPECT_GE(along, 2610.0) << delay;
        EXPECT_LT(along, 3110.0) << delay;
        EXPECT_LT(std::abs(d->position.y), along / 2);
        EXPECT_EQ(d->ai_tactic, kTacticWayfollow);
        EXPECT_EQ(d->movement_state, kMoveFollow);
        EXPECT_EQ(d->wreck_timer(), int32_t(delay));
        EXPECT_EQ((d->flags & 0x01000000u) != 0, delay == 0);
        EXPECT_EQ(d->status, delay ? kStatusHidden : kStatusActive);
    }
    // A start kind not placed here leaves the object where it is.
    ScriptAsm s;
    s.u8(5).i32(0).u8(10);
    for (int i = 0; i < 14; ++i) s.u8(0);
    dynamic* orbit = scripted(0, 2200, s.bytes());
    orbit->position = vec3d(7, 7, 7);
    const std::string log = logged([&] { script_place_object(&regions[0], orbit); });
    EXPECT_EQ(orbit->position.x, 7.0);
    EXPECT_NE(log.find("start kind 10 not placed"), std::string::npos);
}
