// Helpers the player's flight controls and flight model share. Internal.
#pragma once
#include <cstdint>

struct player_ship;
struct placement;

namespace player_flight {

// Carrier, fighter or shuttle.
bool flying(const player_ship& p);
// A flying craft rolling on a surface or in water.
bool ground_handling(const player_ship& p);
// The class's maximum speed scaled by the crew's skill and the tow.
int32_t max_speed_now(const player_ship& p);
// Truncated to whole 32-bit angle units; out of range counts as the largest turn.
uint32_t angle_units(double units);

// The steering's senses: a positive yaw turns the nose left, a positive
// pitch raises it, a positive roll lowers the right wing. The placement's
// own rotations about z and x turn the other way, so those two are negated.
void yaw_left(placement* p, uint32_t angle);
void pitch_up(placement* p, uint32_t angle);
void roll_right(placement* p, uint32_t angle);

}  // namespace player_flight
