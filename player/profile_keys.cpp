/*
 * Each setter hands its argument straight to the shared g_config under a fixed key, keeping no
 * state of its own and neither reading the old value nor checking the new one. The key strings are
 * what ties a value to its readers: a function can be renamed freely along with its callers, but a
 * changed literal puts the value under a different key.
 */
#include "player/profile_keys.h"

#include "shell/config/customized_config.h"

// Age is the one key set as an integer; the rest go through SetString.
void profile_set_age(int age) { g_config.SetInt("Age", age); }
void profile_set_name(const char* value) { g_config.SetString("Name", value); }
void profile_set_sex(const char* value) { g_config.SetString("Sex", value); }
void profile_set_race(const char* value) { g_config.SetString("Race", value); }
void profile_set_rank(const char* value) { g_config.SetString("Rank", value); }
void profile_set_status(const char* value) { g_config.SetString("Status", value); }
void profile_set_caste(const char* value) { g_config.SetString("Caste", value); }
void profile_set_career(const char* value) { g_config.SetString("Career", value); }
// From here on the keys are spelled exactly like the player_state fields, capitals included,
// except Assignment, which has no field there.
void profile_set_self_model(const char* value) { g_config.SetString("SelfModel", value); }
void profile_set_asset_class(const char* value) { g_config.SetString("AssetClass", value); }
void profile_set_asset_model(const char* value) { g_config.SetString("AssetModel", value); }
void profile_set_asset_name(const char* value) { g_config.SetString("AssetName", value); }
void profile_set_primary_launch_base(const char* value) { g_config.SetString("PrimaryLaunchBase", value); }
void profile_set_primary_launch_zone(const char* value) { g_config.SetString("PrimaryLaunchZone", value); }
void profile_set_primary_launch_scene(const char* value) { g_config.SetString("PrimaryLaunchScene", value); }
void profile_set_assignment(const char* value) { g_config.SetString("Assignment", value); }
void profile_set_scenario_file(const char* value) { g_config.SetString("ScenarioFile", value); }
void profile_set_dock_location(const char* value) { g_config.SetString("DockLocation", value); }
void profile_set_start_region(const char* value) { g_config.SetString("StartRegion", value); }
void profile_set_currentloc(const char* value) { g_config.SetString("Currentloc", value); }
void profile_set_setnavpoint(const char* value) { g_config.SetString("Setnavpoint", value); }
void profile_set_sethsdnavpoint(const char* value) { g_config.SetString("Sethsdnavpoint", value); }
