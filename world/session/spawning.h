// Objects that appear during play without coming from a mission file: one
// object or a wing in formation at a point of a region, the regions' timed
// random wing generators (AG records) and boarding intruders.
#pragma once
#include <cstdint>

#include "engine/gfx/math/vec3d.h"

struct dynamic;
struct region;

// One timed wing generator of a region, as the mission loader fills it.
#pragma pack(push, 1)
struct ag_record {
    int32_t period = 0;  // minutes between two firings
    int32_t word = 0;
    uint16_t chance = 0;  // out of 65535
    int16_t region_index = 0;
    uint16_t race_code = 0;
    uint16_t caste_code = 0;
    int16_t class_position = 0;  // for `class_pick_concrete`
    uint8_t bytes[3] = {};
    uint8_t intruder_mask = 0;
    uint16_t intruder_chance = 0;  // out of 65535
};
#pragma pack(pop)
static_assert(sizeof(ag_record) == 24, "the region's AG records are 24 bytes each");

// 1 while AG wings are enabled (restart sets it, scripts switch it, saves keep it).
extern int32_t ag_wings_enabled;
// The "allow_ag" setting of a dedicated server, written when it reads its
// settings file; 0 otherwise.
extern int32_t allow_ag;

dynamic* region_spawn_dynamic(region* r, int16_t class_index, const vec3d& at, const vec3d& look_at);
dynamic* region_spawn_wing(region* r, int race, int caste, int count, const vec3d& at, const vec3d& look_at,
                           int16_t class_index, dynamic* target, dynamic* home, bool join_wing, bool carrier);
vec3d region_pick_spawn_point(region* r);
// The AG event: re-queues itself and, when the rules allow, spawns a wing.
void ag_generate_wing(ag_record* record, region* event_pass_region);
void intruders_receive(uint8_t alert, int count);
void wing_carrier_cloak_roll(dynamic* craft);
