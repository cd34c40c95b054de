// The view slot of the player's craft and the switch between the player's craft.
#include "motion/seams.h"
#include "motion/transit/transit_launch.h"
#include "motion/transit/transit_seams.h"
#include "motion/transit/transit_sequences.h"
#include "motion/transit/transit_state.h"
#include "motion/transit/transit_view.h"
#include "shell/palette.h"
#include "shell/seams.h"
#include "world/player_ship.h"
#include "world/regions/region.h"
#include "world/seams.h"

// Switches control between the player's craft and brings the view into line with the craft now
// flown. transit_switch_craft first changes player_craft, either directly or through a launch, and
// then hands the former craft and view slot to transit_set_view_slot. That order matters, because
// the view slot is chosen from player_craft and the old values decide whether the palette and
// planet textures need a reset.
void transit_set_view_slot(player_ship* previous_craft, int previous_slot) {
    player_ship* craft = player_craft;
    if (!craft) return;
    view_globals& v = view();
    if (craft->is_carrier) v.view_slot = kViewCarrier;
    else if (craft->is_fighter) v.view_slot = kViewFighter;
    else if (craft->is_shuttle) v.view_slot = kViewShuttle;
    else if (craft->is_vehicle) v.view_slot = kViewVehicle;
    else if (craft->is_on_foot) v.view_slot = kViewOnFoot;
    v.camera_external = false;
    v.camera_subject = craft->selected_target();
    seam_radar_mark_rebuild();
    seam_radar_cycle_target(0);
    if (craft == previous_craft && v.view_slot == previous_slot) return;
    if (previous_slot == kViewTactical) seam_tactical_region_clear();
    palette_pulse_level = -1;
    const int before = previous_craft && previous_craft->region ? previous_craft->region->index : -1;
    const int now = craft->region ? craft->region->index : -1;
    if (before != now && shell_seams.planet_texture_cache_reset) shell_seams.planet_texture_cache_reset();
}

bool transit_switch_craft(int slot) {
    if (!player_craft || slot < 0 || slot > kLastCraftSlot) return false;
    player_ship* previous = player_craft;
    player_ship& r = player_ships[slot];
    seam_tactical_region_clear();
    if (r.flight_state == kFlightBailedOut) return false;
    // A vehicle already out can be taken over only while it stands in a region with a surface.
    if (r.is_vehicle && r.flight_state == kFlightFlying && !(r.region && r.region->surface)) return false;
    if (slot == kSlotCarrier) {
        if (r.flight_state == kFlightStowed) return false;
        player_craft = &r;
    } else if (r.flight_state == kFlightStolenAway) {
        return false;
    } else if (r.flight_state == kFlightFlying) {
        player_craft = &r;
    } else {
        player_ship& carrier = player_ships[kSlotCarrier];
        // A craft that is not flying has to be launched, and that is possible only while the
        // player is in the carrier.
        if (player_craft != &carrier) return false;
        if (!transit_launch(&r, &carrier, nullptr)) return false;
    }
    // The slot is passed by value before the call overwrites it, so it still names the old view.
    transit_set_view_slot(previous, view().view_slot);
    return true;
}
