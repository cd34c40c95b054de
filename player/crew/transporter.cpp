// The transporter: beams the persons standing on it down to a place on a
// planet, and those waiting there for extraction back up.
#include <cstdio>

#include "player/compartments.h"
#include "player/location.h"
#include "player/person.h"
#include "player/player_state.h"
#include "shell/msgtree.h"
#include "world/random.h"
#include "world/tables/asset_classes.h"

namespace {

constexpr int16_t kTransporterRoom = 5, kPlanet = 107;
constexpr int kTransporterSystem = 6, kTacticalComputer = 12;
constexpr int kTransporterControl = 16;  // power consumer kind
constexpr int kSystemDown = 15;
constexpr int kSafeIntegrity = 25;  // above it nobody is lost
constexpr int16_t kDutyTransporter = 841, kDutyDeployed = 859, kDutyExtraction = 882;
constexpr int16_t kHoldSpaceEmpty = 1500;
constexpr int kChiefEngineer = 1, kTacticalOfficer = 8;

// Each function returns a pointer to its own buffer, so the text lasts until the next call of the
// same function, and deploying does not overwrite an extraction message.
char deploy_text[128];
char extract_text[128];

bool manning(const player_state& ps, int i) {
    const PERSON_CLASS* p = ps.crew_member(i);
    return p->is_active() && p->get_duty() == kDutyOnStation;
}

bool transporter_powered(player_state& ps) {
    const AssetClass* carrier = ps.asset_class();
    // With no asset class there is no power demand to look up, and the transporter counts as
    // powered.
    if (!carrier) return true;
    const int channel = carrier->PowerIndex(kTransporterControl);
    return ps.power[channel] >= carrier->FindPower(kTransporterControl).minimum;
}

// The refusal of steps that stop the transporter; null when it may run.
const char* refusal(player_state& ps) {
    // Either officer on station is enough. The checks run in this order, so with several faults
    // the caller sees only the first.
    if (!manning(ps, kTacticalOfficer) && !manning(ps, kChiefEngineer)) return "PAPI_TPNEEDCREW";
    if (ps.systems[kTransporterSystem].integrity < kSystemDown) return "PAPI_TPDESTROYED";
    if (!transporter_powered(ps)) return "PAPI_TPNEEDPOWER";
    if (ps.systems[kTacticalComputer].integrity < kSystemDown) return "PAPI_TPNEEDTACTICAL";
    return nullptr;
}

// A damaged transporter loses about one person in ten.
bool beam_succeeds(const player_state& ps) {
    // Since refusal stops anything below 15, the risk applies from 15 to 25. Above 25 no random
    // number is drawn.
    return ps.systems[kTransporterSystem].integrity > kSafeIntegrity || static_cast<int>(rand_float(10)) != 0;
}

// Deaths take precedence: with three beamed and one dead, the text gives only the dead. Taking the
// array by reference keeps sizeof at the full 128 characters.
const char* outcome(char (&text)[128], int beamed, int dead, const char* one, const char* several) {
    if (dead > 0)
        std::snprintf(text, sizeof text, "%s %d %s", msgtree_lookup("PAPI_TPMALFUNCTION"), dead,
                      msgtree_lookup("PAPI_TPDEAD"));
    else if (beamed == 1)
        std::snprintf(text, sizeof text, "%s", msgtree_lookup(one));
    else if (beamed > 1)
        std::snprintf(text, sizeof text, "%d %s", beamed, msgtree_lookup(several));
    else
        std::snprintf(text, sizeof text, "%s", msgtree_lookup("PAPI_TPNOBODY"));
    return text;
}

}  // namespace

const char* player_state::transport_deploy(int place) {
    if (const char* key = refusal(*this)) {
        std::snprintf(deploy_text, sizeof deploy_text, "%s", msgtree_lookup(key));
        return deploy_text;
    }
    LOCATION* planet = compartment_by_id(*this, kPlanet);
    int beamed = 0, dead = 0;
    for (int i = 0; i < kCrewIndexCount; ++i) {
        PERSON_CLASS* p = crew_member(i);
        // A person must both have the transporter duty and already stand in the room; those still
        // on their way stay behind.
        if (p->get_duty() != kDutyTransporter || p->current_compartment() != kTransporterRoom) continue;
        // The chance is drawn anew for each person, so one loss does not stop the others.
        if (!beam_succeeds(*this)) {
            p->kill();
            ++dead;
            continue;
        }
        p->duty = kDutyDeployed;
        p->set_away_site(static_cast<int16_t>(place));
        p->set_team_craft(0);
        // Off the transporter room's list and onto the planet's.
        if (planet) p->enter(planet);
        ++beamed;
    }
    // The hold is emptied after any run that was not refused, even if nobody was beamed. A refused
    // one returns earlier and leaves it as it was.
    for (int16_t& count : hold) count = 0;
    hold_space = kHoldSpaceEmpty;
    return outcome(deploy_text, beamed, dead, "PAPI_TPPERSONDEPLOYED", "PAPI_TPPEOPLEDEPLOYED");
}

const char* player_state::transport_extract(int place) {
    if (const char* key = refusal(*this)) {
        std::snprintf(extract_text, sizeof extract_text, "%s", msgtree_lookup(key));
        return extract_text;
    }
    LOCATION* room = compartment_by_id(*this, kTransporterRoom);
    int beamed = 0, dead = 0;
    for (int i = 0; i < kCrewIndexCount; ++i) {
        PERSON_CLASS* p = crew_member(i);
        // Only those waiting at the requested place are taken; people awaiting extraction
        // elsewhere keep their duty.
        if (p->get_duty() != kDutyExtraction || p->away_site != place) continue;
        if (!beam_succeeds(*this)) {
            p->kill();
            ++dead;
            continue;
        }
        if (room) p->enter(room);
        // Indexes 0 to 8 and those above 156 return on station, while 9 to 156 go off duty.
        p->assign_duty(i < 9 || i > 156 ? kDutyOnStation : kDutyOffDuty);
        ++beamed;
    }
    // Crew member 0 is put on station when in the transporter room after anyone was beamed or
    // lost, even without having been extracted.
    if (beamed + dead > 0 && crew_member(0)->current_compartment() == kTransporterRoom)
        crew_member(0)->assign_duty(kDutyOnStation);
    return outcome(extract_text, beamed, dead, "PAPI_TPPERSONEXTRACTED", "PAPI_TPPEOPLEEXTRACTED");
}
