/*
 * Checks the helpers that measure and scatter objects in space: the gap between two spheres, a
 * velocity in engine axes, random directions and shell points, and the random choice of a fighter
 * class. The random tests seed the game's generator first, so each run draws the same values. The
 * fighter test loads a small class table built in memory and frees it at the end, because the
 * table is shared by the whole program.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "tests/support/writers/class_files_writer.h"
#include "world/class_db.h"
#include "world/dynamic.h"
#include "world/regions/object_placement.h"
#include "world/random.h"
#include "world/vec_math.h"

TEST(ObjectPlacement, DistanceIsTheGapBetweenSpheres) {
    dynamic a, b;
    a.radius = 2.0f;
    b.radius = 3.0f;
    // The gap is the centre distance less both radii: 10.9 - 2 - 3 = 5.9 here, and 1.5 - 5 = -3.5
    // below, where the spheres overlap.
    b.position = vec3d(0, 0, 10.9);
    EXPECT_EQ(distance_to(&a, &b), 5);  // 5.9 truncated
    b.position = vec3d(0, 0, 1.5);
    EXPECT_EQ(distance_to(&a, &b), -3);  // -3.5 truncated toward zero
    EXPECT_EQ(distance_to(&a, nullptr), 0x3FFFFFFF);
}

TEST(ObjectPlacement, EngineVelocityTurnsAxes) {
    dynamic d;
    d.flags = kDynFull;
    d.velocity = vec3d(1, 2, 3);
    kvVector v;
    EXPECT_FALSE(engine_velocity(&d, &v));
    // The game's (x, y, z) becomes (z, -x, y), so (1, 2, 3) turns into (3, -1, 2).
    EXPECT_FLOAT_EQ(v.x, 3.0f);
    EXPECT_FLOAT_EQ(v.y, -1.0f);
    EXPECT_FLOAT_EQ(v.z, 2.0f);
    object_head still;
    EXPECT_TRUE(engine_velocity(&still, &v));
    EXPECT_FLOAT_EQ(v.x, 0.0f);
    EXPECT_FLOAT_EQ(v.w, 1.0f);
}

TEST(ObjectPlacement, RandomDirectionsAreUnitAndShellsStayInside) {
    game::srand(7);
    std::set<double> seen;
    for (int i = 0; i < 200; ++i) {
        const vec3d u = random_unit_vector();
        EXPECT_NEAR(std::sqrt(u.x * u.x + u.y * u.y + u.z * u.z), 1.0, 1e-6);
        EXPECT_TRUE(u.x != 0 && u.y != 0 && u.z != 0);
        seen.insert(u.x);
        const vec3d p = random_point_in_shell(100.0f, 200.0f, 4);
        const double r = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
        // Four steps cut the 100 units between the radii into 25 each and the inner radius counts
        // as the first, so 200 itself is not drawn.
        EXPECT_TRUE(std::fabs(r - 100) < 1e-3 || std::fabs(r - 125) < 1e-3 || std::fabs(r - 150) < 1e-3 ||
                    std::fabs(r - 175) < 1e-3)
            << r;
    }
    EXPECT_GT(seen.size(), 50u);  // drawn from the whole table
    const vec3d p = random_point_in_shell(10.0f, 20.0f, 0);  // no steps: the inner radius
    EXPECT_NEAR(std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z), 10.0, 1e-4);
}

TEST(ObjectPlacement, RandomFighterLiesBetweenTheFirstAndLastFighter) {
    std::vector<test_support::objdef_entry> defs(7);
    const char* models[] = {"NONE.3D", "TANK.3D", "F1.3D", "EJECT_SEAT.3D", "STATION.3D", "F2.3D", "EJECT_SEAT.3D"};
    const int16_t categories[] = {0, 14, 22, 22, 26, 22, 22};
    for (int i = 0; i < 7; ++i) {
        defs[i].model_file = models[i];
        defs[i].record.category = categories[i];
    }
    const std::string bytes = test_support::objdefs_bytes(defs, 0);
    objdefs_load_buffer(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), "objdefs.dat");
    game::srand(1);
    std::set<int> picked;
    for (int i = 0; i < 100; ++i) picked.insert(object_def_pick_random_fighter());
    // Index 6 also has category 22 but carries the ejection seat model, so the range ends at 5;
    // indices 3 and 4 lie inside it and are drawn all the same.
    EXPECT_EQ(picked, (std::set<int>{2, 3, 4, 5}));  // the range is taken as it stands
    objdefs_free();
}
