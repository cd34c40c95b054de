/*
 * Turns a group number and a zero-based unit number into the records, class, state and screen text
 * of the carrier's decks and craft. The shared selection holds one such pair and starts at the
 * carrier with no unit picked. Component lookups go from a unit's inclusive range, through a
 * part's offset, to the player's system record. The state tests check the unit's bounds before
 * reading the bay arrays, and an ATV or drone may take its answer from the shuttle carrying it.
 * Serviceability joins the four state tests, so a change in one of them reaches it.
 */
#include "computers/craft_units.h"

#include <algorithm>
#include <cstdio>

#include "computers/computer_frame.h"
#include "player/player_state.h"
#include "world/tables/asset_classes.h"

int32_t selected_group = 0;
int32_t selected_unit = -1;

namespace {

// The shuttle among the first `count` that carries the ATV (group 3) or the
// drone (group 5), or -1.
int carrying_shuttle(const player_state& ps, int group, int unit, int count) {
    // Caps the count at the bound used for the bay arrays. A count of zero or less skips the loop
    // and gives -1.
    count = std::min(count, static_cast<int>(kBayCraft));
    for (int s = 0; s < count; ++s) {
        const uint8_t carried = group == kGroupOc ? ps.sc[s].atv : ps.sc[s].drone;
        if (carried == unit) return s;
    }
    return -1;
}

// With no player or class the count is 0, so carrying_shuttle() finds nothing and the craft's own
// state decides.
int class_shuttles() {
    player_state* ps = g_player_state;
    const AssetClass* c = ps ? ps->asset_class() : nullptr;
    return c ? c->GetShuttleCount() : 0;
}

// A fighter offline (9) is in its bay and one shot down (13) is not; the
// other kinds count the other way round.
bool in_carrier_state(int16_t state, bool fighter) {
    switch (state) {
    case 3: case 10: case 14: case 15: case 16: return false;
    case 9: return fighter;
    case 13: return !fighter;
    default: return true;
    }
}

// The bound is kBayCraft, not the number of craft the class has, so a unit beyond the ship's own
// complement still passes.
bool valid_unit(int unit) { return unit >= 0 && unit < kBayCraft; }

}  // namespace

// Both ends are inclusive and the craft blocks follow on without gaps: interceptor 2 has 97 to 112
// and interceptor 3 starts at 113. logistix_location_name() divides by the same widths of 16, 12
// and 14, so the two must change together.
component_range unit_component_range(int group, int unit) {
    if (!valid_unit(unit)) return {0, 0};
    switch (group) {
    case kGroupCarrier: {
        static const component_range kDecks[4] = {{0, 11}, {12, 23}, {24, 55}, {56, 64}};
        return unit < 4 ? kDecks[unit] : component_range{0, 0};
    }
    case kGroupFc: return {65 + 16 * unit, 80 + 16 * unit};
    case kGroupSc: return {321 + 12 * unit, 332 + 12 * unit};
    case kGroupOc: return {513 + 14 * unit, 526 + 14 * unit};
    default: return {0, 0};
    }
}

void logistix_select_player_craft() {
    selected_group = player_vessel_kind();
    // Group 0 has no craft index, so the unit becomes -1, as it does without a player.
    selected_unit = selected_group != 0 && g_player_state ? g_player_state->vessel_index : -1;
}

int ship_bay_count(int group) {
    // Answered before the class is looked up, so the decks count as 4 even with no player.
    if (group == kGroupCarrier) return 4;
    player_state* ps = g_player_state;
    const AssetClass* c = ps ? ps->asset_class() : nullptr;
    if (!c) return 0;
    switch (group) {
    case kGroupFc: return c->GetFighterCount();
    case kGroupSc: return c->GetShuttleCount();
    case kGroupOc: return c->GetVehicleCount();
    default: return 0;
    }
}

const AssetClass* logistix_unit_class(int group, int unit) {
    player_state* ps = g_player_state;
    const AssetClass* carrier = ps ? ps->asset_class() : nullptr;
    if (!carrier) return nullptr;
    const std::vector<const AssetClass*>* list = nullptr;
    if (group == kGroupFc) list = &carrier->fighter_classes;
    else if (group == kGroupSc) list = &carrier->shuttle_classes;
    else if (group == kGroupOc) list = &carrier->vehicle_classes;
    if (!list || list->empty()) return carrier;
    // A short list serves more craft than it names: with two classes, unit 5 is clamped to index 1
    // and gets the second.
    unit = std::clamp(unit, 0, static_cast<int>(list->size()) - 1);
    return (*list)[unit] ? (*list)[unit] : carrier;
}

system_record* logistix_unit_system(int group, int unit, int part) {
    player_state* ps = g_player_state;
    if (!ps || group < 0 || group > 3 || !valid_unit(unit)) return nullptr;
    const component_range r = unit_component_range(group, unit);
    // The part counts from the start of the unit: interceptor 2, part 3 is 65 + 32 + 3 = 100. A
    // part past the unit's last component gives null rather than the neighbour's record.
    const int component = r.first + part;
    if (part < 0 || component > r.last) return nullptr;
    return ps->system_record(component);
}

int logistix_unit_part_row(int group, int unit, int part) {
    const AssetClass* cls = logistix_unit_class(group, std::max(unit, 0));
    // Deck parts become carrier component numbers before the exclusion test, so deck unit 1, part
    // 4 is tested and returned as 16. Craft parts stay relative to the craft.
    if (group == kGroupCarrier) part = unit_component_range(0, std::max(unit, 0)).first + part;
    if (cls && std::find(cls->excluded_systems.begin(), cls->excluded_systems.end(), part) != cls->excluded_systems.end())
        return -1;
    if (group == kGroupCarrier) return part;
    if (group >= kGroupFc && group <= kGroupOc) {
        const system_record* s = logistix_unit_system(group, unit, part);
        return s ? s->systems_row : -1;
    }
    return 0;
}

bool logistix_unit_destroyed(int group, int unit) {
    const player_state* ps = g_player_state;
    if (!ps || !valid_unit(unit)) return false;
    switch (group) {
    case kGroupFc: return ps->fc[unit].state == kBayLost;
    case kGroupSc: return ps->sc[unit].state == kBayLost;
    case kGroupOc: {
        // A carried ATV shares its shuttle's fate; its own state counts only when no shuttle has
        // it.
        const int s = carrying_shuttle(*ps, group, unit, class_shuttles());
        return (s >= 0 ? ps->sc[s].state : ps->oc[unit].state) == kBayLost;
    }
    default: return false;
    }
}

bool logistix_unit_deployed(int group, int unit) {
    const player_state* ps = g_player_state;
    // Deployment is judged from the carrier: while the player is in another vessel the answer is
    // false.
    if (!ps || !valid_unit(unit) || ps->vessel_kind != 0) return false;
    switch (group) {
    case kGroupFc: return ps->fc[unit].state == kBayOut;
    case kGroupSc: return ps->sc[unit].state == kBayOut;
    case kGroupOc:
    case kGroupDrone: {
        const int s = carrying_shuttle(*ps, group, unit, class_shuttles());
        if (s >= 0) return ps->sc[s].state == kBayOut;
        return (group == kGroupOc ? ps->oc[unit].state : ps->drones[unit].state) == kBayOut;
    }
    default: return false;
    }
}

bool logistix_unit_aboard(int group, int unit) {
    const player_state* ps = g_player_state;
    if (group != kGroupFc && group != kGroupSc && group != kGroupOc && group != kGroupDrone) return true;
    if (!ps || !valid_unit(unit)) return false;
    switch (group) {
    case kGroupFc: return in_carrier_state(ps->fc[unit].state, true);
    case kGroupSc: return in_carrier_state(ps->sc[unit].state, false);
    default: {
        const int16_t own = group == kGroupOc ? ps->oc[unit].state : ps->drones[unit].state;
        const int s = carrying_shuttle(*ps, group, unit, 4);
        // Being carried adds a second condition: the shuttle must be in the carrier as well as the
        // craft's own state passing.
        if (s >= 0 && !in_carrier_state(ps->sc[s].state, false)) return false;
        return in_carrier_state(own, false);
    }
    }
}

bool logistix_unit_alive(int group, int unit) {
    const player_state* ps = g_player_state;
    if (group < kGroupFc || group == kGroupTp || group > kGroupDrone) return true;
    if (!ps || !valid_unit(unit)) return false;
    switch (group) {
    case kGroupFc: return ps->fc[unit].state != kBayLost && ps->fc[unit].state != kBayShotDown;
    case kGroupSc: return ps->sc[unit].state != kBayLost && ps->sc[unit].state != kBayOffline;
    case kGroupOc: return ps->oc[unit].state != kBayLost && ps->oc[unit].state != kBayOffline;
    default: return ps->drones[unit].state != kBayLost;
    }
}

bool logistix_unit_serviceable(int group, int unit) {
    if (group == kGroupCarrier) return true;
    // Without a player the first two calls return false and let a craft through;
    // logistix_unit_aboard() is what then turns it down.
    return !logistix_unit_deployed(group, unit) && !logistix_unit_destroyed(group, unit) &&
           logistix_unit_aboard(group, unit) && logistix_unit_alive(group, unit);
}

namespace {
const char* const kLabelPrefix[6] = {"", "FC", "SC", "OC", "TP", "DRONE"};
const char* const kCodePrefix[6] = {"CC", "FC", "SC", "OC", "TP", "DR"};
}  // namespace

// Units are shown from 1, so interceptor 2 reads "FC  3". The text sits in one static buffer that
// the next call overwrites, so two labels can't be held at once.
const char* logistix_unit_label(int group, int unit) {
    static char text[48];
    if (unit < 0 || group < 0 || group > 5) return "";
    char number[24] = "";
    if (group == kGroupCarrier) std::snprintf(number, sizeof number, " DECK  %d", unit + 1);
    else if (group != kGroupTp) std::snprintf(number, sizeof number, " %d", unit + 1);
    std::snprintf(text, sizeof text, "%s %s", kLabelPrefix[group], number);
    return text;
}

const char* logistix_unit_code(int group, int unit) {
    static char text[48];
    if (group < 0 || group > 5) return "";
    char number[24] = "";
    // A negative unit leaves the prefix alone: group 1 gives "FC", where unit 2 gives "FC3".
    if (group != kGroupTp && unit >= 0) {
        if (group == kGroupCarrier) std::snprintf(number, sizeof number, " DECK %d", unit + 1);
        else std::snprintf(number, sizeof number, "%d", unit + 1);
    }
    std::snprintf(text, sizeof text, "%s%s", kCodePrefix[group], number);
    return text;
}

const char* logistix_location_name(int code) {
    static char text[16];
    // The tests run upwards, and each relies on the earlier ones having failed. Code 100 reaches
    // the FC line, where 35 / 16 + 1 gives "FC 3". Codes 738 to 741 name a deck directly; 737 and
    // codes above 741 end at "DECK NAME".
    if (code < 12 || code == 738) return "DECK 1";
    if (code < 24 || code == 739) return "DECK 2";
    if (code < 56 || code == 740) return "DECK 3";
    if (code < 65 || code == 741) return "SUB DECK";
    if (code <= 320) std::snprintf(text, sizeof text, "FC %d", (code - 65) / 16 + 1);
    else if (code <= 512) std::snprintf(text, sizeof text, "SC %d", (code - 321) / 12 + 1);
    else if (code <= 736) std::snprintf(text, sizeof text, "OC %d", (code - 513) / 14 + 1);
    else return "DECK NAME";
    return text;
}

void craft_units_reset() {
    selected_group = 0;
    selected_unit = -1;
}
