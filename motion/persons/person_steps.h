// Small helpers the person physics files share. Internal to motion/persons/.
#pragma once
#include <cstdint>

#include "engine/gfx/math/vec3d.h"

struct dynamic;

namespace person_steps {

inline constexpr uint8_t kBreathing = 0x80;   // player record status: the suit's air is in use
inline constexpr int kOnFootView = 24;
inline constexpr float kGravity = 9.7536f;    // 32 ft/s2

// Sets or clears the breathing bit when d is one of the player's records.
void set_breathing(dynamic* d, bool on);
// The player's own person seen through the on-foot view (and, with
// external_off, the external camera off).
bool own_person_in_view(const dynamic* d, bool external_off);
// Holsters the item in hand.
void holster(dynamic* d);

}  // namespace person_steps
