// What movement needs of subsystems built above it (terrain, mission
// scripts, the player's craft controls). Each hook is installed by its owner
// at start-up; until then the defaults below stand and pretend nothing.
#pragma once
#include <cstdint>

#include "engine/gfx/math/kv_vector.h"
#include "engine/gfx/math/vec3d.h"
#include "world/seams.h"  // the hooks movement shares with combat and the behaviours

struct dynamic;
struct region;
struct region_entry;
class kvModel;
class kvFastEffects;

// Whether the point lies in the loaded terrain window of the region's planet.
// Default: false.
extern bool (*seam_terrain_in_loaded_area)(const region* r, const vec3d& p);
// Clears a mission-script flag of the object's wing. Default: nothing.
extern void (*seam_script_flag_clear)(dynamic* d, uint32_t flag);
// Starts the engine of one of the player's craft. Default: nothing.
extern void (*seam_engine_start)(dynamic* d);
// `surface_pick_object`: the object or structure of the region hit below
// the point. Default: none.
extern dynamic* (*seam_surface_pick_object)(region* r, const vec3d& point, float max_distance);
// `pte_request_refresh`: the terrain refreshes its surface lookups. Default: nothing.
extern void (*seam_terrain_refresh)();
// The ground round a point of a surface region made ready for a placement
// there (no point: the region's planet only), also where nobody views it.
// Default: nothing.
extern void (*seam_terrain_prepare)(region* r, const vec3d* point);
// The MZONE of that name on the planet of that name (both any case), with the
// planet's half extent, whichever planet the terrain has loaded. Default:
// none.
extern bool (*seam_terrain_planet_mzone)(const char* planet, const char* zone, int32_t* column, int32_t* row,
                                         double* half);
// `dynamic::order_sad` (region index, parameter): search and destroy. Default: nothing.
extern void (*seam_order_sad)(dynamic* d, int region_index, int16_t param);

// --- Movement steps built apart from the physics ---------------------------
// The jump motion of a craft in hyperspace, sinking in water and the physics
// on a planet surface, each with the step in ms. Defaults: nothing.
extern void (*seam_hyperspace_motion)(dynamic* d, int32_t ms);
extern void (*seam_sink)(dynamic* d, int32_t ms);
extern void (*seam_surface_physics)(dynamic* d, int32_t ms);
// `crash_segment_mesh`: the segment start-end (engine axes, the node's
// parent frame) against a model node tree; keeps the nearest hit parameter
// in t_best (a hit must not lie beyond a positive t_best) and writes the
// face and its normal to the collision results. Default: no hit.
extern bool (*seam_crash_segment_mesh)(kvModel* node, float& t_best, const kvVector& start, const kvVector& end,
                                       bool use_boxes, float margin);
// `dynamic::planet_record`: the content entry of the planet the craft is at,
// or none. Default: none.
extern region_entry* (*seam_planet_record)(dynamic* d);
// `transit_start_atmosphere_entry` toward a planet at that position. Default: nothing.
extern void (*seam_start_atmosphere_entry)(const vec3d& planet);

// --- Player object ------------------------------------------------------------
// Skill of the carrier's tactical officer when present and on station, else
// -1. Default: -1.
extern int (*seam_tactical_officer_skill)();

// --- Effects --------------------------------------------------------------------
// The engine trail held by a model: the one it holds (null none); a smoke
// trail made for it (kind 4 with the ground flag on a planet surface, 2
// elsewhere), added to the effect manager and stored in the model; the trail
// removed, destroyed and forgotten; shown or hidden. Defaults: none, nothing
// made, nothing, nothing.
extern kvFastEffects* (*seam_model_trail)(kvModel* model);
extern void (*seam_trail_attach)(kvModel* model, int kind, bool ground);
extern void (*seam_trail_detach)(kvModel* model);
extern void (*seam_trail_show)(kvFastEffects* trail, bool shown);
// --- What the per-frame update calls and that is not built yet -------------
// Each default does nothing (or answers "no"), so an object whose partners
// are missing still runs its own timers, flight and position.
struct surface_structure;

// World model: ending objects, weapons in flight, condition and revival.
extern void (*seam_tick_impact_marks)(dynamic* d);
extern void (*seam_grenade_fly)(dynamic* d, float dt_s);
extern void (*seam_weapon_fly)(dynamic* d, float dt_s);
extern void (*seam_ots_descent)(dynamic* d, int32_t ms);
extern void (*seam_init_class_ordnance)(dynamic* d);
extern void (*seam_start_sos_timer)(dynamic* d);
extern void (*seam_update_integrity)(dynamic* d);
// `dynamic::take_hit`: the attacker may be none (the text then names the cause).
extern void (*seam_take_hit)(dynamic* d, int damage, dynamic* attacker, const char* text, bool bypass_shields,
                             bool body_hit);
extern void (*seam_lay_mines)(dynamic* d);
extern void (*seam_fire_turrets)(dynamic* d);
extern void (*seam_fire_launchers)(dynamic* d);
extern void (*seam_aim_turret_mount)(dynamic* d, int group, int index, dynamic* target);

// Movement not built yet: person physics, towing.
extern void (*seam_person_physics)(dynamic* d, int32_t step_ms);
// `dynamic::enter_hyperspace` (hop, may be none): the speed change of this
// step toward the hop, or a jump when it is far. Default: nothing.
extern void (*seam_enter_hyperspace)(dynamic* d, dynamic* hop, int32_t step_ms);
extern void (*seam_ride_with_holder)(dynamic* d);
extern void (*seam_tow_step)(dynamic* d, int32_t step_ms);

// AI and tactics.
extern void (*seam_craft_ai)(dynamic* d);
extern void (*seam_fp_ai)(dynamic* d);
extern void (*seam_assign_turret_targets)(dynamic* d);
extern void (*seam_dyn_tac_craft)(dynamic* d, int32_t step_ms);
extern void (*seam_dyn_tac_person)(dynamic* d, int32_t step_ms);

// Persons on foot: item use, gestures and treatment, gear.
extern void (*seam_fp_item_sequence)(dynamic* d, int32_t step_ms);
extern void (*seam_fp_item_prompt_clear)();
// One treatment (armour repair, medical kit or ration) when one is needed;
// true when one was applied. Default: none needed.
extern bool (*seam_fp_treat_once)(dynamic* d);
// The person needs treatment, is hungry or has low armour. Default: no.
extern bool (*seam_fp_wants_care)(dynamic* d);
extern void (*seam_fp_heal_full)(dynamic* d);
extern void (*seam_fp_restore_stance)(dynamic* d);  // saved posture, gait and item back
extern bool (*seam_fp_weapon_node_ready)(dynamic* d);  // "~rweapon" and its first child exist
extern void (*seam_fp_seat_weapon)(dynamic* d);
extern void (*seam_advance_gear_animation)(dynamic* d);
extern int32_t (*seam_gear_current_item)(dynamic* d);  // -1 none

// Mission scripts.
extern bool (*seam_script_reports_arrived)(dynamic* d);
extern void (*seam_script_start_trigger)(dynamic* d);
extern void (*seam_script_arrival_trigger)(dynamic* d);

// The player object, the terrain and the model.
extern int32_t (*seam_carrier_post_jump_value)();
extern int (*seam_player_weapons_efficiency)(dynamic* d);  // the player's craft from its crew and systems
extern uint8_t (*seam_crew_on_station)(dynamic* d);
extern bool (*seam_gas_giant)(dynamic* d);                 // the object's region is on a gas giant
extern void (*seam_dissolve_effect)(dynamic* d, bool on);  // the model's entropy effect
extern void (*seam_hit_player_craft)(dynamic* d, int damage);  // carrier, interceptor or shuttle
extern void (*seam_pte_mark_object_refs)(dynamic* d);
extern bool (*seam_cheat)();

// A new object of the class in the region at a point, looking at another
// (`region_spawn_dynamic`). Default: none made.
extern dynamic* (*seam_region_spawn_dynamic)(region* r, int16_t class_index, const vec3d& at, const vec3d& look_at);
// A person's posture and gait codes (a new posture is set through the
// world's `seam_set_posture`). Defaults: stand, idle.
extern int (*seam_person_posture)(const dynamic* d);
extern int (*seam_person_gait)(const dynamic* d);

// --- Collisions and craft tactics ----------------------------------------------
// Bounds of a model's root node (engine axes); false without any. Default: none.
extern bool (*seam_model_bounds)(kvModel* model, kvVector* min, kvVector* max);
// `dynamic::shield_hit_effect` at a point along a direction. Default: nothing.
extern void (*seam_shield_hit_effect)(dynamic* d, const vec3d& point, const vec3d& direction);
// `dynamic::jink`: a fighter may start an evasive jink. Default: nothing.
extern void (*seam_jink)(dynamic* d);
// `dynamic::grenade_bounce`. Default: nothing.
extern void (*seam_grenade_bounce)(dynamic* d);
// `dynamic::fp_bump_reaction` of a bumped person. Default: nothing.
extern void (*seam_fp_bump_reaction)(dynamic* d, bool force);
// The object keeps a waypoint record (`dynamic::waypoints`). Default: none.
extern bool (*seam_has_waypoints)(dynamic* d);
// `dyn_tac_arrive` at an object. Default: nothing.
extern void (*seam_tac_arrive)(dynamic* d, dynamic* at);
// `dyn_tac_enter_planet` toward a body at a distance, with or without the
// waypoint record; true when the craft was transferred. Default: false.
extern bool (*seam_tac_enter_planet)(dynamic* d, dynamic* body, int32_t distance, bool with_waypoints);
// `dynamic::ai_walk_step`: an idly walking person bumped into something. Default: nothing.
extern void (*seam_ai_walk_step)(dynamic* d);
// The tactics of waypoints, orbits, planets, landings and walking, by tactic
// code. Default: nothing.
extern void (*seam_craft_tactics_more)(dynamic* d, int tactic, int32_t step_ms);

// Puts every hook back to its default.
void motion_seams_reset();
// Names of the hooks still at their defaults.
const char* const* motion_seams_missing(int* count);
