// Moving an object between regions. Everything that changes an object's
// region outside a launch placement comes through here, so that the object's
// region-bound state (targets, paths, tow, the player's displays) follows.
#include "motion/transit/region_move.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "motion/seams.h"
#include "motion/transit/transit_moves_seams.h"
#include "shell/debug_log.h"
#include "shell/run_mode.h"
#include "world/class_db.h"
#include "world/dynamic.h"
#include "world/placement_helpers.h"
#include "world/player_ship.h"
#include "world/regions/region.h"
#include "world/regions/region_lists.h"
#include "world/seams.h"

namespace {

// The last "left"/"entered" text, shared with the probes' relay.
char region_message[256];

// Never returns null, since the text goes straight into a %s.
const char* label(const dynamic* d) {
    const char* text = seam_object_label(d);
    return text ? text : "";
}

bool is_space(const region* r) { return r && r->surface == 0; }

// The slot range is what justifies the downcast; an object outside it yields null, and callers use
// that to skip player-only work.
player_ship* player_record(dynamic* d) {
    return d->craft_slot >= 0 && d->craft_slot < kPlayerShipCount ? static_cast<player_ship*>(d) : nullptr;
}

// Drops a target that stays behind: an object of the region left that is
// not a full object (a static of that region's group).
void drop_if_left_behind(dynamic* d, held_ref& target, const region* old_region) {
    if (target && target->region == old_region && !(target->flags & kDynFull)) refer(d, target, nullptr);
}

void write_left_line() {
    if (!debug_log) return;
    const bool dedicated = server_mode && !local_player;
    // A dedicated server logs departures at any debug level, everyone else only above level 1.
    if (!dedicated && debug_level <= 1) return;
    const char* stamp = dedicated ? seam_transit_time_stamp() : nullptr;
    if (stamp)
        debug_log_printf("%s: %s\n", stamp, region_message);
    else
        debug_log_printf("%s\n", region_message);
}

void leave(dynamic* d, region* old_region, region* new_region) {
    // The recharge is set only on leaving space, and before the object is moved; a start from a
    // surface keeps the value it had.
    if (is_space(old_region) && d->class_record_full)
        d->jump_recharge = d->class_record_full->jump_recharge + 1500;
    std::snprintf(region_message, sizeof region_message, "%s has left %s", label(d), transit_trim_name(old_region));
    write_left_line();
    if (is_space(old_region) && is_space(new_region)) seam_transit_probe_relay(4, old_region, region_message);
}

// Needs a non-null new_region, while old_region may be null. It overwrites the text that leave
// built, so the departure must already have been logged and relayed.
void enter(dynamic* d, region* old_region, region* new_region) {
    seam_transit_script_region_event(d, new_region->index);
    std::snprintf(region_message, sizeof region_message, "%s has entered %s", label(d), transit_trim_name(new_region));
    if (debug_log && debug_level > 1) debug_log_printf("%s\n", region_message);
    if (is_space(old_region) && is_space(new_region)) seam_transit_probe_relay(5, new_region, region_message);
    d->under_attack_announced() = 0;
}

// What the player's displays keep of the region a record is in.
void player_region_state(player_ship* p, region* new_region) {
    p->region = new_region;
    // The player state names the region the carrier is in now.
    if (p->is_carrier && new_region) seam_transit_store_region(region_name(new_region));
    // With no new region the record just loses its region; the selected target, launch records and
    // HUD mode stay as they were.
    if (!new_region) return;
    const bool space = new_region->surface == 0;
    p->radar_environment_for(new_region);
    p->selected_target() = nullptr;
    if (p->launch_records)
        for (int i = 0; i < launch_record_count(p->craft_slot); ++i)
            launch_record_clear(p->launch_records + i * kLaunchRecordSize);
    if (space) p->hud_mode = 3;
}

// Keeps the speed, pointing it from start toward the look point.
void turn_velocity(dynamic* d, const vec3d& start, const vec3d& toward) {
    // A velocity of (0, 30, 40) has speed 50, so with the look point along +x it becomes (50, 0,
    // 0). If start and look point coincide there is no direction, and the velocity stays.
    const double speed = vec3d_length(d->velocity);
    const vec3d way = vec3d_sub(toward, start);
    const double length = vec3d_length(way);
    if (length > 0.0) d->velocity = vec3d_scale(way, speed / length);
}

// Calls transit_move_to_region again for the towed object, so a chain of tows follows link by
// link. The formation position is taken from the tower's new placement, hence the tower must be
// placed first.
void carry_towed(dynamic* d, dynamic* towed, const vec3d& toward, region* old_region, region* new_region) {
    vec3d behind;
    d->formation_position(behind);
    transit_move_to_region(towed, behind, toward, old_region, new_region);
    // Both ends of the tow are set again after the towed object's own move.
    refer(d, d->tow_partner, towed);
    refer(towed, towed->held_by, d);
    player_ship* tower = player_record(d);
    player_ship* held = player_record(towed);
    if (tower && held) {
        held->planet_record = tower->planet_record;
        held->orbit_centre = tower->orbit_centre;
        held->sequence_point = tower->sequence_point;
    }
}

}  // namespace

bool transit_point_in_bounds(const vec3d& p) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return false;
    // The bound itself is still inside. Coordinates whose squares overflow give an infinite length
    // and are refused.
    return std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z) <= kRegionBound;
}

const char* transit_trim_name(const region* r) {
    static char name[260];
    // Copies into the buffer before cutting, so the region's own name stays intact. Just one
    // letter goes: a name ending in "zz" keeps the first z. Null gives an empty string.
    std::snprintf(name, sizeof name, "%s", r ? region_name(r) : "");
    const size_t n = std::strlen(name);
    if (n > 0 && (name[n - 1] == 'z' || name[n - 1] == 'Z')) name[n - 1] = '\0';
    return name;
}

void transit_move_to_region(dynamic* d, const vec3d& start, const vec3d& toward, region* old_region,
                            region* new_region) {
    if (!d) return;
    d->region_changed = 1;
    d->clear_contacts();
    seam_contrails_off(d);
    // Loaded before the object is linked in or any display reads the region.
    if (new_region) region_load(new_region, 1, 1);
    seam_transit_tacops_follow(d, old_region, new_region);

    d->free_waypoints();
    d->free_route_lists();
    drop_if_left_behind(d, d->order_target, old_region);
    drop_if_left_behind(d, d->target, old_region);
    refer(d, d->next_hop(), nullptr);
    // A tow counts only if both ends agree. The pointer is taken before the region change, so it
    // is at hand for the last stage whatever happens to the links in between.
    dynamic* towed = d->tow_partner && d->tow_partner->held_by == d ? d->tow_partner.get() : nullptr;

    if (old_region) leave(d, old_region, new_region);
    d->orbit_body = nullptr;
    player_ship* p = player_record(d);
    if (p) player_region_state(p, new_region);

    if (old_region) region_remove_dynamic(old_region, d, 0);
    if (new_region) {
        // Covers an object already listed in its destination, as when both regions are the same,
        // so it is not linked in twice.
        if (d->listed_in == new_region) region_remove_dynamic(new_region, d, 0);
        region_add_dynamic(new_region, d, nullptr);
        enter(d, old_region, new_region);
    }
    // Compared with the new region, unlike the targets above: a defended object survives only if
    // it is already there.
    if (d->defended && d->defended->region != new_region) refer(d, d->defended, nullptr);

    // The position comes before the velocity and the tow, since carry_towed reads the formation
    // position from this placement.
    place_look_at(d, start, toward);
    turn_velocity(d, start, toward);

    if (towed) carry_towed(d, towed, toward, old_region, new_region);
    if (d->is_carrier_fighter() && old_region && old_region->surface && is_space(new_region))
        seam_pilot_radio_message(d->craft_slot, "PILOT_SPACEBOUND");
    // The contact report and the radar refresh come last, when region, placement and tow are
    // settled, and are skipped for objects flagged as remote.
    if (!(d->flags & kDynRemote)) {
        seam_transit_report_contacts(d);
        seam_radar_mark_rebuild();
        seam_transit_radar_cycle_target(0);
    }
}
