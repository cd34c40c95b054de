// Where the programs' frame puts the eye: the demo carrier's fighter in
// flight, each frame drawn by `draw_all` as the session loop draws it. The
// strike view looks at its point from its own place with no subject to
// follow; the rear view's eye sits behind the craft by its radius (twice in
// the fighter) from the class's eye point; a gunner's over and behind the
// barrel. The commander stepped out of the battlecruiser looks from the
// posture's eye height, or from its model's "~pov" node, with the head
// turned on the body, and zoomed along the aim whatever the head does.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "ai/on_foot/item_mgr.h"
#include "behaviours/gunnery/gunnery.h"
#include "display/view_keys.h"
#include "display/view_rules.h"
#include "display/world/draw_all.h"
#include "engine/gfx/gfx.h"
#include "engine/model/model.h"
#include "scene/view_state.h"
#include "scene/world_pass.h"
#include "shell/input/flight_modes.h"
#include "tests/builds/demo_session.h"
#include "tests/support/writers/model_writer.h"
#include "world/class_db.h"
#include "world/combat/combat_seams.h"
#include "world/model_tags.h"
#include "world/posture_codes.h"
#include "world/seams.h"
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

// The first node of the model's tree (depth first) that carries a tag of the kind.
model_node* node_with_tag(model_node* n, int kind) {
    const model_access& m = *seam_model_access;
    for (int i = 0; i < m.tag_count(n); ++i)
        if (m.tag(n, i).kind == kind) return n;
    for (int i = 0; i < m.child_count(n); ++i)
        if (model_node* hit = node_with_tag(m.child(n, i), kind)) return hit;
    return nullptr;
}

// The demo has no ground vehicle with a turret: the fighter's gun stands in
// as the barrel of a turret seat its class is made a ground vehicle's for.
TEST_F(ViewEyeWiring, AGunnerInTheTurretSeatLooksFromOverTheBarrelAlongIt) {
    player_ship& craft = *player_craft;
    ASSERT_NE(seam_model_access, nullptr);
    model_node* root = dynamic_model_root(&craft);
    ASSERT_NE(root, nullptr);
    model_node* gun = node_with_tag(root, kTagGun);
    ASSERT_NE(gun, nullptr) << "the demo fighter's model has its gun tag";
    model_mount& mount = craft.mounts[1][0];
    mount.barrel = gun;
    mount.tag_kind = kTagGun;
    craft.mounts_filled = 1;
    craft.mounts_present_bits = 1u << kMountsPerGroup;  // group 1, mount 0
    craft.turret_group = 1;
    craft.turret_index = 0;
    const int16_t category = craft.class_record->category;
    craft.class_record->category = 17;
    flight_modes.mouse_flight = true;
    vec3d base, muzzle;
    ASSERT_TRUE(model_mount_barrel_points(&mount, &base, &muzzle, 0));
    draw_frame();
    flight_modes.mouse_flight = false;
    craft.class_record->category = category;

    const mat3& a = craft.placement.axes;
    vec3d line_world;
    vec3d_rotate(&line_world, vec3d_sub(muzzle, base), a);
    const vec3d from_craft = vec3d_sub(eye_position, views().view_focus);
    vec3d local;
    vec3d_unrotate(&local, from_craft, a);
    // 3 m over the barrel's base, eight barrel lengths back along it.
    const vec3d over{base.x, base.y, base.z + 3.0};
    const vec3d expected = vec3d_sub(over, vec3d_scale(vec3d_sub(muzzle, base), 8.0f));
    EXPECT_LT(distance(local, expected), 0.01) << "the eye is " << distance(local, expected) << " m off";
    const vec3d forward{views().view_placement.axes.m[6], views().view_placement.axes.m[7],
                        views().view_placement.axes.m[8]};
    EXPECT_GT(vec3d_dot(forward, line_world) / vec3d_length(line_world), 0.99) << "the view looks along the barrel";
}

// The demo tree has no person class, so no one can step out of its craft:
// the commander's person is stood beside the battlecruiser by hand, in the
// on-foot view, and every frame is drawn by the programs' `draw_all`.
class OnFootViewWiring : public testing::Test {
protected:
    void SetUp() override {
        write_pov_person();  // before the tree is opened, which indexes its files
        ASSERT_TRUE(session.open(test_support::demo_session::on_the_bridge("on-foot eye")));
        ASSERT_EQ(session.fly_frames(3), 1);
        ASSERT_NE(player_craft, nullptr);
        carrier = player_craft;
        player_ship& person = player_ships[kSlotOnFoot];
        person.is_on_foot = 1;
        person.region = carrier->region;
        person.position = vec3d_add(carrier->position, vec3d{0, 0, 2 * carrier->radius});
        person.placement = placement{};
        matrix3_rotate_z(&person.placement, 0x20000000u);  // facing its own way
        matrix3_rotate_y(&person.placement, 0x08000000u);
        player_craft = &person;
        views().view_slot = kViewOnFoot;
    }
    void TearDown() override {
        player_ship& person = player_ships[kSlotOnFoot];
        person.is_on_foot = 0;
        person.region = nullptr;
        person.view_placement.reset();
        player_craft = carrier;
        views().view_zoom = 1.0f;
        session.close();
    }
    // A person model whose "~pov" node stands 1.45 m up, 0.12 m forward
    // and 0.05 m to the right of its origin.
    void write_pov_person() {
        test_support::ModelSpec spec;
        spec.root.mesh = test_support::quad_strip_mesh("body", 1);
        test_support::NodeSpec pov;
        pov.mesh = test_support::quad_strip_mesh("~pov", 1);
        pov.rows = test_support::translation_rows(0.05f, 1.45f, 0.12f);  // engine axes: x side, y up, z forward
        spec.root.children.push_back(pov);
        session.dir.write("Assets/POV_PERSON.3D", test_support::write_model(spec));
    }
    // The settled view's forward axis (its third row) after a frame drawn
    // with the head turned by the angle about the person's up axis.
    static vec3d forward_with_head_turned(uint32_t angle) {
        player_craft->view_placement.reset();
        matrix3_rotate_z(&player_craft->view_placement, angle);  // as the free look leaves it
        g_gfx->BeginScene();
        draw_all();
        g_gfx->EndScene();
        const float* m = views().view_placement.axes.m;
        return {m[6], m[7], m[8]};
    }
    static double angle_between(const vec3d& a, const vec3d& b) {
        return std::acos(std::clamp(vec3d_dot(a, b) / (vec3d_length(a) * vec3d_length(b)), -1.0f, 1.0f));
    }
    test_support::demo_session session;
    player_ship* carrier = nullptr;
};

// Where the frame put the eye against the person's place, in its own axes.
vec3d eye_in_person_axes() {
    g_gfx->BeginScene();
    draw_all();
    g_gfx->EndScene();
    vec3d local;
    vec3d_unrotate(&local, vec3d_sub(eye_position, views().view_focus), player_craft->placement.axes);
    return local;
}

// The demo's person model has no "~pov" node: the eye stands over the
// person's place at the height of the posture the gear holds.
TEST_F(OnFootViewWiring, TheEyeSitsAtThePosturesHeightOverThePerson) {
    kvItemMgr gear;
    player_craft->item_mgr = &gear;
    const struct {
        int posture;
        double height;
    } postures[] = {{kPostureStand, 1.6}, {kPostureCrouch, 0.9}, {kPostureProne, 0.5}, {kPostureSwim, 0.5}};
    for (const auto& p : postures) {
        gear.SetPosture(p.posture);
        const vec3d eye = eye_in_person_axes();
        EXPECT_NEAR(eye.z, p.height, 1e-3) << "posture " << p.posture;
        EXPECT_NEAR(std::hypot(eye.x, eye.y), 0.0, 1e-3) << "posture " << p.posture;
    }
    player_craft->item_mgr = nullptr;
}

// A person model with a "~pov" node: the eye follows the node as the
// model's matrices hold it, from the record's head point.
TEST_F(OnFootViewWiring, APovNodeInThePersonsModelPlacesTheEye) {
    kvModel body("POV_PERSON.3D", nullptr, true);
    ASSERT_NE(body.FindNodeByMeshName("~pov"), nullptr) << "the fixture model did not load";
    body.Animate(0.0f);  // the matrices as the person's animation step leaves them
    player_ship& person = *player_craft;
    kvModel* const own_model = person.model;
    person.model = &body;
    person.eye_offset = vec3d(-0.1, 0, 0);  // as stepping out sets it for the person models
    kvItemMgr gear;
    person.item_mgr = &gear;
    gear.SetPosture(kPostureProne);  // the node, not the posture, places the eye
    const vec3d eye = eye_in_person_axes();
    person.model = own_model;
    person.item_mgr = nullptr;
    EXPECT_NEAR(eye.x, 0.12 + 0.1, 1e-3) << "forward of the node by the head point";
    EXPECT_NEAR(eye.y, -0.05, 1e-3);
    EXPECT_NEAR(eye.z, 1.45, 1e-3);
}

constexpr uint32_t kQuarterTurn = 0x40000000u;
constexpr double kRightAngle = 1.5707963;

TEST_F(OnFootViewWiring, TheViewTurnsWithTheHeadOnTheBody) {
    const vec3d body = player_craft->placement.axes.column(0);
    const vec3d ahead = forward_with_head_turned(0);
    EXPECT_LT(angle_between(ahead, body), 1e-3) << "the head straight: the view looks where the body faces";
    const vec3d turned = forward_with_head_turned(kQuarterTurn);
    EXPECT_NEAR(angle_between(turned, body), kRightAngle, 1e-3) << "the head turned a quarter: the view with it";
    EXPECT_NEAR(std::abs(vec3d_dot(turned, player_craft->placement.axes.column(1))), 1.0, 1e-3)
        << "to the person's side";
}

TEST_F(OnFootViewWiring, ZoomedThePersonLooksAlongTheAimWhateverTheHead) {
    views().view_zoom = 4.0f;  // as the zoom keys leave it
    const vec3d aim = forward_with_head_turned(0);
    const vec3d turned = forward_with_head_turned(kQuarterTurn);
    EXPECT_LT(angle_between(turned, aim), 1e-3) << "the zoomed view followed the head off the aim";
    views().view_zoom = 1.0f;
    EXPECT_NEAR(angle_between(forward_with_head_turned(kQuarterTurn), aim), kRightAngle, 1e-2)
        << "unzoomed the head turns the view again";
}

}  // namespace
