// Small helpers the surface and water steps share. Internal to motion/surfaces/.
#pragma once
#include <cstdint>

#include "engine/gfx/math/vec3d.h"

struct dynamic;

namespace surface_steps {

inline constexpr uint32_t kClassFlies = 0x08;
inline constexpr uint32_t kClassLandsAsFlying = 0x100;
inline constexpr uint32_t kClassAmphibious = 0x80000;
inline constexpr uint8_t kOnMap = 0x01;       // ground flag: the map lift is applied
inline constexpr uint8_t kSosSinking = 0x01;  // sos bit: listing or sinking

// What the craft's own ground probe found: whether a surface answered, and its normal.
struct ground_answer {
    bool found = false;
    vec3d normal;
};

// A landed craft (or one whose lift-off timer runs) is seated at the ground
// height h and tilted to the ground under it.
void seat_on_ground(dynamic& d, int32_t dt, float h, bool below_sea, const ground_answer& ground);

// The placement origin, `scratch_position` and the committed position take the height.
void set_heights(dynamic& d, double z);
// The surface height under a point over the segment of one radius along the
// craft's up axis, from its carrier's model when it rests on one.
float height_under(dynamic& d, const vec3d& p);

}  // namespace surface_steps
