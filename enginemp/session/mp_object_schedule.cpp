#include "enginemp/session/mp_object_schedule.h"

#include <cstring>

#include "enginemp/messages/mp_combat_messages.h"
#include "enginemp/messages/mp_update_messages.h"
#include "enginemp/mp_client_table.h"
#include "enginemp/mp_object_state.h"
#include "enginemp/mp_transmit.h"
#include "enginemp/session/mp_send_budget.h"
#include "shell/game_clocks.h"
#include "shell/run_mode.h"
#include "world/class_db.h"
#include "world/dynamic.h"
#include "world/player_ship.h"
#include "world/random.h"
#include "world/regions/hyperspace_node.h"
#include "world/regions/region.h"
#include "world/seams.h"

namespace {

// The multiplayer timers of an object, kept by its id: a new object under an
// id starts with zeros and so reports at once.
struct object_timers {
    const dynamic* object = nullptr;
    int32_t next_update = 0;
    int32_t next_status = 0;
    bool forced = false;
    bool status_owed = false;  // a client's stream had no room for the last status
};

object_timers g_timers[kMpIdCount];

// The earliest time a timer of this pass falls due.
struct due_tracker {
    bool any = false;
    int32_t at = 0;
    void note(int32_t next) {
        const int32_t due = next + 1;  // a timer fires once the time has passed it
        if (!any || due < at) at = due;
        any = true;
    }
};
due_tracker g_due;

object_timers* timers_of(const dynamic& d) {
    if (d.mp_id <= 0 || d.mp_id >= kMpIdCount) return nullptr;
    object_timers& t = g_timers[d.mp_id];
    if (t.object != &d) t = object_timers{&d};
    return &t;
}

constexpr uint32_t kClassMoves = 0x01 | 0x02 | 0x04 | 0x20;

// Reports that the next period repeats: on a limited stream they take turns.
bool is_position_report(int32_t type) {
    switch (type) {
        case kMpmPosUpdate:
        case kMpmTractor:
        case kMpmRepositionHyperspace:
        case kMpmRepositionOrbit:
        case kMpmCharacterState:
        case kMpmDockStation: return true;
    }
    return false;
}

int32_t spread(int32_t range) { return game::rand() % range; }

bool is_own_craft(const dynamic& d) { return local_player && player_craft && &d == player_craft; }

bool holds_in_tow(const dynamic& d) { return d.tow_partner && seam_holds_in_tow(const_cast<dynamic*>(&d), d.tow_partner); }

bool being_towed(const dynamic& d) { return d.held_by && seam_holds_in_tow(d.held_by, const_cast<dynamic*>(&d)); }

// The status message goes out only when it differs from the copy last sent,
// which the object keeps as the message's wire bytes, or when a client's
// stream had no room for the last one.
void send_status_if_changed(dynamic& d, object_timers& t) {
    const mpm_status_update status(d);
    static_assert(sizeof status.w <= static_cast<size_t>(kLastSentStateBytes));
    if (d.last_sent_state) {
        const mpm_status_update last(d.last_sent_state, sizeof status.w);
        if (!status.differs(last) && !t.status_owed) return;
    } else {
        d.last_sent_state = new uint8_t[kLastSentStateBytes]();
    }
    std::memcpy(d.last_sent_state, &status.w, sizeof status.w);
    t.status_owed = false;
    mp_send_object_message(d, status);
}

void send_position(dynamic& d) {
    if (being_towed(d)) return;
    if (mp_is_waiting(d)) {
        if (own_slot >= 1 && own_slot < kClientSlots) mp_send_object_message(d, mpm_dock_station(d, client_table[own_slot]));
    } else if (d.is_player_on_foot()) {
        mp_send_object_message(d, mpm_character_state(d));
    } else if (d.class_record && (d.class_record->flags & kClassMoves)) {
        mp_send_object_message(d, mpm_pos_update(d));
    }
}

void send_turret_fire(dynamic& d) {
    if (!d.turret_slots || !d.class_record) return;
    for (int i = 0; i < d.class_record->turret_count; ++i) {
        turret_mount& t = d.turret_slots[i];
        if (!t.announce) continue;
        t.announce = 0;
        if (t.target && (t.target->flags & kDynFull)) mp_send_object_message(d, mpm_create_turret_fire(d, i, *t.target));
    }
}

}  // namespace

void mp_force_send(dynamic& d) {
    if (object_timers* t = timers_of(d)) t->forced = true;
}

void mp_schedule_reset(dynamic& d) {
    if (object_timers* t = timers_of(d)) *t = object_timers{&d};
}

void mp_object_updates(dynamic& d) {
    const bool client = local_player;
    if (client && (d.flags & kDynRemote)) return;
    object_timers* t = timers_of(d);
    if (!t) return;
    const int32_t now = game_time_ms();
    if (now > t->next_update) {
        t->next_update = now + (is_own_craft(d) ? kOwnCraftPeriodMs : kUpdatePeriodMs) + spread(kUpdateSpreadMs);
        if (holds_in_tow(d)) mp_send_object_message(d, mpm_tractor(d, *d.tow_partner));
        if (d.hyperspace) {
            t->next_update = now + kHyperspacePeriodMs + spread(kHyperspacePeriodMs);
            if (d.hyperspace->state >= 1 && d.hyperspace->state <= 3)
                mp_send_object_message(d, mpm_reposition_hyperspace(d));
        } else if (d.orbit_body) {
            t->next_update = now + kOrbitPeriodMs + spread(kOrbitPeriodMs);
            if (d.status == kStatusActive || d.status == kStatusGone) mp_send_object_message(d, mpm_reposition_orbit(d));
        } else if (client || !(d.flags & kDynRemote)) {
            send_position(d);
        }
    }
    if (now > t->next_status) {
        t->next_status = now + kStatusPeriodMs + spread(kStatusPeriodMs);
        send_status_if_changed(d, *t);
    }
    send_turret_fire(d);
    g_due.note(t->next_update);
    g_due.note(t->next_status);
}

void mp_schedule_pass_begin() { g_due = {}; }

bool mp_next_report_due(int32_t* at) {
    if (g_due.any) *at = g_due.at;
    return g_due.any;
}

void mp_send_object_message(dynamic& d, const mp_message& m) {
    if (local_player) {
        if (mp_client && !client_table[0].owns_mp_id(d.mp_id)) transmit(client_table[0], m, false, kChannelGame, 0);
        return;
    }
    object_timers* t = timers_of(d);
    const bool forced = t && t->forced;
    const int region_index = d.region ? d.region->index : -1;
    for (int i = 1; i < kClientSlots; ++i) {
        client_slot& slot = client_table[i];
        if (!slot.in_use() || slot.owns_mp_id(d.mp_id)) continue;
        if (!forced && !(region_index >= 0 && slot.observes(region_index))) continue;
        if (!forced && is_position_report(m.type()) && mp_send_budget_defer(slot, d, m)) continue;
        // A status is sent only on a change: one a stream has no room for is owed to it.
        if (!forced && m.type() == kMpmStatusUpdate && !mp_send_budget_fits(slot, m.payload_length() + 1)) {
            if (t) t->status_owed = true;
            continue;
        }
        transmit(slot, m, forced, kChannelGame, 0);
    }
    if (t && m.type() == kMpmPosUpdate) t->forced = false;
}
