// Surface objects: the terrain engine's object placements near the viewer
// made into objects of the region, each tied to a placed_object entry keyed
// by (placement id, member index) so that it is made once and keeps its
// destroyed state; the keep-alive marks of referenced objects; and the
// object a vertical line through a point meets.
#pragma once
#include <cstdint>

#include "engine/gfx/math/vec3d.h"

struct dynamic;
struct object_placement;
struct placed_object;
struct region;

inline constexpr int32_t kKeepAliveMs = 15000;

// Makes the objects of the placements round terrain (x, z), reusing the
// engine's list when a refresh was asked for and it holds any.
void pte_create_surface_objects(region* r, double x, double z);
// One object (member k of placement id); null when its entry says never.
placed_object* pte_create_surface_object(region* r, int32_t id, int32_t k, dynamic* anchor, dynamic* member,
                                         const object_placement& placement);
// The index of the class whose model file has that name (any case); the
// class count when none has.
int class_index_by_name(const char* model_file);
void placed_object_init(placed_object* p, int32_t id, int32_t k, dynamic* d, uint32_t flags);
void pte_keep_alive(dynamic* d);
void pte_mark_object_refs(dynamic* d);
// The nearest object of the region (not the player's craft) whose model a
// vertical line through p meets, within max_distance (0: any distance).
dynamic* surface_pick_object(region* r, const vec3d& p, float max_distance);
