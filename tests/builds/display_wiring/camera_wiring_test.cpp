// The outside cameras as the player's keys choose them and the programs'
// frame draws them (`draw_all`, the session loop's own): F9 shows the craft
// from behind, orbiting in the craft's own axes at twice its radius times the
// distance; F9 again steps to the tactical camera, behind the craft on the
// line to its target and lifted above it; with the target gone to another
// region that camera orbits as the locked one does.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>

#include "display/world/draw_all.h"
#include "engine/gfx/gfx.h"
#include "scene/view_state.h"
#include "scene/world_pass.h"
#include "motion/transit/transit_seams.h"
#include "tests/builds/demo_session.h"
#include "tests/support/sdl_key_events.h"
#include "world/player_ship.h"
#include "world/regions/region.h"
#include "world/vec_math.h"

namespace {

double degrees_between(const vec3d& a, const vec3d& b) {
    const double c = vec3d_dot(a, b) / (vec3d_length(a) * vec3d_length(b));
    return std::acos(std::clamp(c, -1.0, 1.0)) * 180.0 / 3.14159265358979;
}

// Where a frame put the eye, against the craft it follows.
struct eye_seen {
    bool drawn = false;
    double distance = 0;      // eye to the craft
    double off_nose = 0;      // degrees between the craft's nose and the eye's look at it
    double off_target = 0;    // degrees between the line to the target and the eye's look at the craft
    double radius = 0;
};

// A frame drawn as the session loop draws it, and where it put the eye.
eye_seen look_at_frame() {
    g_gfx->BeginScene();
    draw_all();
    g_gfx->EndScene();
    eye_seen e;
    const player_ship& craft = *player_craft;
    const vec3d focus = views().view_focus;
    const vec3d look = vec3d_sub(focus, eye_position);
    e.drawn = true;
    e.distance = vec3d_length(look);
    e.off_nose = degrees_between(look, craft.placement.axes.column(0));
    if (craft.target) e.off_target = degrees_between(look, vec3d_sub(craft.target->position, focus));
    e.radius = craft.radius;
    return e;
}

std::ostream& operator<<(std::ostream& out, const eye_seen& e) {
    return out << "eye " << e.distance << " m off (radius " << e.radius << "), " << e.off_nose
               << " degrees off the nose, " << e.off_target << " off the target's line";
}

TEST(CameraWiring, F9OrbitsTheCraftThenLooksPastItAtItsTargetAndOrbitsWhenTheTargetLeavesTheRegion) {
    test_support::demo_session session;
    test_support::demo_session::options o;
    o.title = "camera";
    o.width = 320;
    o.height = 240;
    o.keys = true;
    ASSERT_TRUE(session.open(o));
    ASSERT_EQ(session.fly_frames(3), 1);
    ASSERT_NE(player_craft, nullptr);
    // The outside views' distance: F9 sets 2. The sine table's precision
    // leaves the eye within a thousandth of its reach.
    constexpr double kDistance = 2.0, kReachShare = 0.001;

    enum stage { kLocked, kTarget, kTactical, kMoved, kDone } at = kLocked;
    eye_seen locked, tactical, moved;
    int pressed = -100, taken = -1;
    bool target_here = false;
    region* elsewhere = nullptr;
    std::ostringstream trace;
    const auto press = [&](int call, SDL_Scancode key) {
        if (call - pressed < 20) return;  // the last press's frames, or the arrival holding the keys
        test_support::push_key_event(key, true);
        test_support::push_key_event(key, false);
        pressed = call;
    };
    const int result = session.fly([&](int call) {
        const view_state& v = views();
        player_ship* craft = player_craft;
        if (!craft) return false;
        // A key's command runs after the frame it came in was drawn, so the
        // step draws the frame that shows it. The cameras' state outlives a
        // session: only a state seen after a press counts.
        switch (at) {
            case kLocked:
                if (taken < 0) {
                    if (pressed > 0 && v.camera_external && v.camera_subject == craft && v.camera_mode == kCameraLocked)
                        taken = call;
                    else
                        press(call, SDL_SCANCODE_F9);
                    break;
                }
                locked = look_at_frame();
                at = kTarget;
                break;
            case kTarget:
                if (craft->target) {
                    at = kTactical;
                    taken = -1;
                    pressed = -100;
                } else {
                    press(call, SDL_SCANCODE_PERIOD);
                }
                break;
            case kTactical:
                if (taken < 0) {
                    if (pressed > 0 && v.camera_external && v.camera_subject == craft && v.camera_mode == kCameraTactical)
                        taken = call;
                    else
                        press(call, SDL_SCANCODE_F9);
                    break;
                }
                tactical = look_at_frame();
                target_here = craft->target && craft->target->region == craft->region;
                // The target leaves for another region, as a gate jump takes it.
                for (region* r = loaded_regions; r && !elsewhere; r = r->next_loaded)
                    if (r != craft->region) elsewhere = r;
                if (!elsewhere || !craft->target || !seam_move_to_region) return false;
                seam_move_to_region(craft->target, craft->target->position, vec3d_add(craft->target->position, {1, 0, 0}),
                                    craft->region, elsewhere);
                at = kMoved;
                break;
            case kMoved:
                moved = look_at_frame();
                trace << "the target " << (craft->target ? "kept" : "dropped") << " after its move";
                at = kDone;
                return false;
            case kDone: return false;
        }
        return call < 600;
    });
    EXPECT_EQ(result, 1);
    ASSERT_EQ(at, kDone) << "stopped before the last step (" << int(at) << ")";

    // F9: the locked camera, twice the radius times the distance behind the
    // craft, along its nose pitched by the preset's 5.6 degrees (turned in
    // the craft's own axes, which the frame takes from the craft).
    EXPECT_NEAR(locked.distance, 2.0 * locked.radius * kDistance, kReachShare * locked.distance) << locked;
    EXPECT_NEAR(locked.off_nose, 5.6, 0.5) << locked;

    // F9 again: the tactical camera, the same distance back from the craft
    // on the line to its target, lifted by 22.5 degrees more than the preset's
    // pitch (16.9 in all).
    ASSERT_TRUE(target_here) << "the target is not in the craft's region";
    EXPECT_NEAR(tactical.distance, 2.0 * tactical.radius * kDistance, kReachShare * tactical.distance) << tactical;
    EXPECT_NEAR(tactical.off_target, 16.9, 0.5) << tactical;
    EXPECT_GT(std::abs(tactical.off_target - tactical.off_nose), 2.0)
        << "the target lies along the nose: the test cannot tell the cameras apart; " << tactical;

    // The target in another region: the locked camera's place again.
    EXPECT_NEAR(moved.distance, 2.0 * moved.radius * kDistance, kReachShare * moved.distance) << moved << "; " << trace.str();
    EXPECT_NEAR(moved.off_nose, 5.6, 0.5) << moved << "; " << trace.str();
    session.close();
}

}  // namespace
