/*
 * Applies each officer's report rules to the player state, speaking a numbered row when its
 * condition starts and withdrawing it when the condition ends. The checklist is the memory between
 * runs: a row in it counts as spoken, which keeps a lasting condition from being repeated every
 * minute. Most officers must be alive, on duty and in their own compartment before their further
 * rules run. Some rules also change the ship, cutting power, clearing deck alarms, rotating crew
 * or advancing research devices.
 */
#include "player/texts/officer_reports.h"

#include <algorithm>

#include "player/marines.h"
#include "player/player_state.h"
#include "player/seams.h"
#include "player/texts/announcements.h"
#include "player/texts/crew_identity.h"
#include "player/texts/texts_seams.h"
#include "world/random.h"
#include "world/tables/asset_classes.h"

namespace {

// Compartments where the officers keep station.
constexpr int kBridge = 3, kOperations = 6, kMedibay = 17, kResearchLab = 18, kEngineering = 30;
// Offsets of the communications system within one craft's block of system records.
constexpr int kFighterComms = 4, kShuttleComms = 2, kVehicleComms = 3;
// Both limits are exclusive: integrity 14 is down, 15 to 89 is damaged and 90 raises no report.
constexpr int kSystemDown = 15, kSystemDamaged = 90;
constexpr int kStressCheckMinutes = 30;
constexpr int kLaunchControl = 14;

// The medical officer's stress round: the minute of the next look, set by the first run.
bool stress_mark_set = false;
uint32_t stress_mark = 0;

// off_row is spoken when the officer goes off duty, on_row when he is back on station.
struct station {
    int officer, compartment, off_row, on_row;
};
constexpr station kFlight{kFlightOfficer, kBridge, 163, 164};
constexpr station kNavigations{kNavigationsOfficer, kBridge, 182, 183};
constexpr station kComms{kCommsOfficer, kBridge, 199, 200};
constexpr station kTactical{kTacticalOfficer, kBridge, 272, 273};
constexpr station kCombat{kCombatOfficer, kOperations, 309, 310};
constexpr station kMedical{kMedicalOfficer, kMedibay, 354, 355};
constexpr station kEngineer{kChiefEngineer, kEngineering, 443, 444};
constexpr station kResearch{kResearchEngineer, kResearchLab, 481, 482};

bool system_down(player_state& ps, int component) { return ps.system_record(component)->integrity < kSystemDown; }

// Crew numbers 197 to 236 are the boarders; one active among them is enough.
bool intruders_aboard(const player_state& ps) {
    for (int i = 197; i <= 236; ++i)
        if (ps.crew_member(i)->is_active()) return true;
    return false;
}

// The officer's state for the routine: null when vacant or dead.
PERSON_CLASS* active_officer(const player_state& ps, int crew_index) {
    PERSON_CLASS* p = ps.crew_member(crew_index);
    return p && p->is_active() ? p : nullptr;
}

bool on_station_at(const PERSON_CLASS& p, const station& s) {
    return p.get_duty() == kDutyOnStation && p.current_compartment() == s.compartment;
}

// A change takes two runs. The first speaks the new row; the next finds it in the checklist and
// withdraws the opposite one, which arms that row for the next change. For the flight officer
// going off duty, run one speaks 163 and run two clears 164, so his return speaks 164 again.
void duty_toggle(const station& s, bool on_station) {
    const int says = on_station ? s.on_row : s.off_row;
    const int withdrawn = on_station ? s.off_row : s.on_row;
    if (!checklist_has(says)) announce_once(s.officer, says);
    else announce_clear(withdrawn);
}

// Runs the toggle; true when the officer is on station in its compartment
// (the further rules run), false otherwise.
bool station_routine(const PERSON_CLASS& p, const station& s) {
    // An officer on duty elsewhere, or in some other duty state, touches neither row, so walking
    // through the ship announces nothing.
    if (p.get_duty() == kDutyOffDuty) {
        duty_toggle(s, false);
        return false;
    }
    if (!on_station_at(p, s)) return false;
    duty_toggle(s, true);
    return true;
}

// Stock levels: below each threshold its row is spoken; rows of higher
// levels are withdrawn first. thresholds are ascending upper bounds.
void stock_rule(int speaker, int stock, const int (&rows)[3], const int (&limits)[3]) {
    // rows[0] is empty stock; rows[1] and rows[2] the next levels up.
    if (stock <= limits[0]) {
        announce_once(speaker, rows[0]);
        return;
    }
    // Only the rows of emptier levels are withdrawn, so a small refill does not repeat a milder
    // warning. With limits 0, 24 and 99, a stock of 10 clears the first row and speaks the second;
    // rising to 50 clears the second and moves on to the third, and 100 clears all three.
    announce_clear(rows[0]);
    if (stock <= limits[1]) {
        announce_once(speaker, rows[1]);
        return;
    }
    announce_clear(rows[1]);
    if (stock <= limits[2]) {
        announce_once(speaker, rows[2]);
        return;
    }
    announce_clear(rows[2]);
}

// The count is capped at kBayCraft because callers use it to index the bays. Without an asset
// class it is 0 and no craft is looked at.
int bay_count(const player_state& ps, int (AssetClass::*count)() const) {
    const AssetClass* c = const_cast<player_state&>(ps).asset_class();
    return c ? std::min((c->*count)(), kBayCraft) : 0;
}

// A system counts as fitted when the class does not list it as excluded; without a class nothing
// is fitted.
bool has_upgrade(player_state& ps, int system) {
    const AssetClass* c = ps.asset_class();
    return c && std::find(c->excluded_systems.begin(), c->excluded_systems.end(), system) == c->excluded_systems.end();
}

// Every craft out of contact is reported once; its own key goes when it is
// back in contact, so one craft's report is never repeated by another's.
void craft_contact_rule(player_state& ps, int row, int count, int16_t state_of(const player_state&, int),
                        int component_of(int)) {
    // A craft is out of contact only when it is out and its communications are down, so either
    // docking or repair withdraws the report. The bay number is part of the key because all craft
    // of a group share one row.
    for (int i = 0; i < count; ++i) {
        if (state_of(ps, i) == kBayOut && system_down(ps, component_of(i))) announce_once(kCommsOfficer, row, 0, i);
        else announce_clear(row, 0, i);
    }
}

void flight_officer(player_state& ps) {
    if (const PERSON_CLASS* p = active_officer(ps, kFlightOfficer)) station_routine(*p, kFlight);
}

void navigations_officer(player_state& ps) {
    if (const PERSON_CLASS* p = active_officer(ps, kNavigationsOfficer)) station_routine(*p, kNavigations);
}

void comms_officer(player_state& ps) {
    const PERSON_CLASS* p = active_officer(ps, kCommsOfficer);
    if (!p || !station_routine(*p, kComms)) return;
    // Each bay owns a block of records, starting at 65 for fighters, 321 for shuttles and 513 for
    // vehicles. The offset then picks the communications record, so bay 0 reads 69, 323 and 516.
    craft_contact_rule(
        ps, 196, bay_count(ps, &AssetClass::GetFighterCount), [](const player_state& s, int i) { return s.fc[i].state; },
        [](int i) { return 65 + i * kFighterSystems + kFighterComms; });
    craft_contact_rule(
        ps, 197, bay_count(ps, &AssetClass::GetShuttleCount), [](const player_state& s, int i) { return s.sc[i].state; },
        [](int i) { return 321 + i * kShuttleSystems + kShuttleComms; });
    craft_contact_rule(
        ps, 198, bay_count(ps, &AssetClass::GetVehicleCount), [](const player_state& s, int i) { return s.oc[i].state; },
        [](int i) { return 513 + i * kVehicleSystems + kVehicleComms; });
}

void tactical_officer(player_state& ps) {
    const PERSON_CLASS* p = active_officer(ps, kTacticalOfficer);
    if (!p || p->get_duty() == kDutyOffDuty) {
        if (p) duty_toggle(kTactical, false);
        return;
    }
    if (p->get_duty() != kDutyOnStation) return;
    // Only the on-station report needs the bridge; the intrusion rule below runs wherever the
    // officer is on duty.
    if (p->current_compartment() == kBridge) duty_toggle(kTactical, true);
    if (p->skill < 45) return;
    if (!intruders_aboard(ps)) {
        // Seeing the ship clear arms the watch, and the first run with boarders disarms it.
        // Without this latch the power would be cut again every minute while they are aboard.
        ps.intruder_watch = 1;
    } else if (ps.intruder_watch) {
        // Launch control (consumer kind 14) loses its power once per intrusion.
        ps.intruder_watch = 0;
        const AssetClass* carrier = ps.asset_class();
        const int channel = carrier ? carrier->PowerIndex(kLaunchControl) : 19;
        // The bounds test also covers a carrier whose class gives no usable channel, where a
        // negative index would write outside the array.
        if (channel >= 0 && channel < 20) ps.power[channel] = 0;
    }
}

// The alarms are cleared before the officer is looked up, so this happens even with the post
// vacant.
void combat_officer(player_state& ps) {
    // The deck alarms the marines raised stand until the last boarder is gone.
    if (!intruders_aboard(ps))
        for (uint8_t& alert : ps.intruder_alert) alert = 0;
    const PERSON_CLASS* p = active_officer(ps, kCombatOfficer);
    if (!p) return;
    if (p->get_duty() == kDutyOffDuty) {
        duty_toggle(kCombat, false);
        return;
    }
    if (!on_station_at(*p, kCombat)) return;
    // Zero speaks 298, 1 to 9 speaks 297, and 10 or more withdraws both. At zero 297 is left
    // alone, so a refill to 5 does not repeat it.
    const int stock = ps.inventory[6];
    if (stock == 0) {
        announce_once(kCombatOfficer, 298);
    } else {
        announce_clear(298);
        if (stock <= 9) announce_once(kCombatOfficer, 297);
        else announce_clear(297);
    }
    duty_toggle(kCombat, true);
    for (int i = 77; i <= 116; ++i) {
        // The cast gives null for an empty place or a crew member of another class, and both are
        // skipped.
        auto* marine = dynamic_cast<MARINE_CLASS*>(ps.crew_member(i));
        if (marine && marine->is_active() && marine->deploy_countdown > 0) marine->on_event(7);
    }
    seam_crew_rotation(kRotationMarines);
}

void medical_stock_rules(player_state& ps) {
    stock_rule(kMedicalOfficer, ps.inventory[26], {324, 323, 322}, {0, 24, 99});
    stock_rule(kMedicalOfficer, ps.inventory[25], {327, 326, 325}, {0, 2, 5});
    stock_rule(kMedicalOfficer, ps.inventory[38], {330, 329, 328}, {0, 2, 5});
}

void life_support_rules(player_state& ps) {
    // The recovery message 332 is sent only if the failure was spoken before. Removing 331 first
    // makes it go out once and lets a later failure be reported.
    if (system_down(ps, 23)) {
        announce_once(kMedicalOfficer, 331);
    } else if (checklist_has(331)) {
        checklist_remove(331);
        comms_add(kMedicalOfficer, 332);
    }
    bool any = false;
    // A component speaks either its down row or its damaged row, not both. Either one sets the
    // flag that adds the general row 340.
    auto check = [&](int component, int down_row, int damaged_row) {
        const int integrity = ps.system_record(component)->integrity;
        if (integrity < kSystemDown) announce_once(kMedicalOfficer, down_row), any = true;
        else if (integrity < kSystemDamaged) announce_once(kMedicalOfficer, damaged_row), any = true;
    };
    check(14, 337, 336);
    check(5, 339, 338);
    if (any) announce_once(kMedicalOfficer, 340);
    if (ps.system_record(17)->integrity < kSystemDamaged) announce_once(kMedicalOfficer, 341);
}

void stress_round(player_state& ps) {
    if (!stress_mark_set) {
        stress_mark = ps.game_minute;
        stress_mark_set = true;
    }
    // The first run is due at once. Later the mark jumps past the present in steps of 30, so a
    // clock leap causes one round and not several: mark 100 at minute 175 becomes 190.
    if (stress_mark > ps.game_minute) return;
    while (stress_mark <= ps.game_minute) stress_mark += kStressCheckMinutes;
    // The range stops before the boarders. One person above 15 settles the matter, so the row is
    // spoken at most once a round.
    for (int i = 0; i <= 196; ++i) {
        const PERSON_CLASS* person = ps.crew_member(i);
        if (person && person->is_real() && person->get_stress() > 15) {
            announce_once(kMedicalOfficer, 353);
            return;
        }
    }
}

void medical_officer(player_state& ps) {
    const PERSON_CLASS* p = active_officer(ps, kMedicalOfficer);
    if (!p) return;
    if (p->get_duty() == kDutyOffDuty) {
        duty_toggle(kMedical, false);
        return;
    }
    if (p->get_duty() != kDutyOnStation) return;
    if (p->current_compartment() == kMedibay) {
        // Each medical duty has its own skill floor: 25 for stocks, 65 for contamination and 16
        // for the rotation. Life support needs none.
        if (p->skill >= 25) medical_stock_rules(ps);
        life_support_rules(ps);
        if (p->skill >= 65)
            for (int zone = 0; zone < 4; ++zone) {
                if (seam_zone_contaminated(zone)) announce_once(kMedicalOfficer, 312 + zone);
                else announce_clear(312 + zone);
            }
        duty_toggle(kMedical, true);
        if (p->skill >= 16) seam_crew_rotation(kRotationMedics);
    }
    // Stress is checked wherever the officer is on duty, not just in the medibay.
    stress_round(ps);
}

void chief_engineer(player_state& ps) {
    const PERSON_CLASS* p = active_officer(ps, kChiefEngineer);
    if (!p) return;
    if (p->get_duty() == kDutyOffDuty) {
        duty_toggle(kEngineer, false);
        return;
    }
    if (!on_station_at(*p, kEngineer)) return;
    stock_rule(kChiefEngineer, ps.inventory[71], {432, 429, 426}, {0, 24, 49});
    stock_rule(kChiefEngineer, ps.inventory[67], {433, 430, 427}, {0, 24, 49});
    // Where system 20 is excluded this stock is not reported at all, so an empty store raises no
    // warning.
    if (has_upgrade(ps, 20)) stock_rule(kChiefEngineer, ps.inventory[58], {434, 431, 428}, {0, 24, 49});
    duty_toggle(kEngineer, true);
    seam_crew_rotation(kRotationEngineers);
}

// The least skill needed to start on a device. The caller skips 439, so all the items it passes
// have a case of their own.
int device_threshold(int item) {
    switch (item) {
    case 435: return 75;
    case 436: return 65;
    case 437: return 75;
    case 438: return 100;
    case 440: return 65;
    case 441: return 50;
    case 442: return 50;
    case 443: return 85;
    }
    return 101;
}

void research_engineer(player_state& ps) {
    const PERSON_CLASS* p = active_officer(ps, kResearchEngineer);
    if (!p) return;
    if (p->get_duty() == kDutyOffDuty) {
        duty_toggle(kResearch, false);
        return;
    }
    if (!on_station_at(*p, kResearch)) return;
    duty_toggle(kResearch, true);
    for (int item = 435; item <= 443; ++item) {
        if (item == 439) continue;
        // The skipped item 439 leaves no gap in the rows: 438 maps to 465 and 440 to 466.
        // Completion rows lie ten higher, from 472 to 479, just past the shared row 471.
        const int row = item <= 438 ? item + 27 : item + 26;
        uint32_t& state = ps.device_state[item - 435];
        // A device goes from 0 (untouched) to 1 (in work) to 2 (done). It starts only when in
        // stock and not yet announced.
        if (!checklist_has(row) && state == 0 && ps.inventory[item] > 0) {
            // Item 438 cannot be started without at least one of item 439.
            if (item == 438 && ps.inventory[439] <= 0) continue;
            if (p->skill >= device_threshold(item)) {
                state = 1;
                announce_once(kResearchEngineer, row);
            } else {
                // The state stays 0, so the device is tried again each run and starts once the
                // officer's skill suffices. All devices share this row.
                announce_once(kResearchEngineer, 471);
            }
        } else if (state == 1 && game::rand() % 5 == 0) {
            // Each run has a one in five chance of finishing, so the work takes about five runs on
            // average.
            state = 2;
            announce_once(kResearchEngineer, row + 10);
        }
    }
}

}  // namespace

void officer_reports(player_state& ps) {
    flight_officer(ps);
    navigations_officer(ps);
    comms_officer(ps);
    tactical_officer(ps);
    combat_officer(ps);
    medical_officer(ps);
    chief_engineer(ps);
    research_engineer(ps);
}

void officer_reports_mark_on_station() {
    // These are the on_row values of the eight stations. Unmarked, they would be spoken for every
    // officer found on station in the first run.
    for (int row : {164, 183, 200, 273, 310, 355, 444, 482}) checklist_add(row);
}
