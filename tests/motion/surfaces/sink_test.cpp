// Craft in water: bobbing at the waterline, buoyancy in the deep, the list,
// the sinking and the seabed.
#include <gtest/gtest.h>

#include <cmath>

#include "surface_rig.h"

namespace {

constexpr int16_t kNaval = 17;
constexpr int16_t kSmallNaval = 32;

// A ship of radius 10 whose base is its origin: its waterline value is its height.
struct ship_rig : surface_rig {
    explicit ship_rig(uint32_t flags = kGroundCraft | kAmphibious, int16_t category = kNaval)
        : surface_rig(flags, category) {
        events.terrain = [](double, double) { return -500.0f; };
        craft.movement_state = kMoveFloating;
    }
    double vertical_after_step(double z, double vz) {
        place(z, {0, 0, vz});
        water_step();
        return craft.velocity.z;
    }
};

TEST(ShipAfloat, AtItsWaterlineAShipBobsAndAboveItFalls) {
    struct case_t {
        uint32_t flags;
        double z;
        double change;  // of the vertical speed in one 100 ms step
    };
    const case_t cases[] = {
        {kGroundCraft | kAmphibious, 5.0, -0.6096},   // above the waterline, inside the band
        {kGroundCraft | kAmphibious, -5.0, 1.2192},   // below it
        {kGroundCraft | kAmphibious, 15.0, -9.7536},  // out of the water
        {kGroundCraft, 5.0, -9.7536 - 0.6096},        // any other ship also falls while above
    };
    for (const case_t& c : cases) {
        ship_rig rig(c.flags);
        EXPECT_NEAR(rig.vertical_after_step(c.z, 0.0), c.change, 1e-3) << c.z;
    }
}

TEST(ShipAfloat, InTheDeepBuoyancyLiftsAShipAtMostToItsCap) {
    struct case_t {
        int16_t category;
        double vz;
        double after;
    };
    const case_t cases[] = {
        {kNaval, 0.0, 2.5},          // 25 r x 0.1 x 0.1 s
        {kNaval, 1000.0, 250.0},     // halved, lifted, capped at 25 r
        {kSmallNaval, 1000.0, 50.0}, // 5 r
        {kNaval, -10.0, -10.0 + 9.7536},
    };
    for (const case_t& c : cases) {
        ship_rig rig(kGroundCraft | kAmphibious, c.category);
        EXPECT_NEAR(rig.vertical_after_step(-50.0, c.vz), c.after, 1e-3) << c.category << " " << c.vz;
    }
}

// The splashdown's clock leads into the list: the ship rolls to 33.75
// degrees over 8 s, then sinks over 10 s while it pitches over toward
// 88.6 degrees. Held at the waterline to watch the turn alone.
TEST(ShipSinking, AWreckListsThenSinksPitchingOver) {
    ship_rig rig(kGroundCraft);
    rig.craft.sink_timer = 100;
    auto held_step = [&] {
        rig.place(0.0);
        rig.water_step();
    };
    held_step();
    ASSERT_EQ(rig.craft.movement_state, kMoveListing);
    EXPECT_EQ(rig.craft.sink_timer, kListingMs);
    EXPECT_EQ(rig.craft.sos & 1, 1);
    for (int i = 0; i < 40; ++i) held_step();
    EXPECT_NEAR(tilt_degrees(rig.craft), 33.75 / 2, 1.5);
    for (int i = 0; i < 40; ++i) held_step();
    EXPECT_EQ(rig.craft.movement_state, kMoveSinking);
    EXPECT_EQ(rig.craft.sink_timer, kSinkingMs);
    EXPECT_NEAR(tilt_degrees(rig.craft), 33.75, 1.5);
    for (int i = 0; i < 100; ++i) held_step();
    EXPECT_EQ(rig.craft.sink_timer, 0);
    EXPECT_NEAR(tilt_degrees(rig.craft), 88.59375, 1.5);
}

TEST(ShipSinking, OnReachingTheBottomTheWreckLiesThereForItsKindsTime) {
    struct case_t {
        int16_t slot;
        int16_t category;
        int32_t time;
    };
    const case_t cases[] = {{0, kNaval, kSeabedPlayerMs}, {-1, kNaval, kSeabedNavalMs}, {-1, 22, kSeabedOtherMs}};
    for (const case_t& c : cases) {
        ship_rig rig(kGroundCraft, c.category);
        rig.events.terrain = [](double, double) { return -30.0f; };
        rig.craft.craft_slot = c.slot;
        rig.craft.movement_state = kMoveSinking;
        rig.place(-30.5, {0, 0, -3});
        rig.water_step();
        EXPECT_EQ(rig.craft.movement_state, kMoveOnSeabed);
        EXPECT_EQ(rig.craft.seabed_timer, c.time) << c.slot << " " << c.category;
        EXPECT_EQ(rig.craft.velocity.z, 0.0);
        EXPECT_NEAR(rig.craft.position.z, -30.0, 1e-3);  // seated on the bottom
    }
}

TEST(ShipSinking, ThePlayersCarrierOnTheSeabedIsGoneAfterThirtyMinutes) {
    ship_rig rig(kGroundCraft);
    rig.craft.craft_slot = 0;
    rig.craft.movement_state = kMoveOnSeabed;
    rig.craft.seabed_timer = kSeabedPlayerMs;
    rig.place(-500.0);
    // Long steps run only the clocks.
    for (int i = 0; i < 29; ++i) rig.water_step(60000);
    EXPECT_TRUE(rig.events.ends.empty());
    EXPECT_EQ(rig.craft.sos & 1, 1);
    rig.water_step(60000);
    ASSERT_EQ(rig.events.ends.size(), 1u);
    EXPECT_EQ(rig.events.ends[0], "Sinking");
}

TEST(ShipAfloat, StepsLongerThanAQuarterSecondLeaveTheMotionAlone) {
    ship_rig rig;
    rig.place(5.0, {3, 0, 1});
    rig.water_step(300);
    EXPECT_EQ(rig.craft.velocity.z, 1.0);
    EXPECT_EQ(rig.craft.position.z, 5.0);
}

}  // namespace
