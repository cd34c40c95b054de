// Where the programs' frame puts the eye: the demo carrier's fighter in
// flight, each frame drawn by `draw_all` as the session loop draws it. The
// strike view looks at its point from its own place with no subject to
// follow; the rear view's eye sits behind the craft by its radius (twice in
// the fighter) from the class's eye point.
#include <gtest/gtest.h>

#include <cmath>

#include "display/view_keys.h"
#include "display/world/draw_all.h"
#include "engine/gfx/gfx.h"
#include "scene/view_state.h"
#include "scene/world_pass.h"
#include "tests/builds/demo_session.h"
#include "world/class_db.h"
#include "world/combat/combat_seams.h"
#include "world/player_ship.h"
#include "world/vec_math.h"

namespace {

class ViewEyeWiring : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(session.open("view eye", 320, 240));
        ASSERT_EQ(session.fly_frames(3), 1);
        ASSERT_NE(player_craft, nullptr);
        ASSERT_TRUE(player_craft->is_fighter) << "the demo career flies the carrier's fighter";
    }
    void TearDown() override { session.close(); }
    static void draw_frame() {
        g_gfx->BeginScene();
        draw_all();
        g_gfx->EndScene();
    }
    static double distance(const vec3d& a, const vec3d& b) { return vec3d_length(vec3d_sub(a, b)); }
    test_support::demo_session session;
};

TEST_F(ViewEyeWiring, TheStrikeViewLooksAtItsPointFromItsOwnPlace) {
    ASSERT_NE(seam_strike_view, nullptr);
    player_ship& craft = *player_craft;
    const vec3d point = vec3d_add(craft.position, vec3d{3000, 2000, -500});
    seam_strike_view(craft.region, point, 100.0f, false);
    const vec3d camera_place = views().camera_fixed_position;
    ASSERT_GT(distance(camera_place, craft.position), 1000.0);
    draw_frame();
    const view_state& v = views();
    const vec3d eye = eye_position;
    EXPECT_LT(distance(eye, camera_place), 0.01) << "the eye stayed with the craft: "
                                                             << distance(eye, craft.position) << " m from it";
    // The settled view's forward axis is its third row.
    const vec3d forward{v.view_placement.axes.m[6], v.view_placement.axes.m[7], v.view_placement.axes.m[8]};
    const vec3d to_point = vec3d_sub(point, eye);
    EXPECT_GT(vec3d_dot(forward, to_point) / vec3d_length(to_point), 0.999) << "the view does not face the point";
}

TEST_F(ViewEyeWiring, TheRearViewsEyeSitsBehindTheClassEyePoint) {
    player_ship& craft = *player_craft;
    ASSERT_NE(craft.class_record, nullptr);
    craft.class_record->eye_point = {3.0, 0.5, 1.0};  // as a class file or its model's cockpit tag gives it
    const auto expected = [&](double back) {
        const vec3d local{3.0 - back, 0.5, 1.0};
        vec3d world;
        vec3d_rotate(&world, local, craft.placement.axes);
        return vec3d_add(views().view_focus, world);  // the craft's place this frame
    };
    camera_view_key(1);
    draw_frame();
    EXPECT_EQ(views().view_slot, 6);
    EXPECT_LT(distance(eye_position, expected(0)), 0.01) << "forward: the class's eye point";
    camera_view_key(4);
    draw_frame();
    EXPECT_EQ(views().view_slot, 7);
    EXPECT_LT(distance(eye_position, expected(2 * craft.radius)), 0.01)
        << "rear: twice the radius back; " << distance(eye_position, expected(0)) << " m from the eye point";
}

}  // namespace
