// The HUD's instrument group and alternate layout as the programs wire them:
// a windowed local game on the demo tree restarts into flight in Earth's
// region with the player's craft; then both are drawn for that craft on a
// recording device, their texts coming from the player record, the game
// clock and the priority list through the installed seams.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "display/hud/hud_conventions.h"
#include "display/hud/instruments/hud_state.h"
#include "display/hud/instruments/instrument_group.h"
#include "display/hud/layouts/alternate_layout.h"
#include "scene/view_state.h"
#include "engine/gfx/twod/g2d_bitmaps.h"
#include "menus/orders/recent_lists.h"
#include "player/career/new_career.h"
#include "player/player_state.h"
#include "player/texts/object_labels.h"
#include "shell/seams.h"
#include "shell/startup.h"
#include "tests/engine/gfx/twod/recording_gfx.h"
#include "tests/builds/demo_session.h"
#include "tests/support/demo/demo_data.h"
#include "world/dynamic.h"
#include "world/player_ship.h"
#include "world/regions/region.h"

namespace {

bool drew(const RecordingGfx& gfx, const std::string& text) {
    for (const RecordedText& t : gfx.texts)
        if (t.text == text) return true;
    return false;
}

TEST(HudWiring, TheDemoCraftsInstrumentsAndAlternateLayoutDrawFromTheInstalledServices) {
    test_support::demo_session session;
    ASSERT_TRUE(session.open("hud", 800, 600));
    EXPECT_EQ(session.fly_frames(10), 1);
    ASSERT_NE(player_craft, nullptr);
    ASSERT_NE(player_craft->region, nullptr);

    // A station of the region on the priority list, shown by the instruments.
    dynamic* listed = nullptr;
    for (dynamic* d = player_craft->region->objects; d && !listed; d = d->next_dynamic())
        if (d != player_craft && (d->flags & kDynFull) && d->status == kStatusActive) listed = d;
    ASSERT_NE(listed, nullptr);
    recent_list_touch(kPriorityTargets, listed);
    priority_list_shown = 4000;

    Gfx* device = g_gfx;
    g2d_free_overlay();
    {
        RecordingGfx gfx;
        g_gfx = &gfx;
        clip_full_screen();
        hud_viewport = {0, 0, 639, 479};
        hud_draw_instrument_group(views().view_placement, player_craft->region);
        EXPECT_TRUE(drew(gfx, dyn_label(listed))) << "the priority list names the station";

        gfx.texts.clear();
        gfx.draws.clear();
        hud_draw_alternate(views().view_placement, player_craft->region);
        EXPECT_EQ(hud_draw_context, kHudHostAlternate);
        // The date line of the game clock (04/04/3035 at the start) right-aligned under the instruments.
        bool date = false;
        for (const RecordedText& t : gfx.texts)
            if (t.text.rfind("04/04/3035", 0) == 0 && t.y == hud_sy(330)) date = true;
        EXPECT_TRUE(date);
        // The craft's icon row from the demo's icon sheet, centred on the screen.
        command_icon icons[7];
        const int n = hud_command_icons(icons);
        ASSERT_GE(n, 2);
        int distress = 0, friendly = 0;
        for (int i = 0; i < n; ++i) {
            distress += icons[i].kind == 3;
            friendly += icons[i].kind == 4;
        }
        EXPECT_EQ(distress + friendly, 2) << "on every craft";
        int first_icon_x = -1;
        for (const RecordedDraw& d : gfx.draws)
            if (d.format == GfxVertex_TM && !d.textured.empty() && int(d.textured[0].y) == hud_sy(326)) {
                first_icon_x = int(d.textured[0].x);
                break;
            }
        EXPECT_EQ(first_icon_x, hud_sx(hud_icon_row_start(n)));
        g2d_free_overlay();
        g_gfx = device;
    }
    priority_list_shown = 0;
    priority_list_remove(listed);
}

}  // namespace
