// What a press on a cockpit zone does, by the zone's id.
#include <cstdint>

#include "display/hud/instruments/hud_state.h"
#include "display/targeting/weapon_selection.h"
#include "scene/view_state.h"
#include "menus/menu_functions.h"
#include "menus/orders/order_apply.h"
#include "menus/orders/order_state.h"
#include "menus/orders/orders_seams.h"
#include "menus/zones/diagnostic_menu.h"
#include "menus/zones/display_pickers.h"
#include "menus/zones/hot_zones.h"
#include "menus/zones/tacops_panel.h"
#include "menus/zones/zone_tips.h"
#include "ai/waypoints/waypoint_record.h"
#include "motion/controls/controls_seams.h"
#include "player/craft_ops/carrier_devices.h"
#include "player/craft_ops/craft_checks.h"
#include "player/craft_ops/craft_loadout.h"
#include "player/player_state.h"
#include "shell/input/key_queue.h"
#include "shell/run_mode.h"
#include "world/combat/combat_seams.h"
#include "world/player_ship.h"
#include "world/regions/region.h"
#include "world/tables/asset_classes.h"

namespace {

// Preview bits for hot_zone_forget_preview and hot_zone_restore_previews. They must keep the
// values of the kPreview constants in zone_tips.cpp.
enum : int { kNid = 1, kTrs = 2, kVdd = 4 };
// Values stored in display_focus. Their numbering differs from the bits above (NID is focus 1 and
// bit 1, but TRS is focus 0 and bit 2), so the two sets can't be swapped.
enum : int { kFocusTrs = 0, kFocusNid = 1, kFocusVdd = 2 };

// Zone tables are laid out on a 640 by 480 screen; anything placed from a zone's edges goes
// through these two first.
int sx(int v) { return menu_scaled(v, menu_screen_width(), 640); }
int sy(int v) { return menu_scaled(v, menu_screen_height(), 480); }

bool tactical_view() { return views().view_slot == kViewNone; }
bool on_surface(const player_ship* c) { return c && c->region && c->region->surface != 0; }
bool local_game() { return local_player && !mp_client; }

void open(view_menu id) { menu_open_id(id); }

// Shifts the place where the next menu opens, in unscaled screen pixels, from the position set
// before hot_zone_action was called. It has to run before open().
void nudge(int dx, int dy) {
    menu_next_x += dx;
    menu_next_y += dy;
}

// The tactical map's buttons act on its selected craft when orders are allowed.
bool tacops_allowed() { return tacops_selected_slot >= 0 && tacops_selected_slot <= 48; }

// Bar menus start from the zone's own corner, one pixel above its top edge, instead of from the
// position already set.
void bar_position(const cockpit_zone& z) {
    menu_next_x = sx(z.left);
    menu_next_y = sy(z.top) - 1;
}

// Flips one row's bit. craft_button tests bits 0x1, 0x2 and 0x4 of the same field, so a row
// switched off here also stops its craft buttons from answering.
void toggle_row(player_ship* c, uint8_t bit) {
    if (c) hud_switches(c).display_interference ^= bit;
}

// While the mouse hovers over a mode button the mode is already shown as a preview, with the old
// one saved. Forgetting the saved mode makes the choice last; otherwise the next restore would put
// the old mode back.
void set_trs(player_ship& c, int mode) {
    c.display_focus = kFocusTrs;
    craft_set_trs_mode(&c, mode);
    hot_zone_forget_preview(kTrs);
}

void set_nid(player_ship& c, int mode) {
    c.display_focus = kFocusNid;
    c.nid_page = static_cast<uint8_t>(mode);
    hot_zone_forget_preview(kNid);
}

void set_vdd(player_ship& c, int mode) {
    c.display_focus = kFocusVdd;
    c.vdd_page = static_cast<uint8_t>(mode);
    hot_zone_forget_preview(kVdd);
}

// Kind 0 switches the display on and focuses it, and kind 12 focuses it if it is on. Other kinds
// try the radar first: a press that picks a contact changes the target and leaves the focus alone.
// In each case a tactical view is then closed.
void lower_display(const cockpit_zone& z, player_ship& c) {
    const int focus = z.id == 80 ? kFocusNid : z.id == 81 ? kFocusTrs : kFocusVdd;
    uint8_t& on = z.id == 80 ? c.nid_on : z.id == 81 ? c.trs_on : c.vdd_on;
    if (z.kind == 0) {
        on = 1;
        c.display_focus = static_cast<uint8_t>(focus);
    } else if (z.kind == 12) {
        if (on) c.display_focus = kFocusVdd;
    } else if (!radar_pick_at_mouse() && on) {
        c.display_focus = static_cast<uint8_t>(focus);
    }
    if (tactical_view() && seam_tacops_close) seam_tacops_close();
}

// Ids 32-47, 48-63 and 64-79 form three groups of sixteen. Id 50, for example, gives group 1 and
// index 50 - 32 - 16 = 2, the third shuttle.
void craft_button(const cockpit_zone& z) {
    const int group = z.id < 48 ? 0 : z.id < 64 ? 1 : 2;
    const int index = z.id - 32 - 16 * group;
    const int counts[3] = {zone_fighter_count(), zone_shuttle_count(), zone_vehicle_count()};
    const uint8_t row = player_craft ? hud_switches(player_craft).display_interference : 0;
    // The button answers if its row is switched on and the carrier's class has that many craft;
    // the tables always list sixteen per row.
    if (!(row & (1u << group)) || index >= counts[group]) return;
    // The menu works on these two values, so they are set before it opens.
    menu_craft_index = index;
    menu_station_craft = zone_craft_of(z.id);
    nudge(-1, group == 0 ? 1 : 2);
    open(group == 0 ? view_menu::fc : group == 1 ? view_menu::sc : view_menu::oc);
}

// Ids 90-119 stand for loadout slots 0-29. The order of the tests matters: an empty slot clears
// the selection, then items 287-289 get their own menu whatever slot they are in, and only then
// are slots from 20 up and special slots turned away.
void weapon_button(const cockpit_zone& z, player_ship& c) {
    const int slot = z.id - 90;
    const int item = craft_loadout_item_or_none(&c, slot);
    if (item == 9999) {
        // 255 in the first byte means that no slot is selected.
        if (c.launch_records) c.launch_records[0] = 255;
        return;
    }
    menu_weapon_slot = slot;
    if (item >= 287 && item <= 289) {
        if (!menu_root) {
            nudge(1, 2);
            open(view_menu::mine_launch);
        }
        return;
    }
    if (slot >= 20 || is_special_weapon_slot(slot)) return;
    seam_announce_once(&c);
    if (menu_root) return;
    nudge(1, z.id < 100 ? 2 : 0);
    if (menu_station_kind == 3) {
        // The ground vehicle selects the slot; selecting it again clears it.
        if (!c.launch_records) return;
        // The signed cast turns the 255 of "none selected" into -1, which matches no slot, so a
        // first press selects and a second press on the same slot clears.
        if (static_cast<int8_t>(c.launch_records[0]) == slot) weapon_select_clear(c.launch_records);
        else c.launch_records[0] = static_cast<uint8_t>(slot);
        return;
    }
    open(view_menu::weapon_select);
}

// Decides which picker vdd_button opens for mode 4: one entry with a positive count is enough for
// the person class list, while a null class or all zero counts lead to the officer list.
bool carrier_lists_crew() {
    const AssetClass* a = current_asset_class();
    if (!a) return false;
    for (const asset_crew& c : a->crew)
        if (c.count > 0) return true;
    return false;
}

// Ids 145-152 map to modes 0-7. Mode 2 needs a target with the kDynFull flag; without one the
// hover preview is rolled back and nothing else changes.
void vdd_button(const cockpit_zone& z, player_ship& c) {
    const int mode = z.id - 145;
    if (mode == 2 && !(c.target && (c.target->flags & kDynFull))) {
        hot_zone_restore_previews(kVdd);
        return;
    }
    // The mode is set before the tests below, so it takes effect even where no menu follows: modes
    // 0-3 and 7 have none, and 4 and 5 have one on the carrier alone.
    set_vdd(c, mode);
    if ((mode == 4 || mode == 5) && !c.is_carrier) return;
    if (mode < 4 || mode == 7) return;
    nudge(-1, -3);
    if (mode == 4) open(carrier_lists_crew() ? view_menu::person_class_pick : view_menu::officer_pick);
    else if (mode == 5) open(view_menu::craft_status_pick);
    else open(view_menu::mission);
}

// Leaves one level at a time. A surface map other than the player's own region steps up to its
// parent; with no region, a region without a surface, or the player's own region, the screen is
// asked to close.
void tactical_exit() {
    region* shown = tacops_region;
    const bool own = player_craft && shown == player_craft->region;
    if (!shown || !shown->surface || own) {
        tacops_close_requested = true;
        return;
    }
    // The old region is saved before it is replaced, and the reset comes last so that it runs with
    // the new region in place.
    tacops_previous_region = shown;
    tacops_region = shown->parent;
    seam_tacops_reset(1);
}

void diagnostic() {
    if (!diag_allowed()) return;
    if (tactical_view()) {
        diag_mode = 2;
        // The tactical map supplies its shown region and object as the reference, and the menu
        // stays shut unless both exist. The cockpit branch below uses the player's craft and its
        // region.
        diag_region = tacops_region;
        diag_reference = tacops_object;
        if (diag_region && diag_reference) open(view_menu::diag_select_class);
        return;
    }
    diag_region = player_craft ? player_craft->region : nullptr;
    diag_reference = player_craft;
    open(view_menu::diagnostic);
}

}  // namespace

// Runs of numbered buttons are taken by id range first, single zones by the switch. Ids that reach
// the default, such as 20, 22 and 23, can have a tool tip but do nothing when pressed.
void hot_zone_action(const cockpit_zone& z) {
    player_ship* c = player_craft;
    const int id = z.id;
    if (id >= 32 && id <= 79) return craft_button(z);
    if (id >= 90 && id <= 119) {
        if (c) weapon_button(z, *c);
        return;
    }
    if (id >= 120 && id <= 129) {
        // Probes need a local player who is not a multiplayer client. The index, 0-9, is set
        // before the menu reads it.
        if (!local_game()) return;
        menu_probe_index = id - 120;
        nudge(-1, 2);
        return open(view_menu::probe);
    }
    if (id >= 145 && id <= 152) {
        if (c) vdd_button(z, *c);
        return;
    }
    switch (id) {
        // Pressed on the waypoint page this goes back to the menu page, as any page other than 1
        // becomes 1.
        case 1: tacops_panel_page = tacops_panel_page == 1 ? 0 : 1; return;
        case 2: return tactical_exit();
        case 3:
        case 4:
            // Opening the waypoint page needs a valid slot, but id 4, which closes it, works
            // regardless.
            if (id == 3 && !tacops_allowed()) return;
            tacops_panel_page = tacops_panel_page == 2 ? 1 : 2;
            return;
        case 5:
            // Changing craft needs career 0, a carrier whose flight state is not 0, and no menu
            // already open.
            if (!tacops_allowed() || !g_player_state || g_player_state->career != 0 ||
                player_ships[kSlotCarrier].flight_state == 0 || menu_root)
                return;
            bar_position(z);
            return open(view_menu::tacops_select_craft);
        case 6:
            // Profiles are for fighters, hence slots 1-16; the carrier (0), shuttles and ATVs are
            // refused.
            if (!tacops_allowed() || tacops_selected_slot < 1 || tacops_selected_slot > 16 || menu_root) return;
            bar_position(z);
            return open(view_menu::select_profile);
        case 8:
            if (!tacops_allowed() || menu_root) return;
            bar_position(z);
            return open(view_menu::select_waypoint);
        case 9:
            if (tacops_allowed()) waypoint_insert(tacops_selected_slot);
            return;
        case 10:
            if (tacops_allowed()) waypoint_delete(tacops_selected_slot);
            return;
        case 11:
        case 12:
            if (tacops_allowed()) tacops_click_mode = id == 11 ? 5 : 4;
            return;
        case 13:
            if (!tacops_allowed() || menu_root) return;
            bar_position(z);
            // The panel's size is known only once it is open, so it is moved afterwards: its right
            // edge goes to the zone's right edge and its bottom to just above the bar.
            if (menu_panel* p = menu_open_id(view_menu::waypoint_action))
                p->move(sx(z.right) - p->right, menu_next_y + 1 - p->bottom);
            return;
        // A row whose craft count is 0 keeps its switch as it is; hot_zone_highlight likewise
        // leaves such a row unlit.
        case 15: if (zone_fighter_count() > 0) toggle_row(c, 0x1); return;
        case 16: if (zone_shuttle_count() > 0) toggle_row(c, 0x2); return;
        case 17: if (zone_vehicle_count() > 0) toggle_row(c, 0x4); return;
        case 18: return toggle_row(c, 0x8);
        case 19: return open(view_menu::reactor_set);
        case 21: return open(view_menu::shield_set);
        case 24: return open(view_menu::engine_set);
        case 25: return open(view_menu::iod_set);
        case 26: return open(view_menu::pta_set);
        case 27: key_push(36); return;
        case 28: key_push(46); return;
        case 30:
            if (!c) return;
            // Each press steps through off, on (1), on with the AI in control (3), and off again.
            // Testing bit 2 first makes the third press clear both bits.
            if (c->autopilot & 2) c->autopilot &= static_cast<uint8_t>(~3u);
            else if (!(c->autopilot & 1)) c->autopilot |= 1;
            else c->autopilot |= 2;
            return;
        case 31:
            menu_craft_index = 0;
            menu_station_craft = &player_ships[kSlotCarrier];
            return open(view_menu::cc_top);
        case 80:
        case 81:
        case 82:
            if (c) lower_display(z, *c);
            return;
        case 83: return open(view_menu::cloak_set);
        case 85: return open(view_menu::atv_options);
        case 86: return open(menu_station_kind == 3 ? view_menu::atv_station_crew : view_menu::crew);
        case 87: return open(view_menu::drone_options);
        case 88: return open(menu_station_kind == 3 ? view_menu::oc_cargo : view_menu::sc_cargo);
        case 89:
            if (menu_station_kind == 1 || menu_station_kind == 2) {
                menu_order_caps = 7;
                // Turns a bay index into a craft slot: fighters start at 1 and shuttles at 17, so
                // shuttle index 2 becomes slot 19.
                menu_order_select_slot(menu_craft_index + (menu_station_kind == 1 ? 1 : 17));
                menu_orders_system_item = true;
                return open(menu_station_kind == 1 ? view_menu::fc_orders : view_menu::sc_orders);
            }
            if (menu_station_kind == 3) {
                menu_orders_system_item = true;
                return open(view_menu::oc_orders);
            }
            return;
        case 131: return open(view_menu::priority_options);
        case 132:
            menu_order_code = 30;
            // The map's region comes first, then the craft's; with neither, the list gets a null
            // region.
            menu_list_region = tacops_region ? tacops_region : c ? c->region : nullptr;
            return open(view_menu::targets_in_region);
        case 133: return toggle_row(c, 0x10);
        case 134:
            if (c) hud_switches(c).mine_grid_on = !hud_switches(c).mine_grid_on;
            return;
        case 135: return open(view_menu::tacops_filter);
        case 136:
            // The order code tells the map's use of the quadrant menu (24) from the cockpit's
            // (23). From the cockpit the menu stays shut during hyperspace.
            if (tactical_view()) menu_order_code = 24;
            else if (c && c->hyperspace) return;
            else menu_order_code = 23;
            menu_order_craft[0] = c;
            menu_order_count = 1;
            menu_order_region = nullptr;
            return open(view_menu::hsd_quadrant);
        case 137:
        case 138:
        case 139: {
            if (!c) return;
            const bool surface = on_surface(c);
            // Id 137 is refused on a surface, and 138 and 139 anywhere else. These match the
            // conditions in mode_preview, so a crossed-out button does nothing but restore the
            // mode.
            if ((id == 137) == surface) return hot_zone_restore_previews(kTrs);
            set_trs(*c, id == 137 ? 2 : id == 138 ? 0 : 1);
            menu_order_code = 13;
            menu_list_region = c->region;
            nudge(2, id == 139 ? -2 : -4);
            return open(view_menu::tac_targets);
        }
        case 140:
            if (c) set_trs(*c, 3);
            return;
        case 141:
            if (!c) return;
            set_nid(*c, 0);
            nudge(2, -4);
            return open(view_menu::nid_map);
        case 142:
            // A carrier needs a local game for this page, other craft don't. The route menu below
            // is the carrier's alone.
            if (!c || !(local_game() || !c->is_carrier)) return;
            set_nid(*c, 1);
            if (!c->is_carrier) return;
            nudge(2, -2);
            return open(view_menu::nav_route);
        case 143:
            if (!c || !local_game()) return;
            // Page 3 belongs to id 143 and page 2 to id 144, so page numbers don't follow the ids;
            // mode_preview uses the same order.
            set_nid(*c, 3);
            nudge(2, -4);
            return open(view_menu::probe_select);
        case 144:
            if (c) set_nid(*c, 2);
            return;
        case 153: return diagnostic();
        case 154: return open(view_menu::comms);
        default: return;
    }
}
