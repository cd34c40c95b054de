// Gunfire draws on screen as the programs wire it: a windowed local game on
// the demo tree flies in Earth's region; a raider put between the camera and
// the carrier it watches fires its gun each frame through the combat code,
// and the frames read back from the device show the magenta streaks of its
// laser bolts (the demo's "gunshot01.tga") drawn by the weapon visuals.
#include <gtest/gtest.h>

#include "scene/effects/effects_manager.h"
#include "engine/gfx/d3d/gfx_d3d.h"
#include "scene/world_pass.h"
#include "player/player_state.h"
#include "shell/seams.h"
#include "shell/session_loop.h"
#include "shell/startup.h"
#include "tests/builds/demo_session.h"
#include "tests/support/demo/demo_data.h"
#include "tests/support/installed_wiring.h"
#include "world/class_db.h"
#include "world/combat/weapon_fire.h"
#include "world/dynamic.h"
#include "world/player_ship.h"
#include "world/regions/region.h"

namespace {

int frames_left = 0;
int magenta_before = -1, most_magenta = 0, shots_fired = 0;
dynamic* shooter = nullptr;

// The bolts' magenta: strong red and blue, little green.
int magenta_pixels() {
    auto* d3d = static_cast<GfxD3D*>(g_gfx);
    const std::vector<uint8_t> px = d3d->ReadPixels(0, 0, g_gfx->width, g_gfx->height);
    int n = 0;
    for (size_t i = 0; i + 3 < px.size(); i += 4) n += px[i] > 120 && px[i + 2] > 120 && px[i] > px[i + 1] + 60 && px[i + 2] > px[i + 1] + 60;
    return n;
}

// Ahead of the eye on the bridge, its guns across the view so that its
// bolts streak over the screen and strike nothing.
void place_shooter() {
    const float* f = view_placement.axes.m + 6;
    const vec3d eye = eye_position;
    shooter->position = {eye.x + f[0] * 3000.0, eye.y + f[1] * 3000.0, eye.z + f[2] * 3000.0};
    shooter->velocity = {};
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r) shooter->placement.axes.m[c + 3 * r] = view_placement.axes.m[3 * c + r];
}

TEST(WeaponVisualsScreen, ARaidersGunfireDrawsItsBoltsOnScreen) {
    test_support::demo_session session;
    ASSERT_TRUE(session.open("weapon visuals", 800, 600));
    // The key step follows the frame's drawing: the frames are read back there.
    const int result = session.fly([](int call) {
        frames_left = 60 - call;
        if (frames_left == 50) {
            for (dynamic* d = player_craft->region->objects; d && !shooter; d = d->next_dynamic())
                if (d != player_craft && (d->flags & kDynFull) && d->status == kStatusActive && d->class_record &&
                    d->class_record->category == 22 && d->model && d->gun_slots)
                    shooter = d;
            if (!shooter) {
                return false;
            }
            place_shooter();
            magenta_before = magenta_pixels();
        } else if (frames_left < 50 && shooter) {
            most_magenta = std::max(most_magenta, magenta_pixels());
            place_shooter();
            shooter->reload = 0;
            if (dyn_fire_mount(player_craft->region, kFireGun, 0, nullptr, shooter, 0, nullptr, 0.0f, 0)) ++shots_fired;
        }
        return frames_left > 0 && screen_id == kScreenInFlight;
    });
    ASSERT_EQ(result, 1);
    ASSERT_NE(shooter, nullptr) << "no armed raider in the region";
    EXPECT_GT(shots_fired, 10);
    EXPECT_GE(magenta_before, 0);
    EXPECT_GT(most_magenta, magenta_before + 300) << "no bolt on screen";
}

}  // namespace
