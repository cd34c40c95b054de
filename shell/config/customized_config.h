// The program's one configuration object: the default setting and binding
// rows handed to the configuration manager, the one-line setting accessors
// and the commander's portrait file. It is made before the window, so it
// lives with the shell; the front end chooses the portrait.
#pragma once
#include <cstdint>
#include <string>

#include "shell/config/config_mgr.h"

class CustomizedConfig : public ConfigMgr {
public:
    // Installs the default rows and opens (reads, or creates) the file.
    bool BuildDefaults(const char* file_name);

    const char* GetResolution() const { return GetString("Resolution"); }
    int32_t GetExitOption() const { return GetInt("ExitOption"); }
    void SetExitOption(int32_t v) { SetInt("ExitOption", v); }
    int32_t GetPlayerProfile() const { return GetInt("PlayerProfile"); }
    int32_t GetController() const { return GetInt("Controller"); }
    void SetMPName(const char* v) { SetString("MPName", v); }
    void SetMPLastServerAddress(const char* v) { SetString("MPLastServerAddress", v); }
    // MD5 (32 hex digits) of the hidden combat-override option; empty: none.
    const char* GetCombatOverrideDigest() const { return GetString("CombatOverrideDigest"); }

    // The commander's portrait file; none when no picture qualified.
    const char* PortraitFile() const { return portrait_file_.empty() ? nullptr : portrait_file_.c_str(); }
    void SetPortraitFile(const char* file) { portrait_file_ = file ? file : ""; }

private:
    std::string portrait_file_;
};

extern CustomizedConfig g_config;

// The "WeatherQuality" text of the program's configuration; null when missing.
inline const char* weather_quality() { return g_config.GetString("WeatherQuality"); }
// The "NpcCraftGunSounds" text (which computer-run craft are heard firing); null when missing.
inline const char* npc_craft_gun_sounds() { return g_config.GetString("NpcCraftGunSounds"); }

// The setting rows and the binding rows in the order handed to the manager.
const ConfigDefault* config_default_rows(int* count);
const ConfigBinding* config_binding_rows(int* count);

// The size the "Resolution" setting names ("1024x768": the integer at its
// start and the one after its 'x'), when a window and the device can
// take it (each side 1 to kResolutionSideMax); false (size untouched)
// otherwise. Every reader of the setting goes through this one check.
inline constexpr int kResolutionSideMax = 16384;
bool resolution_setting(int* width, int* height);
