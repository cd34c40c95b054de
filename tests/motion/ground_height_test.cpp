/*
 * Probes surface_height_at with segments from a top to a bottom point and checks whether the
 * terrain or an object's model answers. The fixture installs a sloping terrain and a flat deck
 * model, and each query reports through its return value and through shared results such as
 * mesh_hit, surface_found and collision_point. Those results are overwritten by the next query, so
 * they are read straight after each call.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "motion/seams.h"
#include "motion/surface_query.h"
#include "tests/support/flat_deck.h"
#include "world/dynamic.h"
#include "world/vec_math.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A NaN in either vector makes a comparison false, so it never counts as near.
bool near(const vec3d& a, const vec3d& b, double tol = 1e-4) {
    return std::fabs(a.x - b.x) < tol && std::fabs(a.y - b.y) < tol && std::fabs(a.z - b.z) < tol;
}

// Terrain that rises with x and answers everywhere.
terrain_height_result sloped_terrain(const region*, double x, double) { return {static_cast<float>(x) * 0.5f, true, true}; }

struct ground_query_test : ::testing::Test {
    dynamic deck;
    ground_query_test() {
        seam_terrain_height = sloped_terrain;
        install_flat_deck(5.0f);
        deck.flags = kDynFull;
        deck.model = flat_deck_model();
        // At x = 100 the terrain stands at 50, the same as the deck's origin, and the deck plane
        // lies 5 above it. For an upright deck, 55 therefore means the model answered and 50 the
        // terrain.
        deck.position = vec3d(100, 0, 50);
    }
    ~ground_query_test() override {
        motion_seams_reset();
        seams_reset();  // the terrain height is the world's hook
    }
};

TEST_F(ground_query_test, WithoutAnObjectTheTerrainUnderTheTopAnswers) {
    // Set beforehand so that the query has to clear it.
    mesh_hit = true;
    // The terrain is read at the top's x: 40 * 0.5 = 20. The bottom's x of 80 would give 40.
    EXPECT_FLOAT_EQ(surface_height_at(nullptr, vec3d(40, 0, 99), vec3d(80, 0, -99), nullptr), 20.0f);
    EXPECT_TRUE(surface_found);
    EXPECT_TRUE(fine_terrain_found);
    EXPECT_FALSE(mesh_hit);
}

TEST_F(ground_query_test, TheModelAnswersInItsOwnFrame) {
    // The deck rolled 90 degrees: its up is world -y, so its deck plane is y = -5.
    matrix3_set_column(&deck.placement.axes, 1, 0, 0, 1);
    matrix3_set_column(&deck.placement.axes, 2, 0, -1, 0);
    // In the deck's frame this sideways probe runs from z = 10 down to z = -10 and crosses the
    // plane at 5.
    const float h = surface_height_at(nullptr, vec3d(100, -10, 50), vec3d(100, 10, 50), &deck);
    EXPECT_TRUE(mesh_hit);
    EXPECT_TRUE(surface_found);
    EXPECT_TRUE(near(collision_point, vec3d(100, -5, 50))) << collision_point.y;
    EXPECT_TRUE(near(surface_normal, deck.placement.axes.column(2)));
    // The hit point's z is 50, which the terrain would also give here, so mesh_hit is what proves
    // the model answered.
    EXPECT_FLOAT_EQ(h, 50.0f);
}

TEST_F(ground_query_test, APointUpProbeFindsTheDeckOnTheWayBack) {
    const float h = surface_height_at(nullptr, vec3d(100, 0, 54), vec3d(100, 0, 58), &deck);
    EXPECT_TRUE(mesh_hit);
    EXPECT_FLOAT_EQ(h, 55.0f);
    // The first pass runs upward from 4 to 8 in the deck's frame and misses; the second runs from
    // the far end back and hits.
    EXPECT_EQ(flat_deck.tests, 2);
}

TEST_F(ground_query_test, AMissLeavesTheTerrainHeightAndNoModelHit) {
    struct Case {
        const char* name;
        bool with_model;
        vec3d top, bottom;
    };
    const Case cases[] = {
        {"segment above the deck", true, {100, 0, 70}, {100, 0, 60}},
        {"object without a model", false, {100, 0, 60}, {100, 0, 40}},
        {"bottom not a number", true, {100, 0, 60}, {100, 0, kNaN}},
    };
    for (const Case& c : cases) {
        deck.model = c.with_model ? flat_deck_model() : nullptr;
        EXPECT_FLOAT_EQ(surface_height_at(nullptr, c.top, c.bottom, &deck), 50.0f) << c.name;
        EXPECT_FALSE(mesh_hit) << c.name;
        EXPECT_TRUE(surface_found) << c.name;
    }
}

TEST_F(ground_query_test, AHitWithoutAFaceCountsAsAMiss) {
    seam_crash_segment_mesh = [](kvModel*, float& t, const kvVector&, const kvVector&, bool, float) {
        // Reports a hit and a parameter but no face, so there is no surface to take a normal from
        // and the terrain's 50 stands.
        t = 0.5f;
        return true;
    };
    EXPECT_FLOAT_EQ(surface_height_at(nullptr, vec3d(100, 0, 60), vec3d(100, 0, 40), &deck), 50.0f);
    EXPECT_FALSE(mesh_hit);
}

// The best parameter starts at the probe's length: a probe shorter than one
// unit only takes a hit within that fraction of itself, on either pass.
TEST_F(ground_query_test, AShortProbeTakesOnlyHitsNearItsStart) {
    struct Case {
        const char* name;
        double top, bottom;  // model-frame z, deck at 5
        bool hit;
    };
    // From 5.2 to 4.7 the deck is met at 0.2 / 0.5 = 0.4, inside the limit of 0.5; from 5.3 to 4.8
    // it is met at 0.6, outside it. The two-unit probe has a limit of 2, so 1.8 / 2 = 0.9 is
    // accepted.
    const Case cases[] = {
        {"half-unit probe, hit at 0.4", 5.2, 4.7, true},
        {"half-unit probe, hit at 0.6", 5.3, 4.8, false},
        {"upward half-unit probe, hit at 0.4 back from its end", 4.7, 5.2, true},
        {"upward half-unit probe, hit at 0.6 back from its end", 4.8, 5.3, false},
        {"two-unit probe, hit at 0.9", 6.8, 4.8, true},
    };
    for (const Case& c : cases) {
        surface_height_at(nullptr, vec3d(100, 0, 50 + c.top), vec3d(100, 0, 50 + c.bottom), &deck);
        EXPECT_EQ(mesh_hit, c.hit) << c.name;
    }
}

TEST_F(ground_query_test, NumbersThatAreNotNumbersFindNoGround) {
    int asked = 0;
    static int* counter;
    counter = &asked;
    seam_terrain_height = [](const region*, double, double) {
        ++*counter;
        return terrain_height_result{7.0f, true, false};
    };
    EXPECT_EQ(surface_height_at(nullptr, vec3d(kNaN, 0, 0), vec3d(0, 0, -1), &deck), 0.0f);
    EXPECT_FALSE(surface_found);
    EXPECT_FALSE(mesh_hit);
    // A NaN in the top point ends the query before the terrain is even asked.
    EXPECT_EQ(asked, 0);
    // Here the segment is sound and only the object's position is not, so the terrain still
    // answers and the model is left untested.
    deck.position.x = kNaN;
    EXPECT_EQ(surface_height_at(nullptr, vec3d(100, 0, 60), vec3d(100, 0, 40), &deck), 7.0f);
    EXPECT_FALSE(mesh_hit);
    EXPECT_EQ(flat_deck.tests, 0);
}

}  // namespace
