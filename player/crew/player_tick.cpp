// The player tick: five calls make one game minute aboard the carrier, each
// running one phase (clock and systems, crew, bays, cloning and career,
// reports and devices) followed by the crew's walking steps.
#include <algorithm>

#include "player/craft_ops/bay_updates.h"
#include "player/crew/crew_life.h"
#include "player/location.h"
#include "player/person.h"
#include "player/player_state.h"
#include "player/texts/announcements.h"
#include "player/texts/officer_reports.h"
#include "player/texts/player_log.h"
#include "world/random.h"
#include "world/tables/asset_classes.h"
#include "world/tables/market.h"

// Holds the phase the next call to tick runs. player_tick and advance_minutes share it, so a
// minute begun by one is carried on by the other.
int tick_phase = 0;

namespace {

constexpr int16_t kMinutesPerDay = 1440;
constexpr int kFirstExtraEngineerSlot = 37;
constexpr int kExtraEngineers = 10;
constexpr int kFirstMarine = 77;
constexpr int kLastMarine = 116;
constexpr int kLastRecovering = 156;
constexpr int kMarinesStoodDown = 308;
constexpr int kRecoveryDevice = 442;
constexpr int kRepairDevice = 443;
constexpr int kWorstCondition = 4;

PERSON_CLASS* extra_engineer(const player_state& ps, int i) { return ps.crew[kFirstExtraEngineerSlot + i]; }

bool device_active(player_state& ps, int item) { return ps.item_count(item) > 0 && ps.device_state_of(item) == 2; }

// The comparison adds 0 or 1 for each marine, so the result runs from 0 to 40.
int marines_ready(const player_state& ps) {
    int n = 0;
    for (int i = kFirstMarine; i <= kLastMarine; ++i) n += (ps.crew_member(i)->flags() & kPersonReady) != 0;
    return n;
}

int16_t tick_clock_and_systems(player_state& ps) {
    ++ps.game_minute;
    ++ps.career_minutes;
    // The day rolls over when the countdown reaches zero: at 1 it drops to 0, the header is logged
    // and a new count of 1440 starts.
    if (--ps.day_minutes_left <= 0) {
        player_log_day_header();
        ps.day_minutes_left = kMinutesPerDay;
    }
    ps.release_decon_teams();
    const int16_t result = player_systems_update(ps);
    markets_drift(1);
    return result;
}

// The alert delta first stores the number of ready marines before the updates, then becomes before
// minus after. With 12 ready before and 15 after it is -3, and the negative value triggers the
// message if the combat officer is on station.
void tick_crew(player_state& ps) {
    ps.marine_alert_delta = static_cast<int16_t>(marines_ready(ps));
    for (int i = 0; i < kCrewIndexCount; ++i) ps.crew_member(i)->update();
    for (int i = 0; i < kExtraEngineers; ++i) extra_engineer(ps, i)->update();
    ps.marine_alert_delta = static_cast<int16_t>(ps.marine_alert_delta - marines_ready(ps));
    if (ps.marine_alert_delta < 0 && ps.crew_duty(kCombatOfficer) == kDutyOnStation)
        comms_add(kCombatOfficer, kMarinesStoodDown);
}

// The bays' minute: every bay the asset class has, and the 16 drones.
void tick_bays(player_state& ps) {
    const AssetClass* a = ps.asset_class();
    // Without an asset class no bay is updated. The cap at kBayCraft holds even when the class
    // lists more craft than that.
    const int fighters = a ? std::min(a->GetFighterCount(), kBayCraft) : 0;
    const int shuttles = a ? std::min(a->GetShuttleCount(), kBayCraft) : 0;
    const int vehicles = a ? std::min(a->GetVehicleCount(), kBayCraft) : 0;
    for (int i = 0; i < fighters; ++i) ps.fc_update(i, 1);
    for (int i = 0; i < shuttles; ++i) ps.sc_update(i);
    for (int i = 0; i < vehicles; ++i) ps.oc_update(i);
    for (drone_record& drone : ps.drones) drone_update(drone);
}

int16_t tick_cloning_and_career(player_state& ps) {
    ps.cloning_update();
    const int16_t result = ps.escapes_update();
    ps.pay_update();
    ps.update_rank();
    return result;
}

// The repair device restores one damaged carrier system now and then.
void run_repair_device(player_state& ps) {
    // The random draw comes first and passes about one time in ten, so a working device repairs
    // something roughly once in ten game minutes.
    if (static_cast<int>(rand_float(10)) != 0 || !device_active(ps, kRepairDevice)) return;
    int damaged[kCarrierSystems];
    int n = 0;
    for (int s = 0; s < kCarrierSystems; ++s)
        if (ps.systems[s].integrity < 100) damaged[n++] = s;
    if (!n) return;
    // The early return above guarantees n is at least 1, so the modulo never divides by zero. Each
    // damaged system is as likely as another, however bad its damage.
    system_record& rec = ps.systems[damaged[game::rand() % n]];
    rec.status = kSystemOperational;
    rec.integrity = 100;
    for (uint8_t& part : rec.worn_parts) part = 0;
}

void tick_reports_and_devices(player_state& ps) {
    officer_reports(ps);
    run_repair_device(ps);
}

// Runs on all five phases, so a crew member gets about three steps per game minute (three chances
// in five on each call) while an extra engineer gets five. At the worst ship condition
// walk_if_aboard still runs when the crew simulation is suspended.
void tick_walks(player_state& ps, bool suspended) {
    if (ps.ship_condition == kWorstCondition) {
        for (int i = 0; i < kCrewIndexCount; ++i) ps.crew_member(i)->walk_if_aboard();
        for (int i = 0; i < kExtraEngineers; ++i) extra_engineer(ps, i)->walk_if_aboard();
    }
    if (suspended) return;
    for (int i = 0; i < kCrewIndexCount; ++i)
        if (rand_float(5) < 3) ps.crew_member(i)->walk_step();
    for (int i = 0; i < kExtraEngineers; ++i) extra_engineer(ps, i)->walk_step();
}

// The recovery device: a point of health to regain and a point of stress less.
void run_recovery_device(player_state& ps) {
    // The minute changes only in phase 0, but this runs after every phase. In a minute divisible
    // by 5 it therefore acts on five calls, and a stress of 8 can fall to 3 by that minute's end.
    if (ps.game_minute % 5 != 0 || !device_active(ps, kRecoveryDevice)) return;
    for (int i = 0; i <= kLastRecovering; ++i) {
        PERSON_CLASS* p = ps.crew_member(i);
        p->set_recovery(1);
        if (p->get_stress() > 0) p->set_stress(p->get_stress() - 1);
    }
}

// Suspension skips the work of phases 1, 3 and 4, but the phase counter still moves on, so the
// clock, ship systems and bays keep running. Only phases 0 and 3 can give a nonzero result.
int16_t tick(player_state& ps) {
    const bool suspended = ps.crew_sim_suspended();
    int16_t result = 0;
    switch (tick_phase) {
    case 0: result = tick_clock_and_systems(ps); break;
    case 1:
        if (!suspended) tick_crew(ps);
        break;
    case 2: tick_bays(ps); break;
    case 3:
        if (!suspended) result = tick_cloning_and_career(ps);
        break;
    case 4:
        if (!suspended) tick_reports_and_devices(ps);
        break;
    }
    tick_walks(ps, suspended);
    tick_phase = (tick_phase + 1) % kPlayerTickPhases;
    run_recovery_device(ps);
    return result;
}

}  // namespace

// Nothing to simulate before the crew exists.
int16_t player_tick() { return g_player_state && g_player_state->crew[0] ? tick(*g_player_state) : 0; }

bool player_state::crew_sim_suspended() const { return mode == 2 && capital_ship != 1 && instant_action != 0; }

// Finishes a minute already in progress before counting whole ones. From phase 3 with a count of 2
// it makes two calls to reach phase 0, then ten more. The phase results are dropped, and the crew
// must already exist, since the check made in player_tick is not repeated here.
void player_state::advance_minutes(int count) {
    while (tick_phase != 0) tick(*this);
    for (int i = 0; i < count * kPlayerTickPhases; ++i) tick(*this);
}
