// Phase 0 of the player tick: repairs without engineers are suspended, the
// chief engineer reports damage and repairs, the reactor core and the cargo
// bay's leak take their course, and the tactical officer reloads the weapons.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "player/career/item_rules.h"
#include "player/career/new_career.h"
#include "player/crew/crew_life.h"
#include "player/person.h"
#include "player/player_state.h"
#include "player/seams.h"
#include "player/systems/ship_systems.h"
#include "player/texts/announcements.h"
#include "shell/clock_text.h"
#include "world/player_ship.h"
#include "world/random.h"
#include "world/tables/asset_classes.h"
#include "world/tables/systems_table.h"
#include "world/tables/tables_log.h"

namespace {

constexpr int kDamaged = 439;
constexpr int kDestroyed = 440;
constexpr int kUnderRepair = 441;
constexpr int kRepaired = 442;
// Returned by player_systems_update when the core is lost. The player tick hands it on as its own
// result.
constexpr int16_t kCoreLost = 5;

// The message row of each carrier system's name.
constexpr int16_t kSystemRows[kCarrierSystems] = {
    356, 357, 358, 359, 360, 361, 362, 363, 364, 366, 365, 367, 368, 369, 370, 371, 372,
    373, 374, 375, 376, 377, 378, 379, 380, 381, 383, 400, 382, 384, 385, 386, 387, 388,
    389, 389, 389, 389, 389, 389, 389, 389, 389, 389, 389, 389, 389, 389, 389, 389,  // FC bays
    390, 391, 405, 392, 393, 394, 395, 397, 398, 396, 399, 401, 402, 403, 404,
};

bool down(const system_record& s) { return s.integrity < kSystemDownBelow; }

// A report of the chief engineer, spoken once until withdrawn.
void report(int row, int condition, int instance) {
    // The checklist remembers what has been said, keyed by row, condition and instance. Without it
    // the same report would be spoken every game minute.
    if (checklist_has(row, condition, instance)) return;
    comms_add_formatted(kChiefEngineer, row, condition);
    checklist_add(row, condition, instance);
}

void suspend_unattended_repairs(player_state& ps) {
    for (int s = 0; s < kCarrierSystems; ++s) {
        system_record& rec = ps.systems[s];
        // Both kinds of engineers are added up, so a repair goes on as long as either has someone
        // on it.
        if (rec.status == kSystemUnderRepair && ps.engineers_on(s) + ps.extra_engineers_on(s) == 0)
            rec.status = kSystemSuspended;
        if (rec.integrity > 100) {
            char text[160];
            std::snprintf(text, sizeof text, "%s is above 100%% at %s", kSystemNames[s],
                          format_minutes_date(static_cast<int32_t>(ps.game_minute)));
            log_fatal_error(text);
        }
    }
}

void chief_engineer_reports(player_state& ps) {
    // With the chief away the checklist is left untouched, so changes that still hold are reported
    // on the first minute back on station.
    if (ps.crew_duty(kChiefEngineer) != kDutyOnStation) return;
    for (int s = 0; s < kCarrierSystems; ++s) {
        const system_record& rec = ps.systems[s];
        const int m = kSystemRows[s];
        // The fighter bays share one message row, so the instance tells them apart: the third bay
        // gets 2, and systems outside the bays get 0.
        const int t = s >= kSysFcBay1 && s <= kSysFcBay16 ? s - kSysFcBay1 : 0;
        // Integrity falls into three bands: below the down limit is destroyed, from there to 89 is
        // damaged, and 90 or more withdraws both reports. A destroyed system leaves its damaged
        // entry in place, so climbing back to the middle band does not repeat that report.
        if (!down(rec)) {
            announce_clear(m, kDestroyed, t);
            if (rec.integrity >= 90)
                announce_clear(m, kDamaged, t);
            else
                report(m, kDamaged, t);
        } else {
            report(m, kDestroyed, t);
        }
        if (rec.status == kSystemUnderRepair) {
            report(m, kUnderRepair, t);
        } else if (checklist_has(m, kUnderRepair, t)) {
            // Reached when a repair that had been reported is no longer under way. A suspended one
            // is dropped silently; otherwise it is reported as repaired.
            checklist_remove(m, kUnderRepair, t);
            if (rec.status != kSystemSuspended) report(m, kRepaired, t);
        }
    }
}

void reactor_core_course(player_state& ps) {
    const int core = ps.systems[kSysReactorCore].integrity;
    // Between 50 and 89 the damage counter neither advances nor resets, so a core that sinks again
    // resumes its course where it stopped. Only 90 or more starts it afresh.
    if (core >= 50) {
        if (core >= 90) ps.core_damage_minutes = 0;
        return;
    }
    announce_on_station(ps, kChiefEngineer, 415);
    // Contamination spreads in stages at counts 0, 30, 60 and 90, reaching zones 2, 1, 0 and 3 in
    // turn. The counter then stops at 100, which is not a multiple of 30, so no further stage
    // follows.
    if (ps.core_damage_minutes % 30 == 0) {
        announce_clear(415);
        announce_on_station(ps, kChiefEngineer, 416);
        static const int kZoneByStage[4] = {2, 1, 0, 3};
        const int stage = ps.core_damage_minutes / 30;
        if (stage < 4) ps.contaminate_zone(kZoneByStage[stage]);
        ++ps.core_damage_minutes;
    } else if (ps.core_damage_minutes < 100) {
        ++ps.core_damage_minutes;
    }
    if (core < 25) announce_on_station(ps, kChiefEngineer, 417);
    if (core < 10) announce_on_station(ps, kChiefEngineer, 418);
    // The reactor is stopped only with a chief of skill 25 or more on station. The message follows
    // even when there is no player craft to act on.
    if (core < 25 && ps.crew_duty(kChiefEngineer) == kDutyOnStation && ps.crew_member(kChiefEngineer)->skill >= 25) {
        if (player_craft) seam_reactor_stop(player_craft);
        announce_on_station(ps, kChiefEngineer, 420);
    }
}

void cargo_leak_course(player_state& ps) {
    constexpr int kLeakRows[3] = {448, 449, 450};
    constexpr int kLeakItems[3] = {85, 94, 92};
    if (ps.systems[kSysCargoBay1].integrity >= 50) {
        for (int row : kLeakRows) announce_clear(row);
        ps.cargo_leak_minutes = 0;
        return;
    }
    bool all_held = true;
    for (int i = 0; i < 3; ++i) {
        if (ps.item_count(kLeakItems[i]) > 0) {
            announce_on_station(ps, kResearchEngineer, kLeakRows[i]);
        } else {
            announce_clear(kLeakRows[i]);
            all_held = false;
        }
    }
    // All three items must be held for the leak to advance. When one is missing the counter keeps
    // its value instead of resetting.
    if (!all_held) return;
    // The counter rises from 0 to 16 over sixteen minutes, contaminating zone 1 at 0 and warning
    // at 13. The next minute uses up all three stocks and damages the bay by 25 points plus a
    // random share of up to 25. The counter stays at 16 until the bay is back at 50.
    if (ps.cargo_leak_minutes > 15) {
        for (int item : kLeakItems) ps.add_item(item, static_cast<int16_t>(-ps.item_count(item)));
        ps.damage_system(kSysCargoBay1, 25 + static_cast<int>(rand_float(25)));
        return;
    }
    if (ps.cargo_leak_minutes == 13) announce_on_station(ps, kResearchEngineer, 451);
    if (ps.cargo_leak_minutes == 0) ps.contaminate_zone(1);
    ++ps.cargo_leak_minutes;
}

// The tactical officer loads each empty weapon slot with its default item,
// or with a held weapon of the same family.
void reload_empty_weapon_slots(player_state& ps) {
    if (ps.crew_duty(kTacticalOfficer) != kDutyOnStation) return;
    const AssetClass* asset = ps.asset_class();
    for (int slot = 0; slot < 20; ++slot) {
        if (ps.weapon_slots[slot] != kEmptySlot) continue;
        int candidate = default_weapon(slot);
        // An excluded default leaves the slot empty, and no substitute is looked for.
        if (asset && std::find(asset->excluded_items.begin(), asset->excluded_items.end(), candidate) !=
                         asset->excluded_items.end())
            continue;
        if (ps.item_count(candidate) <= 0) {
            const char* family = item_name(candidate);
            int substitute = -1;
            // Two items belong to one family when the first three characters of their names match.
            // The lowest held item number from 257 to 414 wins.
            for (int t = 257; t <= 414 && substitute < 0; ++t)
                if (ps.item_count(t) > 0 && std::strncmp(item_name(t), family, 3) == 0) substitute = t;
            candidate = substitute;
        }
        if (candidate < 0) continue;
        // The item leaves the stores as it enters the slot, so the next slot sees the reduced
        // count and cannot use the same piece again.
        ps.add_item(candidate, -1);
        ps.weapon_slots[slot] = static_cast<int16_t>(candidate);
    }
}

}  // namespace

// Unattended repairs are suspended before the chief reports, otherwise an abandoned repair would
// be announced as under way. A core that is down while the reactor still gives output ends the
// update at once, skipping the leak, the reload and the ship condition.
int16_t player_systems_update(player_state& ps) {
    suspend_unattended_repairs(ps);
    chief_engineer_reports(ps);
    if (down(ps.systems[kSysReactorCore]) && ps.reactor_output() > 0) return kCoreLost;
    reactor_core_course(ps);
    cargo_leak_course(ps);
    reload_empty_weapon_slots(ps);
    ps.update_ship_condition();
    return 0;
}
