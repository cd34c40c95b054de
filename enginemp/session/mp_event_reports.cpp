/*
 * Turns game events into network messages and tells the world where the players' craft are. A
 * client sends its reports to slot 0, the server, while a dedicated server sends to the slots in
 * use from 1 up. The queries and region marks read the same client table, so a destroyed craft has
 * to leave its slots before they look there again.
 */
#include "enginemp/session/mp_event_reports.h"

#include "enginemp/messages/mp_combat_messages.h"
#include "enginemp/messages/mp_object_messages.h"
#include "enginemp/messages/mp_update_messages.h"
#include "enginemp/mp_client_table.h"
#include "enginemp/mp_object_state.h"
#include "enginemp/mp_transmit.h"
#include "shell/run_mode.h"
#include "world/dynamic.h"
#include "world/player_ship.h"
#include "world/random.h"
#include "world/regions/region.h"
#include "world/vec_math.h"

namespace {

const dynamic* full_or_none(const dynamic* d) { return d && (d->flags & kDynFull) ? d : nullptr; }

// A client reports to the server; the server to every player.
void report(const mp_message& m, bool reliable) {
    if (!mp_dedicated_server()) {
        transmit(client_table[0], m, reliable, kChannelGame, 0);
        return;
    }
    for (int i = 1; i < kClientSlots; ++i)
        if (client_table[i].in_use()) transmit(client_table[i], m, reliable, kChannelGame, 0);
}

void mark_live(int16_t index) {
    if (index >= 0 && index < region_count) region_table[index].flags |= kRegionUpdate;
}

}  // namespace

void mp_broadcast_destroy(dynamic* d, dynamic* attacker, int flag) {
    if (!d || !(d->flags & kDynFull) || d->mp_id == 0) return;
    // The cast makes a negative id large, -1 becoming 65535, so the one upper bound also keeps the
    // index from falling below the table.
    const int id = static_cast<uint16_t>(d->mp_id);
    if (id >= kMpIdCount || mp_object_table[id] != d) return;
    // Slots that still pointed at d would leave the craft queries below reading a destroyed
    // object.
    for (client_slot& slot : client_table) {
        if (slot.controlled == d) slot.controlled = nullptr;
        if (slot.vessel == d) slot.vessel = nullptr;
    }
    // The message is built from d, so it has to go before mp_id_clear takes the id away.
    report(mpm_destroy_object(*d, full_or_none(attacker), flag ? 1 : 0), true);
    mp_armour_impacts_clear(id);
    mp_id_clear(d);
}

void mp_send_damage(dynamic* d, int32_t amount, dynamic* attacker, bool bypass_shields, bool body_hit) {
    if (!d || !(d->flags & kDynRemote)) return;
    report(mpm_damage_object(*d, amount, full_or_none(attacker), bypass_shields, body_hit), false);
}

void mp_send_docked(dynamic* station) {
    if (!player_craft || own_slot < 1 || own_slot >= kClientSlots) return;
    // The waiting bit and the docked station (-1 for none) are set before the message is built,
    // since it is made from both the craft and the slot.
    player_craft->state_bits |= kPlayerStateWaiting;
    client_slot& own = client_table[own_slot];
    own.docked_station = station ? station->mp_id : -1;
    transmit(client_table[0], mpm_dock_station(*player_craft, own), true, kChannelGame, 0);
}

bool mp_unfreeze_player_craft() {
    if (!player_craft) return false;
    const bool was_waiting = player_craft->state_bits & kPlayerStateWaiting;
    player_craft->state_bits &= static_cast<uint8_t>(~kPlayerStateWaiting);
    return was_waiting;
}

dynamic* mp_pick_random_player_craft() {
    dynamic* candidates[kClientsMax];
    int count = 0;
    for (int i = 0; i < kClientsMax; ++i) {
        const client_slot& slot = client_table[i];
        dynamic* craft = slot.controlled;
        if (!slot.in_use() || !craft || mp_is_waiting(*craft)) continue;
        if (craft->region && craft->region->surface) continue;
        candidates[count++] = craft;
    }
    // With no candidate the modulo would divide by zero, so null is returned without drawing a
    // random number.
    return count ? candidates[game::rand() % count] : nullptr;
}

dynamic* mp_nearest_player_craft(const dynamic* d) {
    if (!d || !d->region) return nullptr;
    dynamic* nearest = nullptr;
    double best = 0.0;
    for (int i = 1; i < kClientSlots; ++i) {
        const client_slot& slot = client_table[i];
        dynamic* craft = slot.controlled;
        if (!slot.in_use() || !craft || craft->region != d->region || mp_is_waiting(*craft)) continue;
        const double distance = vec3d_length(vec3d_sub(craft->position, d->position));
        // The first craft is taken whatever its distance; after that only a strictly nearer one
        // wins, so a tie keeps the lower slot.
        if (!nearest || distance < best) nearest = craft, best = distance;
    }
    return nearest;
}

void mp_player_region_marks() {
    for (const client_slot& slot : client_table) {
        if (!slot.in_use()) continue;
        mark_live(slot.current_region);
        mark_live(slot.populate_region);
    }
}
