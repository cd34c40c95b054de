// A jump through hyperspace as the programs run it: the craft physics hands
// the step to the installed jump motion, and the world's transit clock
// carries the craft from its braking to the finished jump; the player's own
// jump shows the hyperspace tunnel on screen.
#include <gtest/gtest.h>

#include <algorithm>

#include "scene/effects/effects_manager.h"
#include "engine/gfx/d3d/gfx_d3d.h"
#include "motion/flight/hyperspace_motion.h"
#include "motion/seams.h"
#include "player/player_state.h"
#include "keys/craft_systems.h"
#include "shell/seams.h"
#include "shell/startup.h"
#include "tests/builds/demo_session.h"
#include "tests/support/demo/demo_data.h"
#include "tests/support/installed_wiring.h"
#include "behaviours/orders/orders_seams.h"
#include "world/player_ship.h"
#include "behaviours/travel/hyperspace.h"
#include "world/class_db.h"
#include "world/dynamic.h"
#include "world/regions/hyperspace_node.h"
#include "world/regions/region.h"

namespace {

constexpr int kJumpFuel = 71;  // the carrier's jump fuel item

// The player's own jump as the game starts it (the jump key's request) shows
// the hyperspace tunnel: a windowed local game on the demo tree, the
// carrier stocked with jump fuel, its class given a jump time, and aimed at
// a far beacon; once the jump is in transit and the 32 frames of the
// transition's grey tint are over, every frame read back from the device
// is filled with the tunnel's blue from the demo's "hspace.png".
constexpr int kFramesJudged = 8;
int blue_before = -1, transit_frames = 0, tint_over = 0, frames_judged = 0;
int least_blue_after_tint = -1;
bool tunnel_was_active = false;

// The tunnel's blue over the dark sky (little red, strong blue).
int tunnel_blue_pixels() {
    auto* d3d = static_cast<GfxD3D*>(g_gfx);
    const std::vector<uint8_t> px = d3d->ReadPixels(0, 0, g_gfx->width, g_gfx->height);
    int n = 0;
    for (size_t i = 0; i + 3 < px.size(); i += 4) n += px[i + 2] > 160 && px[i] < 140;
    return n;
}

TEST(HyperspaceTunnel, ThePlayersJumpShowsTheTunnelOnScreen) {
    test_support::demo_session session;
    ASSERT_TRUE(session.open("jump", 800, 600));
    // The step follows the frame's drawing: the frames are read back there.
    const int result = session.fly([](int call) {
        if (call == 10) {
            blue_before = tunnel_blue_pixels();
            // A beacon far ahead: any other craft of the region, moved out.
            dynamic* beacon = nullptr;
            for (dynamic* d = player_craft->region->objects; d && !beacon; d = d->next_dynamic())
                if (d != player_craft && (d->flags & kDynFull) && d->status == kStatusActive) beacon = d;
            if (!beacon) return false;
            const vec3d ahead = player_craft->placement.axes.column(0);
            beacon->position = vec3d_add(player_craft->position, vec3d_scale(ahead, 3000000.0f));
            beacon->velocity = {};
            player_craft->target = beacon;
            // The demo's craft never leave their region: this one's class
            // is given a jump of 30 s at full crew skill, long enough for
            // the frames judged on a slow machine.
            const_cast<dynamic_class*>(player_craft->class_record)->transit_time = 30000;
            seam_carrier_add_item(kJumpFuel, 100);
            hyperjump_request();
            if (!player_craft->hyperspace) return false;
        } else if (call > 10) {
            const hyperspace_node* node = player_craft->hyperspace;
            if (node && node->state == kJumpInTransit) {
                const kvEffectsManager& fx = kvEffectsManager::Instance();
                tunnel_was_active = tunnel_was_active || fx.hyperspaceActive;
                ++transit_frames;
                // The frame that drew the tint's last, faintest level is
                // passed over too.
                if (fx.previous_hyperspace && fx.transition_frames == 0 && tint_over++ > 0) {
                    const int blue = tunnel_blue_pixels();
                    least_blue_after_tint = least_blue_after_tint < 0 ? blue : std::min(least_blue_after_tint, blue);
                    if (++frames_judged == kFramesJudged) return false;
                }
            }
        }
        return call <= 1200;
    });
    ASSERT_EQ(result, 1);
    EXPECT_GE(blue_before, 0) << "no frame before the jump";
    EXPECT_GT(transit_frames, 0) << "the jump never went into transit";
    ASSERT_EQ(frames_judged, kFramesJudged) << "the jump left transit before the tint was over";
    EXPECT_TRUE(tunnel_was_active);
    // The tunnel's layers cover the view in every frame: most of the frame
    // is blue, not washed out by the glow blur over the HDR scene.
    EXPECT_GT(least_blue_after_tint, blue_before + 200000) << "no tunnel on screen: " << blue_before << " before";
}

TEST(HyperspaceWiring, ACraftAtAHundredBrakesThirteenStepsThenJumpsUnseen) {
    test_support::installed_wiring wiring;
    region space{};
    dynamic_class cls{};
    cls.flags = 0x28;  // flies, moves
    dynamic craft;
    craft.class_record = &cls;
    craft.region = &space;
    craft.status = kStatusActive;
    craft.flags = kDynFull;
    craft.radius = 10.0f;
    craft.jump_wait = -200.0f;
    craft.velocity = vec3d(100, 0, 0);
    craft.cloak_state = 2;  // cloaked: it jumps unseen
    craft.destination_region = -1;
    // The jump heads for a beacon ahead; the world sets the entry and exit up.
    dynamic beacon;
    beacon.class_record = &cls;
    beacon.region = &space;
    beacon.status = kStatusActive;
    beacon.flags = kDynFull;
    beacon.position = vec3d(400000, 0, 0);
    refer(&craft, craft.target, &beacon);
    space.objects = &craft;
    craft.next = &beacon;
    hyperspace_node* node = hyperspace_node_create(&space, 1000);
    craft.hyperspace = node;

    auto step = [&] {
        scratch_position = craft.position;
        craft.craft_physics(100);
        craft.position = scratch_position;
        // The per-frame update counts the unseen wait down.
        if (craft.jump_wait >= 0.0f) craft.jump_wait -= 0.1f;
        hyperspace_update(&space, 100);
    };
    for (int i = 0; i < 13; ++i) step();
    EXPECT_EQ(node->state, 0);
    step();
    EXPECT_EQ(node->state, 1);
    const vec3d entry = node->entry_point, exit = node->exit_point;
    EXPECT_GT(entry.x, craft.position.x);
    EXPECT_GT(exit.x, entry.x + 100000.0);

    int steps = 0;
    while (node->state < 4 && steps++ < 200) step();
    ASSERT_EQ(node->state, 4);
    // Carried along the eased curve: the last transit step lies 99.6% of the way.
    EXPECT_NEAR(craft.position.x, entry.x + (exit.x - entry.x) * 0.996, 1.0);
    step();  // unseen: no reappearance; the world frees the finished transit
    EXPECT_EQ(craft.hyperspace, nullptr);
    EXPECT_EQ(space.hyperspace_nodes, nullptr);
    space.objects = nullptr;
}

}  // namespace
