/*
 * Moves the game clock, the player object and the carrier's figures on by one game tick, in three
 * stages that game_tick runs in order. The first takes the fighters' charge and the commander's
 * place from before the tick, the second turns pending minutes into ticks of the player object and
 * sends off queued launches, and the third writes the object's state back into the craft records.
 * Each stage does nothing without a player craft and a player object. The second compares the
 * commander's place with the one the first noted, so their order matters.
 */
#include "player/session/game_tick.h"

#include <cstdio>

#include "player/person.h"
#include "player/player_state.h"
#include "player/seams.h"
#include "shell/debug_log.h"
#include "shell/game_clocks.h"
#include "shell/msgtree.h"
#include "shell/run_mode.h"
#include "shell/seams.h"
#include "shell/session_loop.h"
#include "world/class_db.h"
#include "world/combat/combat_seams.h"
#include "world/fixed_point.h"
#include "world/player_ship.h"
#include "world/random.h"
#include "world/regions/region.h"
#include "world/seams.h"
#include "world/tables/asset_classes.h"

// The commander's last known compartment before the tick; a negative reading does not replace it.
int16_t tick_commander_compartment = -1;
// 0 while status 1 is still to be announced, otherwise the minute of the announcement plus 1.
int32_t status1_marker = 0;

namespace {

constexpr int kBridge = 3;
constexpr int kFirstFighterSlot = 1;
constexpr int kFirstShuttleSlot = 17;
constexpr int kFighterCompartment0 = 59;
constexpr int kShuttleCompartment0 = 75;
constexpr int kEngineSystem = 52;
constexpr int kHullSystem = 63;
constexpr int32_t kExposureIncident = 379980;
constexpr int kPlayerDied = 5;
constexpr int kStatusMissing = 4;
// A bay record's state while its craft waits to be launched by the tick.
constexpr int16_t kBayLaunchQueued = 16;

// Nothing happens without a player craft and a player object.
player_state* tick_player() { return player_craft ? g_player_state : nullptr; }

// 0 without an asset class, so the loops over the bays do nothing.
int fighter_count(player_state& p) {
    const AssetClass* c = p.asset_class();
    return c ? c->GetFighterCount() : 0;
}

int shuttle_count(player_state& p) {
    const AssetClass* c = p.asset_class();
    return c ? c->GetShuttleCount() : 0;
}

int16_t commander_compartment(const player_state& p) {
    const PERSON_CLASS* commander = p.crew_member(0);
    return commander ? commander->current_compartment() : -1;
}

// Takes at most one zone per call, in the order 1, 2, 0, 3, and does nothing once all four are
// contaminated.
void contaminate_first_clean_zone() {
    static const int kZoneOrder[4] = {1, 2, 0, 3};
    for (int zone : kZoneOrder) {
        if (seam_zone_contaminated(zone)) continue;
        seam_contaminate_zone(zone);
        return;
    }
}

// A fighter out of the bay that stands landed on a planet on its own keeps
// its state; any other counts as parked (9) while the player object ticks.
bool parks_during_tick(const dynamic* f) {
    return !(f->region && f->region->surface && f->landed && !f->links[3]);
}

}  // namespace

void elapse_time_begin() {
    player_state* p = tick_player();
    if (!p) return;
    const int16_t compartment = commander_compartment(*p);
    if (compartment >= 0) tick_commander_compartment = compartment;
    const int fighters = fighter_count(*p);
    for (int i = 0; i < fighters && i < kBayCraft; ++i) {
        const player_ship& f = player_ships[kFirstFighterSlot + i];
        // Whole millions only: a fuel of 73500000 gives a charge of 73. Craft with flight state 0
        // keep the charge the bay record has.
        if (f.flight_state != 0) p->fc[i].charge = static_cast<int16_t>(f.fuel / 1000000);
    }
}

void kvf_elapse_time() {
    player_state* p = tick_player();
    if (!p) return;
    player_ship& carrier = player_ships[kSlotCarrier];
    // Above the mark each game tick has a chance of one in 20. Below it no random number is drawn.
    if (carrier.exposure_ms > kExposureIncident && game::rand() % 20 == 0) contaminate_first_clean_zone();

    if (p->pending_minutes < 0) p->pending_minutes = 0;
    // Five ticks per pending minute and one more: 0 minutes give 1 tick, 2 minutes give 11.
    const int ticks = mul_div(p->pending_minutes, 60000, 12000) + 1;
    game_minute_count += p->pending_minutes;
    // Cleared before the scripts and ticks run, so minutes they add wait for the next game tick.
    p->pending_minutes = 0;
    seam_script_fire_timed();

    bool parked[kBayCraft] = {};
    for (int i = 0; i < kBayCraft; ++i) {
        const dynamic* f = carrier.launched_fighters[i];
        if (f && p->fc[i].state == kBayOut && parks_during_tick(f)) {
            p->fc[i].state = kBayOffline;
            parked[i] = true;
        }
    }
    bool died = false;
    // The remaining ticks still run after a death, and the death camera starts once, after the bay
    // states are put back.
    for (int i = 0; i < ticks; ++i)
        if (seam_player_tick() == kPlayerDied) died = true;
    // Only a state still at the parked value is put back, so a change made by the ticks survives.
    for (int i = 0; i < kBayCraft; ++i)
        if (parked[i] && p->fc[i].state == kBayOffline) p->fc[i].state = kBayOut;
    if (died) seam_start_death_camera();

    const int16_t compartment = commander_compartment(*p);
    // Announced on arrival only, not while the commander stays on the bridge.
    if (compartment == kBridge && tick_commander_compartment != kBridge) {
        char text[160];
        std::snprintf(text, sizeof text, "%s %s", p->name, msgtree_lookup("MAINLOOP_CMDR_ONSTATION"));
        seam_crew_message_post(0, text, nullptr, 500, 15, 4);
    }

    // Launches queued in the bays leave now; the flight ends when the
    // commander sits in the craft that leaves.
    bool flight_ends = false;
    const int shuttles = shuttle_count(*p);
    for (int d = 0; d < shuttles && d < kBayCraft; ++d) {
        if (p->sc[d].state != kBayLaunchQueued || player_ships[kFirstShuttleSlot + d].flight_state != 0) continue;
        player_ships[kFirstShuttleSlot + d].flight_state = 4;
        seam_transit_launch_shuttle(d);
        // Compartments follow the bay number: shuttle bay 2 is 75 + 2 = 77, and fighter bays count
        // from 59 in the same way.
        if (compartment == kShuttleCompartment0 + d) flight_ends = true;
    }
    const int fighters = fighter_count(*p);
    for (int d = 0; d < fighters && d < kBayCraft; ++d) {
        if (p->fc[d].state != kBayLaunchQueued || player_ships[kFirstFighterSlot + d].flight_state != 0) continue;
        player_ships[kFirstFighterSlot + d].flight_state = 4;
        seam_transit_launch_fighter(d);
        if (compartment == kFighterCompartment0 + d) flight_ends = true;
    }
    if (!flight_ends) return;
    set_game_state(17, "S", 20);
    p->status = kStatusMissing;
    const bool local_game = local_player && !mp_client;
    // Both profile hooks may be null. Without a career state 0 is assumed, which permits the save,
    // and the status above is already set when it runs.
    const int career_state = shell_seams.career_state ? shell_seams.career_state() : 0;
    if (local_game && career_state != 2 && shell_seams.profile_save) shell_seams.profile_save(0);
}

void elapse_time_end() {
    player_state* p = tick_player();
    if (!p) return;
    if (debug_level > 1) debug_log_printf("after elapse_time, gamer->status is %d\n", p->status);
    for (int slot = 0; slot <= 48; ++slot)
        if (player_ships[slot].flight_state == 1) seam_loadout_view_build(&player_ships[slot]);

    player_ship& carrier = player_ships[kSlotCarrier];
    if (carrier.flight_state == 1 && carrier.class_record) {
        const uint8_t* level = p->module_level;  // the upgrades R, E, A and S
        // An output of 80 with upgrade level 2 gives 280. fuel_step divides by this figure, so
        // upgrades save fuel.
        carrier.reactor_figure = static_cast<int16_t>(seam_reactor_output() + level[0] * 100);
        carrier.engine_figure = static_cast<int16_t>(level[1] * 100 + p->systems[kEngineSystem].integrity);
        ::system_record& hull = p->systems[kHullSystem];
        // Half the class value per level on top of the full one: a class hull of 1000 gives 1000
        // at level 0, 1500 at level 1 and 3000 at level 4.
        const int32_t hull_max = mul_div(level[2] + 2, carrier.class_record->hull, 2);
        // A changed maximum, as after an upgrade, repairs the hull completely.
        if (hull_max != carrier.hull_max) {
            hull.integrity = 100;
            carrier.hull_max = carrier.hull = hull_max;
        }
        // The system's integrity decides: 60 of a maximum of 1500 gives 900, whatever the craft
        // record held before.
        carrier.hull = mul_div(hull.integrity, carrier.hull_max, 100);
        // Level 4 is a fixed 5000 for any class. The current shields are refilled only when the
        // maximum changes and are otherwise left alone.
        const int32_t shields_max = level[3] == 4 ? 5000 : mul_div(level[3] + 2, carrier.class_record->shields, 2);
        if (shields_max != carrier.shields_max) carrier.shields_max = carrier.shields = shields_max;
    }

    if (p->status != 1) {
        status1_marker = 0;
    } else if (status1_marker == 0) {
        set_game_state(17, "M", 20);
        // The added 1 keeps the marker from being 0 in game minute 0, which would announce the
        // status again.
        status1_marker = static_cast<int32_t>(p->game_minute) + 1;
    }
}

void game_tick() {
    elapse_time_begin();
    kvf_elapse_time();
    elapse_time_end();
}
