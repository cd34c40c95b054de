/*
 * Tests the aim point for a shot at a moving target, and the removal and scattering of cargo pods.
 * The intercept cases are plain calls on literal vectors. The pod tests share a fixture that
 * points the global class table, the player's craft and two seams at its own data, and static
 * recorders collect what the calls do. Its destructor clears those globals, which would otherwise
 * point into destroyed strings.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "motion/cargo_pods.h"
#include "motion/intercept.h"
#include "motion/seams.h"
#include "world/class_db.h"
#include "world/dynamic.h"
#include "world/player_ship.h"
#include "world/regions/region.h"
#include "world/seams.h"
#include "world/vec_math.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(Intercept, LeadsByTheFlightTimeAtTheClosingSpeed) {
    struct Case {
        const char* name;
        vec3d target, velocity;
        float speed;
        bool solved;
        vec3d aim;
        float time;
    };
    // In the crossing case the target's sideways 30 takes up part of the shot's 50, leaving
    // sqrt(50² - 30²) = 40 along the line of sight. The flight lasts 100 / 40 = 2.5, and the aim
    // point moves 30 x 2.5 = 75 along y.
    const Case cases[] = {
        {"still target", {100, 0, 0}, {}, 50, true, {100, 0, 0}, 2.0f},
        {"crossing target", {100, 0, 0}, {0, 30, 0}, 50, true, {100, 75, 0}, 2.5f},
        {"shot as fast as the target", {100, 0, 0}, {50, 0, 0}, 50, false, {}, 0},
        {"shot slower", {100, 0, 0}, {0, 60, 0}, 50, false, {}, 0},
        {"target not a number", {kNaN, 0, 0}, {}, 50, false, {}, 0},
        {"speed not a number", {100, 0, 0}, {}, std::nanf(""), false, {}, 0},
    };
    for (const Case& c : cases) {
        vec3d aim(-1, -1, -1);
        float time = -1.0f;
        EXPECT_EQ(intercept_point(&aim, &time, c.target, c.velocity, vec3d(), c.speed), c.solved) << c.name;
        if (c.solved) {
            EXPECT_NEAR(aim.x, c.aim.x, 1e-4) << c.name;
            EXPECT_NEAR(aim.y, c.aim.y, 1e-4) << c.name;
            EXPECT_FLOAT_EQ(time, c.time) << c.name;
        } else {
            EXPECT_EQ(time, -1.0f) << c.name << ": nothing written";
        }
    }
    float time = 0;
    EXPECT_TRUE(intercept_point(nullptr, &time, vec3d(10, 0, 0), vec3d(), vec3d(), 5)) << "no point asked";
}

// A class table with the pod at index 2 and twelve other classes after it.
struct cargo_rig : ::testing::Test {
    std::vector<std::string> models;
    std::vector<object_def_name> names;
    region here{};
    dynamic objects[4];
    // Static because the seam lambdas capture nothing and can't reach a fixture instance. The
    // lists outlast each test, so the constructor clears them.
    static inline std::vector<dynamic*> vanished;
    static inline std::vector<vec3d> spawned_at;
    static inline dynamic spawned;

    cargo_rig() : models(16, "CRATE.3D"), names(16) {
        models[2] = "cargo.3d";
        // Each entry points into the buffer of its string in `models`. Tests can swap a name later
        // because the replacements are also eight characters long and fit the same buffer.
        for (size_t i = 0; i < names.size(); ++i) names[i].model_file = models[i].data();
        objdef_names = names.data();
        objdefs_count = static_cast<int>(names.size());
        const int16_t classes[] = {1, 2, 3, 14};
        for (int i = 0; i < 4; ++i) {
            objects[i].flags = kDynFull;
            objects[i].class_index = classes[i];
            objects[i].region = &here;
            objects[i].next = i < 3 ? &objects[i + 1] : nullptr;
        }
        here.objects = &objects[0];
        player_craft = &player_ships[0];
        player_craft->region = &here;
        player_craft->position = vec3d(1000, 2000, 3000);
        vanished.clear();
        spawned_at.clear();
        seam_vanish = [](dynamic* d) { vanished.push_back(d); };
        seam_region_spawn_dynamic = [](region*, int16_t cls, const vec3d& at, const vec3d&) -> dynamic* {
            EXPECT_EQ(cls, 2);
            spawned_at.push_back(at);
            return &spawned;
        };
    }
    ~cargo_rig() override {
        objdef_names = nullptr;
        objdefs_count = 0;
        player_craft->region = nullptr;
        player_craft = nullptr;
        motion_seams_reset();
        seams_reset();
    }
};

TEST_F(cargo_rig, RemovingPodsTakesOnlyThePodClass) {
    crash_remove_cargo_pods();
    EXPECT_EQ(vanished, std::vector<dynamic*>{&objects[1]}) << "the classes after the pod's stay";

    // The recorder unlinks nothing, so the pod object is still in the region's list and only the
    // renamed class can empty the result.
    vanished.clear();
    models[2] = "CRATE.3D";
    crash_remove_cargo_pods();
    EXPECT_TRUE(vanished.empty()) << "without a pod class nothing goes";
}

TEST_F(cargo_rig, JettisonedPodsLieInAShellRoundTheCraft) {
    spawned.race = 0;
    crash_jettison_cargo();
    ASSERT_EQ(spawned_at.size(), 14u);
    for (const vec3d& p : spawned_at) {
        const float d = vec3d_length(vec3d_sub(p, player_craft->position));
        EXPECT_GE(d, 131071.0f * 0.999f);
        EXPECT_LE(d, 262143.0f * 1.001f);
    }
    // Every spawn hands back the same record, so these values are what remains after the last of
    // the fourteen pods.
    EXPECT_EQ(spawned.race, 1);
    EXPECT_EQ(spawned.scan_progress, kScanFullyKnown);

    spawned_at.clear();
    models[2] = "CRATE.3D";
    crash_jettison_cargo();
    EXPECT_TRUE(spawned_at.empty());
    // The pod's model name returns to the table below, which leaves the null region as the only
    // thing to stop the pods.
    player_craft->region = nullptr;
    models[2] = "CARGO.3D";
    crash_jettison_cargo();
    EXPECT_TRUE(spawned_at.empty()) << "no region, no pods";
}

}  // namespace
