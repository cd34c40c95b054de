// The centre lower display: a polar radar scope of what the radar filter lets
// through around the player's craft, the radar target's read-out and
// markers, and the per-frame lock-on of the craft's weapon groups.
#pragma once
#include <cstdint>

struct vec3d;
struct placement;
struct object_head;
struct player_ship;

void hud_centre_display(int left, int right, int top, int bottom, const placement& view);

// Polar projection of a view-space vector onto a scope of radius R: straight
// up (the third axis) is the centre, the horizon R / 2, straight down the
// rim. False for an object 10 m away or closer, or off the scope.
bool scope_project(const vec3d& v, int* x, int* y, int radius);

// "R" and "C" of one object.
void hud_range_readout(object_head* o, int x1, int y1, int f1, int x2, int y2, int f2, int colour);

// The environment bits of the radar filter for the centre page (the carrier
// keeps pages 0-3); page 3 clears the target lock.
void centre_page_filter(player_ship* craft);

// Per-frame lock-on of the weapon groups against their targets.
void weapon_lock_update(const placement& view);

// One group's step while its target is in view at screen point (sx, sy):
// scanning starts tracking within SX(8) of the stored point; tracking
// locks while the gun sight is on and the target is within the lock range.
// True on the change from tracking to locked (the lock tone plays).
bool weapon_lock_advance(uint8_t* record, int sx, int sy, bool jammed, bool gun_sight, bool in_lock_range);
// The screen point a selection record keeps: where the seeker wanders
// while it scans, and where it last saw its target once it tracks.
void weapon_record_point(const uint8_t* record, int* sx, int* sy);
void weapon_record_set_point(uint8_t* record, int sx, int sy);

// The gun sight of the craft is on.
bool gun_sight_on(const player_ship* craft);
