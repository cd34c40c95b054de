/*
 * Runs single physics steps on hand-built craft and checks the state they leave. A case sets the
 * velocity, the requested speed and perhaps a push, runs a step through the rig or by calling
 * craft_physics directly, then reads the new place from the global scratch_position. Free flight
 * leaves the object's own position for the caller to commit, whereas settling on terrain or riding
 * a deck writes it at once. Terrain, sinking, jump and contrail calls are replaced through global
 * seam hooks whose lambdas capture nothing, so they share counters and fake data at namespace
 * scope, which the cases set afresh.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "physics_fixture.h"
#include "tests/support/flat_deck.h"
#include "world/regions/hyperspace_node.h"

namespace {

// Passed in the rig's class flags to switch the drift bleed off, so the expected velocities can be
// exact sums. The bleed tests leave it out.
constexpr uint32_t kNoBleed = 0x8000;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// The nose lies along +x, so a request of 30 turns (0, 20, 0) into (30, 20, 0). Sideways drift is
// kept here, unlike under the ground law.
TEST(CraftPhysics, SpaceLawAddsTheRequestAlongTheNoseAndIntegrates) {
    physics_rig rig(kFlies | kMobile | kNoBleed);
    rig.obj.velocity = vec3d(0, 20, 0);
    rig.obj.speed = 30.0f;  // this step's request
    rig.step(500);
    EXPECT_TRUE(near(rig.obj.velocity, vec3d(30, 20, 0)));
    // The speed field is both input and output: it enters as the request of 30 and leaves as the
    // length of the new velocity, sqrt(900 + 400). A caller must therefore set it again before the
    // next step, or the old length would count as a new request.
    EXPECT_FLOAT_EQ(rig.obj.speed, std::sqrt(1300.0f));
    // Half a second at (30, 20, 0) covers (15, 10, 0).
    EXPECT_TRUE(near(scratch_position, vec3d(15, 10, 0)));
    EXPECT_TRUE(near(rig.obj.position, vec3d()));  // the update commits, not the physics
    EXPECT_TRUE(rig.obj.frame_flags & 0x10);

    // Without a new request the law leaves the velocity alone and the craft coasts.
    rig.obj.speed = 0.0f;
    // The rig restarts the working position from the object's position, which is still the origin,
    // so the result is one second of travel and not that added to the earlier (15, 10, 0).
    rig.step(1000);
    EXPECT_TRUE(near(rig.obj.velocity, vec3d(30, 20, 0)));
    EXPECT_TRUE(near(scratch_position, vec3d(30, 20, 0)));

    // An inactive craft gets no thrust but still coasts.
    rig.obj.status = kStatusHidden;
    rig.obj.speed = 50.0f;
    rig.step(1000);
    EXPECT_TRUE(near(rig.obj.velocity, vec3d(30, 20, 0)));
    EXPECT_TRUE(near(scratch_position, vec3d(30, 20, 0)));
}

// The ground law reduces the velocity to one signed number along the nose: its length, negative if
// it points backward, plus the request. Thus -10 + 4 gives -6, and -3 + 5 gives 2, which reverses
// the direction. A purely sideways velocity counts as forward.
TEST(CraftPhysics, GroundLawKeepsTheVelocityOnTheNoseForwardOrBackward) {
    struct Case {
        vec3d velocity;
        float request;
        vec3d expected;
    };
    const Case cases[] = {
        {{-10, 0, 0}, 4.0f, {-6, 0, 0}},  // backing up stays backing up
        {{10, 0, 0}, 4.0f, {14, 0, 0}},
        {{0, 10, 0}, 0.0f, {10, 0, 0}},   // sliding sideways is put on the nose
        {{-3, 0, 0}, 5.0f, {2, 0, 0}},    // a request larger than the speed turns it round
    };
    for (const Case& c : cases) {
        // Without kFlies and on a surface region, this craft takes the ground law. The second rig
        // below reaches the same law through its landed field instead.
        physics_rig rig(kMobile | kNoBleed, 14);
        rig.obj.region = &rig.surface;
        rig.obj.velocity = c.velocity;
        rig.obj.speed = c.request;
        rig.step();
        EXPECT_TRUE(near(rig.obj.velocity, c.expected)) << c.velocity.x << "," << c.velocity.y;
    }
    // A craft landed in space follows the ground law too.
    physics_rig rig(kFlies | kMobile | kNoBleed);
    rig.obj.landed = 1;
    rig.obj.velocity = vec3d(0, 0, 8);
    rig.step();
    // The length 8 of a purely vertical velocity ends up on the nose, which shows that landed was
    // still set when the law was chosen, although the step clears it.
    EXPECT_TRUE(near(rig.obj.velocity, vec3d(8, 0, 0)));
    EXPECT_EQ(rig.obj.landed, 0);  // nothing to rest on
}

TEST(CraftPhysics, DedicatedServerMovesItsOwnCraftByTheSameLaw) {
    // A server's computer-run craft fly: the law adds the request and the push
    // as it does with a local player.
    physics_rig rig(kFlies | kMobile | kNoBleed);
    local_player = false;
    rig.obj.velocity = vec3d(10, 0, 0);
    rig.obj.speed = 5.0f;
    rig.obj.push_velocity = vec3d(0, 4, 0);
    // The velocity becomes 10 + 5 = 15 along the nose, while the push of 4 goes into the
    // displacement alone. That is why speed reads 15 and not the length of (15, 4, 0).
    rig.step(1000);
    EXPECT_TRUE(near(rig.obj.velocity, vec3d(15, 0, 0)));
    EXPECT_FLOAT_EQ(rig.obj.speed, 15.0f);
    EXPECT_TRUE(near(scratch_position, vec3d(15, 4, 0)));
    EXPECT_TRUE(near(rig.obj.push_velocity, vec3d()));

    // The orbit regime takes the request as its whole velocity, and skips the bleed.
    rig.obj.movement_state = kMoveFixedOrbit;
    rig.obj.speed = 7.0f;
    // The 15 left from the previous step is discarded, not added to: the result is 7, where the
    // normal law would give 22.
    rig.step(1000);
    EXPECT_TRUE(near(rig.obj.velocity, vec3d(7, 0, 0)));
    EXPECT_TRUE(near(scratch_position, vec3d(7, 0, 0)));
    EXPECT_FALSE(rig.obj.frame_flags & 0x10);
}

// A push shifts the position without entering the velocity: 10 for 200 ms moves the craft 2 along
// z. The step then clears it, so the second step, again starting from the origin, goes nowhere.
TEST(CraftPhysics, PushVelocityActsForOneIntegrationOnly) {
    physics_rig rig;
    rig.obj.push_velocity = vec3d(0, 0, 10);
    rig.step(200);
    EXPECT_TRUE(near(scratch_position, vec3d(0, 0, 2)));
    EXPECT_TRUE(near(rig.obj.push_velocity, vec3d()));
    rig.step(200);
    EXPECT_TRUE(near(scratch_position, vec3d()));
}

int contrails_on_calls, contrails_off_calls;

// One of the two hooks is called per step, whichever way the decision goes. The limit is strict,
// so exactly 5 counts as off, and the signed forward speed is compared, so backing up at 10 is off
// as well.
TEST(CraftPhysics, ContrailsFollowTheForwardSpeed) {
    struct Case {
        vec3d velocity;
        int on, off;
    };
    const Case cases[] = {{{10, 0, 0}, 1, 0}, {{5, 0, 0}, 0, 1}, {{-10, 0, 0}, 0, 1}, {{0, 0, 0}, 0, 1}};
    for (const Case& c : cases) {
        physics_rig rig(kFlies | kMobile | kNoBleed);  // cruise 100: trails above 5 m/s forward
        contrails_on_calls = contrails_off_calls = 0;
        seam_contrails_on = [](dynamic*) { ++contrails_on_calls; };
        seam_contrails_off = [](dynamic*) { ++contrails_off_calls; };
        rig.obj.velocity = c.velocity;
        rig.step();
        EXPECT_EQ(contrails_on_calls, c.on) << c.velocity.x;
        EXPECT_EQ(contrails_off_calls, c.off) << c.velocity.x;
    }
}

// Measures the angle in the xy plane from +x, where the nose of an unturned craft points. The
// absolute value makes left and right drift read alike, and z is ignored.
float angle_to_nose(const vec3d& v) { return std::atan2(std::fabs(v.y), v.x); }

// Every case starts 45 degrees off the nose. With a cruise speed of 100, a craft at 50 keeps its
// length and is merely turned, while one at 150 is also slowed. The lower bounds allow for the
// small loss in the fixed-point turn; the upper bounds catch any gain in speed.
TEST(CraftPhysics, DriftBleedTurnsTowardTheNoseAndNeverAddsSpeed) {
    // Turning through the fixed-point rotation loses a few parts in ten thousand.
    const double r = std::sqrt(0.5);
    struct Case {
        const char* name;
        double speed;
        int32_t top;
        bool liftoff, no_bleed_class, lifting_player;
        bool turns;
        double min_len, max_len;
    };
    const Case cases[] = {
        {"below cruise: only turned", 50, 200, false, false, false, true, 49.95, 50.01},
        {"above cruise: turned and slowed", 150, 200, false, false, false, true, 140, 149.9},
        {"top below cruise: never sped up", 150, 50, false, false, false, true, 149.85, 150.01},
        {"lift-off: neither", 150, 200, true, false, false, false, 149.99, 150.01},
        {"class without bleed", 150, 200, false, true, false, false, 149.99, 150.01},
        {"player lifting", 150, 200, false, false, true, false, 149.99, 150.01},
    };
    for (const Case& c : cases) {
        physics_rig rig(kFlies | kMobile | (c.no_bleed_class ? kNoBleed : 0u));
        rig.cls.top_speed = c.top;
        player_ship& ship = player_ships[3];
        ship.lift_mode = 0;
        dynamic& d = c.lifting_player ? static_cast<dynamic&>(ship) : rig.obj;
        // The rig prepares its own object only, so a player ship has to be given a class, region,
        // status and placement by hand. It must also be player_craft for the lifting case to
        // describe the local player.
        if (c.lifting_player) {
            ship.class_record = &rig.cls;
            ship.region = &rig.space;
            ship.status = kStatusActive;
            ship.placement.reset();
            ship.lift_mode = 1;
            player_craft = &ship;
        }
        d.velocity = vec3d(c.speed * r, c.speed * r, 0);
        d.liftoff_timer = c.liftoff ? 1000 : 0;
        // Calling craft_physics directly bypasses the rig, so the working position has to be
        // seeded here.
        scratch_position = d.position;
        d.craft_physics(100);
        const float len = vec3d_length(d.velocity);
        EXPECT_GE(len, c.min_len) << c.name;
        EXPECT_LE(len, c.max_len) << c.name;
        // The starting angle is pi/4, about 0.785 rad, so the limit of 0.78 lies just below it and
        // any real turn passes under it.
        EXPECT_EQ(angle_to_nose(d.velocity) < 0.78f, c.turns) << c.name;
        // The ship is an element of a global array and outlives the case, so a lift mode left on
        // would carry over into later ones.
        ship.lift_mode = 0;
    }
}

// The same drifting craft over ten seconds at the frame lengths the game
// meets, from a fast machine's to the longest step: it swings onto its nose,
// slows and comes to about the same place whatever the frames.
TEST(CraftPhysics, DriftBleedFliesTheSameWayAtEveryFrameLength) {
    struct flown {
        vec3d at, velocity;
    };
    // Flies ten seconds in steps of dt, doing the caller's part between steps: it commits the
    // working position and zeroes speed, which would otherwise be taken as a new request. The
    // lengths used all divide 10000, from 500 steps of 20 ms to 20 steps of 500 ms, so the flights
    // last equally long.
    const auto fly = [](int32_t dt) {
        physics_rig rig;
        const double r = std::sqrt(0.5);
        rig.obj.velocity = vec3d(150 * r, 150 * r, 0);
        for (int t = 0; t < 10000; t += dt) {
            rig.step(dt);
            rig.obj.position = scratch_position;
            rig.obj.speed = 0.0f;  // the update spends the speed, nobody asks for more
        }
        return flown{rig.obj.position, rig.obj.velocity};
    };
    // The 100 ms flight is the reference. The others may end up to 4 percent of its distance from
    // the origin away, and differ by 3 percent in speed and 0.02 rad in heading.
    const flown base = fly(100);
    for (int32_t dt : {20, 50, 500}) {
        const flown f = fly(dt);
        const double off = std::hypot(f.at.x - base.at.x, f.at.y - base.at.y);
        EXPECT_LT(off, 0.04 * vec3d_length(base.at)) << dt << " ms: at (" << f.at.x << ", " << f.at.y << ") against ("
                                                    << base.at.x << ", " << base.at.y << ")";
        EXPECT_NEAR(vec3d_length(f.velocity), vec3d_length(base.velocity), 0.03 * vec3d_length(base.velocity))
            << dt << " ms";
        EXPECT_NEAR(angle_to_nose(f.velocity), angle_to_nose(base.velocity), 0.02) << dt << " ms";
    }
}

// At this speed the bleed would take away more than there is. It has to stop at zero, since going
// further would throw the craft in the opposite direction.
TEST(CraftPhysics, DriftBleedNeverRemovesMoreThanTheWholeVelocity) {
    physics_rig rig;
    rig.obj.velocity = vec3d(0, 10000, 0);  // far above top speed, at right angles to the nose
    rig.step();
    EXPECT_TRUE(near(rig.obj.velocity, vec3d()));
}

terrain_height_result terrain_fake{50.0f, true, false};
bool terrain_loaded = true;

// Bit 0x01 marks a structure as placed and bit 0x02 records that the fine grid gave the height.
// Placement repeats until both are set, because a coarse height may still be corrected. Outside
// the loaded terrain neither the position nor the flags change.
TEST(CraftPhysics, StructuresSettleOnTheTerrainUntilTheFineGridAnswers) {
    struct Case {
        uint8_t flags;
        int8_t landed;
        bool loaded, fine;
        bool placed;
        uint8_t flags_after;
    };
    const Case cases[] = {
        {0x00, 0, true, false, true, 0x01},   // coarse: placed, and again next step
        {0x01, 0, true, true, true, 0x03},    // the fine grid answers
        {0x03, 0, true, true, false, 0x03},   // left alone from then on
        {0x02, 1, true, true, true, 0x03},    // landed without the terrain bit
        {0x00, 0, false, true, false, 0x00},  // outside the loaded terrain
    };
    for (const Case& c : cases) {
        physics_rig rig(0, 26);
        rig.cls.base_height = 2.0f;
        rig.obj.region = &rig.surface;
        rig.obj.position = vec3d(5, 6, 7);
        rig.obj.ground_flags = c.flags;
        rig.obj.landed = c.landed;
        rig.obj.velocity = vec3d(3, 0, 0);
        terrain_fake.fine = c.fine;
        terrain_loaded = c.loaded;
        seam_terrain_in_loaded_area = [](const region*, const vec3d&) { return terrain_loaded; };
        seam_terrain_height = [](const region*, double, double) { return terrain_fake; };
        rig.step();
        // A placed structure stands at terrain height 50 plus base height 2; otherwise it keeps
        // its initial 7.
        const double z = c.placed ? 52.0 : 7.0;
        EXPECT_DOUBLE_EQ(scratch_position.z, z) << int(c.flags);
        EXPECT_DOUBLE_EQ(rig.obj.position.z, z) << int(c.flags);
        // The rig's placement origin starts at 0 and is not brought in line with the position set
        // above, so 0 shows that the step left it alone.
        EXPECT_DOUBLE_EQ(rig.obj.placement.origin.z, c.placed ? 52.0 : 0.0) << int(c.flags);
        EXPECT_EQ(rig.obj.ground_flags, c.flags_after) << int(c.flags);
        EXPECT_TRUE(near(rig.obj.velocity, vec3d(3, 0, 0)));  // structures do not move
        EXPECT_FALSE(rig.obj.frame_flags & 0x10);
    }
}

int sink_calls;
float sea_height;

// Category 33 depends on the ground height: 5 is land and keeps it from sinking, -1 is sea. Flag
// 0x10 prevents sinking, but adding 0x80000 brings it back. A flying craft sinks here in the
// floating and seabed states, not in ordinary flight.
TEST(CraftPhysics, NavalCraftAndCraftInWaterSinkUnlessAShipIsOverLand) {
    struct Case {
        const char* name;
        int16_t category;
        uint32_t flags;
        uint8_t state;
        float ground;
        bool sinks;
    };
    const Case cases[] = {
        {"naval ship", 17, kMobile, kMoveFollow, -5, true},
        {"flying craft floating", 22, kFlies | kMobile, kMoveFloating, -5, true},
        {"flying craft on the seabed", 22, kFlies | kMobile, kMoveOnSeabed, -5, true},
        {"flying craft in flight", 22, kFlies | kMobile, kMoveFollow, -5, false},
        {"category 33 over land", 33, kMobile, kMoveFollow, 5, false},
        {"category 33 at sea", 33, kMobile, kMoveFollow, -1, true},
        {"survives the seabed", 17, kMobile | 0x10, kMoveFollow, -5, false},
        {"survives and floats", 17, kMobile | 0x10 | 0x80000, kMoveFollow, -5, true},
        {"flying category 24", 24, kFlies | kMobile, kMoveFollow, -5, false},
    };
    for (const Case& c : cases) {
        physics_rig rig(c.flags, c.category);
        rig.obj.movement_state = c.state;
        sink_calls = 0;
        sea_height = c.ground;
        seam_sink = [](dynamic*, int32_t) { ++sink_calls; };
        seam_terrain_height = [](const region*, double, double) { return terrain_height_result{sea_height, true, false}; };
        // The request serves as a probe: a craft that does not sink ends with velocity.x at 10,
        // and one that does stays at 0.
        rig.obj.speed = 10.0f;
        rig.step();
        EXPECT_EQ(sink_calls, c.sinks ? 1 : 0) << c.name;
        // Sinking replaces the whole step: no thrust then.
        EXPECT_EQ(rig.obj.velocity.x, c.sinks ? 0.0 : 10.0) << c.name;
    }
}

int jump_calls;
vec3d entry_toward;
int entry_calls;
dynamic planet_body;
region_entry planet_entry;

// The jump motion runs in the step that finds the jump over too, hence one call in every case.
// Node state 6 ends the jump and clears the pending bit 0x40, even under tow, where no atmosphere
// entry is started. Bit 0x01 must survive.
TEST(CraftPhysics, JumpHandsTheStepOverAndStartsAPendingPlanetfallWhenItEnds) {
    struct Case {
        const char* name;
        int32_t node_state;
        bool towed;
        bool starts;
    };
    const Case cases[] = {
        {"still jumping", 3, false, false},
        {"jump over", 6, false, true},
        {"jump over while towed", 6, true, false},
    };
    for (const Case& c : cases) {
        physics_rig rig;
        player_ship& ship = player_ships[2];
        ship.class_record = &rig.cls;
        ship.region = &rig.space;
        ship.craft_slot = 2;
        ship.status_flags = 0x40 | 0x01;
        hyperspace_node node;
        node.state = c.node_state;
        ship.hyperspace = &node;
        dynamic tower;
        // Being towed takes both links, the tower's tow_partner and the ship's held_by, so both
        // are set or cleared together.
        refer(&tower, tower.tow_partner, c.towed ? &ship : nullptr);
        refer(&ship, ship.held_by, c.towed ? &tower : nullptr);
        ship.velocity = vec3d(1, 0, 0);
        ship.speed = 50.0f;
        planet_body.position = vec3d(1, 2, 3);
        planet_entry.static_object = &planet_body;
        jump_calls = entry_calls = 0;
        seam_hyperspace_motion = [](dynamic*, int32_t) { ++jump_calls; };
        seam_planet_record = [](dynamic*) { return &planet_entry; };
        seam_start_atmosphere_entry = [](const vec3d& p) {
            ++entry_calls;
            entry_toward = p;
        };
        scratch_position = ship.position;
        ship.craft_physics(100);
        EXPECT_EQ(jump_calls, 1) << c.name;
        EXPECT_EQ(entry_calls, c.starts ? 1 : 0) << c.name;
        if (c.starts) {
            EXPECT_TRUE(near(entry_toward, vec3d(1, 2, 3)));
        }
        EXPECT_EQ(ship.status_flags, c.node_state == 6 ? 0x01 : 0x41) << c.name;
        EXPECT_TRUE(near(ship.velocity, vec3d(1, 0, 0))) << c.name;  // no velocity law in a jump
        // The node and the tower are locals of this loop while the ship is global, so its
        // references to them must be dropped before they go out of scope.
        ship.hyperspace = nullptr;
        refer(&ship, ship.held_by, nullptr);
    }
}

// To stay aboard, the craft must be near the deck, find a model under it and be outside a transit
// sequence. Failing any of these clears landed, carrier and the contact record together and leaves
// the height as it was.
TEST(CraftPhysics, LandedCraftRidesTheDeckOfItsCarrier) {
    struct Case {
        const char* name;
        bool hit;
        double z;
        int32_t transit;
        bool stays;
        double z_after;
    };
    const Case cases[] = {
        {"sits on the deck", true, 101, 0, true, 102},  // h 100 + base height 2
        {"lifted off", true, 200, 0, false, 200},
        {"off the deck's model", false, 101, 0, false, 101},
        {"during a transit sequence", true, 101, 3, false, 101},
    };
    for (const Case& c : cases) {
        physics_rig rig(kFlies | kMobile | kNoBleed);
        rig.cls.base_height = 2.0f;
        dynamic deck_ship;
        deck_ship.flags = kDynFull;
        deck_ship.model = c.hit ? flat_deck_model() : nullptr;
        rig.obj.position = vec3d(0, 0, c.z);
        deck_ship.add_contact(&rig.obj);
        rig.obj.carrier = &deck_ship;
        rig.obj.landed = 1;
        transit_mode = c.transit;
        install_flat_deck(100.0f);
        rig.step();
        EXPECT_EQ(rig.obj.landed != 0, c.stays) << c.name;
        EXPECT_EQ(rig.obj.carrier != nullptr, c.stays) << c.name;
        EXPECT_EQ(deck_ship.contacts != nullptr, c.stays) << c.name;  // the rider record is freed on leaving
        EXPECT_DOUBLE_EQ(scratch_position.z, c.z_after) << c.name;
        // Riding moves the object itself and its placement as well as the working position.
        if (c.stays) {
            EXPECT_DOUBLE_EQ(rig.obj.position.z, c.z_after);
            EXPECT_DOUBLE_EQ(rig.obj.placement.origin.z, c.z_after);
        }
        // A craft that stayed still has its contact record on the deck ship, so it is released
        // before both go out of scope.
        deck_ship.clear_contacts();
    }
}

// A bad input is dropped by itself and the rest of the step goes on: an infinite request still
// lets the craft coast from 100 to 105. A velocity of 1e300 is finite, but its square overflows,
// so it counts as unusable too. A bad working position is replaced by the object's own.
TEST(CraftPhysics, NumbersThatAreNotFiniteDoNotSpread) {
    struct Case {
        const char* name;
        vec3d velocity;
        double speed;
        vec3d push;
        vec3d scratch;
        vec3d expected_scratch;
    };
    const vec3d start(100, 0, 0);
    const Case cases[] = {
        {"velocity", {kNaN, 0, 0}, 0, {}, start, start},
        {"request", {5, 0, 0}, kInf, {}, start, {105, 0, 0}},
        {"push", {5, 0, 0}, 0, {0, kNaN, 0}, start, {105, 0, 0}},
        {"working position", {5, 0, 0}, 0, {}, {kNaN, 0, 0}, {105, 0, 0}},
        {"velocity too large to measure", {1e300, 0, 0}, 0, {}, start, start},
        {"push overflowing the position", {0, 0, 0}, 0, {kInf, 0, 0}, start, start},
    };
    for (const Case& c : cases) {
        physics_rig rig(kFlies | kMobile | kNoBleed);
        rig.obj.position = start;
        rig.obj.velocity = c.velocity;
        rig.obj.speed = static_cast<float>(c.speed);
        rig.obj.push_velocity = c.push;
        scratch_position = c.scratch;
        // Called directly because the rig's step would overwrite the working position that one
        // case spoils on purpose.
        rig.obj.craft_physics(1000);
        EXPECT_TRUE(near(scratch_position, c.expected_scratch)) << c.name;
        EXPECT_TRUE(std::isfinite(rig.obj.velocity.x) && std::isfinite(rig.obj.velocity.y)) << c.name;
        EXPECT_TRUE(std::isfinite(rig.obj.speed)) << c.name;
        EXPECT_TRUE(near(rig.obj.position, start)) << c.name;
    }
    // Axes that are not finite give no thrust that could spread.
    physics_rig rig(kFlies | kMobile | kNoBleed);
    rig.obj.placement.axes.m[0] = std::numeric_limits<float>::quiet_NaN();
    rig.obj.speed = 3.0f;
    rig.step(1000);
    // The request of 3 still acts along +x, the nose direction of an unturned craft, despite the
    // bad axes.
    EXPECT_TRUE(near(scratch_position, vec3d(3, 0, 0)));

    // Nor does an origin that is not finite freeze an object that could move.
    rig.obj.placement.origin.z = std::numeric_limits<double>::quiet_NaN();
    rig.obj.position = scratch_position;
    rig.obj.speed = 0.0f;  // the update spends the request
    rig.step(1000);
    EXPECT_TRUE(near(scratch_position, vec3d(6, 0, 0)));
    // The origin is restored from the position at the start of the step, 3, and not from the new
    // working position, 6.
    EXPECT_TRUE(near(rig.obj.placement.origin, vec3d(3, 0, 0)));
}

TEST(CraftPhysics, TowedAndOnFootPredicates) {
    dynamic a, b;
    EXPECT_FALSE(a.is_towed());
    refer(&a, a.held_by, &b);
    EXPECT_FALSE(a.is_towed());  // held, but b tows something else
    refer(&b, b.tow_partner, &a);
    EXPECT_TRUE(a.is_towed());
    a.craft_slot = 66;
    EXPECT_TRUE(a.is_player_on_foot());
    a.craft_slot = 0;
    EXPECT_FALSE(a.is_player_on_foot());
}

}  // namespace
