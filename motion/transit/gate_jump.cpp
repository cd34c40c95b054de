// Gate and null-space jumps of any object, with the player's arrival texts,
// the carrier's route through gates and the wear of the carrier's probes.
#include "motion/transit/gate_jump.h"

#include <cstdio>

#include "audio/game_sound.h"
#include "motion/seams.h"
#include "motion/transit/region_move.h"
#include "motion/transit/transit_moves_seams.h"
#include "shell/msgtree.h"
#include "shell/run_mode.h"
#include "shell/seams.h"
#include "world/dynamic.h"
#include "world/player_ship.h"
#include "world/random.h"
#include "world/regions/region.h"
#include "world/regions/region_lists.h"
#include "world/seams.h"
#include "world/state_codes.h"
#include "world/vec_math.h"

namespace {

constexpr int kColourReport = 15;

void post(int speaker, const char* text, const char* voice, int delay_ms) {
    seam_crew_message_post(speaker, text, voice, delay_ms, kColourReport, 0);
}

// Jump gates and wormholes lead to their first link. A flux field with two or more links picks one
// at random on each jump, while one with fewer sends the object to its own creation_region.
// Without a gate the name decides, and no name means null space.
region* destination(dynamic* d, const region_entry* gate, const char* name) {
    if (!gate) return region_by_name(name ? name : "nulspace");
    if (gate->kind != kEntryFluxField) return gate->first_link();
    if (gate->link_count < 2) return d->creation_region;
    return gate->links[game::rand() % gate->link_count];
}

// The far end of a gate: the destination's first entry with the same link
// id; past the end when there is none (the arrival then picks any entry).
int arriving_entry(const region* to, const region_entry* gate) {
    // Both results outside the entry range, -1 without a gate and entry_count when no value
    // matches, make transit_arrival_point pick an entry at random.
    if (!gate) return -1;
    int i = 0;
    while (i < to->entry_count && to->entries[i].value != gate->value) ++i;
    return i;
}

// The caller passes whatever object has just jumped, so a probe is recognised by its object
// pointer and anything else leaves the slots untouched.
void probe_jumped(dynamic* d, region* to) {
    player_ship& carrier = player_ships[kSlotCarrier];
    for (probe_slot& probe : carrier.probes) {
        if (probe.object != d) continue;
        voice_queue("MOTHER17.WAV", 4000);
        probe.region = to->index;
        const int limit = probe_range_code(probe.item_type);
        // The jump that reaches the limit is the one that disables the probe. For item type 198
        // the limit is 4: from a count of 3, 3 + 1 >= 4 holds, so the count is pinned at 4 and the
        // probe shuts down. A limit of 0 just keeps counting.
        if (limit > 0 && probe.jumps + 1 >= limit) {
            probe.jumps = static_cast<int16_t>(limit);
            d->set_disabled(true);
            seam_contrails_off(d);
            seam_start_sos_timer(d);
        } else {
            ++probe.jumps;
        }
        d->ai_tactic = kTacticHalt;
        post(4, msgtree_lookup("KVV82KNO"), "KVV82KNO.WAV", 500);
    }
}

// The region on the tactical screen takes precedence over the player's own. The flash shows when
// either side of the jump is in view, and kinds 4, 5 and 6 give flash numbers 1, 2 and 3.
void flash_if_viewed(const region_entry& gate, const region* from, const region* to) {
    const region* viewed = seam_tactical_region();
    if (!viewed) viewed = player_craft ? player_craft->region : nullptr;
    if (viewed && (from == viewed || to == viewed)) seam_transit_screen_flash(gate.kind - 3);
}

// The carrier flying a route: on to the next gate, or done.
void follow_route(player_ship& craft, region* here) {
    if (!craft.is_carrier || craft.destination_region < 0) return;
    // An index past the table ends the route just as arrival does. This test has to come before
    // region_table is indexed below.
    if (here->index == craft.destination_region || craft.destination_region >= region_count) {
        craft.destination_region = -1;
        return;
    }
    seam_transit_hud_sync();
    dynamic* hop = craft.route_first_hop(here, &region_table[craft.destination_region]);
    if (!hop) {
        craft.destination_region = -1;
        return;
    }
    refer(&craft, craft.next_hop(), hop);
    // The inner zone of the hazard check jumps only through the selected target, so selecting the
    // hop is what lets a gate carry the craft onward. Each arrival runs this function again, until
    // the destination is reached or no hop is found.
    craft.selected_target() = hop;
    craft.route_follow = 1;
    craft.route_engaged = 1;
    craft.ai_tactic = kTacticCollide;
}

void arrival_texts(const region_entry* gate, const char* name, const region* from, const region* to) {
    if (!gate && !name) {
        voice_queue("MOTHER15.WAV", 2000);
        post(0, msgtree_lookup("MOTHER15"), nullptr, 1000);
        voice_queue("MOTHER07.WAV", 2000);
        post(0, msgtree_lookup("MOTHER07"), nullptr, 1000);
        return;
    }
    // A flux field may pick the region the craft is already in, so passing a gate does not prove a
    // change of region. Returning here keeps the old messages and skips the new region's
    // announcement.
    if (to == from) {
        post(0, msgtree_lookup("TRANSIT_STILL_IN_OLD_REGION"), "alarm.wav", 1000);
        return;
    }
    if (local_player && !mp_client) seam_crew_messages_clear();
    if (gate && shell_seams.stars_init) shell_seams.stars_init();
    voice_queue("MOTHER08.WAV", 2000);
    post(0, msgtree_lookup("MOTHER08"), nullptr, 1000);
    char text[600];
    std::snprintf(text, sizeof text, "%s/%s...", to->texts[0], transit_trim_name(to));
    post(0, text, nullptr, 1000);
    std::snprintf(text, sizeof text, "%s %s %s", msgtree_lookup("TRANSIT_QUAD_PREFIX"), to->texts[1],
                  msgtree_lookup("TRANSIT_QUAD_POSTFIX"));
    post(0, text, nullptr, 1000);
}

}  // namespace

bool is_gate_entry(const region_entry& e) { return e.kind >= kEntryJumpGate && e.kind <= kEntryWormhole; }

int probe_range_code(int item_type) {
    switch (item_type) {
    case 196: return 8;
    case 197: return 6;
    case 198: return 4;
    default: return 0;
    }
}

void transit_jump_to_region(dynamic* d, region_entry* gate, const char* region_name) {
    if (!d) return;
    if (gate && (!gate->links || gate->link_count <= 0 || !is_gate_entry(*gate))) return;
    region* to = destination(d, gate, region_name);
    if (!to) return;
    // The destination is loaded first because its entries are read next, to match the gate and to
    // place the object.
    region_load(to, 1, 1);
    // Noted before the move, so that the flash and the arrival texts can compare both sides of the
    // jump.
    region* from = d->region;
    vec3d point, toward;
    transit_arrival_point(d, to, arriving_entry(to, gate), &point, &toward);
    transit_move_to_region(d, point, toward, from, to);

    if (player_ships[kSlotCarrier].flight_state != 0) probe_jumped(d, to);
    if (gate) flash_if_viewed(*gate, from, to);
    if (d != player_craft) return;
    follow_route(*player_craft, to);
    arrival_texts(gate, region_name, from, to);
}

void transit_arrival_point(dynamic* d, region* r, int index, vec3d* point, vec3d* toward) {
    if (!r || r->entry_count <= 0 || !r->entries) {
        *point = vec3d(0.0, 0.0, 0.0);
        *toward = vec3d(10000000.0, 0.0, 0.0);
        return;
    }
    if (index < 0 || index >= r->entry_count) index = game::rand() % r->entry_count;
    const region_entry& e = r->entries[index];
    const dynamic* body = e.static_object;
    const double reach = (body ? body->radius : 0.0f) + (d ? d->radius : 0.0f);
    const bool large = e.kind >= kEntryPlanetFirst && e.kind <= kEntryPlanetLast;
    // Distance out along the body's first axis, on top of both radii: 400,000 to 599,999 for
    // planet kinds, 15,000 to 29,999 for the rest.
    const int32_t out = static_cast<int32_t>(large ? game::rand() % 200000 + 400000 + reach
                                                   : game::rand() % 15000 + 15000 + reach);
    const int32_t a = out > 0 ? (game::rand() % out) / 2 : 0;
    const int32_t b = out > 0 ? (game::rand() % out) / 2 : 0;
    // The sideways parts stay below half of the outward part. With 20,000 out and 5,000 to one
    // side, the point lies at (20000, 5000, 0) from the centre before rotation, and toward at
    // twice that offset, further out on the same line.
    const vec3d local(out, a, b);
    vec3d v = local;
    if (body) vec3d_rotate(&v, local, body->placement.axes);
    const vec3d centre = body ? body->position : vec3d(0.0, 0.0, 0.0);
    *point = vec3d_add(centre, v);
    *toward = vec3d_add(*point, v);
}

void transit_use_jumpgate() {
    player_ship* craft = player_craft;
    if (!craft || craft->hyperspace || !craft->region || !craft->selected_target()) return;
    region* r = craft->region;
    for (int i = 0; i < r->entry_count; ++i) {
        region_entry& e = r->entries[i];
        // Matching is by object alone. A selected target that is no gate of this region runs the
        // loop out and nothing happens.
        if (e.static_object == craft->selected_target() && is_gate_entry(e)) {
            transit_jump_to_region(craft, &e, nullptr);
            return;
        }
    }
}

void transit_orbit_reached(dynamic* d) {
    if (!d || d->craft_slot < 0 || d->craft_slot > 16) return;
    d->movement_state = kMoveFollow;
    d->orbit_body = nullptr;
    if (d == player_craft) seam_crew_message_post(2, msgtree_lookup("KVV81MFO"), "KVV81MFO.WAV", 500, kColourReport, 0);
}
