// What the instruments read of a craft or object, in one place: its display
// velocity, vectors in its own axes (x forward, y to the screen's right, z
// up), the gun's aim axes, the weapons-armed switch and its class.
#pragma once
#include "engine/gfx/math/placement.h"
#include "engine/gfx/math/vec3d.h"

struct dynamic;
struct dynamic_class;
struct player_ship;

vec3d hud_display_velocity(const dynamic& d);
vec3d hud_in_axes(const vec3d& v, const mat3& axes);
// A world point in the camera's space (x right, y up, z the depth).
vec3d hud_camera_point(const placement& camera, const vec3d& world);
// The aim relative to the view: a craft's guns look along its nose.
mat3 hud_aim_axes(const player_ship& craft);
const dynamic_class* hud_class(const dynamic* d);
// The class has flight instruments (flag 0x20).
bool hud_has_flight_instruments(const dynamic* d);
// Distance between two objects' surfaces (centres less both radii).
double hud_gap(const dynamic& a, const dynamic& b);
// In the turret seat of a ground vehicle (class category 17, mouse flight,
// the current mount present).
bool hud_in_turret_seat(player_ship& craft);
// The craft's three alert counters, raised by attacks on it during a frame
// and cleared by the session loop every frame: 0 objects engaging it, 1
// launchers locking on it, 2 shots fired at it.
int hud_alert_count(const player_ship& craft, int which);
// Clears the three for the next frame.
void hud_alert_counts_clear(player_ship& craft);
