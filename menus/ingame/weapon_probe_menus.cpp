// The weapon slot menus (mines, missile selection, hardpoint designation)
// and the carrier's probe menus (launch, steer, silence, detach, view).
#include "display/targeting/weapon_selection.h"
#include "scene/terrain/bridge/probes.h"
#include "display/hud/hud_conventions.h"
#include "menus/ingame/ingame_common.h"
#include "menus/ingame/ingame_menus.h"
#include "menus/ingame/ingame_seams.h"
#include "menus/ingame/ingame_state.h"
#include "menus/orders/orders_seams.h"
#include "menus/orders/recent_lists.h"
#include "player/career/item_rules.h"
#include "player/craft_ops/craft_loadout.h"
#include "player/player_state.h"
#include "shell/debug_log.h"
#include "shell/seams.h"
#include "world/combat/combat_seams.h"
#include "world/player_ship.h"
#include "world/regions/region.h"
#include "world/regions/region_lists.h"
#include "world/seams.h"

namespace {

constexpr int kStoresMines = 8;
// Hardpoint records occupy rows 1 to 8. Row 0 is apart from them: its first byte holds the
// selected weapon slot.
constexpr int kCarrierHardpointRows = 8;

// Returns a pointer into the craft's own records, so writes through it change the craft directly.
// It is null when the craft has no records, which callers must check; the row number itself is not
// checked.
uint8_t* weapon_row(player_ship& craft, int row) {
    return craft.launch_records ? craft.launch_records + row * kLaunchRecordSize : nullptr;
}

// The index wraps at kProbeSlots, so the lookup stays inside the array even when menu_probe_index
// is larger.
probe_slot& probe() { return player_ships[kSlotCarrier].probes[menu_probe_index % kProbeSlots]; }

bool in_hyperspace(const dynamic& d) { return d.region && d.region->index == nulspace_index; }

menu_codes probe_codes;

// Closes the menus itself, so callers return null afterwards instead of a panel that is already
// gone. The region is loaded before the view is reset, so that the reset works on the new one.
void show_region(region* r) {
    menus_close_all();
    tacops_region = region_load(r, 1, 1);
    if (shell_seams.planet_texture_cache_reset) shell_seams.planet_texture_cache_reset();
    seam_tacops_reset(1);
}

}  // namespace

menu_panel* menu_mine_launch(menu_panel* panel, int choice) {
    if (!panel) return menu_build(menu_mine_launch, nullptr, menu_text("MENU_MINE_LAUNCH"));
    if (choice == 1 && player_craft) {
        uint8_t* row0 = weapon_row(*player_craft, 0);
        // The launch borrows the selected slot in row 0: the mine slot is written there, the
        // stores are launched, and the old byte is put back so that the player's weapon selection
        // survives. The 0xFF is a filler for a craft without records and is not written back.
        const uint8_t kept = row0 ? row0[0] : 0xFF;
        seam_craft_switch(player_craft, kSwitchAnnounceOnce);
        if (row0) row0[0] = uint8_t(menu_weapon_slot);
        seam_launch_stores(player_craft, kStoresMines);
        if (row0) row0[0] = kept;
        return menu_close_all_chain();
    }
    if (choice == 2) return menu_close_all_chain();
    return panel;
}

// Depending on the slot, the first row either cancels a carrier hardpoint's designation or selects
// a missile. The second row designates a target in both cases.
menu_panel* menu_weapon_select(menu_panel* panel, int choice) {
    const bool hardpoint = is_carrier_hardpoint_slot(menu_weapon_slot);
    if (!panel) {
        // Without a player craft the slot is treated as empty and the title reads UNKNOWN. The
        // menu can still be built then, but any choice closes it.
        const int item = player_craft ? craft_loadout_item_or_none(player_craft, menu_weapon_slot) : kEmptyLoadoutSlot;
        std::string text = menu_format(menu_text("MENU_WEAPON_SELECT"), item == kEmptyLoadoutSlot ? "UNKNOWN" : item_name(item));
        text += menu_text(hardpoint ? "MENU_CANCEL_FATAL" : "MENU_MISSILE_SELECT");
        text += menu_text("MENU_FATAL_DESIGNATE");
        return menu_build(menu_weapon_select, nullptr, text.c_str());
    }
    if (!player_craft) return menu_close_all_chain();
    player_ship& craft = *player_craft;
    if (choice == 1) {
        if (hardpoint) {
            if (craft.is_carrier)
                for (int row = 1; row <= kCarrierHardpointRows; ++row) {
                    uint8_t* r = weapon_row(craft, row);
                    // Rows are matched by the mount stored in the record, not by position. The
                    // search stops at the first match, so at most one record is cleared.
                    if (r && launch_record_mount(r) == menu_weapon_slot) {
                        weapon_select_clear(r);
                        break;
                    }
                }
        } else if (uint8_t* r0 = weapon_row(craft, 0)) {
            r0[0] = uint8_t(menu_weapon_slot);
        }
        return menu_close_all_chain();
    }
    if (choice == 2) {
        if (uint8_t* r0 = weapon_row(craft, 0)) {
            weapon_select_clear(r0);
            if (menu_weapon_slot == 0) r0[0] = 0;
        }
        // Hands over to the category list for a designation: hostile objects, category 13, of the
        // region in view. The null craft and cleared direct target keep leftovers of an earlier
        // order out of this one.
        menu_list_region = hud_view_region();
        menu_target_category = 13;
        menu_order_code = kMenuOrderDesignate;
        menu_order_craft[0] = nullptr;
        menu_order_launch_class = 0;
        menu_direct_target = nullptr;
        return menu_open_submenu(panel, menu_category_objects);
    }
    return panel;
}

// The slot is taken by reference, so the mode choices write straight into the carrier's probe
// slot. A null object means the probe is not out, and the menu then offers a launch, if possible,
// instead of steering.
menu_panel* menu_probe(menu_panel* panel, int choice) {
    probe_slot& slot = probe();
    dynamic* const p = slot.object;
    if (!panel) {
        std::string text = menu_format("%s %d", menu_text("MENU_GEN_PROBE"), menu_probe_index + 1);
        if (p) text += menu_format(" %s %s", menu_text("MENU_GEN_IN"), menu_region_name(p->region));
        text += "|-";
        menu_codes& c = probe_codes;
        c.clear();
        if (menu_from_list) {
            c.add(text, menu_text("MENU_GEN_ZOOM_BACK"), 1);
            std::string priority;
            priority_item_append(priority, nullptr, 0, p);
            c.add_raw(text, priority.c_str(), 2);
            text += "|-";
        }
        // The probe is made the subject of orders while the menu is built. The jump and hyperjump
        // choices rely on this, as they set only the order code and its target data.
        if (p) {
            menu_order_select_slot(-1);
            menu_order_craft[0] = p;
            c.add(text, menu_format("%s@", menu_text("MENU_GEN_JUMP_AT")).c_str(), 4);
            c.add(text, menu_text("MENU_GEN_NORMAL"), 5);
            c.add(text, menu_text("MENU_GEN_SILENT"), 6);
            c.add(text, menu_format("%s@", menu_text("MENU_GEN_DETACH")).c_str(), 7);
            // View rows appear in the tactical view alone, and only for a region that is not
            // already shown. With the probe and the player both in the displayed region, neither
            // row is added.
            if (menu_tactical_view()) {
                if (p->region != tacops_region) {
                    text += "|-";
                    c.add(text, menu_format("%s (%s)", menu_text("MENU_VIEW_PROBE_R"), menu_region_name(p->region)).c_str(), 8);
                }
                if (player_craft && player_craft->region != tacops_region)
                    c.add(text, menu_format("%s (%s)", menu_text("MENU_VIEW_LOCAL_R"), menu_region_name(player_craft->region)).c_str(), 9);
            }
            if (debug_log) c.add(text, "Hyperjump@", 10);
        } else if (g_player_state && player_probe_item(g_player_state, menu_probe_index) < kProbeUnusable &&
                   !in_hyperspace(player_ships[kSlotCarrier])) {
            c.add(text, menu_text("MENU_GEN_LAUNCH"), 3);
        }
        return menu_build(menu_probe, nullptr, text.c_str());
    }
    // Which rows exist depends on the probe, the view and the debug log, so the choice is
    // translated to its code first.
    switch (probe_codes.code_at(choice)) {
        case 1: seam_tacops_view_back(); return menu_close_all_chain();
        case 2: return menu_link_or_close(panel, priority_list_toggle(p));
        case 3: probe_launch(menu_probe_index); return menu_close_all_chain();
        case 4:
            menu_order_code = kMenuOrderJumpAt;
            // Jump targets come from the probe's own region, not from the one on display. Under
            // this order code the list leaves out entries of kind 5.
            menu_list_region = p ? p->region : hud_view_region();
            menu_target_category = 2;
            menu_direct_target = nullptr;
            return menu_open_submenu(panel, menu_category_objects);
        case 5: slot.mode = 0; return menu_close_all_chain();
        case 6: slot.mode = 1; return menu_close_all_chain();
        case 7: return menu_open_submenu(panel, menu_probe_detach);
        case 8: if (p) show_region(p->region); return nullptr;
        case 9: show_region(menu_player_region()); return nullptr;
        case 10:
            menu_order_code = kMenuOrderHyperjump;
            menu_order_region = nullptr;
            return menu_open_submenu(panel, menu_hsd_quadrant);
        default: return panel;
    }
}

menu_panel* menu_probe_detach(menu_panel* panel, int choice) {
    if (!panel) return menu_build(menu_probe_detach, nullptr, menu_text("MENU_DETACH_CONFIRM"));
    if (choice == 1) {
        probe_slot& slot = probe();
        // The object pointer is copied before the slot is cleared, and the probe is returned to
        // the stores and destroyed first. With no probe out, confirming merely closes the menus.
        if (dynamic* p = slot.object) {
            // The probe goes back into the stores of its own slot.
            if (g_player_state) g_player_state->load_probe(menu_probe_index);
            seam_destroy(p, nullptr, 0, menu_text("MENU_DETACH_PROBE"));
            probe_slot_clear(slot);
            if (menu_tactical_view()) {
                if (shell_seams.planet_texture_cache_reset) shell_seams.planet_texture_cache_reset();
                seam_tacops_reset(1);
            }
        }
        return menu_close_all_chain();
    }
    if (choice == 2) return menu_close_all_chain();
    return panel;
}

menu_panel* menu_probe_select(menu_panel* panel, int choice) {
    if (!panel) return menu_build(menu_probe_select, nullptr, menu_text("MENU_PROBE_SELECT"));
    // The menu has ten probe rows; choices count from 1 and the index from 0, so choice 10 stores
    // 9. Anything outside that range leaves the menu open.
    if (choice < 1 || choice > 10) return panel;
    menu_probe_index = choice - 1;
    return menu_open_submenu(panel, menu_probe);
}
