// Everything an object fires or launches: gun and turret shots, missiles,
// launched craft, escape units and dropped objects, and the shots and thrown
// objects of persons on foot; the muzzle beams drawn with the shooter and the
// jink of a fighter fired at; the local player's triggers.
#pragma once
#include <cstdint>

#include "engine/gfx/math/vec3d.h"

struct dynamic;
struct object_head;
struct region;

// Mount kinds of dyn_fire_mount.
enum fire_mount_kind : int {
    kFireGun = 1,
    kFireTurretManual = 2,
    kFireTurretAimed = 3,
    kFireMissile = 4,
    kFireLaunchBay = 5,
    kFireEscapePod = 6,
    kFirePodObject = 7,
    kFireBesideFront = 9,
    kFireBesideBack = 10,
    kFireBesideLeft = 11,
    kFireBesideRight = 12,
    kFireHandShot = 15,
    kFireHandShotQuiet = 16,
    kFireHandLaunch = 17,
    kFireHandThrow = 18,
};

// Fires or launches from the shooter's mount; the new shot or object, or
// null when nothing was fired. class_arg is a class index (kinds 4 and 7),
// name a model file name (kinds 9-18), beam_scale the muzzle beam's (kinds
// 15-18), crew_index goes to a person made by kinds 5 and 9-12.
object_head* dyn_fire_mount(region* r, int kind, int index, dynamic* target, dynamic* shooter, int class_arg,
                            const char* name, float beam_scale, int16_t crew_index);
// Appends the two muzzle beam records of a shot from start toward end.
void dyn_add_beam_effect(dynamic* shooter, const vec3d& start, const vec3d& end, float scale, int16_t kind);
// Starts an evasive jink of a fighter fired at (o may be null).
void dynamic_jink(dynamic* o);

// Set by the key commands when the local player fires guns or weapon pods;
// the pad's rumble while it runs.
extern uint8_t gun_fire_request;
extern uint8_t pod_fire_request;
extern uint8_t rumble_active;
extern int32_t rumble_frames;
// Services the triggers for the local player's craft after its update.
void player_triggers(dynamic* craft);
