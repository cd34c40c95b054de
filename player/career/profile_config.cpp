// The profile mirrored into the configuration file: the identity, career
// and start of the current record under their keys, then the file saved.
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>

#include "player/career/new_career.h"
#include "player/player_state.h"
#include "player/profile_keys.h"
#include "shell/config/customized_config.h"

namespace {

// The position is the race code. Code 0 has no name: it is written as an empty text, and code_of
// cannot return it as a match.
constexpr const char* kRaces[13] = {"",          "TERRAN",    "EMPIRIAN", "VESPERON", "CREDIAN",
                                    "KANDORIAN", "MANDORIAN", "ZELON",    "VALKERIE", "FALKERIE",
                                    "GAMMULAN",  "SYRION",    "DROIDAN"};
constexpr const char* kStatuses[6] = {"ACTIVE", "CMA", "KIA", "RET", "MIA", "INC"};
// The blanks at 4, 12 and 14 keep the later codes in place, so TRADER stays 13 and COMMERCIAL 15;
// removing one would shift what a stored name means.
constexpr const char* kCastes[16] = {"EARTHCOM", "INSURGENT", "MILITARY",  "EXPLORER",  "",    "SCIENTIST",
                                     "POLICE",   "RAIDER",    "ASSASSIN",  "DIPLOMAT",  "MERCENARY",
                                     "PARAMEDIC", "",         "TRADER",    "",          "COMMERCIAL"};
constexpr const char* kCareers[10] = {"COMMANDER",
                                      "PLANETARY SUPPORT PILOT",
                                      "ELITE FORCE PILOT",
                                      "MOBILE INFANTRY MARINE",
                                      "ELITE FORCE MARINE",
                                      "ASSAULT FORCE MARINE",
                                      "RECON FORCE MARINE",
                                      "ENGINEERING CORPS MARINE",
                                      "MEDICAL CORPS MARINE",
                                      "SPACE FORCE MARINE"};
constexpr const char* kAssignments[3] = {"ROAM", "CAMPAIGN", "INSTANT ACTION"};

// An entry of a table by code, empty outside it (codes are read unsigned).
template <size_t N>
const char* entry(const char* const (&table)[N], int code) {
    return code >= 0 && code < static_cast<int>(N) ? table[code] : "";
}

// A text field that may fill its whole width.
// The code of a table's entry (any case); the fallback for an empty or unknown text.
template <size_t N>
int16_t code_of(const char* const (&table)[N], const char* value, int16_t fallback) {
    // A null and an empty text count as not set, so neither is compared with the table's blank
    // entries.
    if (!value || !*value) return fallback;
    // Blank entries are passed over but still counted: "police" among the castes gives 6, and
    // "trader" gives 13 although 4 and 12 are blank.
    for (size_t i = 0; i < N; ++i)
        if (table[i][0] && strcasecmp(table[i], value) == 0) return static_cast<int16_t>(i);
    return fallback;
}

// Cuts the value to N - 1 characters plus the NUL; a null value empties the field.
template <size_t N>
void set_text(char (&field)[N], const char* value) {
    std::snprintf(field, N, "%s", value ? value : "");
}

// The result may be null as well as empty, and the callers below allow for both.
const char* key(const char* name) { return g_config.GetString(name); }

// strnlen stops at the field's width, so a 28-character name in a 28-byte field with no NUL comes
// out whole and nothing behind it is read.
template <size_t N>
std::string text(const char (&field)[N]) {
    return std::string(field, strnlen(field, N));
}

}  // namespace

void profile_to_config() {
    const player_state* ps = g_player_state;
    if (!ps) return;
    // The string made by text() lives only until the end of its statement, so the pointer handed
    // over is good for the length of the call.
    profile_set_name(text(ps->name).c_str());
    profile_set_sex(ps->sex ? "FEMALE" : "MALE");
    profile_set_age(ps->commander_age());
    profile_set_race(entry(kRaces, ps->race));
    profile_set_rank(ps->rank_title());
    profile_set_status(entry(kStatuses, ps->status));
    profile_set_caste(entry(kCastes, ps->caste));
    profile_set_career(entry(kCareers, ps->career));
    profile_set_self_model(text(ps->SelfModel).c_str());
    profile_set_asset_class(text(ps->AssetClass).c_str());
    profile_set_asset_model(text(ps->AssetModel).c_str());
    profile_set_asset_name(text(ps->AssetName).c_str());
    profile_set_primary_launch_base(text(ps->PrimaryLaunchBase).c_str());
    profile_set_primary_launch_zone(text(ps->PrimaryLaunchZone).c_str());
    profile_set_primary_launch_scene(text(ps->PrimaryLaunchScene).c_str());
    profile_set_scenario_file(text(ps->ScenarioFile).c_str());
    profile_set_dock_location(text(ps->DockLocation).c_str());
    profile_set_start_region(text(ps->StartRegion).c_str());
    profile_set_currentloc(text(ps->Currentloc).c_str());
    profile_set_setnavpoint(text(ps->Setnavpoint).c_str());
    profile_set_sethsdnavpoint(text(ps->Sethsdnavpoint).c_str());
    // Another mode leaves the key as it was.
    if (ps->mode >= 0 && ps->mode <= 2) profile_set_assignment(kAssignments[ps->mode]);
    g_config.Save();
}

// Rebuilds the record from the keys in three steps: craft, race, caste and career first, then
// career_setup, then the texts. Rank, status, scenario file and assignment are not read back; they
// stay as the new record and career_setup leave them.
bool profile_from_config() {
    // Tested before the old record is deleted, which is what leaves it untouched on a false
    // return. The pointer is used again after the new record is made, so it has to stay valid
    // until then.
    const char* model = key("AssetModel");
    if (!model || !*model) return false;
    player_state_delete();
    g_player_state = player_state_create();
    player_state& ps = *g_player_state;
    set_text(ps.AssetModel, model);
    set_text(ps.AssetClass, key("AssetClass"));
    ps.asset_changed = 1;
    // Empty keys take the pilot creation screen's starting choices.
    ps.sex = key("Sex") && strcasecmp(key("Sex"), "FEMALE") == 0 ? 1 : 0;
    // An unknown text takes the fallback just as an empty one does: a misspelt race becomes 1,
    // TERRAN, a misspelt caste 2, MILITARY, and a misspelt career 2, ELITE FORCE PILOT.
    ps.race = code_of(kRaces, key("Race"), kStartRace);
    ps.caste = code_of(kCastes, key("Caste"), kStartCaste);
    ps.career = code_of(kCareers, key("Career"), kStartCareer);
    // Runs after race, caste and career are known and before the texts, so the names and places
    // from the keys replace whatever it put there.
    career_setup(ps, static_cast<int16_t>(g_config.GetPlayerProfile()));
    // Raised after career_setup, so the flags stand whatever it did to them.
    ps.race_changed = ps.caste_changed = ps.career_changed = 1;
    // An empty Name falls back to MPName; with both empty the name is empty.
    const char* name = key("Name");
    set_text(ps.name, name && *name ? name : key("MPName"));
    set_text(ps.AssetName, key("AssetName"));
    set_text(ps.SelfModel, key("SelfModel"));
    set_text(ps.StartRegion, key("StartRegion"));
    set_text(ps.Currentloc, key("Currentloc"));
    set_text(ps.DockLocation, key("DockLocation"));
    set_text(ps.PrimaryLaunchBase, key("PrimaryLaunchBase"));
    set_text(ps.PrimaryLaunchZone, key("PrimaryLaunchZone"));
    set_text(ps.PrimaryLaunchScene, key("PrimaryLaunchScene"));
    return true;
}
