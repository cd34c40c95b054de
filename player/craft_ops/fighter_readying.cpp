// A fighter aboard is charged and serviced by flight engineers until it is
// ready, waits for its systems' repairs, or sits offline; once ready it is
// re-armed to its mission's loadout.
#include <algorithm>
#include <cstring>

#include "player/craft_ops/bay_common.h"
#include "player/craft_ops/bay_updates.h"
#include "player/crew/crew_life.h"
#include "player/crew/shift_rotation.h"
#include "player/person.h"
#include "player/systems/ship_systems.h"
#include "player/texts/announcements.h"
#include "world/random.h"
#include "world/tables/items_table.h"
#include "world/tables/loadouts_table.h"

using namespace bay_ops;

namespace {

constexpr int kReactor = 6, kEngine = 7, kLifeSupport = 9, kHull = 15;
constexpr int kChargeItem = 71;
constexpr int kReadyMinutes = 15;

// The hull counts when readying begins but not when it finishes: fc_record_begin_readying passes
// true, finish_readying passes false.
bool vital_system_down(const fc_record& f, bool with_hull) {
    return system_down(f.systems[kReactor]) || system_down(f.systems[kEngine]) ||
           system_down(f.systems[kLifeSupport]) || (with_hull && system_down(f.systems[kHull]));
}

bool any_under_repair(const fc_record& f) {
    return std::any_of(std::begin(f.systems), std::end(f.systems),
                       [](const ::system_record& s) { return s.status == kSystemUnderRepair; });
}

// The combat officer's reports, once per career.
void combat_report(int row) {
    if (g_player_state) announce_on_station(*g_player_state, kCombatOfficer, row);
}

// Flight engineers working on the fighter, at most the two that count.
int servicing(const player_state& ps, int a) {
    // Each comparison adds 0 or 1, so the result is 0, 1 or 2. It scales the minutes worked in
    // fc_update and divides the minutes left in fc_ready_time, which has to rule out 0 first.
    return (ps.nth_fe_on_fc(a, 0) != kNone) + (ps.nth_fe_on_fc(a, 1) != kNone);
}

// One charging step from the fighter's charger and the carrier's stock;
// 0 when there is nothing left to charge.
int charge_step(player_state& ps, int a) {
    fc_record& f = ps.fc[a];
    const int stock = ps.item_count(kChargeItem);
    if (system_down(ps.systems[fighter_charger(a)]) || stock <= 0) return 0;
    const int reactor = f.systems[kReactor].integrity;
    // The reactor's integrity is the ceiling for the charge. The step below does not look at it,
    // so with integrity 85 a charge of 80 rises to 90, and the next call brings it back to 85 and
    // returns 0.
    if (f.charge >= reactor) {
        f.charge = static_cast<int16_t>(reactor);
        return 0;
    }
    // Steps of 10 up to a charge of 90, then whatever is missing to 100: 95 gives a step of 5. The
    // stock may cover less, but the full step is returned, so a nonzero result means charging was
    // still going on.
    const int step = f.charge < 91 ? 10 : 100 - f.charge;
    const int taken = std::min(step, stock);
    f.charge = static_cast<int16_t>(f.charge + taken);
    ps.add_item(kChargeItem, static_cast<int16_t>(-taken));
    return step;
}

void finish_readying(player_state& ps, int a) {
    fc_record& f = ps.fc[a];
    // Readying can end with little charge, because charge_step also returns 0 when the charger is
    // down or the stock is empty. Below 10 the fighter goes offline instead of ready.
    if (vital_system_down(f, false) || f.charge < 10) {
        f.state = kBayOffline;
    } else {
        f.state = kBayReady;
        if (ps.crew_duty(kTacticalOfficer) == kDutyOnStation) ps.fc_rearm(a);
    }
    for (int slot = 0; slot < kFlightEngineers; ++slot) {
        PERSON_CLASS& p = *ps.crew_member(kFirstFlightEngineer + slot);
        if (p.duty == kDutyFcReadying + a) p.assign_duty(kDutyOnStation);
    }
    // Runs last because it overrides the state chosen above: when it returns true the fighter goes
    // to engineering, even if it was just set ready and re-armed.
    if (suspend_idle_repairs(ps, f.systems, kFighterSystems)) f.state = kBayEngineering;
}

}  // namespace

void fc_record_begin_readying(fc_record& f, int minutes) {
    // The old state is kept so that a report is made on a change of state, not when fc_update's
    // retries arrive at the same state again.
    const int16_t was = f.state;
    if (any_under_repair(f)) {
        f.state = kBayEngineering;
        if (was != kBayEngineering) combat_report(276);
    } else if (vital_system_down(f, true) || f.charge < 10) {
        f.state = kBayOffline;
        if (was != kBayOffline) combat_report(277);
    } else if (minutes != 0) {
        f.state = kBayReadying;
        f.readying_left = static_cast<int16_t>(minutes);
        if (was != kBayReadying) combat_report(274);
    } else {
        f.state = kBayReady;
        if (was != kBayReady) combat_report(275);
    }
}

void player_state::fc_start_readying(int a) {
    const PERSON_CLASS& combat_officer = *crew_member(kCombatOfficer);
    const bool officer_on_station = combat_officer.duty == kDutyOnStation;
    const int minutes = combat_officer.is_active() && officer_on_station
                            ? kReadyMinutes
                            : kReadyMinutes + static_cast<int>(10 + rand_float(11));
    fc_record_begin_readying(fc[a], minutes);
    // Has to come after the state is set and before the engineers are looked up below, so that any
    // engineer the rotation puts on this fighter is counted. A readying fighter without one drops
    // to offline, where fc_update tries again.
    if (officer_on_station && combat_officer.skill >= 50) crew_rotation(*this, rotation_crew::flight_engineers);
    if (fc[a].state == kBayReadying && nth_fe_on_fc(a, 0) == kNone) fc[a].state = kBayOffline;
}

void player_state::fc_update(int a, int m) {
    fc_record& f = fc[a];
    switch (f.state) {
    case kBayReadying: {
        const int engineers = servicing(*this, a);
        if (engineers == 0) {
            f.state = kBayOffline;
            return;
        }
        const int step = charge_step(*this, a);
        // Two engineers work off the minutes twice as fast: with m 1, 15 falls to 13, then 11. The
        // value may pass below 0, which is why the test below is for less than 1. Charging
        // advances one step per call, whatever m is, and both must be done to finish.
        if (f.readying_left > 0) f.readying_left = static_cast<int16_t>(f.readying_left - m * engineers);
        if (f.readying_left < 1 && step == 0) finish_readying(*this, a);
        break;
    }
    case kBayEngineering:
        if (!suspend_idle_repairs(*this, f.systems, kFighterSystems)) fc_start_readying(a);
        break;
    case kBayOffline:
        if (!system_down(systems[fighter_charger(a)])) fc_start_readying(a);
        break;
    default: break;
    }
}

uint32_t player_state::fc_ready_time(int a) {
    fc_record& f = fc[a];
    if (f.state == kBayEngineering) return repair_end(*this, f.systems, kFighterSystems);
    if (f.state != kBayReadying) return 0;
    const int engineers = servicing(*this, a);
    if (engineers == 0) return 0;
    // Whole minutes only, and charging time is not included: 15 left with two engineers gives 7
    // minutes from now.
    uint32_t ready = static_cast<uint32_t>(f.readying_left / engineers) + game_minute;
    // The test for 0 keeps the unsigned value from wrapping round.
    if (ready != 0 && (tick_phase == 1 || tick_phase == 2)) --ready;
    return ready;
}

namespace {

// The first item type 257-414 held whose name begins like the wanted one's.
int stand_in(const player_state& ps, int wanted) {
    // The caller must have checked that wanted lies within the item table, since it is used as an
    // index here. The lowest matching index wins, and the first three characters decide the match.
    if (!items_table) return -1;
    for (int j = 257; j <= 414; ++j)
        if (ps.item_count(j) > 0 && std::strncmp(items_table[j].name, items_table[wanted].name, 3) == 0) return j;
    return -1;
}

}  // namespace

void player_state::fc_rearm(int a) {
    fc_record& f = fc[a];
    if (f.loadout_mode == kBayManual || f.state == kBayOut || f.mission < 0 || f.mission > 9) return;
    if (static_cast<size_t>(f.mission) >= loadouts_table.size()) return;
    const loadout_row& row = loadouts_table[size_t(f.mission)];
    for (int s = 0; s < 10; ++s) {
        const int wanted = row.items[s];
        int16_t& slot = f.loadout[s];
        if (slot == wanted) continue;
        // The old item has to go back into the inventory, so a nonzero result here leaves the slot
        // as it is.
        if (slot != kEmptySlot && inventory_fit(slot, 1) != 0) continue;
        int take = wanted >= 0 && wanted < kItemTypes && item_count(wanted) > 0 ? wanted : -1;
        if (take < 0 && wanted >= 0 && wanted < kItemTypes) take = stand_in(*this, wanted);
        // Nothing suitable in stock, or a negative entry in the row, leaves the slot's present
        // item in place; a slot is not emptied here.
        if (take < 0) continue;
        if (slot != kEmptySlot) add_item(slot, 1);
        add_item(take, -1);
        slot = static_cast<int16_t>(take);
    }
}
