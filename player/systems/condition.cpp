// The carrier's condition level and its four radiation zones.
#include "player/compartments.h"
#include "player/location.h"
#include "player/person.h"
#include "player/player_state.h"
#include "player/systems/ship_systems.h"
#include "player/texts/announcements.h"

namespace {

constexpr int16_t kBridge = 3;  // a person is aboard when found from here
constexpr int16_t kTurboShaft = 1;
constexpr int kFirstGuest = 117, kFirstIntruder = 197, kIntruderEnd = 237;
constexpr int kAllClear = 320;

// A zone's compartments (ids first-last) and where its searches start.
struct zone_range {
    int16_t first, last, start;
};
// Indexed by zone number 0-3. Each start lies inside its own range, which the search needs because
// it never leaves the zone.
constexpr zone_range kZones[4] = {{1, 12, 7}, {13, 21, 16}, {22, 49, 31}, {50, 58, 52}};

bool in_zone(const LOCATION* l, const zone_range& z) { return l->get_id() >= z.first && l->get_id() <= z.last; }

// A marked compartment reached from `at` without leaving the zone: the links
// are tested before the search goes down them, as in the tree's own search.
// The decks meet in the turbo shaft, so an unbounded search would find the
// radiation of every other zone too.
LOCATION* marked_in_zone(LOCATION* at, const LOCATION* from, const zone_range& z) {
    // The link back to `from` is not skipped here. That is how a marked start compartment is
    // found: the search steps to a neighbour and sees the start among its links.
    for (const ptr_list_node<LOCATION>* n = at->links.first; n; n = n->next)
        if (in_zone(n->item, z) && n->item->is_contaminated()) return n->item;
    // There is no list of visited compartments, only the refusal to step straight back, so the
    // links inside a zone must not form a loop.
    for (const ptr_list_node<LOCATION>* n = at->links.first; n; n = n->next)
        if (n->item != from && in_zone(n->item, z))
            if (LOCATION* found = marked_in_zone(n->item, at, z)) return found;
    return nullptr;
}

// The start is passed as its own `from`, since there is no compartment to come back from. A
// missing start compartment gives null, which callers read as no radiation.
LOCATION* marked_from_start(const player_state& ps, int zone) {
    LOCATION* start = compartment_by_id(ps, kZones[zone].start);
    return start ? marked_in_zone(start, start, kZones[zone]) : nullptr;
}

// The flags are tested first, so a vacant or dead person never counts, even if still found in a
// compartment.
bool aboard(const player_state& ps, int crew_index) {
    if (ps.crew_flags(crew_index) & (kPersonVacant | kPersonDead)) return false;
    LOCATION* bridge = compartment_by_id(ps, kBridge);
    return bridge && bridge->find_person_holder(static_cast<int16_t>(crew_index));
}

// Guests (117-196) count only with the escaped duty, while intruders (197-236) count by being
// aboard at all.
bool hostiles_aboard(const player_state& ps) {
    for (int i = kFirstGuest; i < kFirstIntruder; ++i)
        if (ps.crew_duty(i) == kDutyEscaped && aboard(ps, i)) return true;
    for (int i = kFirstIntruder; i < kIntruderEnd; ++i)
        if (aboard(ps, i)) return true;
    return false;
}

}  // namespace

// The level is worked out afresh from 4, the worst, down to 1, and the first match wins, so
// repairs can lower it. With all else at 100, a hull of 30 gives 2: it is below 36 but not below
// 26. The searches for radiation and hostiles come last in their tests and run only when no
// integrity has decided already.
void player_state::update_ship_condition() {
    const int core = systems[kSysReactorCore].integrity, reactor = systems[kSysReactor].integrity;
    const int main_ls = systems[kSysMainLifeSupport].integrity, aux_ls = systems[kSysAuxLifeSupport].integrity;
    const int hull = systems[kSysHull].integrity, shield = systems[kSysShield].integrity;
    if (core < 26 || reactor < 16 || main_ls == 0 || aux_ls == 0 || hull < 11 || shield < 11)
        ship_condition = 4;
    else if (core < 51 || reactor < 51 || main_ls < 26 || aux_ls < 26 || hull < 26 || shield < 26 ||
             any_zone_contaminated())
        ship_condition = 3;
    else if (core < 76 || reactor < 76 || main_ls < 51 || aux_ls < 51 || hull < 36 || shield < 36 ||
             hostiles_aboard(*this))
        ship_condition = 2;
    else
        ship_condition = 1;
}

bool player_state::zone_contaminated(int zone) {
    if (zone < 0 || zone > 3) return false;
    if (zone == 0) {
        // The shaft is id 1 and so part of zone 0. Testing it directly makes its mark count
        // without relying on the search to reach it.
        const LOCATION* shaft = compartment_by_id(*this, kTurboShaft);
        if (shaft && shaft->is_contaminated()) return true;
    }
    return marked_from_start(*this, zone) != nullptr;
}

bool player_state::any_zone_contaminated() {
    for (int zone = 0; zone < 4; ++zone)
        if (zone_contaminated(zone)) return true;
    return false;
}

void player_state::contaminate_zone(int zone) {
    if (zone < 0 || zone > 3) return;
    // Goes by id rather than by links, so every compartment of the range that exists is marked.
    for (int16_t id = kZones[zone].first; id <= kZones[zone].last; ++id)
        if (LOCATION* l = compartment_by_id(*this, id)) l->set_flags(kLocContaminated);
    // Radiation in any zone counts towards level 3, so the level must follow the marks.
    update_ship_condition();
}

void player_state::decontaminate_zone(int zone) {
    if (zone < 0 || zone > 3) return;
    if (zone == 0)
        if (LOCATION* shaft = compartment_by_id(*this, kTurboShaft)) shaft->clear_flags(kLocContaminated);
    while (LOCATION* l = marked_from_start(*this, zone)) l->clear_flags(kLocContaminated);
    // The all clear needs all four zones free of radiation: clearing zone 1 while zone 3 is still
    // marked says nothing.
    if (crew_duty(kMedicalOfficer) == kDutyOnStation && !any_zone_contaminated()) comms_add(kMedicalOfficer, kAllClear);
    update_ship_condition();
}
