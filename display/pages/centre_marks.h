// The centre display's lamps and the weapon-lead markers it and the cockpit
// view place at the radar target.
#pragma once
#include <cstdint>

#include "engine/gfx/math/placement.h"

struct dynamic;
struct player_ship;

// One lamp of the column at the display's left edge: its cell of icon sheet
// 1 (u and v ranges), its rows as layout heights above the bottom, and
// whether it is lit.
struct scope_lamp {
    int u0, u1, v0, v1;
    int rise_top, rise_bottom;  // SY values: the rows run bottom - SY(top) to bottom - SY(bottom)
    bool lit;
};
inline constexpr int kScopeLampsMax = 5;
inline constexpr uint32_t kLampLit = 0xffffff3fu, kLampUnlit = 0xff3f3fffu;

// The lamps of the craft: target lock (dark while the slow blink is off),
// the three alerts, and for a person on foot the centre page's lamp.
int scope_lamp_column(const player_ship& craft, bool blink_off, scope_lamp out[kScopeLampsMax]);
// Draws them at the left edge of the display (on the screen only).
void draw_scope_lamps(const player_ship& craft, int left, int bottom);

// A marker in view coordinates with its palette colour: for a shot 4 when
// its life ends before it meets the target, for the beam 4 while the target
// is within beam range; 2 otherwise.
struct lead_marker {
    vec3d at;
    int colour;
};
inline constexpr int kLeadMarkersMax = 16;

// The weapon-lead markers of the craft's guns at the target: for each gun
// firing shots, where a shot at the weapon's speed (plus the craft's own
// while it moves forward) meets the target; with any beam gun one more
// marker straight ahead at twice the craft's radius, coloured by whether the
// target is within the craft class's beam range. The velocities are passed
// in: the centre display uses the display velocities, the cockpit the
// objects' own.
int weapon_lead_markers(const player_ship& craft, const dynamic& target, const vec3d& craft_velocity,
                        const vec3d& target_velocity, const placement& view, lead_marker out[kLeadMarkersMax]);

// The world position as seen from the view.
vec3d view_point_of(const vec3d& world, const placement& view);
