/*
 * Connects the radar, target and weapon selection to the world, shell, transit and order seams,
 * and gives the display its access to loadouts, cargo and object labels. Changes in the world only
 * mark the contact table stale; the shell's refresh rebuilds it and then updates positions.
 * Loadout writes and cargo access go through vehicle_record, so they act on the player's ground
 * vehicles alone.
 */
#include "builds/wiring/drawing/targeting_wiring.h"

#include "display/hud/hud_conventions.h"
#include "display/seams.h"
#include "display/targeting/radar_contacts.h"
#include "display/targeting/target_selection.h"
#include "display/targeting/weapon_lock_readout.h"
#include "display/targeting/weapon_selection.h"
#include "menus/orders/orders_seams.h"
#include "motion/transit/power_budget.h"
#include "motion/transit/transit_moves_seams.h"
#include "motion/transit/transit_seams.h"
#include "player/craft_ops/craft_checks.h"
#include "player/craft_ops/craft_loadout.h"
#include "player/craft_ops/craft_slots.h"
#include "player/player_state.h"
#include "player/texts/info_texts.h"
#include "player/texts/object_labels.h"
#include "shell/seams.h"
#include "world/seams.h"

namespace {

// The bay record of one of the player's ground vehicles; null for any other craft.
oc_record* vehicle_record(const player_ship* craft) {
    // The slot test must come before the subtraction below, which gives a valid bay index only for
    // vehicle slots.
    if (!g_player_state || !craft || !craft->is_vehicle || !slot_is_vehicle(craft->craft_slot)) return nullptr;
    return &g_player_state->oc[craft->craft_slot - kOcSlot0];
}

void install_display_services() {
    DisplaySeams& s = display_seams();
    s.scan_percent = dyn_scan_percent;
    s.accepts_orders = [](const dynamic* d) { return seam_accepts_orders(d); };
    s.object_label = dyn_label_text;
    s.race_code = race_code;
    s.caste_code = caste_code;
    s.loadout_item = craft_loadout_item_or_none;
    s.loadout_set = [](player_ship* craft, int slot, int item) {
        // Slots outside 0 to 9 and craft without a vehicle record are ignored silently; the caller
        // gets no sign that nothing was stored.
        if (oc_record* v = vehicle_record(craft); v && slot >= 0 && slot < 10) v->loadout[slot] = int16_t(item);
    };
    s.cargo_count = [](const player_ship* craft, int item) {
        const oc_record* v = vehicle_record(craft);
        // Zero can mean an empty hold, an unknown item or a craft that is not one of the player's
        // vehicles.
        return v && item >= 0 && item < kItemTypes ? int(v->cargo[item]) : 0;
    };
    s.cargo_add = [](player_ship* craft, int item, int delta) {
        if (oc_record* v = vehicle_record(craft); v && item >= 0 && item < kItemTypes)
            v->cargo[item] = int16_t(v->cargo[item] + delta);
    };
    s.has_weapon_pods = craft_has_weapon_pods;
    s.is_carrier_hardpoint_slot = is_carrier_hardpoint_slot;
    s.is_special_weapon_slot = is_special_weapon_slot;
    s.item_class_index = craft_model_class_index;
    s.weapon_name = weapon_item_text;
    s.loadout_empty = [](const player_ship* craft) { return craft_loadout_empty(craft, true, true); };
    s.missile_lock_draw = hud_missile_lock;
}

}  // namespace

void install_targeting() {
    install_display_services();
    // A count of -1 marks the table stale without building it, so several objects joining in one
    // step cost a single rebuild at the next refresh.
    seam_radar_mark_rebuild = [] { radar_contact_count = -1; };
    seam_radar_mark_moved = radar_mark_moved;
    seam_radar_anchor = radar_anchor;
    seam_radar_colour = [](dynamic* d) { radar_update_contact_colour(d); };
    // Each flight frame: the lazy rebuild first (objects that joined a region
    // since the last build marked the table stale), then the positions.
    shell_seams.radar_contacts_refresh = [] {
        radar_build_contacts(hud_view_region());
        radar_contacts_refresh();
    };
    // This replaces whatever the seam held. install_pages chains its blip ageing onto it and so
    // has to come later.
    shell_seams.radar_sweep = radar_sweep;
    seam_radar_cycle_target = radar_cycle_target;
    // Transit has its own seam for cycling targets; both lead to the same function, so the
    // selection behaves alike from either side.
    seam_transit_radar_cycle_target = radar_cycle_target;
    // The seam carries a colour in one byte, so only the low 8 bits of the result are passed on.
    seam_radar_contact_colour = [](const dynamic* d) { return static_cast<uint8_t>(radar_contact_colour(d, 0)); };
    seam_weapon_designate = weapon_designate;
}
