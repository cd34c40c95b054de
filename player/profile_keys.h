// The player profile mirrored into the configuration file: one setter per key.
#pragma once

// Takes the age as a number and every other value as text, so a caller holding a numeric code,
// such as the rank or status in player_state, must turn it into a string first. The setters do not
// depend on one another and can be called in any order; none reports a result.
void profile_set_age(int age);
void profile_set_name(const char* value);
void profile_set_sex(const char* value);
void profile_set_race(const char* value);
void profile_set_rank(const char* value);
void profile_set_status(const char* value);
void profile_set_caste(const char* value);
void profile_set_career(const char* value);
void profile_set_self_model(const char* value);
void profile_set_asset_class(const char* value);
void profile_set_asset_model(const char* value);
void profile_set_asset_name(const char* value);
void profile_set_primary_launch_base(const char* value);
void profile_set_primary_launch_zone(const char* value);
void profile_set_primary_launch_scene(const char* value);
void profile_set_assignment(const char* value);
void profile_set_scenario_file(const char* value);
void profile_set_dock_location(const char* value);
void profile_set_start_region(const char* value);
void profile_set_currentloc(const char* value);
void profile_set_setnavpoint(const char* value);
void profile_set_sethsdnavpoint(const char* value);
