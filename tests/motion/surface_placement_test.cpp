// Objects on a planet surface: standing on the ground, structures and
// water, a script's placement in a grid cell, the altitude readouts and the
// approach point of a player craft.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "motion/seams.h"
#include "world/class_db.h"
#include "world/dynamic.h"
#include "world/fixed_point.h"
#include "world/player_ship.h"
#include "world/regions/region.h"
#include "world/seams.h"
#include "world/state_codes.h"

namespace {

float ground = 0.0f;
// The height is read at each call and is the same everywhere, so a test moves the ground just by
// assigning the variable.
terrain_height_result flat_ground(const region*, double, double) { return {ground, true, true}; }

struct SurfacePlacement : ::testing::Test {
    region planet;
    dynamic_class craft_class;
    dynamic craft;
    SurfacePlacement() {
        planet.surface = 1;
        // The origin rides this far above the craft's base: standing on ground at 12 gives z 14.
        craft_class.base_height = 2.0f;
        craft_class.cruise_speed = 50;
        craft.flags = kDynFull;
        craft.class_record = &craft_class;
        craft.region = &planet;
        ground = 0.0f;
        seam_terrain_height = flat_ground;
    }
    ~SurfacePlacement() override {
        craft.free_members(false);  // the path a placement made it
        motion_seams_reset();
        seams_reset();
    }
    std::string text(bool suffix, bool sea, bool thousands, float* feet = nullptr) {
        // The preset text shows up in the comparison if the call writes nothing.
        char buf[32] = "unwritten";
        const float f = craft.altitude_text(buf, sizeof buf, suffix, sea, thousands);
        if (feet) *feet = f;
        return buf;
    }
};

// z for a height in feet above sea level, the model's depth included.
double z_for_feet(double feet) { return feet * 0.3048 + 2.0; }

TEST_F(SurfacePlacement, AltitudeReadsInFeetWholeOrInThousands) {
    struct row {
        double feet;
        bool suffix, thousands;
        const char* text;
    };
    // Whole feet are cut, not rounded: 12345.6 reads 12345. Below 1000 the thousands form falls
    // back to whole feet, so 999 stays 999.
    for (const row& r : {row{12345.6, true, true, "12.3 MSL"}, row{12345.6, false, true, "12.3"},
                         row{12345.6, true, false, "12345 MSL"}, row{999.0, true, true, "999 MSL"}}) {
        craft.position.z = z_for_feet(r.feet);
        float feet = 0;
        EXPECT_EQ(text(r.suffix, true, r.thousands, &feet), r.text) << r.feet;
        EXPECT_NEAR(feet, r.feet, 0.05) << r.feet;
    }
}

TEST_F(SurfacePlacement, GroundModeShowsTheHeightAboveTheGroundOrAboveTheSeaWhenStanding) {
    ground = 30.48f;  // 100 ft
    // 1650 ft above the sea less 100 ft of ground leaves 1550 ft, shown as 1.5.
    craft.position.z = z_for_feet(1650.0);
    EXPECT_EQ(text(true, false, true), "1.5 AGL");
    craft.position.z = z_for_feet(100.0);  // standing on the ground
    EXPECT_EQ(text(true, false, false), "100 MSL") << "not a zero AGL";
    // A null buffer is accepted, and the result is still the height above ground, 0 here, although
    // the text for this position gives 100 above the sea.
    EXPECT_NEAR(craft.altitude_text(nullptr, 0, true, false, false), 0.0f, 0.01f);
    // Measured from the real bed, 164 ft down, the reading would be 364 instead of 200.
    ground = -50.0f;  // the sea bed counts as sea level
    craft.position.z = z_for_feet(200.0);
    EXPECT_EQ(text(true, false, false), "200 AGL");
}

TEST_F(SurfacePlacement, StandingOnTheGroundOrFloatingOnWater) {
    ground = 12.0f;
    craft.place_on_surface(100.0, 200.0);
    EXPECT_DOUBLE_EQ(craft.position.z, 14.0);
    EXPECT_EQ(craft.landed, 1);
    EXPECT_EQ(craft.template_bits & 0x01, 0x01);
    // The nose points from (100, 200, 14) to (1000, 0, 0), a difference of (900, -200, -14); its y
    // share is -200 / 922, about -0.217.
    EXPECT_NEAR(craft.placement.axes.column(0).y, -200.0 / std::sqrt(900.0 * 900 + 200 * 200 + 14 * 14), 1e-4)
        << "faces the point (1000, 0, 0)";

    // Ground below sea level means water: z becomes 0 without the base height, and the landed mark
    // from the first placement must be cleared.
    ground = -20.0f;
    craft.place_on_surface(100.0, 200.0);
    EXPECT_DOUBLE_EQ(craft.position.z, 0.0);
    EXPECT_EQ(craft.landed, 0);
    EXPECT_EQ(craft.movement_state, kMoveFloating);

    craft.region = nullptr;  // off a planet nothing moves
    craft.position = vec3d(1, 2, 3);
    EXPECT_FALSE(craft.place_on_surface(100.0, 200.0));
    EXPECT_DOUBLE_EQ(craft.position.x, 1.0);
}

int sad_orders = 0;

TEST_F(SurfacePlacement, AScriptPlacesInAGridCellWithAltitudeAndHeading) {
    // Fills in the cell whatever the name is, so only the result tells a known zone from an
    // unknown one.
    seam_terrain_planet_mzone = [](const char*, const char* name, int32_t* column, int32_t* row, double* half) {
        *column = 1;
        *row = 2;
        *half = 409600.0;  // four cells
        return std::string(name) == "M1";
    };
    sin_table_init();
    sad_orders = 0;
    seam_order_sad = [](dynamic*, int, int16_t) { ++sad_orders; };

    craft.place_at_mzone(&planet, "M1", 100.0, 300.0, 0.0, 0);
    // Rows count down along x and columns up along y, in cells of 204800. Row 2 with offset 300
    // gives x = -300; column 1 with offset 100 gives y = -204700.
    EXPECT_DOUBLE_EQ(craft.position.x, 409600.0 - 2 * 204800.0 - 300.0);
    EXPECT_DOUBLE_EQ(craft.position.y, 204800.0 - 409600.0 + 100.0);
    EXPECT_EQ(craft.landed, 1);
    EXPECT_NEAR(craft.placement.axes.column(0).x, 1.0, 1e-4) << "heading 0 looks along +x";

    craft_class.flags = 0x8;  // a flier starts searching at its altitude
    // 500 ft is 152.4 in world units, with no base height added. The heading is a fraction of
    // 0x10000, so 0x4000 is a quarter turn.
    craft.place_at_mzone(&planet, "M1", 0.0, 0.0, 500.0, 0x4000);
    EXPECT_NEAR(craft.position.z, 152.4, 1e-3);
    EXPECT_EQ(craft.landed, 0);
    EXPECT_NEAR(craft.template_value, 152.4f, 1e-3);
    EXPECT_EQ(craft.ai_tactic, kTacticTargetSearch);
    // One order in total, so the earlier placement on the ground gave none.
    EXPECT_EQ(sad_orders, 1);
    EXPECT_NEAR(craft.placement.axes.column(0).y, 1.0, 1e-4) << "a quarter turn looks along +y";

    const vec3d before = craft.position;
    // The hook has still written a column and row, so the craft stays put only if the failed
    // result is heeded.
    craft.place_at_mzone(&planet, "NOWHERE", 0.0, 0.0, 0.0, 0);
    EXPECT_DOUBLE_EQ(craft.position.x, before.x);
    EXPECT_DOUBLE_EQ(craft.position.z, before.z);
}

TEST(PlanetApproach, APlayerCraftHeadsBeyondThePlanetsRadius) {
    player_ship& ship = player_ships[3];
    ship.craft_slot = 3;
    dynamic planet;
    planet.position = vec3d(1000, 0, 0);
    planet.radius = 50000.0f;
    ship.position = vec3d(1000, 10, 0);
    ship.set_planet_approach(&planet);
    // The ship is 10 from the planet's centre along +y, so the point lies out on that same line,
    // 200000 from the centre and well past the radius of 50000.
    EXPECT_NEAR(ship.approach_point.y, 200000.0, 0.01);
    EXPECT_DOUBLE_EQ(ship.approach_point.x, 1000.0);
    dynamic other;  // not a player craft: nothing
    other.set_planet_approach(&planet);
}

}  // namespace
