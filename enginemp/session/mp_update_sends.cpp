/*
 * Sends out what changed on this machine since the last update: the server to the clients
 * observing the region concerned, a client to the server in slot 0. Change marks and copies of the
 * last values sent keep a change from going out twice. The per-frame update calls mp_server_sends
 * or mp_client_sends after it has taken in the received messages and before it flushes the
 * session. Shots and impacts use one pair of walkers on both sides, which take the actual send as
 * a callable.
 */
#include "enginemp/session/mp_update_sends.h"

#include <cstring>

#include "enginemp/lobby/launcher_link.h"
#include "enginemp/messages/mp_chat_messages.h"
#include "enginemp/messages/mp_combat_messages.h"
#include "enginemp/messages/mp_object_messages.h"
#include "enginemp/messages/mp_player_messages.h"
#include "enginemp/messages/mp_update_messages.h"
#include "enginemp/mp_client_table.h"
#include "enginemp/mp_transmit.h"
#include "enginemp/seams.h"
#include "enginemp/session/mp_client_state.h"
#include "enginemp/session/mp_object_schedule.h"
#include "enginemp/session/mp_send_budget.h"
#include "player/player_state.h"
#include "shell/game_clocks.h"
#include "world/class_db.h"
#include "world/dynamic.h"
#include "world/player_ship.h"
#include "world/regions/region.h"
#include "world/seams.h"

namespace {

// A shot fired here (or an impact record made here) that is not sent yet.
constexpr uint32_t kShotNew = 0x2000000;
// An object this side placed that waits for its identifier from the server.
constexpr uint32_t kDynAwaitingId = 0x4000;
constexpr int32_t kTimeBeatMs = 1000;
constexpr int32_t kObserveRepeatMs = 5000;

// An object outside any region gives -1, which the observer sends treat as nobody to tell.
int region_index_of(const object_head& o) { return o.region ? o.region->index : -1; }

void send_to_observers(int region_index, const mp_message& m) {
    if (region_index < 0) return;
    // Slot 0 is skipped because it stands for the server itself. These sends are unreliable.
    for (int i = 1; i < kClientSlots; ++i) {
        client_slot& slot = client_table[i];
        if (slot.in_use() && slot.observes(region_index)) transmit(slot, m, false, kChannelGame, 0);
    }
}

// A new shot to every observer; a limited stream takes it after the reports
// of what its pilot sees (the update's flush).
void send_shot_to_observers(const projectile& shot) {
    const int region_index = region_index_of(shot);
    if (region_index < 0) return;
    // The message is built once and shared by all observers. When mp_send_budget_defer_shot
    // returns true the budget has taken the shot over, and sending it here as well would deliver
    // it twice.
    const mpm_create_laser m(shot);
    for (int i = 1; i < kClientSlots; ++i) {
        client_slot& slot = client_table[i];
        if (slot.in_use() && slot.observes(region_index) && !mp_send_budget_defer_shot(slot, m))
            transmit(slot, m, false, kChannelGame, 0);
    }
}

bool any_client_in_use() {
    for (int i = 1; i < kClientSlots; ++i)
        if (client_table[i].in_use()) return true;
    return false;
}

void send_to_server(const mp_message& m, bool reliable) { transmit(client_table[0], m, reliable, kChannelGame, 0); }

// The shots of a region not sent yet, each flagged as sent before it goes.
template <class Send>
void new_shots(region& r, Send send) {
    for (object_head* o = r.projectiles; o; o = o->next) {
        if (!(o->flags & kShotNew)) continue;
        // The mark goes even if nobody observes the region, so a client that starts observing
        // later is not sent old shots.
        o->flags &= ~kShotNew;
        send(static_cast<projectile&>(*o));
    }
}

template <class Send>
void new_impacts(Send send) {
    // Identifiers start at 1. Records under an identifier with no object keep is_new and are
    // looked at again in the next update.
    for (int id = 1; id < kMpIdCount; ++id) {
        dynamic* d = mp_object_table[id];
        if (!d) continue;
        for (armour_impact_record& r : mp_armour_impacts(id)) {
            if (!r.is_new) continue;
            r.is_new = false;
            send(*d, r);
        }
    }
}

// The time beat and, once a player has a craft, the environment.
void server_per_client_sends() {
    const int32_t now = game_time_ms();
    for (int i = 1; i < kClientSlots; ++i) {
        client_slot& slot = client_table[i];
        if (!slot.in_use()) continue;
        // The comparison is strict: after a beat at 4000 the next goes at 5001 at the earliest.
        // Storing now, rather than adding the interval, keeps a late update from causing a burst
        // of catch-up beats.
        if (slot.last_time_message + kTimeBeatMs < now) {
            slot.last_time_message = now;
            mp_send_time(slot);
        }
        // The slot is tested again because the time message just sent may have failed and ended
        // it. needs_environment stays set until the player controls a vessel, so the environment
        // waits for that moment.
        if (slot.in_use() && slot.needs_environment && slot.controlled && slot.vessel) {
            transmit(slot, mpm_init_environment(), false, kChannelGame, 0);
            slot.needs_environment = 0;
        }
    }
}

// The changes of the player record that the store keeps, in their order.
void send_record_changes(player_state& p, const client_slot& own) {
    mp_player_stats stats;
    // When the stats cannot be read the marks stay set, and the changes are tried again in the
    // next update.
    if (!mp_player_stats_read(&stats)) return;
    // Takes the mark by reference and clears it before sending. Awards and the asset class have
    // message types of their own and so repeat these steps by hand.
    const auto stat = [&](uint8_t& mark, int32_t type) {
        if (!mark) return;
        mark = 0;
        send_to_server(mpm_client_stat(type, own, stats), true);
    };
    stat(p.violations_changed, kMpmClientViolations);
    if (p.awards_changed) {
        p.awards_changed = 0;
        send_to_server(mpm_client_medals(own, stats), true);
    }
    stat(p.kills_changed, kMpmClientCombatKills);
    stat(p.rank_changed, kMpmClientRank);
    stat(p.career_changed, kMpmClientCareer);
    if (p.asset_changed) {
        p.asset_changed = 0;
        send_to_server(mpm_client_asset_class(own, stats), true);
    }
    stat(p.race_changed, kMpmClientRace);
    stat(p.caste_changed, kMpmClientCaste);
}

// The slot is filled first because the message is built from it, then compared with the copies of
// what was last sent. AssetClass must be at least as large as the slot's array, whose size sets
// the length copied.
void send_extra_if_changed(const player_state& p, client_slot& own) {
    own.career = p.career;
    own.rank = p.rank;
    std::memset(own.asset_class, 0, sizeof own.asset_class);
    std::memcpy(own.asset_class, p.AssetClass, sizeof own.asset_class);
    if (own.career == own.sent_career && own.rank == own.sent_rank &&
        std::memcmp(own.asset_class, own.sent_asset_class, sizeof own.asset_class) == 0)
        return;
    send_to_server(mpm_client_extra(own), true);
    own.sent_career = own.career;
    own.sent_rank = own.rank;
    std::memcpy(own.sent_asset_class, own.asset_class, sizeof own.asset_class);
}

struct observe_state {
    // -1 also stands for observing no region, so starting out without one does not count as a
    // change.
    int sent_region = -1;
    int32_t sent_time = 0;
};
observe_state g_observe;

void send_observed_region(const dynamic& craft) {
    const region* observed = seam_tactical_region();
    const int index = observed ? observed->index : -1;
    const int32_t now = game_time_ms();
    // A change goes out at once but leaves sent_time alone, so the repeat keeps its own rhythm:
    // after a repeat at 10000 and a change at 12000, the next repeat is due from 15001.
    if (index != g_observe.sent_region) {
        g_observe.sent_region = index;
        send_to_server(mpm_observe_region(observed), true);
        return;
    }
    if (now - g_observe.sent_time <= kObserveRepeatMs) return;
    g_observe.sent_time = now;
    send_to_server(mpm_observe_region(observed), true);
    if (!craft.region) return;
    // Objects in the craft's region that still lack an identifier are asked for with each repeat,
    // so a request goes out again until the flag is cleared.
    for (dynamic* d = craft.region->objects; d; d = d->next_dynamic())
        if (d->flags & kDynAwaitingId) send_to_server(mpm_delegate_request(*d), true);
}

// mp_client_sends dereferences the craft and the player state and indexes the table by own_slot
// without further tests, so it relies on this check. Slot 0 is refused as an own slot because it
// is the server's.
bool client_may_send_state() {
    return player_craft && own_slot >= 1 && own_slot < kClientSlots && mp_client_state.challenge == 0 &&
           g_player_state && client_table[0].in_use();
}

}  // namespace

void mp_server_sends() {
    for (region* r = loaded_regions; r; r = r->next_loaded)
        new_shots(*r, send_shot_to_observers);
    new_impacts([](dynamic& d, armour_impact_record& r) {
        send_to_observers(region_index_of(d), mpm_create_armor_anim(d, r));
    });
    server_per_client_sends();
    // Nobody would hear a report: none is built. The timers stand still, so
    // a client that joins hears every object at once.
    if (any_client_in_use())
        for (int id = 1; id < kMpIdCount; ++id)
            if (dynamic* d = mp_object_table[id]) mp_object_updates(*d);
    // Must come last: shots deferred above are to follow the object reports just made.
    mp_send_budget_flush();
}

void mp_client_sends() {
    if (!client_may_send_state()) return;
    client_slot& own = client_table[own_slot];
    dynamic& craft = *player_craft;
    player_state& p = *g_player_state;

    const int craft_region = region_index_of(craft);
    // While the craft has no region this branch runs every update but sends nothing; the first
    // valid region is then sent once.
    if (own.current_region < 0 || own.current_region != craft_region) {
        own.current_region = own.last_region = static_cast<int16_t>(craft_region);
        if (craft_region >= 0) send_to_server(mpm_client_region(own), true);
    }
    if (own.experience != p.career_points) {
        own.experience = p.career_points;
        send_to_server(mpm_client_experience(own), true);
    }
    // Without a lobby login the change marks are left standing, not cleared.
    if (lobby_login_id != 0) send_record_changes(p, own);
    send_extra_if_changed(p, own);
    if (own.announced_class < 0) {
        own.announced_class = craft.class_node ? craft.class_node->id : craft.class_index;
        send_to_server(mpm_create_object(craft), true);
        // Ends the pass after announcing the craft, so its reports and shots start no earlier than
        // the next update. New shots keep their mark meanwhile and are not lost.
        return;
    }
    send_observed_region(craft);
    // A client reports only objects in its own identifier range, which excludes range_end; the
    // server walks the whole table.
    for (int id = own.range_start; id < own.range_end && id < kMpIdCount; ++id)
        if (dynamic* d = mp_object_table[id]) mp_object_updates(*d);
    // Only the craft's current region is searched; new shots elsewhere keep their mark.
    if (craft.region) new_shots(*craft.region, [](projectile& shot) { send_to_server(mpm_create_laser(shot), false); });
    new_impacts([](dynamic& d, armour_impact_record& r) { send_to_server(mpm_create_armor_anim(d, r), false); });
}

// g_observe outlives a session, so without this reset a region already sent in the last one would
// not count as a change in the next.
void mp_client_sends_reset() { g_observe = {}; }
