// The sun's direction and the dust of fast flight: folding into the cube,
// the sun by the local minute and in space, streaking versus re-scattering,
// and the view slot and surfaces that stop the dust but not the sun.
#include <gtest/gtest.h>

#include <cmath>

#include "scene/view_state.h"
#include "scene/world_pass.h"
#include "scene/terrain/space/space_seams.h"
#include "scene/terrain/space/star_field.h"
#include "platform/clock.h"
#include "world/fixed_point.h"
#include "world/random.h"
#include "world/regions/region.h"

namespace {

TEST(StarsWrap, ValuesFoldIntoTheCube) {
    const struct {
        double a, want;
    } cases[] = {{15000, -5000}, {-15000, 5000}, {25000, -5000}, {10000, 10000}, {-9999.5, -9999.5}, {0, 0}};
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(stars_wrap(c.a, 10000), c.want) << c.a;
}

TEST(SunDirection, FollowsTheLocalMinuteOnASurface) {
    const struct {
        int minute;
        double y, z;
    } cases[] = {{0, 0, -1}, {360, 1, 0}, {720, 0, 1}, {1080, -1, 0}, {1440 + 360, 1, 0}, {-1080, 1, 0}};
    for (const auto& c : cases) {
        const vec3d s = sun_direction_at_minute(c.minute);
        EXPECT_NEAR(s.x, 0.0, 1e-9) << c.minute;
        EXPECT_NEAR(s.y, c.y, 1e-3) << c.minute;
        EXPECT_NEAR(s.z, c.z, 1e-3) << c.minute;
    }
}

TEST(SunDirection, SpaceHasOneFixedSunWhateverTheSeed) {
    sin_table_init();
    game::srand(99);
    stars_init();
    const double len = std::sqrt(sun_direction.x * sun_direction.x + sun_direction.y * sun_direction.y +
                                 sun_direction.z * sun_direction.z);
    EXPECT_NEAR(len, 1.0, 1e-6) << "the random sun of start-up is a unit vector";
    region space;
    placement view;
    sun_direction_update(&space, false, view);
    const vec3d first = sun_direction;
    game::srand(7);
    stars_init();
    sun_direction_update(&space, false, view);
    EXPECT_DOUBLE_EQ(sun_direction.x, first.x);
    EXPECT_DOUBLE_EQ(sun_direction.z, first.z);
    // About z by 276.77 degrees, then about y by 23: mostly along -y, lifted in z.
    EXPECT_NEAR(std::sqrt(first.x * first.x + first.y * first.y + first.z * first.z), 1.0, 1e-6);
    const double deg = 3.14159265358979 / 180.0;
    EXPECT_NEAR(std::fabs(first.z), std::sin(23.0 * deg), 5e-3);  // table sines
    EXPECT_NEAR(std::fabs(first.x), std::fabs(std::cos(276.767578125 * deg)) * std::cos(23.0 * deg), 5e-3);
    EXPECT_NEAR(std::fabs(first.y), std::fabs(std::sin(276.767578125 * deg)) * std::cos(23.0 * deg), 5e-3);
}

TEST(StarDust, SlowMotionStreaksTheDustAndAJumpScattersIt) {
    game::srand(5);
    stars_init();
    star_camera_last = vec3d{};
    star_update_ms = 1000;
    // 10 units in 50 ms: every point moves by -10 * 5 * 2.5 along x.
    const vec3d before = star_points[3];
    stars_move(vec3d{10, 0, 0}, 1050);
    EXPECT_DOUBLE_EQ(star_points[3].x, stars_wrap(before.x - 125.0, kStarBound));
    EXPECT_DOUBLE_EQ(star_points[3].y, before.y);
    EXPECT_FLOAT_EQ(star_streak_vertices[3].x, float(star_points[3].x));
    // The streak velocity is per second: -50 per 50 ms.
    EXPECT_NEAR(star_velocity.x, -1000.0, 1e-9);
    // 300 units at once (more than 200 in one update): placed anew, not moved.
    const vec3d moved = star_points[3];
    stars_move(vec3d{310, 0, 0}, 1100);
    const double dx = star_points[3].x - stars_wrap(moved.x - 300.0 * 5 * 2.5, kStarBound);
    EXPECT_GT(std::fabs(dx) + std::fabs(star_points[3].y - moved.y), 1.0);
    for (const vec3d& p : star_points) {
        EXPECT_LE(std::fabs(p.x), kStarBound);
        EXPECT_LE(std::fabs(p.y), kStarBound);
        EXPECT_LE(std::fabs(p.z), kStarBound);
    }
}

int g_streak_draws = 0;

TEST(StarDust, TheTacticalSlotAndSurfacesStopTheDustButNotTheSun) {
    space_seams().star_streaks_draw = [](const kvVector&, const kvVector* points, int count) {
        ++g_streak_draws;
        EXPECT_EQ(points, star_streak_vertices);
        EXPECT_EQ(count, kStarPoints);
    };
    sin_table_init();
    platform::set_clock_source([] { return uint32_t(500000); });
    region space, surface;
    surface.surface = 7;
    placement view;
    views().view_slot = 0;
    star_update_ms = 0;
    g_streak_draws = 0;
    stars_draw(&space, view);
    EXPECT_EQ(g_streak_draws, 1);
    EXPECT_EQ(star_update_ms, 500000u);

    star_update_ms = 0;
    views().view_slot = kViewNone;
    sun_direction = vec3d{};
    stars_draw(&space, view);
    EXPECT_EQ(g_streak_draws, 1);
    EXPECT_EQ(star_update_ms, 0u) << "the dust stays where it was";
    EXPECT_NE(sun_direction.y, 0.0) << "the sun is still set";

    views().view_slot = 0;
    sun_direction = vec3d{};
    stars_draw(&surface, view);
    EXPECT_EQ(g_streak_draws, 1);
    EXPECT_EQ(star_update_ms, 0u);
    // No planet loaded: local midnight, the sun straight down.
    EXPECT_NEAR(sun_direction.z, -1.0, 1e-9);
    platform::set_clock_source({});
    space_seams() = SpaceSeams{};
    views() = view_state{};
}

}  // namespace
