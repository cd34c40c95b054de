// How computer-run objects use their weapons: gunfire at the target the
// tactics chose, missile tubes that lock on and launch, turrets that pick
// their own targets and fire shots or hold beams; and the turret and barrel
// nodes of the model turned toward the target, with the line-of-fire queries
// that tell what a gun or turret would hit first.
#pragma once
#include <cstdint>

#include "engine/gfx/math/vec3d.h"

struct dynamic;
struct model_mount;
struct region;

// --- Guns and missile tubes --------------------------------------------------
// The object's guns and tubes at its current target, run after its update
// when its tactics asked for fire.
void craft_gunfire(dynamic* o);
// Locks a free tube on the target and launches what fits (distance in
// metres, height test on a surface with the height difference).
void ai_launch_missiles(dynamic* o, dynamic* target, int32_t distance, bool height_test, float height_difference);
bool missile_fits_target(const region* r, int missile_class, uint32_t target_type_code);
// Every free tube acquires a hostile tracked contact, locks on and launches.
void tube_launchers_step(dynamic* o);
enum tube_mode { kTubeLockAndLaunch = 0, kTubeAcquire = 1 };
void tube_engage(dynamic* o, int tube, dynamic* target, int mode);
bool missile_fits_object(int missile_class, const dynamic* target);

// --- Turrets ------------------------------------------------------------------
// Each idle turret fires at its target or looks for another.
void turrets_step(dynamic* o);
bool turret_can_engage(dynamic* o, dynamic* candidate, int turret);
// A beam another machine started on the turret.
void turret_fire_remote(dynamic* o, int turret, dynamic* target);
// Muzzle beams lose the step time; spent ones go.
void age_muzzle_effects(dynamic* o);

// --- Turret animation ---------------------------------------------------------
// The two points of the n-th barrel tag of the mount, in the object's frame.
bool model_mount_barrel_points(model_mount* m, vec3d* first, vec3d* second, int n);
// One smoothing step of the mount toward the pitch and yaw (degrees).
void model_mount_turn(model_mount* m, float pitch, float yaw);
// The per-frame aiming of mount k of group g at the target (null: back to rest).
void aim_turret_mount(dynamic* o, dynamic* target, int group, int k);
// Barrel g of the selected mount group, for the weapon fire: 1 found, 0 the
// group is not animated, -1 the group has fewer barrels.
int selected_barrel_points(dynamic* shooter, int g, vec3d* first, vec3d* second);

// --- Lines of fire ------------------------------------------------------------
// The first object met from o toward t is t.
bool has_clear_shot(dynamic* o, dynamic* t);
// The full object gun (turret) hardpoint n points at first, or null.
dynamic* gun_line_target(dynamic* o, int n);
dynamic* turret_line_target(dynamic* o, int n);
