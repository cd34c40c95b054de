#include "enginemp/mp_object_guard.h"

#include <cstdio>

#include "enginemp/messages/mp_message.h"
#include "enginemp/mp_refusal_log.h"
#include "enginemp/mp_session_channel.h"
#include "enginemp/mp_transmit.h"
#include "enginemp/session/mp_send_budget.h"
#include "shell/debug_log.h"
#include "shell/game_clocks.h"
#include "world/alliance.h"
#include "world/class_db.h"
#include "world/dynamic.h"
#include "world/regions/region.h"

namespace {

// Allowance per kind: the burst a client may send at once and the rate it
// is refilled at. Generous for play (a craft fires a few shots a second),
// tight enough that a flood cannot fill the world.
struct quota_rule {
    int burst;
    int per_second;
};
constexpr quota_rule kRules[] = {
    {32, 8},    // creates: a client's whole id range is 256
    {120, 60},  // shots
    {64, 32},   // impacts
    {32, 16},   // requests that cost replies
    {5, 1},     // chat lines: a short exchange at once, then one a second
};
constexpr int kKinds = sizeof kRules / sizeof kRules[0];

struct allowance {
    double tokens = -1.0;  // below 0: not started
    int32_t last_ms = 0;
};
allowance g_allowance[kClientSlots][kKinds];

}  // namespace

client_slot& mp_acting_slot(int player_number, client_slot& from) {
    if (mp_dedicated_server()) return from;
    if (player_number >= 0 && player_number < kClientSlots) return client_table[player_number];
    return from;
}

bool mp_from_server(const client_slot& from) { return !mp_dedicated_server() && from.server_entry; }

bool mp_sender_owns(const client_slot& from, int mp_id) {
    if (mp_from_server(from)) return true;
    return mp_id > 0 && from.owns_mp_id(mp_id);
}

region* mp_region_at(int index) { return index >= 0 && index < region_count ? &region_table[index] : nullptr; }

// An object definition without a class entry would end the program when the
// object is made.
bool mp_class_valid(int class_index) {
    if (class_index < 0 || class_index >= objdefs_count) return false;
    for (int i = 0; i < class_count; ++i)
        if (class_table[i].concrete_index == class_index) return true;
    return false;
}

bool mp_race_caste_valid(int race, int caste) { return race < kRaceCount && caste < kCasteCount; }

dynamic* mp_known_object(int mp_id) { return mp_id > 0 && mp_id < kMpIdCount ? mp_object_table[mp_id] : nullptr; }

bool mp_refuse(const mp_message& m, const client_slot& from, const char* why) {
    if (!mp_refusal_note(client_slot_index(from), mp_refusal::refused, game_time_ms())) return false;
    if (debug_log) debug_log_printf("%s from player %d refused: %s\n", m.describe(), from.player_number, why);
    return false;
}

bool mp_quota_take(const client_slot& from, mp_quota kind) {
    if (!mp_dedicated_server() || from.server_entry) return true;
    const int slot = client_slot_index(from);
    if (slot < 0 || slot >= kClientSlots) return false;
    const quota_rule& rule = kRules[static_cast<int>(kind)];
    allowance& a = g_allowance[slot][static_cast<int>(kind)];
    const int32_t now = game_time_ms();
    if (a.tokens < 0.0) {
        a.tokens = rule.burst;
    } else {
        a.tokens += (now - a.last_ms) * rule.per_second / 1000.0;
        if (a.tokens > rule.burst) a.tokens = rule.burst;
    }
    a.last_ms = now;
    if (a.tokens < 1.0) return false;
    a.tokens -= 1.0;
    return true;
}

void mp_quota_reset() {
    for (auto& slot : g_allowance)
        for (allowance& a : slot) a = allowance{};
}

void mp_relay_observers(const mp_message& m, const client_slot& from, int region_index, bool reliable) {
    if (!mp_dedicated_server()) return;
    for (int i = 1; i < kClientSlots; ++i) {
        client_slot& s = client_table[i];
        if (&s == &from || !s.in_use() || !s.observes(region_index)) continue;
        transmit(s, m, reliable, kChannelGame, 0);
    }
}

void mp_relay_position(const mp_message& m, const client_slot& from, const dynamic& d) {
    if (!mp_dedicated_server()) return;
    const int region_index = d.region ? d.region->index : -1;
    for (int i = 1; i < kClientSlots; ++i) {
        client_slot& s = client_table[i];
        if (&s == &from || !s.in_use() || !s.observes(region_index)) continue;
        if (!mp_send_budget_defer(s, d, m)) transmit(s, m, false, kChannelGame, 0);
    }
}

void mp_relay_all(const mp_message& m, const client_slot& from, bool reliable, bool include_sender) {
    if (!mp_dedicated_server()) return;
    for (int i = 1; i < kClientSlots; ++i) {
        client_slot& s = client_table[i];
        if ((&s == &from && !include_sender) || !s.in_use()) continue;
        transmit(s, m, reliable, kChannelGame, 0);
    }
}
