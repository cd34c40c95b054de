// What the script actions share: the record readers, the object lookups of
// the running script and the region operand of the orders.
#pragma once
#include <cstdint>

#include "mission/script_code.h"
#include "mission/script_ids.h"
#include "world/dynamic.h"
#include "world/regions/region.h"

namespace script_actions {

inline int8_t s8(const uint8_t* p) { return static_cast<int8_t>(*p); }
inline int16_t s16(const uint8_t* p) { return script_i16(p); }
inline int32_t s32(const uint8_t* p) { return script_i32(p); }

// A distance truncated toward zero into 32 bits; a script's value past the
// range saturates instead of being undefined.
inline int32_t truncate_i32(double v) {
    if (!(v > -2147483648.0)) return v != v ? 0 : INT32_MIN;
    if (v >= 2147483647.0) return INT32_MAX;
    return static_cast<int32_t>(v);
}

inline bool is_live(const dynamic* d) { return d && (d->flags & kDynFull) && d->status != kStatusGone; }
inline dynamic* find(dynamic* self, int id) { return script_find_object(self, id); }
inline dynamic* find_live(dynamic* self, int id) { return script_find_live_object(self, id); }

// Orders that name a region take the region count for self's own region.
inline int own_region_operand(const dynamic* self, int region_index) {
    if (region_index == region_count && self && self->region) return self->region->index;
    return region_index;
}

inline region* region_at(int index) {
    return index >= 0 && index < region_count && region_table ? &region_table[index] : nullptr;
}

// Races index the 15 x 15 relation table and castes the 20 x 20 one: a
// script's side outside them is refused with a debug-log line.
bool side_in_range(int race, int caste, const char* action);

// A point of a named grid cell of the loaded planet: u along the terrain's
// x axis, v along its z axis, the altitude in feet. False when the planet
// has no cell of that name.
bool mzone_point(const dynamic* mover, const char* mzone, float u, float v, int32_t feet, vec3d* out);

}  // namespace script_actions

// The families of actions; each answers false for an opcode not its own.
bool script_order_action(dynamic* self, const uint8_t* p, bool* first_navigation);
bool script_state_action(dynamic* self, const uint8_t* p);
bool script_world_action(dynamic* self, const uint8_t* p);
bool script_player_action(dynamic* self, const uint8_t* p);
