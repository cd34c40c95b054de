/*
 * Answers questions about the power, contamination and system condition of the player's ships from
 * the player object, and passes damage and servicing back to it. The hooks read g_player_state
 * anew at each call, so they can be installed before a player object exists. Until then, reads of
 * it give a fixed fallback and writes do nothing. Damage to fighters, shuttles and vehicles goes
 * out through further hooks instead of being written to their records here.
 */
#include "builds/wiring/ships/ship_systems_wiring.h"

#include "motion/controls/controls_seams.h"
#include "player/craft_ops/craft_checks.h"
#include "player/craft_ops/craft_slots.h"
#include "player/person.h"
#include "player/player_state.h"
#include "player/seams.h"
#include "world/combat/combat_seams.h"
#include "world/seams.h"
#include "world/tables/tables_seams.h"

namespace {

// A carrier without a player record runs at full level, as before the
// power channels existed.
constexpr int kFullLevel = 10;
// Reported for a system that has no record, so that it counts as undamaged.
constexpr int kIntact = 100;

::system_record* craft_system(player_state& p, craft_kind kind, int bay, int system) {
    // Each kind has its own system count, and an index at or past it gives null. The bay is used
    // as an array index without a test, so callers check it first; the carrier has one set of
    // systems and ignores it.
    switch (kind) {
    case craft_kind::carrier: return system >= 0 && system < kCarrierSystems ? &p.systems[system] : nullptr;
    case craft_kind::fighter: return system >= 0 && system < kFighterSystems ? &p.fc[bay].systems[system] : nullptr;
    case craft_kind::shuttle: return system >= 0 && system < kShuttleSystems ? &p.sc[bay].systems[system] : nullptr;
    case craft_kind::vehicle: return system >= 0 && system < kVehicleSystems ? &p.oc[bay].systems[system] : nullptr;
    }
    return nullptr;
}

int craft_system_integrity(craft_kind kind, int bay, int system) {
    // The bay is tested before the kind is looked at, so even a carrier query needs a bay from 0
    // to kBayCraft - 1 to reach the record; otherwise it reads 100.
    if (!g_player_state || bay < 0 || bay >= kBayCraft) return kIntact;
    const ::system_record* s = craft_system(*g_player_state, kind, bay, system);
    return s ? s->integrity : kIntact;
}

void damage_craft_system(craft_kind kind, int bay, int system, int amount) {
    if (!g_player_state) return;
    switch (kind) {
    case craft_kind::carrier: g_player_state->damage_system(system, amount); break;
    case craft_kind::fighter: seam_damage_fc_system(bay, system, amount); break;
    case craft_kind::shuttle: seam_damage_sc_system(bay, system, amount); break;
    case craft_kind::vehicle: seam_damage_oc_system(bay, system, amount); break;
    }
}

}  // namespace

void install_ship_systems() {
    seam_reactor_output = [] { return g_player_state ? g_player_state->reactor_output() : int16_t{0}; };
    seam_free_power = [] { return g_player_state ? g_player_state->free_power() : int16_t{0}; };
    seam_balance_power = [] {
        if (g_player_state) g_player_state->balance_power();
    };
    seam_system_level = [](int kind) { return g_player_state ? g_player_state->system_level(kind) : int16_t{0}; };
    // Differs from seam_system_level only when there is no player object: that one reports 0, this
    // one 10.
    seam_carrier_system_level = [](int kind) {
        return g_player_state ? int{g_player_state->system_level(kind)} : kFullLevel;
    };
    seam_zone_contaminated = [](int zone) { return g_player_state && g_player_state->zone_contaminated(zone); };
    seam_contaminate_zone = [](int zone) {
        if (g_player_state) g_player_state->contaminate_zone(zone);
    };
    seam_craft_system_integrity = craft_system_integrity;
    seam_player_crew_skill = [](const dynamic* craft) {
        const player_ship* ship = ship_record_of(craft);
        return ship ? craft_crew_skill(ship) : 0;
    };
    seam_damage_craft_system = damage_craft_system;
    // The skill of crew member 1, who counts only while on station; -1 means nobody is there to
    // repair.
    tables_seams::repair_crew_skill = [] {
        const player_state* p = g_player_state;
        if (!p || p->crew_duty(1) != kDutyOnStation) return -1;
        return int{p->crew_member(1)->skill};
    };
    tables_seams::service_system = [](int16_t component, int16_t from_market) {
        if (g_player_state) g_player_state->service_system(component, from_market != 0);
    };
}
