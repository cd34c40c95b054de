// The centre scope's designation and activity marks as the programs wire
// them: in the demo battle the installed world update lights an object's
// activity blip as it takes a target and lets it fade; K picks the nearest
// enemy and Alt+D designates it through the installed key commands, and the
// scope outlines that target's dot in pale yellow while the designation
// counts down.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "display/hud/hud_conventions.h"
#include "display/seams.h"
#include "engine/gfx/twod/g2d_batch.h"
#include "scene/view_state.h"
#include "shell/redraw.h"
#include "tests/builds/demo_session.h"
#include "tests/engine/gfx/twod/recording_gfx.h"
#include "tests/support/sdl_key_events.h"
#include "world/dynamic.h"
#include "world/player_ship.h"
#include "world/regions/region.h"

namespace {

TEST(ScopeWiring, TheWorldLightsActivityBlipsAndAltDOutlinesTheDesignatedTarget) {
    test_support::demo_session session;
    test_support::demo_session::options o;
    o.title = "scope";
    o.keys = true;
    ASSERT_TRUE(session.open(o));
    std::set<const dynamic*> lit, faded;
    dynamic* designated = nullptr;
    int32_t marked_at_designation = 0, marked_later = 0;
    int k_at = 10, designation_seen = -1;
    session.fly([&](int call) {
        if (!player_craft || !player_craft->region) return call < 300;
        for (dynamic* d = player_craft->region->objects; d; d = d->next_dynamic()) {
            if (d->activity_blip) lit.insert(d);
            else if (lit.count(d)) faded.insert(d);
        }
        // K, then Alt held round D, a frame apart, as a person's keys land.
        if (call == k_at) {
            test_support::push_key_event(SDL_SCANCODE_K, true);
            test_support::push_key_event(SDL_SCANCODE_K, false);
        }
        if (call == k_at + 2 && !player_craft->target) k_at = call + 1;  // no enemy yet: again
        if (call == k_at + 3) test_support::push_key_event(SDL_SCANCODE_LALT, true);
        if (call == k_at + 4) {
            test_support::push_key_event(SDL_SCANCODE_D, true, KMOD_LALT);
            test_support::push_key_event(SDL_SCANCODE_D, false, KMOD_LALT);
        }
        if (call == k_at + 5) test_support::push_key_event(SDL_SCANCODE_LALT, false);
        dynamic* t = player_craft->target;
        if (!designated && t && t->marked_timer > 0) {
            designated = t;
            marked_at_designation = t->marked_timer;
            designation_seen = call;
        }
        if (designated && call == designation_seen + 10) marked_later = designated->marked_timer;
        // Long enough for a blip lit early on to fade.
        if (designated && call >= designation_seen + 10 && call >= 80) return false;
        return call < 300;
    });
    EXPECT_FALSE(lit.empty()) << "no object took a target";
    EXPECT_FALSE(faded.empty()) << "no activity blip faded";
    ASSERT_NE(designated, nullptr) << "Alt+D designated nothing";
    EXPECT_GT(marked_at_designation, 300000 - 1000);
    EXPECT_LT(marked_later, marked_at_designation) << "the designation counts down";

    // The scope through the installed seam: the designated target's dot
    // with its pale yellow outline.
    const DisplaySeams& s = display_seams();
    ASSERT_NE(s.centre_display, nullptr);
    Gfx* device = g_gfx;
    g2d_free_overlay();
    {
        RecordingGfx gfx;
        g_gfx = &gfx;
        clip_full_screen();
        hud_draw_context = kHudHostAlternate;
        hud_blink = 0;  // the target's blinking square, which covers the outline, is off
        s.centre_display(hud_sx(220), hud_sy(344), hud_sx(419), hud_sy(477));
        const uint32_t outline = g2d_palette_argb(kPalPaleYellow, 255);
        bool outlined = false;
        for (const RecordedDraw& d : gfx.draws)
            outlined |= d.type == g2d_lines && !d.screen.empty() && d.screen[0].colour == outline;
        EXPECT_TRUE(outlined) << "no outline round the designated target";
        g2d_free_overlay();
        g_gfx = device;
    }
    hud_draw_context = kHudHostCockpitTexture;
}

}  // namespace
