// The world step's pass over the loaded regions: which regions are live this
// step, and the update of every object in a live region.
#pragma once
#include <cstdint>
#include <vector>

struct dynamic;
struct region;

// Region marks, then the update of every region marked live.
void world_regions_step(int32_t step_ms);
// One region's step: every object's update and the gunfire its tactics asked
// for, the collision pass and the purge of the dead.
void region_update_dynamics(int32_t step_ms, region* r, bool is_local);

// The objects of r in list order as its step's first walk found them, while
// r's step runs (through the console's refresh) and no object has joined or
// left its list since but those the purge removed; null otherwise. Later
// walks of the step read it ahead instead of following the links one record
// at a time.
const std::vector<dynamic*>* region_step_order(const region* r);
// r's objects in list order into `out`: the step's kept order when there is
// one, a walk of the links otherwise.
void region_objects_in_order(const region* r, std::vector<dynamic*>& out);
// The purge's walk held to that order and removed only what it purged:
// `kept` is the order now (its contents are taken).
void region_step_order_purged(const region* r, std::vector<dynamic*>& kept);

// Region flag word bits of this pass.
inline constexpr int16_t kRegionLive = 0x02;
inline constexpr int16_t kRegionPlayer = 0x10;
inline constexpr int16_t kRegionTactical = 0x40;
// Crowding bits, set afresh by every pass: more than 16 hostile guided
// weapons, more than 8 of them from stations, more than 4 from carriers;
// off the surface more than 8 persons without a crew place, more than 4
// from hostile stations, more than 4 from hostile carriers.
inline constexpr int16_t kRegionHostileWeapons = 0x100;
inline constexpr int16_t kRegionStationWeapons = 0x200;
inline constexpr int16_t kRegionCarrierWeapons = 0x400;
inline constexpr int16_t kRegionLoosePersons = 0x800;
inline constexpr int16_t kRegionStationPersons = 0x1000;
inline constexpr int16_t kRegionCarrierPersons = 0x2000;
inline constexpr int16_t kRegionCrowdBits = 0x3f00;

// The diagnostic menu's "Disable Collision Detect" switch.
extern uint8_t disable_collision_detect;
