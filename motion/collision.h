// Collision detection and responses of one region's step: which objects,
// beams and shots touched during the step, and what each contact does.
#pragma once
#include <cstdint>

#include "engine/gfx/math/vec3d.h"

struct dynamic;
struct projectile;
struct region;

// Contact flag of the last pair test; candidates examined by the beam and
// shot searches and the detailed tests started among them (zeroed every
// world step, shown by the frame statistics line).
extern bool pair_contact;
extern int32_t crash_candidates;
extern int32_t crash_detailed_tests;
// Pairs are found through the grid of candidates (else by testing every pair).
extern bool crash_use_grid;
// Shots look for their targets through a grid of the objects' boxes (else by
// walking the list for each shot).
extern bool crash_shots_use_grid;

// A weapon that strikes as one in the pair test (grenades and mines meet
// other objects as craft do).
bool crash_strikes_as_weapon(const projectile* o);
// The pass over one region's objects and shots.
void crash_update(region* r);
// The pair test: mode 0 sphere with a tripled margin, 1 sphere, 2 sphere then
// model; same_target quadruples the margin; use_boxes stops the model stage
// at the root node's box.
bool crash_pair_test(dynamic* a, dynamic* b, int mode, bool same_target, bool use_boxes);
// The mover's swept segment against the target's model, relative to ref;
// segment_given takes the segment as stored (beams, probes, shots).
bool crash_swept_hit(projectile* target, projectile* mover, const vec3d& ref, bool segment_given, bool use_boxes,
                     float margin);
// A minus B, both taken along their swept segments, where they come nearest
// during the step.
vec3d closest_approach(const projectile* a, const projectile* b);
// A minus B when their centres first come within reach during the step (at
// its start when they already are), else at their closest approach: the
// line along which they meet, wherever each ends the step. when, if given,
// receives that moment as a share of the step (0-1).
vec3d contact_line(const projectile* a, const projectile* b, double reach, double* when = nullptr);
// One segment-triangle test (both windings); t along the unnormalised direction.
bool crash_segment_triangle(const float origin[3], const float direction[3], const float c0[3], const float c1[3],
                            const float c2[3], float* t, float* u, float* v);

// Responses.
void crash_resolve_impact(const vec3d& point_a, const vec3d& point_b, const vec3d& velocity_a,
                          const vec3d& velocity_b, projectile* a, projectile* b, float radius_a, float radius_b,
                          float restitution, bool planar, bool keep_a, bool keep_b);
void crash_exchange_momentum(dynamic* target, projectile* shot);
void crash_blast_push(dynamic* o, int32_t force, const vec3d& relative_velocity);
void crash_lighter_moves(dynamic* a, dynamic* b);
void crash_ship_ship(dynamic* a, dynamic* b, bool with_damage, bool keep_a, bool keep_b);
void crash_projectile_hit(dynamic* weapon, dynamic* target);
void crash_debris_hit(dynamic* target, projectile* shot);
// Contact of two objects of kind 0 that did not land on each other.
void crash_contact_response(dynamic* a, dynamic* b);
// Evasive manoeuvre of a mover that ran into an obstacle, and its per-frame
// end once both sides are clear.
void dynamic_collide_with(dynamic* mover, dynamic* obstacle);
void evade_recheck(dynamic* d);

// Type code of an object's class (bit 0x1000000: takes no collision damage).
uint32_t dyn_type_code(const dynamic* d);
// The object holds its tow partner in tow.
bool holds_in_tow(const dynamic* holder);
