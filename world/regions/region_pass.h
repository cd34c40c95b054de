// The world step's pass over the loaded regions: which regions are live this
// step, and the update of every object in a live region.
#pragma once
#include <cstdint>

struct region;

// Region marks, then the update of every region marked live.
void world_regions_step(int32_t step_ms);
// One region's step: every object's update and the gunfire its tactics asked
// for, the collision pass and the purge of the dead.
void region_update_dynamics(int32_t step_ms, region* r, bool is_local);

// Region flag word bits of this pass.
inline constexpr int16_t kRegionLive = 0x02;
inline constexpr int16_t kRegionPlayer = 0x10;
inline constexpr int16_t kRegionTactical = 0x40;
