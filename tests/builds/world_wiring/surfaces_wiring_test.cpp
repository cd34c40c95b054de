// Craft on a planet surface and in water as the programs run them: the craft
// physics hands the step to the installed surface and water steps, and the
// world's own damage takes the hard landing.
#include <gtest/gtest.h>

#include <cmath>

#include "motion/seams.h"
#include "shell/game_clocks.h"
#include "tests/support/installed_wiring.h"
#include "world/class_db.h"
#include "world/dynamic.h"
#include "world/regions/region.h"
#include "world/state_codes.h"

namespace {

struct surface_world {
    test_support::installed_wiring wiring;
    region surface{};
    dynamic_class cls{};
    dynamic craft;

    surface_world(uint32_t flags, int16_t category) {
        surface.surface = 1;
        cls.flags = flags;
        cls.category = category;
        cls.base_height = 0.0f;
        craft.class_record = &cls;
        craft.region = &surface;
        craft.status = kStatusActive;
        craft.flags = kDynFull;
        craft.destination_region = -1;
        craft.radius = 10.0f;
        // So strong a hull that the whole impact lands on it.
        craft.hull = craft.hull_max = 1000000;
        craft.integrity = craft.integrity_max = 100;
        for (uint8_t& c : craft.system_condition) c = 100;
        craft.ground_flags = 0x01;
        step_fade = 1.0f;
        // Flat ground at 100 m; the terrain engine has no planet loaded here.
        seam_terrain_height = [](const region*, double, double) {
            terrain_height_result r;
            r.height = 100.0f;
            r.found = true;
            return r;
        };
    }
    ~surface_world() { step_fade = 0.0f; }

    void step() {
        scratch_position = craft.position;
        craft.craft_physics(100);
        craft.position = scratch_position;
    }
};

TEST(SurfacesWiring, ATouchdownAtSixtyDownAndOneHundredTwentyInAllDoesFortyFiveDamage) {
    surface_world w(0x28, 22);  // a flying, mobile fighter
    const double down = 60.0, total = 120.0001;
    w.craft.position = vec3d(0, 0, 105);
    w.craft.velocity = vec3d(std::sqrt(total * total - down * down), 0, -down);
    w.step();  // 6 m down in the step: below the ground
    EXPECT_EQ(w.craft.hull_max - w.craft.hull, 45);
    EXPECT_EQ(w.craft.landed, 1);
    EXPECT_NEAR(w.craft.position.z, 100.0, 1e-3);
}

TEST(SurfacesWiring, AShipAtItsWaterlineBobsThroughTheWaterStep) {
    surface_world w(0x20 | 0x80000, 17);  // an amphibious naval craft
    seam_terrain_height = [](const region*, double, double) { return terrain_height_result{-200.0f, true, false}; };
    w.craft.movement_state = kMoveFloating;
    w.craft.position = vec3d(0, 0, -5);
    w.step();
    EXPECT_NEAR(w.craft.velocity.z, 1.2192, 1e-3);  // pushed up toward its waterline
    EXPECT_EQ(w.craft.landed, 0);
}

}  // namespace
