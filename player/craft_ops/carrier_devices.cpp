/*
 * Decides whether each of four carrier devices can be used now. Each check first lets the debug
 * keys through, then has carrier_with confirm that the craft is a carrier and the item is aboard,
 * and then tests its own mix of officers, power levels and system integrity. The state is read
 * afresh from the player object on every call and nothing is changed here.
 */
#include "player/craft_ops/carrier_devices.h"

#include <initializer_list>

#include "player/craft_ops/craft_checks.h"
#include "player/person.h"
#include "player/player_state.h"
#include "shell/run_mode.h"
#include "world/player_ship.h"

namespace {

enum : int { kChiefEngineer = 1, kFlightOfficer = 2, kNavigationsOfficer = 4, kResearchEngineer = 7, kTacticalOfficer = 8 };
enum : int { kPowerEngine = 3, kPowerTactical = 4, kPowerNavigation = 6, kPowerWeapons = 7, kPowerIonDisruptor = 9 };

// Null stands for a missing, inactive or otherwise occupied officer, so the result serves both as
// the presence test and as the source of the skill.
const PERSON_CLASS* on_station(const player_state& p, int crew_index) {
    const PERSON_CLASS* person = p.crew_member(crew_index);
    return person && person->is_active() && person->get_duty() == kDutyOnStation ? person : nullptr;
}

// An absent officer counts as skill 0 and so fails any threshold above 0.
int skill_of(const PERSON_CLASS* person) { return person ? person->skill : 0; }

// The bound is exclusive: with percent 50, a system at 50 fails and one at 51 passes. A single
// weak system fails the whole drive.
bool drive_systems_above(const player_state& p, int percent) {
    for (int s : {kSysNavitron, kSysEngineMain, kSysReactorMain, kSysReactorCore, kSysCooling})
        if (p.systems[s].integrity <= percent) return false;
    return true;
}

bool levels_at_least(player_state& p, std::initializer_list<int> kinds, int level) {
    for (int k : kinds)
        if (p.system_level(k) < level) return false;
    return true;
}

// The carrier with the device aboard, as the player object sees it; null otherwise.
player_state* carrier_with(const player_ship* craft, int item) {
    player_state* p = g_player_state;
    if (!p || !craft || !craft->is_carrier || p->item_count(item) < 1) return nullptr;
    return p;
}

}  // namespace

bool carrier_device_435_ready(const player_ship* craft) {
    // Unlike the other three, this device is also ready whenever local_player is not set.
    if (!local_player || debug_keys) return true;
    player_state* p = carrier_with(craft, 435);
    // Having the item aboard is not enough here; its device state must be 2 as well.
    if (!p || p->device_state_of(435) != 2) return false;
    const PERSON_CLASS* research = on_station(*p, kResearchEngineer);
    return on_station(*p, kFlightOfficer) && on_station(*p, kNavigationsOfficer) && skill_of(research) >= 75 &&
           p->system_level(kPowerEngine) >= 10 && p->system_level(kPowerNavigation) >= 5 && drive_systems_above(*p, 50);
}

bool carrier_device_441_ready(const player_ship* craft) {
    if (debug_keys) return true;
    player_state* p = carrier_with(craft, 441);
    if (!p) return false;
    const PERSON_CLASS* flight = on_station(*p, kFlightOfficer);
    const PERSON_CLASS* navigations = on_station(*p, kNavigationsOfficer);
    // Both officers must be on station, but one skilled one will do: skills of 50 and 10 pass, 49
    // and 49 do not.
    return flight && navigations && (skill_of(flight) >= 50 || skill_of(navigations) >= 50) &&
           levels_at_least(*p, {kPowerEngine, kPowerNavigation}, 5) && drive_systems_above(*p, 15);
}

bool carrier_device_437_ready(const player_ship* craft) {
    // The debug keys help only the craft that is player_craft; any other goes through the full
    // check.
    if (debug_keys && craft && craft == player_craft) return true;
    player_state* p = carrier_with(craft, 437);
    if (!p) return false;
    const PERSON_CLASS* research = on_station(*p, kResearchEngineer);
    const PERSON_CLASS* chief = on_station(*p, kChiefEngineer);
    return research && chief && on_station(*p, kTacticalOfficer) && skill_of(research) >= 75 && skill_of(chief) >= 75 &&
           levels_at_least(*p, {kPowerWeapons, kPowerTactical}, 5) && carrier_has_cloak(craft) &&
           p->systems[kSysCloak].integrity > 50;
}

bool carrier_device_444_ready(const player_ship* craft) {
    if (debug_keys) return true;
    player_state* p = carrier_with(craft, 444);
    if (!p) return false;
    // No officer is needed for this device.
    return levels_at_least(*p, {kPowerIonDisruptor, kPowerWeapons, kPowerTactical}, 5) &&
           class_has_system(current_asset_class(), kSysWeaponsComputer) &&
           p->systems[kSysWeaponsComputer].integrity > 25;
}

int tactical_officer_skill() {
    const PERSON_CLASS* officer = g_player_state ? on_station(*g_player_state, kTacticalOfficer) : nullptr;
    // Returning -1 keeps an absent officer apart from one on station with skill 0.
    return officer ? officer->skill : -1;
}
