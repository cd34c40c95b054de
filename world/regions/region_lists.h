// A region's object lists: full dynamics, shots in flight and the group's
// statics; loading a region's group, walking, purging and freeing its objects.
#pragma once
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/gfx/math/placement.h"
#include "engine/gfx/math/vec3d.h"
#include "world/regions/region.h"

struct dynamic;
struct object_head;
struct projectile;

// A generated object of a region (asteroid rocks, terrain objects, objects
// adopted in multiplayer): remembers whether it exists or was destroyed.
inline constexpr uint32_t kPlacedDestroyed = 0x01;
inline constexpr uint32_t kPlacedGone = 0x02;
inline constexpr uint32_t kPlacedPresent = 0x80;
// Terrain surface objects: made here, of a class without class flag 0x20,
// positioned on the ground.
inline constexpr uint32_t kPlacedCreatedHere = 0x08;
inline constexpr uint32_t kPlacedClassLacks20 = 0x20;
inline constexpr uint32_t kPlacedPositioned = 0x40;

struct placed_object {
    placed_object* link = nullptr;
    dynamic* object = nullptr;
    int32_t id[2] = {};  // placement id and member index
    uint32_t flags = 0;
    vec3d position;
    int32_t keep_alive_ms = 0;  // reset by every reference; nothing counts it down
};

// Class flag: a dead object of the class waits hidden instead of as a wreck.
inline constexpr uint32_t kClassHiddenWreck = 0x100000;

// The region of that name (any case), or null.
region* region_find(const char* name);
// As region_find; a missing region is fatal.
region* region_by_name(const char* name);
region* region_load(region* r, int spawn, int start_scripts);
void regions_flush();

void region_add_dynamic(region* r, dynamic* object, object_head* after);
void region_remove_dynamic(region* r, dynamic* object, int forget);
// Moves an object of the list to just behind another one of the same list.
void region_move_behind(region* r, dynamic* object, dynamic* anchor);
// The first object of the list whose script id is id, alive or not; null
// when none. Script ids are set before an object joins a list.
dynamic* region_first_with_script_id(region* r, int16_t id);
// The listed objects whose class is of the category, each with its place in
// the list, in list order (category -1: those without a class). A class is
// set before its object joins a list.
const std::vector<std::pair<int, dynamic*>>& region_objects_of_category(region* r, int category);
// Lists a shot behind the first listed shot of its class, or last.
void region_add_sorted(region* r, projectile* shot);
// Code that links or unlinks shots of a region's list by hand says so here.
void region_shots_changed(region* r);
void region_add_static(region* r, object_head* object);
void region_remove_static(region* r, object_head* object);

// Walks statics, then the object list, then the shots; one walk per region at a time.
object_head* region_first_object(region* r);
object_head* region_next_object(region* r);
// With the debug log open, a list that closed on itself ends the program.
void region_check_cycle(region* r);
// The check of every loaded region joined since its last check: the world
// step runs it once, so that a join does not walk the whole list.
void regions_check_joined_cycles();

// The respawn wait of a wreck: wreck times below 90 are minutes, from 90 on tenths of a minute.
int32_t wreck_time_ms(int32_t wreck_time);
void region_purge(region* r, int allow_wrecks);
void region_free_objects(region* r);
// Makes the rest of the world forget an object that leaves its region.
void dyn_detach_region(dynamic* object, int forget);
// The same for objects leaving together, in their order, with one walk of
// the lists instead of one for each.
void dyn_detach_all(const std::vector<dynamic*>& departing, int forget);
// On: forgetting walks every object of the loaded regions instead of asking
// the index of references (the counterpart of the equality tests).
extern bool forget_by_walking;

placed_object* region_find_mp_entry(region* r, int32_t id, int32_t key);
placed_object* region_add_mp_entry(region* r, placed_object* record);
void region_remove_mp_entry(region* r, placed_object* record);
region_entry* region_find_hazard(region* r, const vec3d& position);
void region_relink_statics(region* r);
// Re-links the group's statics farthest first along the view's forward axis
// from its origin; equal depths keep their order.
void region_sort_statics(region* r, const placement& view);
// Per-draw refresh: the count-down of dead statics and the dying step of
// destroyed objects, ms since the last refresh. The world drawing runs it
// for the region on view; a console server, which draws nothing, runs it
// with each world step (`world_regions_step`).
void region_refresh_objects(region* r, int32_t ms);
void static_object_tick(object_head* o);
