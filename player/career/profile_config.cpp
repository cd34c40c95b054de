// The profile mirrored into the configuration file: the identity, career
// and start of the current record under their keys, then the file saved.
#include <cstring>
#include <string>

#include "player/career/new_career.h"
#include "player/player_state.h"
#include "player/profile_keys.h"
#include "shell/config/customized_config.h"

namespace {

constexpr const char* kRaces[13] = {"",          "TERRAN",    "EMPIRIAN", "VESPERON", "CREDIAN",
                                    "KANDORIAN", "MANDORIAN", "ZELON",    "VALKERIE", "FALKERIE",
                                    "GAMMULAN",  "SYRION",    "DROIDAN"};
constexpr const char* kStatuses[6] = {"ACTIVE", "CMA", "KIA", "RET", "MIA", "INC"};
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
template <size_t N>
std::string text(const char (&field)[N]) {
    return std::string(field, strnlen(field, N));
}

}  // namespace

void profile_to_config() {
    const player_state* ps = g_player_state;
    if (!ps) return;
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
