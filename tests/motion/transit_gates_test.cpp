/*
 * Exercises region jumps, arrival points and the per-frame hazard check on the small world that
 * MovesFixture builds. A test lays out entries in a region, places an object or the player's craft
 * at a chosen distance, then calls the jump or the check directly. Results are read from the
 * craft's region, from the texts and flashes in rec, and from the file's counters, which the fakes
 * for hits and atmosphere entry raise. The zone texts share a global cooldown and the craft
 * remembers its planet, so the order of checks within a test matters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "motion/controls/player_controls.h"
#include "motion/transit/gate_jump.h"
#include "motion/transit/hazards.h"
#include "motion/transit/region_move.h"
#include "shell/debug_log.h"
#include "shell/game_clocks.h"
#include "tests/motion/transit_moves_fixture.h"

using moves_test::rec;

namespace {

double distance(const vec3d& a, const vec3d& b) {
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

// These are globals because the seam lambdas that write them capture nothing. SetUp zeroes the
// three counters for each test.
int g_hits = 0;
int g_damage = 0;
vec3d g_entry_toward;
int g_entries = 0;

// Matches the whole text, anywhere in the recording. Tests that make several jumps therefore empty
// rec between them, or an earlier post would satisfy a later check.
bool posted(const char* text) {
    for (const std::string& p : rec.posts)
        if (p == text) return true;
    return false;
}

}  // namespace

class GateFixture : public MovesFixture {
protected:
    void SetUp() override {
        // The base must run first: it resets the seams, which would wipe out the two fakes
        // installed below.
        MovesFixture::SetUp();
        g_hits = g_damage = g_entries = 0;
        hazard_cooldown = 0;
        frame_ms = 20;
        seam_take_hit = [](dynamic*, int damage, dynamic*, const char* text, bool, bool) {
            ++g_hits;
            g_damage += damage;
            // Checked inside the fake, so a hit with another cause fails whichever test provoked
            // it.
            EXPECT_STREQ(text, "blackhole");
        };
        seam_start_atmosphere_entry = [](const vec3d& toward) {
            ++g_entries;
            g_entry_toward = toward;
        };
    }
    void TearDown() override {
        // Both values are globals that would otherwise carry over into the next test.
        hazard_cooldown = 0;
        roll_disturbance = 0;
        MovesFixture::TearDown();
    }
    // Makes the craft both airborne and the player's own.
    player_ship& flying(int slot, region& r, const vec3d& at) {
        player_ship& s = ship(slot, r, at);
        s.flight_state = 1;
        player_craft = &s;
        return s;
    }
};

TEST_F(GateFixture, AJumpGateCarriesAnObjectToTheEntryWithTheSameLinkId) {
    entries(alpha(), {{4, 7, vec3d(0, 0, 0), 100.0f, &beta()}});
    // The gate with id 7 is listed second, so taking beta's first entry, or its first gate, would
    // put the object near +5e6 instead of -5e6.
    entries(beta(), {{4, 3, vec3d(5e6, 0, 0), 100.0f, &alpha()}, {4, 7, vec3d(-5e6, 0, 0), 100.0f, &alpha()}});
    dynamic* d = object_in(alpha());
    transit_jump_to_region(d, &alpha().entries[0], nullptr);
    ASSERT_EQ(d->region, &beta());
    // Out of a small gate: 15,000-30,000 m along the body's axes plus the two radii.
    const double out = distance(d->position, vec3d(-5e6, 0, 0));
    // The two radii are the gate's 100 and the object's 10. The least distance is 15,000 + 110
    // with the offset on a single axis; the greatest has 30,000 + 110 on all three axes, hence the
    // factor of the square root of 3, about 52,152.
    EXPECT_GE(out, 15000.0 + 110.0);
    EXPECT_LE(out, std::sqrt(3.0) * 30110.0);
    EXPECT_EQ(rec.flashes.size(), 0u);  // no player craft: nothing is on view
}

TEST_F(GateFixture, ArrivalsOutOfRangePickAnyEntryAndAnEmptyRegionTheOrigin) {
    entries(beta(), {{1, 0, vec3d(1e9, 0, 0), 1000.0f, nullptr}});
    // Beta has one entry, so index 0 alone is valid and each of these falls back to a random pick,
    // which can only land on that entry.
    for (int index : {-1, 1, 99}) {
        vec3d p, t;
        transit_arrival_point(nullptr, &beta(), index, &p, &t);
        const double out = distance(p, vec3d(1e9, 0, 0));
        // With no object given, only the planet's radius of 1,000 is added to the offset, which
        // runs from 400,000 to 600,000 per axis.
        EXPECT_GE(out, 401000.0) << index;
        EXPECT_LE(out, std::sqrt(3.0) * 601000.0) << index;
        // The second point returned lies as far from the arrival point as the entry's centre does.
        EXPECT_NEAR(distance(t, p), distance(p, vec3d(1e9, 0, 0)), 1e-3);
    }
    vec3d p, t;
    // Alpha has no entries here, so even index 0 is out of range: the arrival is at the origin,
    // with the second point 10,000,000 along x.
    transit_arrival_point(nullptr, &alpha(), 0, &p, &t);
    EXPECT_EQ(p.x, 0.0);
    EXPECT_EQ(t.x, 10000000.0);
}

TEST_F(GateFixture, AGateWithoutLinksOrAnEntryThatIsNoGateMovesNothing) {
    // The first entry is a gate whose null link_to leaves it without links; the second has a link
    // but is a planet, not a gate. Each lacks one of the two things a jump needs.
    entries(alpha(), {{4, 7, vec3d(), 100.0f, nullptr}, {1, 0, vec3d(), 100.0f, &surface()}});
    dynamic* d = object_in(alpha());
    transit_jump_to_region(d, &alpha().entries[0], nullptr);
    transit_jump_to_region(d, &alpha().entries[1], nullptr);
    EXPECT_EQ(d->region, &alpha());
}

TEST_F(GateFixture, ProbesWearOutByTheirTypesJumpLimit) {
    player_ships[kSlotCarrier].flight_state = 1;
    struct probe_case {
        int16_t type;
        int jumps_to_disable;
    };
    for (const probe_case c : {probe_case{198, 4}, probe_case{197, 6}, probe_case{196, 8}}) {
        dynamic* probe = object_in(alpha());
        // The wear is counted in the carrier's probe slot, not in the probe itself, so the slot
        // must point at the object for the jumps to be charged to it.
        probe_slot& slot = player_ships[kSlotCarrier].probes[2];
        slot = probe_slot{};
        slot.object = probe;
        slot.item_type = c.type;
        for (int jump = 1; jump <= c.jumps_to_disable; ++jump) {
            // Checked before each jump, so the probe must still work right up to its last one:
            // type 198 is enabled before jump 4 and disabled after it.
            EXPECT_EQ(probe->disabled, 0) << c.type << " jump " << jump;
            // Odd jumps go to BETA and even ones back to ALPHA, so each jump really changes
            // region.
            transit_jump_to_region(probe, nullptr, jump % 2 ? "BETA" : "ALPHA");
            EXPECT_EQ(probe->ai_tactic, kTacticHalt);
        }
        EXPECT_EQ(probe->disabled, 1) << c.type;
        EXPECT_EQ(slot.jumps, c.jumps_to_disable);
        EXPECT_EQ(slot.region, probe->region->index);
    }
    EXPECT_TRUE(posted("KVV82KNO"));
}

TEST_F(GateFixture, ThePlayersArrivalTextsSayWhereTheCraftCameOut) {
    player_ship& s = flying(1, alpha(), vec3d());
    // With neither an entry nor a region name there is no destination, and the craft ends up in
    // null space.
    transit_jump_to_region(&s, nullptr, nullptr);
    EXPECT_EQ(s.region, &nulspace());
    EXPECT_TRUE(posted("MOTHER15"));
    EXPECT_TRUE(posted("MOTHER07"));

    rec = {};
    // Naming the region the craft is already in leaves it there and posts a text of its own.
    transit_jump_to_region(&s, nullptr, "NULSPACE");
    EXPECT_TRUE(posted("TRANSIT_STILL_IN_OLD_REGION"));

    rec = {};
    entries(nulspace(), {{6, 1, vec3d(), 100.0f, &beta()}});
    transit_jump_to_region(&s, &nulspace().entries[0], nullptr);
    EXPECT_EQ(s.region, &beta());
    EXPECT_TRUE(posted("MOTHER08"));
    // The texts are built from the region's record: texts[0] and the name here, texts[1] in the
    // next line.
    EXPECT_TRUE(posted("SECTOR/BETA..."));
    EXPECT_TRUE(posted("TRANSIT_QUAD_PREFIX QUAD TRANSIT_QUAD_POSTFIX"));
    ASSERT_EQ(rec.flashes.size(), 1u);
    EXPECT_EQ(rec.flashes[0], 3);  // a wormhole's flash
}

// The rate stated in hazards.h holds for any frame length, so a fast machine
// takes no more damage than a slow one.
TEST_F(GateFixture, ABlackHoleDamagesPerSecondOfGameTimeWhateverTheFrameLength) {
    // The hole is 9e9 away and still does damage: its reach does not depend on distance.
    entries(alpha(), {{7, 0, vec3d(9e9, 0, 0), 100.0f, nullptr}});
    for (int32_t frame : {1, 7, 16, 33, 100, 1000}) {
        flying(1, alpha(), vec3d());
        g_damage = 0;
        frame_ms = frame;
        // Runs at least 3,000 ms of game time. A frame of 7 needs 429 calls and covers 3,003 ms,
        // while a frame of 1,000 needs just 3 calls.
        for (int32_t t = 0; t < 3000; t += frame) transit_check_hazards();
        // The tolerance is one frame's damage, for the overshoot of the last frame, plus one for
        // rounding.
        EXPECT_NEAR(g_damage, 3 * kBlackHoleDamagePerSecond, kBlackHoleDamagePerSecond * frame / 1000 + 1) << frame;
        // The next round places the same slot in alpha again, so it must leave the region's list
        // first.
        region_remove_dynamic(&alpha(), player_craft, 0);
    }
}

TEST_F(GateFixture, AnEarlierEntryHoldingTheCraftKeepsTheBlackHoleAway) {
    // Entries are checked in order. The gate, 2,000 away, holds the craft and ends the search
    // before the black hole's turn comes; once the craft is 5e6 off, the hole is reached.
    entries(alpha(), {{4, 1, vec3d(2000, 0, 0), 100.0f, &beta()}, {7, 0, vec3d(9e9, 0, 0), 100.0f, nullptr}});
    flying(1, alpha(), vec3d());
    transit_check_hazards();
    EXPECT_EQ(g_hits, 0);
    EXPECT_TRUE(posted("TRANSIT_NEAR_TO_JUMPGATE"));
    player_craft->position = vec3d(0, 5e6, 0);
    transit_check_hazards();
    EXPECT_EQ(g_hits, 1);
}

TEST_F(GateFixture, ZoneTextsComeOncePerCooldownAndTheOuterTextOncePerEntry) {
    entries(alpha(), {{1, 0, vec3d(0, 0, 0), 1e6f, &surface()}});
    player_ship& s = flying(1, alpha(), vec3d(1e6 + 90000.0, 0, 0));  // outer zone
    transit_check_hazards();
    EXPECT_EQ(rec.posts.size(), 1u);
    EXPECT_EQ(rec.posts[0], "TRANSIT_NEAR_TO_PLANET BODY");
    EXPECT_EQ(s.planet_record, &alpha().entries[0]);
    // Clearing the cooldown shows that the silence which follows comes from the planet having been
    // announced, not from the timer.
    hazard_cooldown = 0;
    transit_check_hazards();  // announced already
    EXPECT_EQ(rec.posts.size(), 1u);
    // At 70,000 above the surface the craft is in the middle zone, while 90,000 was still the
    // outer one. Unlike the outer text, this one repeats each time the cooldown runs out.
    s.position = vec3d(1e6 + 70000.0, 0, 0);  // middle zone
    transit_check_hazards();
    EXPECT_EQ(rec.posts.back(), "TRANSIT_CLOSE_TO_PLANET");
    transit_check_hazards();
    EXPECT_EQ(rec.posts.size(), 2u);  // cooling down
    // The cooldown is 5,000: after 4,999 the text is still held back, and the one step more at the
    // next call releases it.
    transit_world_step(4999);
    transit_check_hazards();
    EXPECT_EQ(rec.posts.size(), 2u);
    transit_world_step(1);
    transit_check_hazards();
    EXPECT_EQ(rec.posts.size(), 3u);
}

TEST_F(GateFixture, TheInnerZoneOfAPlanetStartsTheEntryAndOfAGateOnlyTheSelectedJump) {
    entries(alpha(), {{1, 0, vec3d(5e9, 0, 0), 1e6f, &surface()}, {4, 2, vec3d(0, 0, 0), 100.0f, &beta()}});
    // The craft is 1,000 above the surface, on the side facing the origin. The entry is then
    // started toward the planet's centre, not toward the nearest point of its surface.
    player_ship& s = flying(1, alpha(), vec3d(5e9 - 1e6 - 1000.0, 0, 0));
    transit_check_hazards();
    EXPECT_EQ(g_entries, 1);
    EXPECT_EQ(g_entry_toward.x, 5e9);

    s.position = vec3d(100, 0, 0);
    struct gate_case {
        bool selected;
        uint8_t control_mode;
        bool jumps;
    };
    // A jump takes both the gate as selected target and control mode 1. The case that jumps comes
    // last because it moves the craft out of alpha.
    for (const gate_case c : {gate_case{false, 1, false}, gate_case{true, 0, false}, gate_case{true, 1, true}}) {
        rec = {};
        s.selected_target() = c.selected ? alpha().entries[1].static_object : nullptr;
        s.control_mode = c.control_mode;
        transit_check_hazards();
        EXPECT_EQ(s.region == &beta(), c.jumps);
        if (!c.jumps) {
            EXPECT_TRUE(rec.posts.empty());
        }
    }
}

TEST_F(GateFixture, AWormholesMiddleZonePullsTheRoll) {
    entries(alpha(), {{6, 2, vec3d(0, 0, 0), 100.0f, &beta()}});
    flying(1, alpha(), vec3d(1000, 0, 0));
    transit_check_hazards();
    EXPECT_EQ(roll_disturbance, 1000);
    // One check from outside the zone must bring the roll back to 0; a value left standing would
    // go on turning the craft.
    player_craft->position = vec3d(5000, 0, 0);
    transit_check_hazards();
    EXPECT_EQ(roll_disturbance, 0);
}

TEST_F(GateFixture, ACraftPastTheRegionsBoundsIsThrownIntoNullSpace) {
    player_ship& s = flying(1, alpha(), vec3d(kRegionBound + 1.0, 0, 0));
    transit_check_hazards();
    EXPECT_EQ(s.region, &nulspace());
    EXPECT_TRUE(posted("MOTHER15"));
}

// A career that may leave climbs only with a planet to climb from.
TEST_F(GateFixture, TheAutopilotsClimbNeedsAPlanetRecord) {
    // Static, so the lambda can count in it without a capture; the assignment below restarts the
    // count if the test is repeated in one process.
    static int climbs = 0;
    climbs = 0;
    seam_transit_start_orbit_climb = [] { ++climbs; };
    seam_transit_player_career = [] { return 2; };
    player_ship& s = flying(1, surface(), vec3d(0, 0, 5000.0));
    s.autopilot = 1;
    s.ai_tactic = kTacticLeavePlanet;
    transit_check_hazards();
    EXPECT_EQ(climbs, 0);
    // The planet goes into alpha, the parent of the surface region, with a link down to it. With
    // that entry in place the same craft at the same height now climbs.
    entries(alpha(), {{1, 0, vec3d(), 1e6f, &surface()}});
    transit_check_hazards();
    EXPECT_EQ(climbs, 1);
    // Height is the only thing changed, so the climb limit lies between 3,000 and 5,000.
    s.position.z = 3000.0;  // below the limit
    transit_check_hazards();
    EXPECT_EQ(climbs, 1);
}

TEST_F(GateFixture, TheJumpKeyTakesTheSelectedGateAtAnyDistance) {
    entries(alpha(), {{4, 2, vec3d(9e8, 0, 0), 100.0f, &beta()}});
    player_ship& s = flying(1, alpha(), vec3d());
    // Nothing is selected yet, so the key does nothing. With the gate selected it works from 9e8
    // away, where no zone would have taken the craft.
    transit_use_jumpgate();
    EXPECT_EQ(s.region, &alpha());
    s.selected_target() = alpha().entries[0].static_object;
    transit_use_jumpgate();
    EXPECT_EQ(s.region, &beta());
}

// A flux field with a single link leads back to the last space region the
// craft entered: the one it is in.
TEST_F(GateFixture, AFluxFieldWithOneLinkLeavesTheCraftWhereItWas) {
    entries(beta(), {{5, 2, vec3d(), 100.0f, &alpha()}});
    player_ship& s = flying(1, beta(), vec3d());
    transit_jump_to_region(&s, &beta().entries[0], nullptr);
    EXPECT_EQ(s.region, &beta());
    EXPECT_TRUE(posted("TRANSIT_STILL_IN_OLD_REGION"));
}
