// The rules that turn the player's craft into a view without the external
// camera: the on-foot eye offsets by person type and item in hand, the HUD
// attitude read from the view axes and the turn of each view direction.
#pragma once
#include "engine/gfx/math/vec3d.h"

struct mat3;
struct placement;
struct player_ship;

// The eye's place against the craft's position in the craft's own axes (x
// forward, y side, z up; the camera sits at the position minus this turned
// by the axes). A craft: minus its class's eye point, moved back by its
// radius in the rear views 1 and 13 and by twice it in the fighter's rear
// view 7. A person on foot: its model's "~pov" node, as its animation holds
// it, from the record's head point, shifted by the gear's eye offset for the
// person type and item in hand; without that node the eye height of the
// posture held (0.9 m crouching, 0.5 m prone or swimming, else 1.6 m).
vec3d station_eye_vector(const player_ship& craft, int view_slot);

// The eye's shift for a person type (0x1007-0x100F) holding an item of a
// gear slot (x forward, y side, z up, metres); zero for other combinations.
vec3d onfoot_eye_offset(int person_type, int slot_in_hand);

// A person's view axes: the body's axes turned by the head-look (the
// mouse's free look, the detector's and designator's tilt).
void onfoot_view_axes(const player_ship& person, mat3* axes);

// The zoomed or vision view of a person (view 24): the axes rebuilt along
// the weapon in hand's muzzle line, or along the body's eye line turned by
// the head-look while the vision mode is on, or straight ahead.
void onfoot_aim_axes(player_ship& person, bool vision_on, mat3* axes);

// In a ground vehicle's gun mount (its turret seat): the eye vector (as
// station_eye_vector gives it) raised 3 m over the barrels and set back
// along them, and the axes along the barrels. False when no barrel of the
// current mount answers; the eye and axes are then untouched.
bool gun_mount_eye(player_ship& craft, vec3d* eye, mat3* axes);

// The craft's HUD attitude from the view axes. At a pitch of exactly +-90
// degrees (cosine 0) the four axis quotients keep last frame's values.
void hud_attitude_update(player_ship* craft, const placement& view);

// Turns the view axes to the view number's direction; returns the HUD's
// horizon row (half the screen, raised in the forward cockpit views).
int view_turn(placement* view, int view_number, int screen_height);
