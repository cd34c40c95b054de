/*
 * Finds the cockpit zone under the mouse and turns clicks and resting there into menus, actions
 * and tool tips. hot_zones_update drives it: it takes the recorded presses, then either offers the
 * mouse to the open menus or searches the zone table of the player's station. A click on a zone
 * first sets the craft index and the menu position and then runs hot_zone_action, which relies on
 * both. A press that hits no zone is kept until the next pass for hot_zones_unclaimed_presses. The
 * radar functions at the end choose a target from the contacts under the mouse.
 */
#include "menus/zones/hot_zones.h"

#include <cstdlib>

#include "display/hud/instruments/hud_craft.h"
#include "display/hud/instruments/hud_state.h"
#include "display/targeting/radar_contacts.h"
#include "scene/view_state.h"
#include "menus/menu_functions.h"
#include "menus/orders/order_state.h"
#include "menus/zones/tacops_panel.h"
#include "menus/zones/zone_tips.h"
#include "player/craft_ops/carrier_devices.h"
#include "player/craft_ops/craft_checks.h"
#include "player/player_state.h"
#include "shell/game_clocks.h"
#include "shell/input/key_queue.h"
#include "shell/debug_log.h"
#include "shell/run_mode.h"
#include "shell/window_proc.h"
#include "world/class_db.h"
#include "world/player_ship.h"
#include "world/tables/asset_classes.h"

const cockpit_zone* zone_hovered = nullptr;
const cockpit_zone* zone_tool_tip = nullptr;
// Time left until the mouse counts as resting. A move reloads it, each pass takes off the frame
// time, and at 0 ordinary tool tips may appear.
int32_t zone_rest_ms = 0;

namespace {

// Button state at the end of the last pass; comparing with it tells a new press from a held
// button.
unsigned previous_buttons = 0;
unsigned unclaimed_presses = 0;
int unclaimed_x = 0, unclaimed_y = 0;
// -1 lies off the screen, so the first pass counts as a move and starts the rest timer.
int last_x = -1, last_y = -1;

// Zone tables are laid out for a 640 by 480 screen, so coordinates go through these two before
// they are compared with the mouse.
int scaled_x(int v) { return menu_scaled(v, menu_screen_width(), 640); }
int scaled_y(int v) { return menu_scaled(v, menu_screen_height(), 480); }

const AssetClass* carrier_class() { return current_asset_class(); }

// The HUD's standard layout has no lower-display zones nor mode buttons.
bool alternate_only(int id) { return id == 27 || id == 30 || (id >= 80 && id <= 82) || (id >= 137 && id <= 152); }

// Each tested bit names one condition, and all the bits set must hold together: 0x18 needs both
// nid_on and trs_on. An empty mask always holds, and bits not tested here have no effect.
bool mask_holds(uint32_t mask) {
    if (!mask) return true;
    const player_ship* c = player_craft;
    auto need = [&](uint32_t bit) { return (mask & bit) != 0; };
    if (need(0x8) && !(c && c->nid_on)) return false;
    if (need(0x10) && !(c && c->trs_on)) return false;
    if (need(0x20) && !(c && c->vdd_on)) return false;
    if (need(0x40) && !(debug_log || debug_keys)) return false;
    if (need(0x80) && !(g_player_state && g_player_state->career == 0)) return false;
    if (need(0x200) && !(c && c->shields != 0)) return false;
    if (need(0x400) && player_ships[kSlotCarrier].flight_state == 0) return false;
    if (need(0x800) && !carrier_has_cloak(c)) return false;
    if (need(0x1000) && !(c && craft_can_fire(c))) return false;
    if (need(0x2000) && !craft_has_gun(c)) return false;
    if (need(0x4000) && !carrier_has_turrets(c)) return false;
    if (need(0x8000) && !craft_has_weapon_pods(c)) return false;
    // This bit asks for any open page, while the four above it ask for one particular page: page 3
    // is 0x80000. A mask with two of those four can never hold, as only one page is open at a
    // time.
    if (need(0x10000) && tacops_panel_page == 0) return false;
    for (int page = 1; page <= 4; ++page)
        if (need(0x10000u << page) && tacops_panel_page != page) return false;
    if (need(0x200000) && zone_fighter_count() <= 0) return false;
    if (need(0x400000) && zone_shuttle_count() <= 0) return false;
    if (need(0x800000) && zone_vehicle_count() <= 0) return false;
    if (need(0x2000000)) {
        const dynamic_class* k = c ? hud_class(c) : nullptr;
        if (!k || !(k->flags & 0x20)) return false;
    }
    if (need(0x4000000) && !carrier_has_pods_or_mines(c)) return false;
    if (need(0x8000000) && !(c && c->is_not_group_end_slot())) return false;
    if (need(0x10000000) && mp_client) return false;
    return true;
}

// The extra condition of a button row's kind.
bool kind_holds(const cockpit_zone& z) {
    const player_ship* c = player_craft;
    // Without a craft no row is switched on, so the button rows of kinds 4 to 9 are all disabled.
    const uint8_t rows = c ? hud_switches(c).display_interference : 0;
    switch (z.kind) {
        case 4: return rows & 0x10;
        case 5: return c && hud_switches(c).mine_grid_on;
        // Row ids start at 32, 48 and 64 for the three bay kinds, and a button exists only for a
        // bay the carrier has: id 34 is index 2 and needs at least three fighters.
        case 6: return (rows & 0x1) && z.id - 32 < zone_fighter_count();
        case 7: return (rows & 0x2) && z.id - 48 < zone_shuttle_count();
        case 8: return (rows & 0x4) && z.id - 64 < zone_vehicle_count();
        case 9: return rows & 0x8;
        default: return true;
    }
}

// Picks the station's table and sets the station the menus work for.
cockpit_zone* station_table(bool set_station) {
    player_ship* c = player_craft;
    if (!c) return nullptr;
    cockpit_zone* table = nullptr;
    int kind = 0;
    const struct {
        uint8_t flag;
        zone_table_id table;
    } stations[] = {{c->is_carrier, kZonesCarrier}, {c->is_fighter, kZonesFighter}, {c->is_shuttle, kZonesShuttle},
                    {c->is_vehicle, kZonesVehicle}, {c->is_on_foot, kZonesKind19}};
    // There is no early exit, so if several flags were set the last one would win. kind is the
    // position in this list, from 0 for the carrier to 4 for on foot.
    for (int i = 0; i < 5; ++i)
        if (stations[i].flag) table = zone_table(stations[i].table), kind = i;
    // With no matching flag the menus keep their former station. Callers that only look things up
    // pass false, so that a query does not change it.
    if (table && set_station) {
        menu_station_kind = kind;
        menu_station_craft = c;
    }
    return table;
}

void place_menu(const cockpit_zone& z) {
    const int W = menu_screen_width();
    // Kind 30 is fixed in pixels: left holds its width and height is not scaled, only the right
    // and top edges are. At a width of 1280, right 600 and left 100 cover x from 1100 to 1200.
    // hot_zone_hit must use the same reading.
    if (z.kind == 30) {
        menu_open_right = false;
        menu_next_x = scaled_x(z.right) - z.left - 5;
        menu_next_y = scaled_y(z.top) + z.height;
        return;
    }
    // The menu opens towards the middle of the screen, so that a zone near an edge does not push
    // it outside.
    if (scaled_x(z.left) < W / 2) {
        menu_open_right = true;
        menu_next_x = scaled_x(z.right + 5);
    } else {
        menu_open_right = false;
        menu_next_x = scaled_x(z.left - 5);
    }
    menu_next_y = scaled_y(z.top + z.height);
}

}  // namespace

int zone_fighter_count() { return carrier_class() ? carrier_class()->GetFighterCount() : 0; }
int zone_shuttle_count() { return carrier_class() ? carrier_class()->GetShuttleCount() : 0; }
int zone_vehicle_count() { return carrier_class() ? carrier_class()->GetVehicleCount() : 0; }

player_ship* zone_craft_of(int id) {
    const int slot = id - 31;
    // Inverse of the row ids: 31 is slot 0, 32 the first fighter, 48 slot 17 and 64 slot 33. Ids
    // outside the ship array give null.
    return slot >= 0 && slot < kPlayerShipCount ? &player_ships[slot] : nullptr;
}

bool hot_zone_hit(const cockpit_zone& z, int x, int y) {
    if (z.kind == 30) {
        const int right = scaled_x(z.right), top = scaled_y(z.top);
        return x >= right - z.left && x <= right && y >= top && y <= top + z.height;
    }
    // Both edges are inclusive, so zones that share an edge both match there, and the table order
    // decides.
    return x >= scaled_x(z.left) && x <= scaled_x(z.right) && y >= scaled_y(z.top) && y <= scaled_y(z.top + z.height);
}

bool hot_zone_enabled(const cockpit_zone& z) {
    if (!mask_holds(static_cast<uint32_t>(z.mask))) return false;
    if (views().hud_style == kHudStandard && alternate_only(z.id)) return false;
    return kind_holds(z);
}

cockpit_zone* hot_zone_station_table() { return station_table(false); }

const cockpit_zone* hot_zone_at(const cockpit_zone* table, int x, int y) {
    // The table must end with a kZoneKindEnd entry. The first enabled zone that is hit wins, so a
    // small zone lying over a larger one has to come earlier. A null table simply finds nothing.
    for (const cockpit_zone* z = table; z && z->kind != kZoneKindEnd; ++z) {
        if (!hot_zone_enabled(*z) || !hot_zone_hit(*z, x, y)) continue;
        if (z->id == 136 && !carrier_device_435_ready(player_craft)) continue;
        return z;
    }
    return nullptr;
}

void hot_zones_update() {
    // Leaves before the presses are taken and before previous_buttons changes, so this state
    // stands still during text entry.
    if (text_entry_state != 0) return;
    menu_from_list = false;
    // Default position for a menu opened without a zone; place_menu overwrites it on a zone click.
    menu_next_x = mouse_x;
    menu_next_y = mouse_y;
    if (mouse_x != last_x || mouse_y != last_y) {
        zone_rest_ms = kZoneRestMs;
        last_x = mouse_x;
        last_y = mouse_y;
    }
    zone_rest_ms = zone_rest_ms > frame_ms ? zone_rest_ms - frame_ms : 0;
    // A press the window recorded since the last pass counts even if the
    // button is up again: a person's short click falls between two slow frames.
    int press_x = mouse_x, press_y = mouse_y;
    const unsigned pressed = mouse_presses_take(&press_x, &press_y);
    const unsigned buttons = mouse_buttons | pressed;
    // A press nobody fetched since the last pass is dropped here, so it cannot act late.
    unclaimed_presses = 0;

    const cockpit_zone* zone = nullptr;
    if (!menu_root) {
        cockpit_zone* table = station_table(true);
        // Replaces only the table. station_table has already run, so the menus still have their
        // station set.
        if (views().view_slot == kViewNone) table = zone_table(kZonesTactical);
        zone = hot_zone_at(table, mouse_x, mouse_y);
        if (!zone) {
            unclaimed_presses = pressed;
            unclaimed_x = press_x;
            unclaimed_y = press_y;
        }
    } else if (!menu_root->mouse(mouse_x, mouse_y, buttons, previous_buttons)) {
        // A press outside every panel only closes the menus.
        menus_close_all();
        menu_current = nullptr;
        // Recorded before leaving, so that the button still held down is not seen as a new press
        // next pass and does not open the zone behind the closed menus.
        previous_buttons = buttons;
        return;
    }

    // True for a recorded press or for the lowest button bit going from up to down; a button
    // merely held gives 0. The pressed part also catches a release and a second press that both
    // fell between two passes.
    if (((pressed | (buttons & ~previous_buttons)) & 1) && !menu_root) {
        menu_order_launch_class = 0;
        if (zone) {
            if (player_craft) menu_craft_index = player_craft->is_carrier ? 0 : craft_slot_index(player_craft->craft_slot);
            place_menu(*zone);
            tacops_click_latch = true;
            hot_zone_action(*zone);
        }
    }

    if (zone) {
        zone_hovered = zone;
        // menu_root is read again because hot_zone_action may just have opened a menu. A zone is
        // searched only while no menu is open, so the highlight branch runs just on the pass whose
        // click opened one.
        if (!menu_root) {
            zone_tip_clear();
            hot_zone_tooltip_text(*zone);
            // Kinds 10 and 11 show their tip at once; the others need a rested mouse and a text
            // that is not empty.
            if (zone->kind == 10 || zone->kind == 11 || (zone_rest_ms == 0 && zone->tool_tip && *zone->tool_tip))
                zone_tool_tip = zone;
        } else {
            hot_zone_highlight(*zone);
        }
    } else {
        // Also reached on passes with a menu open, since zone is then null.
        hot_zone_restore_previews(1 | 2 | 4);
    }
    previous_buttons = buttons;
}

unsigned hot_zones_unclaimed_presses(int* x, int* y) {
    const unsigned presses = unclaimed_presses;
    // Cleared on reading, so a press is handed out once. With no press, x and y are left
    // untouched.
    unclaimed_presses = 0;
    if (presses) {
        *x = unclaimed_x;
        *y = unclaimed_y;
    }
    return presses;
}

int radar_contact_at_mouse(int previous) {
    // Steps through the contacts under the mouse: start with -1, then pass the last result until
    // -1 comes back.
    for (int i = previous + 1; i < radar_contact_count && i < kRadarCapacity; ++i) {
        const radar_contact& c = radar_contacts[i];
        if (c.screen_x < 0 && c.screen_y < 0) continue;
        // Matches a square of 5 by 5 pixels around the mouse.
        if (std::abs(c.screen_x - mouse_x) <= 2 && std::abs(c.screen_y - mouse_y) <= 2) return i;
    }
    return -1;
}

bool radar_pick_at_mouse() {
    player_ship* c = player_craft;
    if (!c || views().view_slot == kViewNone) return false;
    int found[kRadarCapacity], n = 0;
    for (int i = radar_contact_at_mouse(-1); i >= 0; i = radar_contact_at_mouse(i)) found[n++] = i;
    if (n == 0) return false;
    // Repeated clicks walk down through stacked contacts. With 3, 7 and 9 under the mouse the
    // first click takes 9, the next 7, then 3. The search starts at the second entry, so a target
    // at 3 matches nothing and the pick wraps to 9.
    int pick = found[n - 1];
    for (int k = 1; k < n; ++k)
        if (radar_contacts[found[k]].object == c->target) pick = found[k - 1];
    c->target = static_cast<dynamic*>(radar_contacts[pick].object);
    return true;
}

void cockpit_zones_reset() {
    zone_hovered = zone_tool_tip = nullptr;
    zone_rest_ms = 0;
    menu_station_kind = 0;
    menu_station_craft = nullptr;
    menu_craft_index = menu_probe_index = 0;
    previous_buttons = 0;
    unclaimed_presses = 0;
    // Makes the next pass count as a mouse move, which reloads the rest time just set to 0;
    // otherwise a tip could appear at once.
    last_x = last_y = -1;
    zone_tips_reset();
    tacops_panel_reset();
}
