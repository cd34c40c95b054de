// Handlers of the object update and control messages: copies follow their
// owners' reports, and the server passes each report on to the clients that
// can see the object.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

#include "enginemp/messages/mp_handlers.h"
#include "enginemp/messages/mp_object_messages.h"
#include "enginemp/messages/mp_player_messages.h"
#include "enginemp/messages/mp_update_messages.h"
#include "enginemp/mp_client_table.h"
#include "enginemp/mp_object_guard.h"
#include "enginemp/mp_object_state.h"
#include "enginemp/mp_player_flags.h"
#include "enginemp/mp_session_channel.h"
#include "enginemp/mp_transmit.h"
#include "enginemp/seams.h"
#include "motion/collision.h"
#include "motion/flight/tow.h"
#include "motion/remote/remote_snapshots.h"
#include "motion/transit/region_move.h"
#include "shell/debug_log.h"
#include "shell/fatal_error.h"
#include "shell/game_clocks.h"
#include "world/dynamic.h"
#include "world/fixed_point.h"
#include "world/regions/hyperspace_node.h"
#include "world/regions/region.h"
#include "world/regions/region_lists.h"
#include "world/seams.h"

namespace {

constexpr int32_t kHyperspaceMaxMs = 600000;  // longer transits are not reports of ours
constexpr uint8_t kOrbitOrder = 15, kOrbitTactic = 4, kOrbitMovement = 5;

// Indexed by object id without a check of its own, so owned_report has to accept the id first.
int32_t g_last_update_clock[kMpIdCount];

const char* label(const dynamic* d) {
    const char* text = d ? seam_object_label(d) : nullptr;
    return text ? text : "";
}

// The arrays may sit unaligned in a packed record. A copy of another
// machine's object also takes the report as its latest snapshot, which its
// display follows.
void set_motion(dynamic& d, int32_t clock, const void* axes, const void* velocity, const void* position,
                float vertical_offset) {
    std::memcpy(d.placement.axes.m, axes, sizeof d.placement.axes.m);
    d.velocity = mp_vec_read_floats(velocity);
    mp_vertical_offset(d) = vertical_offset;
    vec3d at = mp_vec_read(position);
    // Reports give the height with the vertical offset included, while the server keeps objects
    // without it: a reported z of 10 with an offset of 1.5 is placed at 8.5 there and at 10 on a
    // client.
    if (mp_dedicated_server()) at.z -= vertical_offset;
    mp_place_object(d, at);
    // Comes last because the snapshot takes the placement and velocity set above, with the
    // position already adjusted for the server.
    if (d.flags & kDynRemote) remote_snapshot_take(d, clock, at, d.velocity, d.placement);
}

// A report from another region: the copy moves there, at the reported
// position, through the transit's region move. Returns false when the region
// index is not one of ours or the position lies outside a region's bounds.
bool follow_region(dynamic& d, int region_index, client_slot& acting, bool announce, const void* position) {
    region* to = mp_region_at(region_index);
    const vec3d at = mp_vec_read(position);
    if (!to || !transit_point_in_bounds(at)) return false;
    region* from = d.region;
    if (announce) {
        const char* old_name = from ? from->name : "";
        if (debug_log)
            debug_log_printf("%s: %s moved from %s to %s\n", mp_time_stamp(), label(&d), old_name, to->name);
        if (mp_dedicated_server()) {
            char line[200];
            std::snprintf(line, sizeof line, "%s moved from %s to %s", label(&d), old_name, to->name);
            mp_chat_send(-1, line);
        }
    }
    transit_move_to_region(&d, at, vec3d_add(at, d.placement.axes.column(0)), from, to);
    // A player's slot follows the craft it controls. All three region fields get the same value,
    // so the new region also counts as the last one sent.
    if (acting.controlled == &d) {
        acting.current_region = acting.populate_region = static_cast<int16_t>(region_index);
        acting.last_region = acting.current_region;
        // Passes the change through the region handler as if the client had reported it; the
        // message reads the slot, so the slot has to be updated first.
        if (announce && mp_dedicated_server()) mp_handle_client_region(mpm_client_region(acting), acting);
    }
    return true;
}

// Shared gate of the reports about one object. The range test comes first, as handlers later use
// the id as an index; 0 is refused because it stands for no object. A caller that gets false has
// to stop, since the refusal has already been dealt with.
bool owned_report(const mp_message& m, client_slot& from, int mp_id) {
    if (mp_id <= 0 || mp_id >= kMpIdCount) return mp_refuse(m, from, "id outside the table");
    if (!mp_sender_owns(from, mp_id)) return mp_refuse(m, from, "not the owner");
    return true;
}

// The -1 matches no valid region index, so a copy without a region counts as moved when a position
// report names one.
int region_of(const dynamic* d) { return d && d->region ? d->region->index : -1; }

}  // namespace

// Checks sender, numbers and region before it touches the copy, so a report refused on those
// changes nothing. The object is then looked up through the acting slot, which is picked by
// w.player, while refusals and relays go by the sending slot.
void mp_handle_pos_update(const mpm_pos_update& m, client_slot& from) {
    const mpm_pos_update_wire& w = m.w;
    if (!owned_report(m, from, w.mp_id)) return;
    if (!mp_finite(w.position, 3) || !mp_finite(w.velocity, 3) || !mp_finite(w.axes, 9) ||
        !mp_finite(&w.vertical_offset, 1))
        return (void)mp_refuse(m, from, "not a number");
    if (!mp_region_at(w.region)) return (void)mp_refuse(m, from, "region");
    client_slot& acting = mp_acting_slot(w.player, from);
    dynamic* d = mp_object_by_id(acting, w.mp_id);
    if (!d) return;
    g_last_update_clock[w.mp_id] = w.clock;
    const int old_region = region_of(d);
    // Has to be worked out before follow_region changes the copy's region: the same value later
    // picks the relay, and a fresh test there would find no change.
    const bool moved = old_region != w.region;
    if (holds_in_tow(d)) {
        const dynamic* towed = d->tow_partner;
        // For an object that holds a tow, the reported motion isn't applied. If the towed object
        // is no remote copy and the holder is the acting player's craft, the slot's region fields
        // still follow the report.
        if (!(towed->flags & kDynRemote) && moved && acting.controlled == d) {
            acting.current_region = acting.populate_region = w.region;
            acting.last_region = acting.current_region;
        }
    } else {
        if (moved && !follow_region(*d, w.region, acting, true, w.position))
            return (void)mp_refuse(m, from, "position outside the region");
        set_motion(*d, w.clock, w.axes, w.velocity, w.position, w.vertical_offset);
    }
    mp_announce_docking(w.state_bits, d, &acting);
    if (moved)
        mp_relay_all(m, from, false, false);
    else
        mp_relay_position(m, from, *d);
}

void mp_handle_status_update(const mpm_status_update& m, client_slot& from) {
    const mpm_status_update_wire& w = m.w;
    if (!owned_report(m, from, w.mp_id)) return;
    client_slot& acting = mp_acting_slot(w.player, from);
    dynamic* d = mp_object_by_id(acting, w.mp_id);
    if (!d) return;
    // An object that is no remote copy keeps its own values, but the report is still relayed
    // below.
    if (d->flags & kDynRemote) {
        // Percentages are scaled by this machine's own copy of the maxima: 75 percent of a
        // hull_max of 400 gives 300. If a maximum is out of date, so is the result, until the
        // maximum is updated and another report follows.
        d->hull = mul_div(d->hull_max, w.hull_percent, 100);
        d->shields = mul_div(d->shields_max, w.shield_percent, 100);
        d->status = static_cast<int8_t>(w.status_word);
        std::memcpy(d->system_condition, w.status_bytes, sizeof d->system_condition);
        mp_announce_docking(w.state_bits, d, &acting);
        refer(d, d->links[1], w.bound_for > 0 ? mp_object_by_id(acting, w.bound_for) : nullptr);
        // The mark stands in for the cargo list, so the list is asked for only when the two sides'
        // marks differ.
        if (w.contents_mark != mp_contents_mark(*d)) transmit(from, mpm_req_contents(*d), true, kChannelGame, 0);
    }
    mp_relay_observers(m, from, region_of(d), false);
}

void mp_handle_reposition_orbit(const mpm_reposition_orbit& m, client_slot& from) {
    const mpm_reposition_orbit_wire& w = m.w;
    if (!owned_report(m, from, w.mp_id)) return;
    if (!mp_finite(w.position, 3)) return (void)mp_refuse(m, from, "not a number");
    client_slot& acting = mp_acting_slot(w.player, from);
    dynamic* d = mp_object_by_id(acting, w.mp_id);
    if (!d) return;
    if (w.orbited_script_id >= 0 && w.region >= 0) {
        region* r = mp_region_at(w.region);
        if (!r) return (void)mp_refuse(m, from, "region");
        dynamic* body = nullptr;
        // Stops at the first object with the script id. If none matches, body stays null and the
        // rest of the orbit state is still applied.
        for (dynamic* o = r->objects; o && !body; o = o->next_dynamic())
            if (o->script_id == w.orbited_script_id) body = o;
        d->orbit_body = body;
        d->step_roll = w.orbit1;
        d->step_pitch = w.orbit2;
        d->orbit_radius = w.orbit3;
        d->spin_angle[0] = w.orbit4;
        mp_place_object(*d, mp_vec_read(w.position));
        if (d->flags & kDynRemote) remote_snapshot_take(*d, sim_clock, d->position, d->velocity, d->placement);
        d->ai_order = kOrbitOrder;
        d->ai_tactic = kOrbitTactic;
        d->movement_state = kOrbitMovement;
    }
    mp_relay_observers(m, from, region_of(d), false);
}

// The first accepted report for an object in a region creates its transit node; while that node
// exists, later ones only set its progress, and only in state 3. In other states the report is
// just relayed.
void mp_handle_reposition_hyperspace(const mpm_reposition_hyperspace& m, client_slot& from) {
    const mpm_reposition_hyperspace_wire& w = m.w;
    if (!owned_report(m, from, w.mp_id)) return;
    if (!mp_finite(w.start, 3) || !mp_finite(w.end, 3)) return (void)mp_refuse(m, from, "not a number");
    if (w.duration <= 0 || w.duration > kHyperspaceMaxMs) return (void)mp_refuse(m, from, "duration");
    client_slot& acting = mp_acting_slot(w.player, from);
    dynamic* d = mp_object_by_id(acting, w.mp_id);
    if (!d) return;
    if (!d->hyperspace) {
        // The node has to be linked into a region's list, so an object without a region is left
        // alone and nothing is relayed.
        if (!d->region) return;
        if (acting.controlled == d) {
            if (debug_log)
                debug_log_printf("%s: %s (%s) entered hyperspace\n", mp_time_stamp(), acting.player_name,
                                 acting.ship_name);
            if (mp_dedicated_server()) {
                char line[160];
                std::snprintf(line, sizeof line, "%s (%s) entered hyperspace", acting.player_name, acting.ship_name);
                mp_chat_send(-1, line);
            }
        }
        hyperspace_node* h = new (std::nothrow) hyperspace_node;
        if (!h) fatal_out_of_memory("Network", __LINE__);
        h->duration = w.duration;
        h->entry_point = mp_vec_read(w.start);
        h->exit_point = mp_vec_read(w.end);
        h->state = 1;
        // Puts the node at the head of the region's list. The object points to the same node, so
        // whatever removes it has to clear both references.
        h->next = d->region->hyperspace_nodes;
        d->region->hyperspace_nodes = h;
        d->hyperspace = h;
        d->velocity = vec3d();
    } else if (d->hyperspace->state == 3) {
        // Progress arrives in units a hundred times coarser than the node's: 25 becomes 2500.
        d->hyperspace->progress = w.progress * 100;
    }
    mp_relay_observers(m, from, region_of(d), true);
}

void mp_handle_tractor(const mpm_tractor& m, client_slot& from) {
    const mpm_tractor_wire& w = m.w;
    if (!owned_report(m, from, w.holder)) return;
    client_slot& acting = mp_acting_slot(w.player, from);
    dynamic* holder = mp_object_by_id(acting, w.holder);
    dynamic* towed = mp_object_by_id(acting, w.towed);
    if (!holder || !towed || holder == towed) return;
    // A client tows its own objects or the server's towable ones, never
    // another player's nor another tug's tow; a client trusts its server.
    const bool from_client = mp_dedicated_server();
    // A dedicated server gets its messages from clients, so these limits apply there; owned_report
    // has already settled the holder.
    if (from_client) {
        if (!from.owns_mp_id(w.towed) && w.towed >= kServerIdEnd) return (void)mp_refuse(m, from, "not the owner");
        if (!is_towable(towed)) return (void)mp_refuse(m, from, "not towable");
        if (towed->held_by && towed->held_by != holder) return (void)mp_refuse(m, from, "held by another");
    }
    if (holds_in_tow(holder) && holder->tow_partner != towed) {
        // Letting go of the old tow has to start from its held_by, because the next line clears
        // the pointer used to reach it.
        refer(holder->tow_partner, holder->tow_partner->held_by, nullptr);
        refer(holder, holder->tow_partner, nullptr);
    }
    const bool both_remote = (holder->flags & kDynRemote) && (towed->flags & kDynRemote);
    // A client takes a tow away from another holder only when both objects are remote copies,
    // where it follows the server; otherwise the towed object has to be free. A holder that
    // already tows this object is left as it is.
    const bool free = !towed->held_by || towed->held_by == holder;
    if (!holds_in_tow(holder) && (free || (!from_client && both_remote))) {
        refer(holder, holder->tow_partner, towed);
        refer(towed, towed->held_by, holder);
    }
    if (!mp_dedicated_server()) return;
    const int a = region_of(holder), b = region_of(towed);
    for (int i = 1; i < kClientSlots; ++i) {
        client_slot& s = client_table[i];
        // Holder and towed object can be in different regions, so observing either is enough; the
        // joined test still sends each client a single copy.
        if (&s != &from && s.in_use() && (s.observes(a) || s.observes(b))) transmit(s, m, true, kChannelGame, 0);
    }
}

void mp_handle_character_state(const mpm_character_state& m, client_slot& from) {
    const mpm_character_state_wire& w = m.w;
    if (!owned_report(m, from, w.mp_id)) return;
    if (!mp_finite(w.position, 3) || !mp_finite(w.velocity, 3) || !mp_finite(w.axes, 9) ||
        !mp_finite(&w.vertical_offset, 1) || !mp_finite(&w.weapon_rotation.x, 4) ||
        !mp_finite(&w.weapon_position.x, 4))
        return (void)mp_refuse(m, from, "not a number");
    if (!mp_region_at(w.region)) return (void)mp_refuse(m, from, "region");
    client_slot& acting = mp_acting_slot(w.player, from);
    dynamic* d = mp_object_by_id(acting, w.mp_id);
    if (!d) return;
    // Keeps the later of the two clocks: a report of 900 at a sim_clock of 1000 is stamped 1000.
    // The position handler keeps the reported clock as it is.
    g_last_update_clock[w.mp_id] = w.clock > sim_clock ? w.clock : sim_clock;
    if (region_of(d) != w.region && !follow_region(*d, w.region, acting, false, w.position))
        return (void)mp_refuse(m, from, "position outside the region");
    set_motion(*d, g_last_update_clock[w.mp_id], w.axes, w.velocity, w.position, w.vertical_offset);
    if (d->is_person()) {
        mp_person_gear gear;
        gear.posture = w.posture;
        gear.gait = w.gait;
        gear.slot_in_hand = w.slot_in_hand;
        gear.gear_low = w.gear_low;
        gear.gear_high = w.gear_high;
        gear.has_weapon_node = w.slot_in_hand >= 0;
        const float rotation[4] = {w.weapon_rotation.x, w.weapon_rotation.y, w.weapon_rotation.z, w.weapon_rotation.w};
        const float position[4] = {w.weapon_position.x, w.weapon_position.y, w.weapon_position.z, w.weapon_position.w};
        std::memcpy(gear.weapon_rotation, rotation, sizeof rotation);
        std::memcpy(gear.weapon_position, position, sizeof position);
        mp_person_gear_apply(*d, gear);
    }
    mp_relay_observers(m, from, region_of(d), false);
}

void mp_handle_delegate_request(const mpm_delegate_request& m, client_slot& from) {
    if (!mp_dedicated_server()) return;
    const mpm_delegate_request_wire& w = m.w;
    region* r = mp_region_at(w.region);
    if (!r) return (void)mp_refuse(m, from, "region");
    // A repeated request for the same keys gets the existing entry again, so a lost
    // acknowledgement doesn't lead to a second object.
    if (placed_object* entry = region_find_mp_entry(r, w.keys[0], w.keys[1])) {
        transmit(from, mpm_delegate_acknowledge(w.region, *entry), false, kChannelGame, 0);
        return;
    }
    if (!mp_new_object_allowed(m, from, w)) return;
    dynamic* d = new (std::nothrow) dynamic;
    if (!d) fatal_out_of_memory("Network", __LINE__);
    d->init(r, w.class_index, nullptr, 0, 1);
    if (d->mp_id <= 0) {  // the server's range is full: nothing to hand over
        d->free_members(false);
        delete d;
        return;
    }
    mp_object_table[d->mp_id] = d;
    d->race = w.race;
    d->caste = w.caste;
    mp_vertical_offset(*d) = w.vertical_offset;
    d->placement.reset();
    mp_axes_set(d->placement, w.axis1, w.axis2);
    vec3d at = vec3d(w.position[0], w.position[1], w.position[2]);
    // The same height rule as in set_motion: the server keeps positions without the offset.
    at.z -= w.vertical_offset;
    mp_place_object(*d, at);
    d->flags &= ~kDynRemote;
    region_add_dynamic(r, d, nullptr);
    mp_announce_docking(w.state_bits, d, &from);
    from.last_region = from.current_region;
    placed_object* entry = new (std::nothrow) placed_object;
    if (!entry) fatal_out_of_memory("Network", __LINE__);
    entry->object = d;
    entry->id[0] = w.keys[0];
    entry->id[1] = w.keys[1];
    entry->flags = kPlacedPresent;
    region_add_mp_entry(r, entry);
    // Entry and object point at each other, so neither can be freed without clearing the other's
    // pointer.
    d->group_entry = entry;
    transmit(from, mpm_delegate_acknowledge(w.region, *entry), false, kChannelGame, 0);
}

void mp_handle_delegate_acknowledge(const mpm_delegate_acknowledge& m, client_slot& from) {
    if (!mp_from_server(from)) return (void)mp_refuse(m, from, "only the server sends it");
    const mpm_delegate_acknowledge_wire& w = m.w;
    // The new id has to lie between 1 and kServerIdEnd - 1, which keeps the answer out of the ids
    // above the server's range.
    if (w.mp_id <= 0 || w.mp_id >= kServerIdEnd) return (void)mp_refuse(m, from, "id outside the server's range");
    region* r = mp_region_at(w.region);
    if (!r) return (void)mp_refuse(m, from, "region");
    placed_object* entry = region_find_mp_entry(r, w.keys[0], w.keys[1]);
    if (!entry || !entry->object) return;
    dynamic* d = entry->object;
    // The same object under this id passes, so a repeated acknowledgement is accepted; a different
    // one is refused so that the object already there keeps its table entry.
    if (mp_object_table[w.mp_id] && mp_object_table[w.mp_id] != d) return (void)mp_refuse(m, from, "id in use");
    d->mp_id = w.mp_id;
    d->flags &= ~0x4000u;
    mp_object_table[w.mp_id] = d;
    mp_request_time[w.mp_id] = 0;
}

void mp_handle_dock_station(const mpm_dock_station& m, client_slot& from) {
    const mpm_dock_station_wire& w = m.w;
    if (!owned_report(m, from, w.craft)) return;
    if (w.station < -1 || w.station >= kMpIdCount) return (void)mp_refuse(m, from, "station");
    client_slot& acting = mp_acting_slot(w.player, from);
    // Stored as a number without a lookup, so the station needn't be known on this machine. An
    // unknown craft skips only the announcement; slot and relay still go ahead.
    acting.docked_station = w.station;
    if (dynamic* craft = mp_known_object(w.craft)) mp_announce_docking(w.state_bits, craft, &acting);
    mp_relay_all(m, from, true, true);
}
