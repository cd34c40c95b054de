// What the player's assets in the world (drones and ground vehicles put down
// and taken back, orders, craft taken over on foot) need of the player object,
// which is built above the world behaviours: the shuttles' carried drones,
// the drone records, the fleet command check, the bay records of the
// take-over slots and the career display's texts. Installed by the player's
// wiring; until then the defaults below stand and pretend nothing.
#pragma once
#include <cstddef>
#include <cstdint>

struct region;
class AssetClass;

// The drone a shuttle (0-15) carries: 0-15, 99 none. Default: none.
extern int (*seam_shuttle_drone)(int shuttle);
// `player_state::deploy_drone`: the shuttle's drone is out at the site of the
// region (its link index). Default: nothing.
extern void (*seam_drone_deployed)(int shuttle, region* r);
// `player_state::can_load_drone` (drone, shuttle): 0 when the shuttle took it
// aboard. Default: 1 (refused).
extern int (*seam_can_load_drone)(int drone, int shuttle);
// `fleet_cc_state`: 0 off, 1 on, 2 unrestricted. Default: 0.
extern int (*seam_fleet_cc_state)();

// Kinds of a take-over slot's bay record, as a saved bay record keeps them.
inline constexpr int kTakeoverShuttle = 1;
inline constexpr int kTakeoverFighter = 2;
inline constexpr int kTakeoverVehicle = 3;
// Bay record 15 of a kind, as bytes the world may copy; null when there is no
// player object. Default: none.
struct bay_record_bytes {
    uint8_t* data = nullptr;
    size_t size = 0;
};
extern bay_record_bytes (*seam_takeover_bay_record)(int kind);
// Bay record 15 of a kind set up for a craft of the asset class that was
// never the player's, taken in space or on a planet surface. Default: nothing.
extern void (*seam_takeover_bay_fresh)(int kind, bool on_surface, const AssetClass* asset);
// The career display's two texts: the taken craft's class name and its third
// asset name. Default: nothing.
extern void (*seam_career_craft_texts)(const char* name, const char* name3);

// Puts every hook back to its default.
void assets_seams_reset();
// Names of the hooks still at their defaults.
const char* const* assets_seams_missing(int* count);
