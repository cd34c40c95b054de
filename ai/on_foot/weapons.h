// The person's side of the item in hand, as the combat code asks for it.
#pragma once

struct dynamic;
struct vec3d;

// The muzzle of the weapon in hand (its GUN tag) in the person's frame: 0
// without a weapon in hand, 1 for one without the tag, 2 with both points.
int fp_hand_weapon_points(dynamic* d, vec3d* start, vec3d* second);
