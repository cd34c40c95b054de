// Fighters in and out of the carrier's FC bays: the bay a fighter docks in,
// its launch with the checks that can refuse it, and the bay it frees.
#include <algorithm>

#include "player/craft_ops/bay_common.h"
#include "player/craft_ops/bay_updates.h"
#include "player/officers.h"
#include "world/random.h"
#include "world/tables/asset_classes.h"

using namespace bay_ops;

namespace {

constexpr uint8_t kFreeBay = 255;

// The class's fighter count is capped at the size of the bay arrays. Without a class there are no
// bays, and choose_bay returns -1.
int fighter_bays(player_state& ps) {
    const AssetClass* a = ps.asset_class();
    return a ? std::min(a->GetFighterCount(), kBayCraft) : 0;
}

// Bays 0 and 1 are served by the first charger, the rest by the second.
int bay_charger(int bay) { return bay < 2 ? kSysFcCharger1 : kSysFcCharger2; }

// The best free bay: its bay system and charger both up, by the mean of the
// two integrities; failing that, the best bay system alone. -1 when none.
int choose_bay(player_state& ps) {
    const int bays = fighter_bays(ps);
    int best = -1, best_score = -1;
    for (int i = 0; i < bays; ++i) {
        const ::system_record& bay = ps.systems[kSysFirstFcBay + i];
        const ::system_record& charger = ps.systems[bay_charger(i)];
        if (ps.fc_bay_craft[i] != kFreeBay || system_down(bay) || system_down(charger)) continue;
        // A bay at 90 with a charger at 40 scores 65 and loses to a pair at 70 and 70. The strict
        // comparison keeps the lowest bay on a tie.
        const int score = (bay.integrity + charger.integrity) / 2;
        if (score > best_score) best = i, best_score = score;
    }
    if (best >= 0) return best;
    // Reached only when the first pass found nothing, so best_score is still -1 and even a bay of
    // integrity 0 can be chosen if it is not down.
    for (int i = 0; i < bays; ++i) {
        const ::system_record& bay = ps.systems[kSysFirstFcBay + i];
        if (ps.fc_bay_craft[i] != kFreeBay || system_down(bay)) continue;
        if (bay.integrity > best_score) best = i, best_score = bay.integrity;
    }
    return best;
}

// Records the fighter in the bay table, links the two rooms and attaches the fighter's systems to
// the bay room. free_fc_bay undoes these three steps, so a step added here needs its counterpart
// there. The bay must be a valid index; both callers check for -1 first.
void park(player_state& ps, int fighter, int bay) {
    ps.fc_bay_craft[bay] = static_cast<uint8_t>(fighter);
    const auto room = static_cast<int16_t>(kFirstFcBayRoom + bay);
    link_rooms(ps, room, static_cast<int16_t>(kFirstFighterRoom + fighter));
    attach_systems(ps, room, ps.fc[fighter].systems, kFighterSystems);
}

void release_engineers(player_state& ps, int fighter) {
    for (int slot = 0; slot < kFlightEngineers; ++slot) {
        PERSON_CLASS& p = *ps.crew_member(kFirstFlightEngineer + slot);
        // The duty code contains the fighter number, so engineers readying other fighters keep
        // their work.
        if (p.duty == kDutyFcReadying + fighter) p.assign_duty(kDutyOnStation);
    }
}

}  // namespace

namespace bay_ops {

// Goes by fighter number in alternating pairs: fighters 0 and 1 use the first charger, 2 and 3 the
// second, 4 and 5 the first again.
int fighter_charger(int fighter) { return (fighter / 2) % 2 == 0 ? kSysFcCharger1 : kSysFcCharger2; }

// The loop does not stop at the first match, so no bay keeps this fighter's number. The engineers
// are released even if the fighter was in no bay.
void free_fc_bay(player_state& ps, int fighter) {
    for (int bay = 0; bay < kBayCraft; ++bay) {
        if (ps.fc_bay_craft[bay] != fighter) continue;
        ps.fc_bay_craft[bay] = kFreeBay;
        const auto room = static_cast<int16_t>(kFirstFcBayRoom + bay);
        unlink_rooms(ps, room, static_cast<int16_t>(kFirstFighterRoom + fighter));
        detach_systems(ps, room, ps.fc[fighter].systems, kFighterSystems);
    }
    release_engineers(ps, fighter);
}

}  // namespace bay_ops

// Without a free bay this does nothing and reports nothing, unlike bay_fc, which returns a
// message.
void player_state::assign_fc_bay(int a) {
    const int bay = choose_bay(*this);
    if (bay >= 0) park(*this, a, bay);
}

// Returns null on success, otherwise the reason. The text is built in a static buffer that the
// next refusal overwrites, so a caller that wants to keep it must copy it. The refusals come
// before park, so a refused fighter has changed nothing.
const char* player_state::bay_fc(int a) {
    static char text[160];
    if (system_down(systems[kSysFlightDeck])) return refuse(text, "%s", tr("PAPI_FLIGHTDECKDAMAGED"));
    if (!launch_control_powered(*this)) return refuse(text, "%s", tr("PAPI_LCNEEDPOWER"));
    const int bay = choose_bay(*this);
    if (bay < 0) return refuse(text, "%s", tr("PAPI_NOFCBAY"));
    park(*this, a, bay);
    tactical_report(*this, 203);
    fc_start_readying(a);
    // The commander is crew index 0 and goes back to his station once his fighter is docked.
    if (find_fc_pilot(a) == kCommanderPilot) assign_duty(0, kDutyOnStation);
    return nullptr;
}

namespace {

const char* not_ready_key(int16_t state) {
    switch (state) {
    case kBayLost: case kBayShotDown: case kBayLost2: return "PAPI_FCDESTROYED";
    case kBayReadying: return "PAPI_FCREADYING";
    case kBayEngineering: return "PAPI_FCREPAIR";
    case kBayOffline: return "PAPI_FCOFFLINE";
    case kBayOut: case kBayOut2: return "PAPI_FCDEPLOYED";
    case kBayStolen: return "PAPI_STOLEN";
    // Null makes launch_fc fall back to the general name of the state.
    default: return nullptr;
    }
}

}  // namespace

// Returns null once the fighter is out, otherwise a message in a static buffer. A refusal is not
// always free of effects: a dead charger lowers the charge, and a low charge changes the state.
const char* player_state::launch_fc(int a) {
    static char text[160];
    fc_record& f = fc[a];
    if (f.state != kBayReady) {
        const char* key = not_ready_key(f.state);
        return refuse(text, "FC %d %s", a + 1, key ? tr(key) : bay_state_name(f.state));
    }
    const int pilot = fc_pilot_aboard(a);
    // A hostile in the cockpit can launch the fighter without a pilot.
    if (pilot == kNone && !fc_has_hostile(a)) return refuse(text, "FC %d %s", a + 1, tr("PAPI_NOPILOTS"));
    if (system_down(systems[kSysFirstFcBay + a]))
        return refuse(text, "%s %d %s", tr("PAPI_FCBAY"), a + 1, tr("PAPI_FCBAYDAMAGED"));
    if (system_down(systems[kSysFlightDeck])) return refuse(text, "%s", tr("PAPI_FLIGHTDECKDAMAGED"));
    if (!launch_control_powered(*this)) return refuse(text, "%s", tr("PAPI_LCNEEDPOWER"));
    // Launching on a dead charger drains the fighter's reactor.
    const int charger = fighter_charger(a);
    if (system_down(systems[charger])) {
        // Each attempt costs 5 to 20 points, never going below 0, so repeated tries can bring the
        // charge under the limit of 10 tested below.
        f.charge = static_cast<int16_t>(std::max(0, f.charge - static_cast<int>(5 + rand_float(16))));
        return refuse(text, "FC CHARGER %d %s", charger - kSysFcCharger1 + 1, tr("PAPI_DESTROYED"));
    }
    if (f.charge < 10) {
        // The new state makes the next attempt fail at the first check, before pilots or systems
        // are looked at.
        f.state = kBayOffline;
        return refuse(text, "FC %d %s", a + 1, tr("PAPI_FCLOWREACTORPOWER"));
    }
    free_fc_bay(*this, a);
    f.state = kBayOut;
    for (int i = 0; i < kCrewIndexCount; ++i) {
        const PERSON_CLASS& p = *crew_member(i);
        // Crew still searching the fighter are moved to a bay room, or they would stay in the
        // cockpit of a craft that has left.
        if (p.duty == kDutySearching && in_room(p, static_cast<int16_t>(kFirstFighterRoom + a)))
            place_crew(i, kFirstFcBayRoom + a);
    }
    const int copilot = fc_copilot_aboard(a);
    // The cast gives null for an empty seat and for a flyer who is not a PILOT_CLASS, so neither
    // gets a sortie counted.
    for (int slot : {pilot, copilot})
        if (auto* flyer = dynamic_cast<PILOT_CLASS*>(slot == kNone ? nullptr : pilot_by_slot(slot))) ++flyer->sorties;
    if (pilot != kNone && copilot != kNone) tactical_report(*this, 201);
    return nullptr;
}
