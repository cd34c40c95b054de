// The cockpit as the programs wire it: a windowed local game on the demo
// tree flies the demo carrier's fighter; its forward view selects the
// carrier's cockpit from the tree's definitions and model, renders the five
// display textures and draws the model on the device; the earlier
// subsystems' flash, shake and countdown hooks reach it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <utility>
#include <string>
#include <vector>

#include "display/cockpit/cockpit_defs.h"
#include "display/cockpit/cockpit_model.h"
#include "display/view_keys.h"
#include "scene/view_state.h"
#include "display/world/draw_all.h"
#include "engine/gfx/d3d/gfx_d3d.h"
#include "engine/gfx/d3d/gfx_d3d_texture.h"
#include "engine/gfx/gfx_types.h"
#include "engine/gfx/twod/g2d_shapes.h"
#include "engine/model/mesh.h"
#include "engine/model/model.h"
#include "player/career/new_career.h"
#include "player/player_state.h"
#include "motion/transit/transit_moves_seams.h"
#include "keys/keys_common.h"
#include "shell/seams.h"
#include "shell/startup.h"
#include "tests/support/demo/demo_cockpit.h"
#include "tests/builds/demo_session.h"
#include "tests/support/demo/demo_data.h"
#include "tests/support/scratch_dir.h"
#include "behaviours/gunnery/gunnery_common.h"
#include "world/combat/combat_seams.h"
#include "world/dynamic.h"
#include "world/player_ship.h"
#include "world/seams.h"

namespace {

using test_support::DemoScreenQuad;

class CockpitWiring : public testing::Test {
protected:
    void SetUp() override {
        test_support::demo_session::options o;
        o.title = "cockpit";
        o.width = 320;
        o.height = 240;
        ASSERT_TRUE(session.open(o));
        ASSERT_EQ(session.fly_frames(5), 1);
        ASSERT_NE(player_craft, nullptr);
    }
    void TearDown() override {
        session.close();
        cockpit_reset();
    }
    test_support::demo_session session;
};

int refs(GfxD3D* device, int id) {
    const GfxTexture* t = device->GetTextureRecord(id);
    return t ? t->refs : 0;
}

// The pixel a display page drew at (x, y) of a display texture, 0xRRGGBB.
uint32_t texel(GfxD3D* device, int id, int x, int y) {
    const std::vector<uint8_t> px = device->ReadTexture(id);
    if (px.size() < size_t(kCockpitDisplaySize) * kCockpitDisplaySize * 4) return 0;
    const uint8_t* p = &px[(size_t(y) * kCockpitDisplaySize + x) * 4];
    return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
}

// A lamp lit yellow or unlit blue, in its texture and on the screen, where the
// cockpit's light and the scene's exposure brighten or dim both.
bool is_yellow(uint32_t c) {
    const int r = int(c >> 16 & 0xff), g = int(c >> 8 & 0xff), b = int(c & 0xff);
    return r > 150 && g > 130 && b < r - 40;
}
bool is_blue(uint32_t c) {
    const int r = int(c >> 16 & 0xff), g = int(c >> 8 & 0xff), b = int(c & 0xff);
    return r < 180 && b > g + 20;
}

// Where a texel of a demo screen shows with the cockpit held still at its
// forward eye (the origin): the screen's left is the quad's x1, its top y1.
std::pair<int, int> screen_point(const test_support::DemoScreenQuad& q, int tx, int ty) {
    const float e = test_support::kDemoScreenTexelInset;
    const float u = ((float(tx) + 0.5f) / kCockpitDisplaySize - e) / (1 - 2 * e),
                v = ((float(ty) + 0.5f) / kCockpitDisplaySize - e) / (q.rows_shown - 2 * e);
    const float x = -(q.x1 + u * (q.x0 - q.x1)), y = q.y1 + v * (q.y0 - q.y1);
    const float scale = 1.0f / std::tan(views().view_fov * 0.5f * 3.14159265f / 180.0f);
    const float w = float(g_gfx->width), h = float(g_gfx->height);
    return {int(w / 2 + x / q.z * scale * h / 2), int(h / 2 - y / q.z * scale * h / 2)};
}

void draw_frame() {
    g_gfx->BeginScene();
    draw_all();
    g_gfx->EndScene();
}

// One test: the model preloader runs once a process.
TEST_F(CockpitWiring, TheCarriersCockpitDrawsReloadsGivesWayAndAnswersTheEarlierSubsystems) {
    auto* device = dynamic_cast<GfxD3D*>(g_gfx);
    ASSERT_NE(device, nullptr);
    // The demo pilot flies the carrier's first fighter from its forward view.
    ASSERT_EQ(views().view_slot, view_station_base(player_craft));
    draw_frame();
    ASSERT_NE(cockpit.model, nullptr) << "the demo carrier's cockpit";
    EXPECT_EQ(cockpit.model_file, "carr_cockpit.3d");
    EXPECT_EQ(views().hud_style, kHudStandard);
    ASSERT_GE(cockpit.definition, 0);
    EXPECT_EQ(cockpit_definitions()[size_t(cockpit.definition)].name, test_support::kDemoCockpitName);

    // The frame's drawing steps end once each, in their order (the frame
    // figures time them by these ends).
    static std::vector<draw_step> steps;
    steps.clear();
    draw_all_step_probe = [](draw_step step) { steps.push_back(step); };
    draw_frame();
    draw_all_step_probe = nullptr;
    std::vector<draw_step> in_order;
    for (int i = 0; i < kDrawSteps; ++i) in_order.push_back(draw_step(i));
    EXPECT_EQ(steps, in_order);

    // The status lights in their textures: the first of STATUS1 unlit blue
    // (no target lock), and the hyperdrive's full bar on STATUS3.
    const uint32_t light = texel(device, cockpit.display_textures[kDisplayStatus1], 76, 80);
    EXPECT_GT(int(light & 0xff), 200) << std::hex << light;
    EXPECT_LT(int(light >> 16 & 0xff), 100) << std::hex << light;
    EXPECT_NE(texel(device, cockpit.display_textures[kDisplayStatus3], 250, 15), 0u) << "the hyperdrive bar";
    EXPECT_EQ(texel(device, cockpit.display_textures[kDisplayStatus3], 40, 200), 0u) << "cleared below it";
    // And on the screen, held still, the dashboard in the gap between STATUS3
    // and the left page's screen, in the panel's colour under the cockpit's light.
    cockpit.shake_on = false;
    cockpit.shake_amplitude = 0.0f;
    draw_frame();
    const auto px = device->ReadPixels(g_gfx->width * 643 / 1000, g_gfx->height * 838 / 1000, 1, 1);
    ASSERT_EQ(px.size(), 4u);
    EXPECT_GT(int(px[0]), int(px[2]) + 10) << "reddish brown, not the sky";
    EXPECT_GT(int(px[0]), 40);

    // An object engaging the craft raises its first alert counter, which lights
    // STATUS1's lower right lamp for the frame. On the screen the display shows
    // the way up and round it was drawn: the lit lamp where the texture has it,
    // the three unlit ones in their places.
    dynamic attacker;
    gunnery::warn_player_engaged(&attacker, player_craft);
    draw_frame();
    const int status1 = cockpit.display_textures[kDisplayStatus1];
    const DemoScreenQuad& quad = test_support::kDemoCockpitQuads[3];
    ASSERT_STREQ(quad.texture, "TEXTURE_STATUS1.TGA");
    const struct {
        int x, y;  // the lamp's centre in the texture
        bool lit;
    } lamps[] = {{76, 80, false}, {180, 80, false}, {76, 176, false}, {180, 176, true}};
    for (const auto& lamp : lamps) {
        const uint32_t t = texel(device, status1, lamp.x, lamp.y);
        EXPECT_EQ(is_yellow(t), lamp.lit) << std::hex << t << " at texel " << std::dec << lamp.x << ", " << lamp.y;
        const auto [sx, sy] = screen_point(quad, lamp.x, lamp.y);
        const auto p = device->ReadPixels(sx, sy, 1, 1);
        ASSERT_EQ(p.size(), 4u);
        const uint32_t c = uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
        EXPECT_EQ(is_yellow(c), lamp.lit) << std::hex << c << " on screen for texel " << std::dec << lamp.x << ", "
                                           << lamp.y;
        EXPECT_TRUE(is_yellow(c) || is_blue(c)) << std::hex << c << " on screen for texel " << std::dec << lamp.x
                                                 << ", " << lamp.y;
    }
    // The fighter's system row under the view, each icon in its system's
    // state: the third (system 12) damaged to half shows yellow, the fourth
    // (system 1) whole shows the sound red.
    ASSERT_TRUE(player_craft->is_fighter);
    fc_record& bay = g_player_state->fc[player_craft->craft_slot - 1];
    bay.systems[10].integrity = 100;  // the row's own feed: no flicker
    bay.systems[12].integrity = 50;
    bay.systems[1].integrity = 100;
    draw_frame();
    const int row_x = g_gfx->width / 2 - 7 * 34 + 16, row_y = (g_gfx->height * 435 / 480 + g_gfx->height * 523 / 480) / 2 - 16;
    const auto icon = [&](int i) {
        const auto p = device->ReadPixels(row_x + i * 34, row_y, 1, 1);
        return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    };
    EXPECT_TRUE(is_yellow(icon(3))) << std::hex << icon(3);
    const uint32_t sound = icon(4);
    EXPECT_TRUE(int(sound >> 16 & 0xff) > int(sound >> 8 & 0xff) + 100 && int(sound >> 16 & 0xff) > int(sound & 0xff) + 100)
        << std::hex << sound;

    // The session loop's per-frame clear puts it out for the next frame.
    ASSERT_NE(shell_seams.craft_frame_flags_clear, nullptr);
    shell_seams.craft_frame_flags_clear();
    EXPECT_EQ(player_craft->gunfire_warning, 0);
    draw_frame();
    EXPECT_FALSE(is_yellow(texel(device, status1, 180, 176)));

    // A status display whose lights did not change keeps the page it shows:
    // a mark put into its texture outlasts the next frame. A changed light
    // draws the page again, over the mark.
    device->FillTexture(status1, 0xff00ff00);
    draw_frame();
    EXPECT_EQ(texel(device, status1, 40, 20), 0x00ff00u) << "drawn again with no light changed";
    gunnery::warn_player_engaged(&attacker, player_craft);
    draw_frame();
    EXPECT_TRUE(is_yellow(texel(device, status1, 180, 176)));
    EXPECT_EQ(texel(device, status1, 40, 20), 0u) << "the page's clear";
    shell_seams.craft_frame_flags_clear();
    draw_frame();
    EXPECT_FALSE(is_yellow(texel(device, status1, 180, 176)));

    // STATUS3 likewise keeps its page while the hyperdrive's figure stands,
    // and draws it again when the figure moves: half recharged, the bar ends
    // half way along.
    const int status3 = cockpit.display_textures[kDisplayStatus3];
    device->FillTexture(status3, 0xff00ff00);
    draw_frame();
    EXPECT_EQ(texel(device, status3, 40, 200), 0x00ff00u) << "drawn again with the figure unchanged";
    // The demo's class recharges at once: a class of a minute's recharge.
    int32_t& class_recharge = player_craft->class_record->jump_recharge;
    const int32_t demo_recharge = class_recharge;
    class_recharge = 60000;
    player_craft->jump_recharge = 30000;
    draw_frame();
    EXPECT_EQ(texel(device, status3, 40, 200), 0u) << "the page's clear";
    EXPECT_NE(texel(device, status3, 150, 15), 0u) << "the bar to half way";
    EXPECT_EQ(texel(device, status3, 250, 15), 0u) << "the bar past half way";
    player_craft->jump_recharge = 0;
    class_recharge = demo_recharge;
    draw_frame();
    EXPECT_NE(texel(device, status3, 250, 15), 0u) << "the full bar again";

    // Released (as before a device reset) and selected again, twice: each set
    // of textures is held once by the cockpit and once by the mesh that took
    // it, the prototype sharing the mesh keeps a valid texture after the
    // release, and the next set frees the last one for good.
    int previous[kCockpitDisplays];
    for (int i = 0; i < kCockpitDisplays; ++i) {
        previous[i] = cockpit.display_textures[i];
        EXPECT_EQ(refs(device, previous[i]), 2) << i;
    }
    constexpr int kScreenDisplay[kCockpitDisplays] = {kDisplayRight, kDisplayLeft, kDisplayStatus1, kDisplayStatus2,
                                                      kDisplayStatus3};  // the demo model's screens, in order
    for (int round = 0; round < 2; ++round) {
        cockpit_release();
        for (int i = 0; i < kCockpitDisplays; ++i) {
            EXPECT_EQ(cockpit.display_textures[i], -1);
            EXPECT_EQ(refs(device, previous[i]), 1) << "round " << round << ", texture " << i;
        }
        cockpit_select();
        ASSERT_NE(cockpit.model, nullptr);
        for (int i = 0; i < kCockpitDisplays; ++i) {
            EXPECT_EQ(refs(device, previous[i]), 0) << "round " << round << ", texture " << i;
            EXPECT_EQ(refs(device, cockpit.display_textures[i]), 2) << i;
            const kvMaterial& m = cockpit.model->GetMesh()->materials[size_t(i + 1)];
            EXPECT_EQ(m.texture[0], cockpit.display_textures[kScreenDisplay[i]]) << i;
        }
        for (int i = 0; i < kCockpitDisplays; ++i) previous[i] = cockpit.display_textures[i];
    }
    draw_frame();

    // A carrier without a definition: no cockpit, and the flat layout.
    std::strcpy(g_player_state->AssetModel, "FREIGHTER.3D");
    draw_frame();
    EXPECT_EQ(cockpit.model, nullptr);
    EXPECT_EQ(cockpit.definition, -1);
    for (int id : cockpit.display_textures) EXPECT_EQ(id, -1);
    EXPECT_EQ(views().hud_style, kHudAlternate) << "the alternate layout in the same frame";

    // What the earlier subsystems reach of the cockpit: a hit's red flash,
    // counted down by the session loop; a collision's shake; the orders panel
    // the key commands open, counted down with the zoom's sound guard.
    seam_screen_flash(0);
    EXPECT_EQ(screen_flash_colour, 0xFF0000FFu);
    shell_seams.screen_flash_tick(200);
    EXPECT_EQ(screen_flash_ms, 300);
    seam_transit_screen_flash(2);
    EXPECT_EQ(screen_flash_colour, 0x00FFFFFFu);
    EXPECT_EQ(screen_flash_ms, 500);
    seam_impact_shake(0.5f);
    EXPECT_TRUE(cockpit.shake_on);
    EXPECT_FLOAT_EQ(cockpit.shake_amplitude, 0.5f);
    ASSERT_NE(display_seams().orders_panel_open, nullptr);
    EXPECT_FALSE(display_seams().orders_panel_open());
    key_state.orders_panel_timer = 25000;
    EXPECT_TRUE(display_seams().orders_panel_open());
    shell_seams.cockpit_timers(24000);
    shell_seams.cockpit_timers(2000);
    EXPECT_EQ(key_state.orders_panel_timer, 0);
    EXPECT_FALSE(display_seams().orders_panel_open());
    screen_flash_ms = 0;
}

// The cockpit shakes as a flight starts; on a machine that draws five frames
// a second the shake is over as soon as at sixty, not after 66 frames.
TEST(CockpitShakeWiring, AFlightsStartingShakeSettlesWithinItsSecondAtLongFrames) {
    test_support::demo_session session;
    test_support::demo_session::options o;
    o.title = "cockpit shake";
    o.width = 320;
    o.height = 240;
    o.frame_ms = 200;
    ASSERT_TRUE(session.open(o));
    int shaken_frames = 0;
    session.fly([&](int call) {
        if (cockpit.shake_on) shaken_frames = call;
        return call < 40;
    });
    EXPECT_NE(cockpit.model, nullptr) << "no cockpit drawn";
    EXPECT_GT(shaken_frames, 0) << "no shake at the start";
    EXPECT_FALSE(cockpit.shake_on) << "still shaking after 40 frames";
    EXPECT_LE(shaken_frames * o.frame_ms, 1400) << "shaken for " << shaken_frames << " frames of 200 ms";
    session.close();
    cockpit_reset();
}

}  // namespace
