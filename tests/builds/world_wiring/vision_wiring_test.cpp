// The on-foot vision overlay as the programs wire it: the player's person
// takes out the hand detector with its bound command, and the first-person
// view shows the detector's view (mode 1: the display panels) in place of the
// HUD.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ai/on_foot/item_mgr.h"
#include "display/cockpit/cockpit_view.h"
#include "display/hud/hud_conventions.h"
#include "display/hud/instruments/hud_state.h"
#include "scene/view_state.h"
#include "keys/foot_keys.h"
#include "tests/engine/gfx/twod/recording_gfx.h"
#include "tests/support/installed_wiring.h"
#include "world/player_ship.h"
#include "world/regions/region.h"

namespace {

bool drew(const RecordingGfx& gfx, const std::string& text) {
    for (const RecordedText& t : gfx.texts)
        if (t.text == text) return true;
    return false;
}

TEST(VisionWiring, TheHandDetectorsCommandShowsItsViewInPlaceOfTheHud) {
    test_support::installed_wiring wiring;
    RecordingGfx gfx;
    g_gfx = &gfx;
    clip_full_screen();
    region space;
    player_ship& person = player_ships[kSlotOnFoot];
    person.is_on_foot = 1;
    person.region = &space;
    auto gear = std::make_unique<kvItemMgr>();
    person.item_mgr = gear.get();
    player_craft = &person;
    views().view_slot = 24;

    cockpit_draw(&space, views().view_placement);
    EXPECT_FALSE(hud_switches(&person).vision_on);
    EXPECT_FALSE(drew(gfx, " TVM "));

    ASSERT_TRUE(foot_command(74));  // the detector out, in its first mode
    gfx.texts.clear();
    cockpit_draw(&space, views().view_placement);
    EXPECT_TRUE(hud_switches(&person).vision_on);
    EXPECT_EQ(hud_switches(&person).vision_kind, 1);
    EXPECT_TRUE(drew(gfx, " TVM ")) << "the display panels' label";
    EXPECT_EQ(hud_draw_context, kHudHostVisionMask);
    EXPECT_TRUE(person.nid_on && person.trs_on && person.vdd_on) << "the three displays switched on";

    player_craft = nullptr;
    person.item_mgr = nullptr;
    person.is_on_foot = 0;
    person.region = nullptr;
    person.detector_out = 0;
    person.nid_on = person.trs_on = person.vdd_on = 0;
    hud_switches_reset();
    views() = view_state{};
    g_gfx = nullptr;
}

}  // namespace
