// The hot zones on the recording device (640 x 480, so layout units are
// pixels): a carrier career whose class has three fighters and two shuttles,
// flying the carrier in the alternate HUD layout, and frames of mouse input
// as the HUD drawing hands them to the zones.
#pragma once
#include <gtest/gtest.h>

#include "display/hud/instruments/hud_state.h"
#include "scene/view_state.h"
#include "menus/menu_functions.h"
#include "menus/zones/diagnostic_menu.h"
#include "menus/zones/hot_zones.h"
#include "menus/zones/zone_tables.h"
#include "player/player_state.h"
#include "shell/game_clocks.h"
#include "shell/window_proc.h"
#include "tests/menus/menu_fixture.h"
#include "world/player_ship.h"
#include "world/tables/asset_classes.h"

class ZoneTest : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        zone_tables_reset();
        cockpit_zones_reset();
        menu_registry_reset();
        diagnostic_reset();
        hud_switches_reset();
        hud_reveal_mask = 0;
        g_player_state = player_state_create();
        g_player_state->asset_cache = &carrier_class;
        carrier_class.fighter_classes = {&carrier_class, &carrier_class, &carrier_class};
        carrier_class.shuttle_classes = {&carrier_class, &carrier_class};
        player_ships_set_roles();
        player_craft = &player_ships[kSlotCarrier];
        craft().nid_on = craft().trs_on = craft().vdd_on = 1;
        views().view_slot = 0;
        views().hud_style = kHudAlternate;
        frame_ms = 20;
        mouse_buttons = 0;
    }
    void TearDown() override {
        craft().nid_on = craft().trs_on = craft().vdd_on = 0;
        craft().trs_page = 2;
        craft().nid_page = craft().vdd_page = craft().display_focus = 0;
        player_craft = nullptr;
        player_state_delete();
        views().hud_style = kHudStandard;
        views().view_slot = -1;
        hud_switches_reset();
        hud_reveal_mask = 0;
        cockpit_zones_reset();
        menu_registry_reset();
        diagnostic_reset();
        mouse_buttons = 0;
        MenuTest::TearDown();
    }
    static player_ship& craft() { return player_ships[kSlotCarrier]; }
    // One frame of the HUD's zone pass with the mouse at (x, y).
    void zone_frame(int x, int y, unsigned buttons = 0) {
        mouse_x = x;
        mouse_y = y;
        mouse_buttons = buttons;
        hot_zones_update();
    }
    // The button up, then pressed: the press acts in its own frame.
    void zone_click(int x, int y) {
        zone_frame(x, y, 0);
        zone_frame(x, y, 1);
    }
    // The middle of the first row with the id in the table.
    static const cockpit_zone* row(zone_table_id t, int id) {
        for (const cockpit_zone* z = zone_table(t); z->kind != kZoneKindEnd; ++z)
            if (z->id == id) return z;
        return nullptr;
    }
    static int mid_x(const cockpit_zone& z) { return (z.left + z.right) / 2; }
    static int mid_y(const cockpit_zone& z) { return z.top + z.height / 2; }

    AssetClass carrier_class;
};
