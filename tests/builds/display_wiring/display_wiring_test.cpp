// The display as the programs wire it: the shell's view keys, the frame's
// way out of the no-player view, the launch camera and the camera controls
// reach the one view state that movement's sequences share; the order
// menus' range text and the crew panel's gauges come from the HUD.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "display/camera.h"
#include "display/targeting/radar_ping.h"
#include "scene/view_state.h"
#include "motion/transit/transit_view.h"
#include "menus/orders/target_row.h"
#include "player/texts/crew_identity.h"
#include "shell/redraw.h"
#include "shell/session_loop.h"
#include "shell/window_proc.h"
#include "tests/engine/gfx/twod/recording_gfx.h"
#include "tests/player/texts/crew_fixture.h"
#include "tests/support/installed_wiring.h"
#include "world/fixed_point.h"
#include "world/player_ship.h"
#include "world/regions/region.h"
#include "world/vec_math.h"

namespace {

struct DisplayWiring : ::testing::Test {
    test_support::installed_wiring wiring;
    std::unique_ptr<player_ship> craft = std::make_unique<player_ship>();
    region space;  // empty: the frame draws it without objects
    void SetUp() override {
        sin_table_init();
        views() = view_state{};
        craft->flags = kDynFull;
        craft->radius = 5.0f;
        craft->region = &space;
        player_craft = craft.get();
    }
    void TearDown() override {
        player_craft = nullptr;
        views() = view_state{};
    }
};

TEST_F(DisplayWiring, TheShellsViewKeysReachTheOneViewState) {
    craft->is_vehicle = 1;
    ASSERT_NE(shell_seams.camera_view_key, nullptr);
    shell_seams.camera_view_key(2);
    EXPECT_EQ(views().view_slot, kViewVehicleLeft);
    EXPECT_EQ(shell_seams.view_slot(), kViewVehicleLeft);
    EXPECT_EQ(audio_seams.view_slot(), kViewVehicleLeft);
    EXPECT_EQ(seam_view_mode(), kViewVehicleLeft);
    EXPECT_EQ(&view(), static_cast<view_globals*>(&views()));  // movement's sequences write the same set
    shell_seams.camera_view_key(1);
    EXPECT_EQ(view().view_slot, kViewVehicle);
}

TEST_F(DisplayWiring, AFlightFrameInTheNoPlayerViewReturnsToTheStationsView) {
    craft->is_fighter = 1;
    seam_view_slot_set(kViewNone);
    const int saved_screen = screen_id;
    screen_id = kScreenInFlight;
    Redraw_The_World();
    screen_id = saved_screen;
    EXPECT_EQ(views().view_slot, kViewFighter);
}

TEST_F(DisplayWiring, TheLaunchCameraAndTheCameraControls) {
    craft->is_fighter = 1;
    seam_launch_camera(3);
    EXPECT_TRUE(seam_external_camera());
    EXPECT_TRUE(audio_seams.external_camera());
    EXPECT_EQ(views().view_slot, kViewExternal);
    EXPECT_EQ(views().camera_mode, kCameraLocked);
    EXPECT_FLOAT_EQ(seam_camera_distance(), 2.0f);
    seam_camera_turn(kCameraYaw, 0x100);
    EXPECT_EQ(views().camera_yaw, 0x80000100u);
    seam_camera_distance_set(4.0f);
    EXPECT_FLOAT_EQ(views().camera_distance, 4.0f);
    EXPECT_FALSE(seam_camera_on_person());
    // The flight frame draws from the camera: off the craft by twice its
    // radius times the distance, its view (the frame's view axes, forward
    // as their last row) looking straight at it.
    craft->position = vec3d{1000.0, -200.0, 30.0};
    const int saved_screen = screen_id;
    screen_id = kScreenInFlight;
    Redraw_The_World();
    screen_id = saved_screen;
    const view_state& v = views();
    const vec3d eye = vec3d_sub(v.view_focus, v.eye_offset);
    const vec3d to_craft = vec3d_sub(craft->position, eye);
    EXPECT_NEAR(vec3d_length(to_craft), 2.0 * 5.0 * 4.0, 0.05);
    vec3d towards;
    vec3d_normalize(&towards, to_craft);
    const mat3& view = v.view_placement.axes;
    const vec3d ahead{view.m[6], view.m[7], view.m[8]};
    // (The turn tables are fixed point: the axes are unit vectors within a few 1e-4.)
    EXPECT_NEAR(towards.x * ahead.x + towards.y * ahead.y + towards.z * ahead.z, 1.0, 1e-3);

    seam_camera_reset();
    EXPECT_FALSE(views().camera_external);
    EXPECT_EQ(views().camera_subject, nullptr);
}

TEST_F(DisplayWiring, TheRadarPingBeepsFasterAsAStrikeWeaponNears) {
    ASSERT_NE(shell_seams.radar_ping, nullptr);
    struct ping_case {
        const char* what;
        int radar_mode, view_slot;
        float distance;
        int countdown;  // after a frame of 16 ms from 0
    };
    const ping_case cases[] = {
        {"pulse radar, weapon at 40 km", 2, kViewFighter, 40000.0f, 1650},
        {"pulse radar 3, weapon at 1 km", 3, kViewFighter, 1000.0f, 90},
        {"weapon beyond 50 km", 2, kViewFighter, 60000.0f, 0},
        {"sweep radar", 1, kViewFighter, 1000.0f, 0},
        {"external view", 2, kViewExternal, 1000.0f, 0},
        {"tactical view", 2, kViewNone, 1000.0f, 0},
    };
    for (const ping_case& c : cases) {
        seam_session_views_reset();  // the count starts afresh
        craft->radar_mode = uint8_t(c.radar_mode);
        views().view_slot = c.view_slot;
        player_incoming.distance = c.distance;
        shell_seams.radar_ping(16);
        EXPECT_EQ(radar_ping_countdown(), c.countdown) << c.what;
    }
    // The next ping waits for its count; a nearer weapon speeds up the one after.
    seam_session_views_reset();
    craft->radar_mode = 2;
    views().view_slot = kViewFighter;
    player_incoming.distance = 40000.0f;
    shell_seams.radar_ping(16);
    player_incoming.distance = 5000.0f;
    shell_seams.radar_ping(1000);
    EXPECT_EQ(radar_ping_countdown(), 650);
    shell_seams.radar_ping(1000);
    EXPECT_EQ(radar_ping_countdown(), 250);
    player_incoming = incoming_weapons{};
}

TEST_F(DisplayWiring, TheStrikeViewHoldsTheCameraOnTheStrikePoint) {
    craft->is_fighter = 1;
    views().view_slot = kViewFighter;
    const vec3d point{1000.0, -2000.0, 50.0};
    seam_strike_view(nullptr, point, 400.0f, true);
    const view_state& v = views();
    EXPECT_EQ(v.view_slot, kViewExternal);
    EXPECT_TRUE(v.camera_external);
    EXPECT_EQ(v.camera_mode, kCameraStatic);
    EXPECT_FLOAT_EQ(v.strike_ring_radius, 400.0f);
    EXPECT_TRUE(v.strike_planet_wide);
    // A flight frame in the strike view keeps the camera's mode, and its view
    // from the camera's place runs straight at the point.
    const int saved_screen = screen_id;
    screen_id = kScreenInFlight;
    views().camera_view_mode = 3;
    Redraw_The_World();
    EXPECT_EQ(views().camera_view_mode, 3);
    screen_id = saved_screen;
    vec3d to_point;
    vec3d_normalize(&to_point, vec3d_sub(point, v.view_focus));
    // The settled view's forward axis is its third row.
    const vec3d ahead{v.view_placement.axes.m[6], v.view_placement.axes.m[7], v.view_placement.axes.m[8]};
    EXPECT_NEAR(vec3d_dot(to_point, ahead), 1.0, 1e-4);
    // Far enough back for the ring and above the ground.
    EXPECT_GE(vec3d_length(vec3d_sub(point, v.view_focus)), 2.0 * 400.0);
    EXPECT_GT(v.view_focus.z, point.z);
}

// The tactical camera as a flight frame draws it: behind the craft on the
// line to its target; with the target in another region it
// orbits along the craft's nose as the locked camera does.
TEST_F(DisplayWiring, TheTacticalCameraFollowsTheTargetsLineOnlyWithinTheCraftsRegion) {
    region elsewhere;
    dynamic target;
    target.flags = kDynFull;
    target.radius = 4.0f;
    target.position = vec3d(0, 1000, 0);  // off the craft's nose (+x), to its left
    craft->target = &target;
    camera_set_view(0, kCameraTactical, 1.0f);
    const int saved_screen = screen_id;
    screen_id = kScreenInFlight;
    const auto look = [] {  // from the frame's eye at the craft it follows
        Redraw_The_World();
        return views().eye_offset;
    };
    target.region = craft->region;
    const vec3d toward_target = look();
    target.region = &elsewhere;
    const vec3d other_region = look();
    screen_id = saved_screen;
    craft->target = nullptr;
    const double reach = 2.0 * craft->radius * 1.0;
    EXPECT_NEAR(vec3d_length(toward_target), reach, 0.01 * reach);
    EXPECT_GT(toward_target.y, 0.9 * reach) << "not on the line to the target";
    EXPECT_NEAR(vec3d_length(other_region), reach, 0.01 * reach);
    EXPECT_GT(other_region.x, 0.99 * reach) << "not along the craft's nose";
}

TEST_F(DisplayWiring, AFlightFrameSetsTheCameraViewModeAndTheOnFootViewDropsTheLookFlags) {
    craft->is_fighter = 1;
    views().view_slot = kViewFighter;
    views().view_flags[0] = 1;
    EXPECT_TRUE(shell_seams.hud_look());
    const int saved_screen = screen_id;
    screen_id = kScreenInFlight;
    Redraw_The_World();
    EXPECT_EQ(views().camera_view_mode, 2);
    EXPECT_EQ(views().view_flags[0], 1);  // still looking with the HUD
    views().view_slot = kViewOnFoot;
    views().view_flags[1] = 1;
    Redraw_The_World();
    screen_id = saved_screen;
    EXPECT_EQ(views().view_flags[0], 0);
    EXPECT_EQ(views().view_flags[1], 0);
    EXPECT_FALSE(shell_seams.hud_look());
}

TEST_F(DisplayWiring, TheOnFootZoomAndTheViewShake) {
    views().view_zoom = 4.0f;
    EXPECT_FLOAT_EQ(seam_view_zoom(), 4.0f);
    seam_view_zoom_reset();
    EXPECT_FLOAT_EQ(seam_view_zoom(), 1.0f);
    seam_player_jitter(craft.get(), 10);
    int shaken = 0;
    for (auto& row : craft->jitter)
        for (uint8_t b : row) {
            EXPECT_LE(b, 10);
            shaken += b;
        }
    EXPECT_GT(shaken, 0);
}

TEST_F(DisplayWiring, TheTargetRowShowsItsRangeInKilometres) {
    region here{};
    craft->region = &here;
    dynamic other;
    other.flags = kDynFull;
    other.region = &here;
    other.position = vec3d(1500, 0, 0);
    std::string text;
    target_row_format(text, &other);
    const std::string tail = "\tRNG:1.50";
    ASSERT_GE(text.size(), tail.size());
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
}

// The HUD's own crew panel (crew member 0) over a player object with a crew.
struct CrewPanelWiring : CrewFixture {
    test_support::installed_wiring wiring;
};

TEST_F(CrewPanelWiring, TheCrewPanelsGaugesAreTheHudsBars) {
    RecordingGfx gfx;
    g_gfx = &gfx;
    g2d_set_clip(0, 0, gfx.width - 1, gfx.height - 1);
    crew_portrait_draw(0, 0, 0, 0, 64, 12, 0, 14);
    int gauge_triangles = 0;
    std::vector<std::string> numbers;
    for (const RecordedDraw& d : gfx.draws)
        if (d.type == g2d_triangles) gauge_triangles += int(d.screen.size()) / 3;
    for (const RecordedText& t : gfx.texts) numbers.push_back(t.text);
    g2d_shutdown();
    g_gfx = nullptr;
    EXPECT_GE(gauge_triangles, 2 * 3);  // stress, life and hunger, each at least one quad
    EXPECT_NE(std::find(numbers.begin(), numbers.end(), "100%"), numbers.end());  // the life gauge's text
}

}  // namespace
