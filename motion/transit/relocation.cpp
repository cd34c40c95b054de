// Base access by caste and race, and the relocation of the player to a base.
#include "motion/transit/relocation.h"

#include <cctype>
#include <cstring>

#include "motion/transit/region_move.h"
#include "motion/transit/transit_moves_seams.h"
#include "platform/paths.h"
#include "shell/debug_log.h"
#include "shell/game_clocks.h"
#include "shell/run_mode.h"
#include "shell/session_loop.h"
#include "world/player_ship.h"
#include "world/random.h"
#include "world/regions/region.h"
#include "world/regions/region_lists.h"
#include "world/seams.h"
#include "world/session/launch_placement.h"
#include "world/tables/bases_table.h"

namespace {

// Decides which bases admit a player and moves the player's craft to one of them. A caste index
// leads to a group, the pair of player and base groups is looked up in the access matrix, and race
// standing and the region's name filter what remains. The relocation draws one of the surviving
// bases at random, then docks, moves and boards the craft before it changes the game state. Base
// names and region names travel in two parallel lists, so one index must serve both.
struct caste_row {
    const char* name;
    int group;
    bool ignores_standing;
};

// A row's position is its caste index, so rows cannot be reordered or removed. Blank rows hold
// unused indices, and their group of -1 closes every base.
constexpr caste_row kCastes[] = {
    {"EARTHCOM", 4, false}, {"INSURGENT", 3, false}, {"MILITARY", 3, false},  {"EXPLORER", 1, false},
    {"", -1, false},        {"SCIENTIST", 1, false}, {"POLICE", 1, false},    {"RAIDER", 2, true},
    {"ASSASSIN", 2, true},  {"DIPLOMAT", 1, false},  {"MERCENARY", 2, true}, {"PARAMEDIC", 1, false},
    {"", -1, false},        {"TRADER", 1, false},    {"", -1, false},         {"COMMERCIAL", 1, false},
    {"", -1, false},        {"", -1, false},         {"", -1, false},
};
constexpr int kCasteCount = sizeof kCastes / sizeof kCastes[0];

// Rows: the player's group; columns: the base caste's group.
constexpr int kGroups = 5;
// Read as kAccess[player][base]: group 1 enters groups 0, 1, 3 and 4 but not 2, while group 3
// enters only group 3.
constexpr bool kAccess[kGroups][kGroups] = {
    {1, 1, 1, 1, 1}, {1, 1, 0, 1, 1}, {0, 0, 1, 0, 0}, {0, 0, 0, 1, 0}, {0, 0, 0, 0, 1},
};

constexpr const char* kRaces[] = {"",        "TERRAN",   "EMPIRIAN", "VESPERON", "CREDIAN",  "KANDORIAN", "MANDORIAN",
                                  "ZELON",   "VALKERIE", "FALKERIE", "GAMMULAN", "SYRION",   "DROIDAN"};
constexpr int kRaceCount = sizeof kRaces / sizeof kRaces[0];

int race_index(const std::string& name) {
    // Starts at 1 because entry 0 is blank; an empty race name therefore gives -1 instead of
    // matching it.
    for (int i = 1; i < kRaceCount; ++i)
        if (platform::iequals(name, kRaces[i])) return i;
    return -1;
}

bool ends_in_z(const std::string& s) { return !s.empty() && (s.back() == 'Z' || s.back() == 'z'); }

bool contains_mp(const std::string& s) {
    // Adding to i instead of subtracting from size() keeps names shorter than three characters
    // from wrapping the unsigned bound.
    for (size_t i = 0; i + 3 <= s.size(); ++i)
        if (platform::iequals(std::string_view(s).substr(i, 3), "MP_")) return true;
    return false;
}

// A base's region by name; a base naming no region of ours moves nothing.
region* region_named(const char* name) {
    for (int i = 0; i < region_count; ++i)
        if (platform::iequals(region_table[i].name, name)) return &region_table[i];
    return nullptr;
}

bool race_accepted(const lbasesmp_record& base, const caste_row& player, int player_race) {
    if (platform::iequals(base.race, "MIXED") || player.ignores_standing) return true;
    const int race = race_index(base.race);
    // A race name not in the table is refused; otherwise the standing must be at least 100.
    return race >= 0 && seam_transit_race_standing(race, player_race) > 99;
}

}  // namespace

int caste_group_by_name(const char* name) {
    if (!name || !*name) return -1;
    // Blank rows are passed over, so a name can only match a real caste.
    for (const caste_row& c : kCastes)
        if (*c.name && platform::iequals(name, c.name)) return c.group;
    return -1;
}

int caste_group_of(int caste) { return caste >= 0 && caste < kCasteCount ? kCastes[caste].group : -1; }

void transit_list_open_bases(std::vector<std::string>& names, std::vector<std::string>& regions, int caste,
                             int race) {
    names.clear();
    regions.clear();
    // A caste without a group has no row of the access matrix: nothing is open to it.
    const int group = caste_group_of(caste);
    if (group < 0) return;
    const caste_row& player = kCastes[caste];
    // A multiplayer client, or a session without a local player, gets only regions with "MP_" in
    // the name; everyone else gets only those without it.
    const bool want_mp = mp_client || !local_player;
    for (const lbasesmp_record& base : lbasesmp_table) {
        const int base_group = caste_group_by_name(base.caste.c_str());
        if (base_group < 0 || !kAccess[group][base_group]) continue;
        // Group 3 is stricter than the matrix: INSURGENT and MILITARY share it, yet each may enter
        // only bases of its own caste.
        if (group == 3 && !platform::iequals(base.caste, player.name)) continue;
        if (!race_accepted(base, player, race)) continue;
        if (!ends_in_z(base.region) || contains_mp(base.region) != want_mp) continue;
        names.push_back(base.name);
        regions.push_back(base.region);
    }
}

void transit_relocate_to_station() {
    player_ship* craft = player_craft;
    if (!craft) return;
    std::vector<std::string> names, regions;
    transit_list_open_bases(names, regions, player_caste, player_race);
    if (names.empty()) {
        if (debug_log) debug_log_printf("Relocation: no base open to caste %d race %d\n", player_caste, player_race);
        return;
    }
    // The early return on an empty list also keeps this modulo from dividing by zero.
    const size_t k = static_cast<size_t>(game::rand()) % names.size();
    transit_jump_to_named(names[k].c_str(), regions[k].c_str());
    seam_transit_aboard(craft_slot_group(craft->craft_slot), craft_slot_index(craft->craft_slot));
    // Sent after the jump and the boarding, so it carries the dock target they leave behind.
    seam_mp_send_docked(craft->dock_target);
    set_game_state(5, names[k].c_str(), 20);
}

void transit_jump_to_named(const char* base_name, const char* region_name) {
    player_ship* craft = player_craft;
    seam_transit_dock_at(base_name, region_name);
    if (!craft) return;
    region* r = region_name ? region_named(region_name) : nullptr;
    // An unknown region or the one the craft is already in skips the move and the relaunch; the
    // docking above has happened either way.
    if (r && craft->region != r) {
        region_load(r, 1, 1);
        transit_move_to_region(craft, vec3d(100.0, 0.0, 0.0), vec3d(0.0, 0.0, 0.0), craft->region, r);
        restart_planet_launch(craft, r, false, 0);
    }
    // Cleared even without a move, so the planet of the former place is not kept.
    craft->planet_record = nullptr;
}
