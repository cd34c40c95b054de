/*
 * Supplies the program's setting table, opens the global configuration with it and turns the
 * "Resolution" text into checked numbers. BuildDefaults passes the setting and binding rows to
 * ConfigMgr::Open, and from then on values are looked up by key in g_config. resolution_setting
 * fetches the text from there, lets resolution_parse split it at the 'x', and hands out the two
 * sides only when both are in range.
 */
#include "shell/config/customized_config.h"

#include "shell/files/file_signature.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <iterator>

// Constructed without any rows, so its settings can be looked up only after BuildDefaults has run.
CustomizedConfig g_config;

namespace {

using T = ConfigValueType;

// Each row gives section, type, key and default text. The type decides which converter
// ConfigValue::store_text uses and which typed store the setting accepts. Accessors such as
// GetResolution find a setting by key alone, without its section, so a key must stay unique across
// sections and be renamed together with its accessors. The lower-case "true" matches
// config_text_to_bool only after upper-casing. An Int row with empty default text, such as
// "ExitOption", converts to 0.
const ConfigDefault kRows[] = {
    {"config", T::Bool, "SoundFX", "true"},
    {"config", T::Bool, "Music", "true"},
    {"config", T::Int, "SoundFXVolume", "8"},
    {"config", T::Int, "MusicVolume", "2"},
    {"config", T::Bool, "CommsChatter", "true"},
    {"config", T::String, "NpcCraftGunSounds", "ALL"},
    {"config", T::String, "Resolution", "1024x768"},
    {"config", T::String, "TextureFiltering", "ANISO NORMAL"},
    {"config", T::String, "LightingQuality", "HIGH"},
    {"config", T::String, "FullScreenAA", "DISABLED"},
    {"config", T::Bool, "HyperspaceFX", "true"},
    {"config", T::Bool, "HDRLighting", "true"},
    {"config", T::Bool, "ExtPlanetCloudMap", "true"},
    {"config", T::String, "TerrainVisibility", "HIGH"},
    {"config", T::String, "TerrainLightingQuality", "HIGH"},
    {"config", T::Bool, "PteCloudPlane", "true"},
    {"config", T::String, "PteCloudQuality", "HIGH"},
    {"config", T::String, "WaterQuality", "HIGH"},
    {"config", T::String, "WaterReflection", "HIGH"},
    {"config", T::String, "WeatherQuality", "HIGH"},
    {"config", T::Bool, "GroundAvoidanceAssist", "false"},
    {"config", T::Bool, "NPCBuildingAvoidance", "false"},
    {"config", T::Bool, "HLEnemyCombatTactics", "false"},
    {"config", T::String, "Gamma", "OFF"},
    {"config", T::Bool, "DefaultRollYaw", "true"},
    {"config", T::Int, "Throttle", "0"},
    {"config", T::Bool, "JoystickSwapRollYaw", "false"},
    {"config", T::Int, "PrimaryHatMode", "1"},
    {"config", T::Int, "MouseInvertY", "1"},
    {"config", T::Int, "Controller", "2"},
    {"player", T::String, "Name", ""},
    {"player", T::String, "Sex", ""},
    {"player", T::Int, "Age", "0"},
    {"player", T::String, "Race", ""},
    {"player", T::String, "Rank", ""},
    {"player", T::String, "Status", ""},
    {"player", T::String, "Caste", ""},
    {"player", T::String, "Career", ""},
    {"player", T::String, "SelfModel", ""},
    {"player", T::String, "AssetClass", ""},
    {"player", T::String, "AssetModel", ""},
    {"player", T::String, "AssetName", ""},
    {"player", T::String, "PrimaryLaunchBase", ""},
    {"player", T::String, "PrimaryLaunchZone", ""},
    {"player", T::String, "PrimaryLaunchScene", ""},
    {"player", T::String, "Assignment", ""},
    {"player", T::String, "ScenarioFile", ""},
    {"player", T::String, "DockLocation", ""},
    {"player", T::String, "StartRegion", ""},
    {"player", T::String, "Currentloc", ""},
    {"player", T::String, "Setnavpoint", ""},
    {"player", T::String, "Sethsdnavpoint", ""},
    {"player", T::Int, "Fines", "0"},
    {"player", T::Int, "Warrants", "0"},
    {"player", T::Int, "Salary", "0"},
    {"player", T::Int, "Finances", "0"},
    {"player", T::Int, "Experience", "0"},
    {"player_gear", T::Real, "GearWeight", "0.0"},
    {"player_gear", T::String, "PrimaryGear", ""},
    {"player_gear", T::String, "SecondaryGear", ""},
    {"player_gear", T::String, "Armor", ""},
    {"player_gear", T::String, "Ammo", ""},
    {"multiplayer", T::String, "MPName", ""},
    {"multiplayer", T::String, "MPAssetName", "MIRREL"},
    {"multiplayer", T::String, "MPLastServerName", ""},
    {"multiplayer", T::String, "MPLastServerAddress", ""},
    {"multiplayer", T::Int, "MPMultiPlayType", ""},
    {"multiplayer", T::Int, "MPConnectSpeed", ""},
    {"reserved", T::Int, "Language", "0"},
    {"reserved", T::Int, "PlayerProfile", "0"},
    {"reserved", T::Int, "ExitOption", ""},
    // Was a digest built into the program; a setting so that no key ships in it.
    {"reserved", T::String, "CombatOverrideDigest", ""},
    // The salt of the data-file signatures, also once built into the program.
    {"reserved", T::String, "SignatureSalt", kDefaultSignatureSalt},
};

}  // namespace

// Hands out the static table itself, not a copy, so the pointer stays valid for the whole run. The
// count must not be null, as it is written unconditionally.
const ConfigDefault* config_default_rows(int* count) {
    *count = static_cast<int>(std::size(kRows));
    return kRows;
}

// Joins both row tables and returns what Open reports; the final true is the keyboard flag.
bool CustomizedConfig::BuildDefaults(const char* file_name) {
    int count = 0;
    const ConfigDefault* rows = config_default_rows(&count);
    int binding_count = 0;
    const ConfigBinding* bindings = config_binding_rows(&binding_count);
    return Open(file_name, bindings, binding_count, rows, count, true);
}

namespace {

// The integer at the start of the text as atoi reads it; 0 beyond an int.
int side_of(const char* text) {
    // strtoll stops at the first character that is not a digit, so "1024x768" gives 1024 without
    // cutting the text. Numbers too large for long long saturate there and then fall outside the
    // int range, which gives 0.
    const long long n = std::strtoll(text, nullptr, 10);
    return n < INT_MIN || n > INT_MAX ? 0 : static_cast<int>(n);
}

// Splits the text without judging the numbers: "1024x768" gives 1024 and 768, while "1024" alone
// gives 1024 and 0. It fails only for null or empty text, and then leaves both outputs unwritten.
bool resolution_parse(const char* text, int* width, int* height) {
    if (!text || !*text) return false;
    const char* x = std::strchr(text, 'x');
    // A capital 'X' is looked for only when the text has no small one, so "800X600" is read as
    // well.
    if (!x) x = std::strchr(text, 'X');
    *width = side_of(text);
    *height = x ? side_of(x + 1) : 0;
    return true;
}

}  // namespace

bool resolution_setting(int* width, int* height) {
    int w = 0, h = 0;
    if (!resolution_parse(g_config.GetResolution(), &w, &h)) return false;
    // A height of 0 from a text without an 'x' is refused here, as are negative sides and those
    // above 16384. Working on local copies leaves the caller's width and height as they were on
    // failure.
    if (w < 1 || h < 1 || w > kResolutionSideMax || h > kResolutionSideMax) return false;
    *width = w;
    *height = h;
    return true;
}
