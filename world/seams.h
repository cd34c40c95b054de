// What the class database, the dynamic record and the player ships need of
// subsystems that build on the world model (models, AI, display, multiplayer,
// regions and groups, the program shell). Each is a hook that the owning
// subsystem installs at start-up; until then the defaults below stand, and
// they do nothing that pretends to be the real thing.
#pragma once
#include <cstdint>

#include "engine/gfx/math/kv_matrix.h"
#include "engine/gfx/math/kv_vector.h"
#include "engine/gfx/math/placement.h"
#include "engine/gfx/math/vec3d.h"

struct dynamic;
struct player_ship;
struct object_head;
struct projectile;
struct region;
struct region_entry;
struct object_group;
struct model_node;  // a node of an object's model tree, opaque to the world model
class kvModel;
class kvItemMgr;
class AssetClass;

// --- Program shell ---------------------------------------------------------
// Current frame counter of the session loop. Default: 0.
extern int32_t (*seam_frame_counter)();

// --- Regions and object groups --------------------------------------------
// The region's default race for objects made without a source. Default: 0.
extern uint8_t (*seam_region_default_race)(const region* r);
// `group_find_or_load`: the object group of a model file. Default: none.
extern object_group* (*seam_group_find_or_load)(const char* model_file);
// Bounding radius and file name of a group. Defaults: 0 and "".
extern float (*seam_group_radius)(const object_group* g);
extern const char* (*seam_group_file_name)(const object_group* g);

// --- Models ----------------------------------------------------------------
// The node tree of a model as the tag, wheel and mount searches read it.
// Every hook must be installed together by the models subsystem.
struct model_tag_view {
    int kind;
    kvVector first;   // model coordinates
    kvVector second;
    const char* name = "";  // an ANIMATE or SINGLEFRAME tag's picture name; "" otherwise
};
struct model_access {
    int (*child_count)(const model_node* node);
    model_node* (*child)(const model_node* node, int i);
    int (*tag_count)(const model_node* node);
    model_tag_view (*tag)(const model_node* node, int i);
    const char* (*mesh_name)(const model_node* node);  // "" when none
    // Mesh bounding box; false when the node has no mesh.
    bool (*mesh_bounds)(const model_node* node, kvVector* min, kvVector* max);
    kvMatrix (*local_matrix)(const model_node* node);
};
// Null until the models subsystem installs it; the searches then find nothing.
extern const model_access* seam_model_access;
// `dynamic::get_model`: the object's model instance, made on first use, and
// the root node of an instance. Defaults: none.
extern kvModel* (*seam_dynamic_get_model)(dynamic* d);
extern model_node* (*seam_model_root)(kvModel* model);
// Makes the model instance of a freshly set-up object at once (`object_init`
// with its set-up flag). Default: nothing.
extern void (*seam_object_create_model)(object_head* o);
// Deletes a model instance. Default: nothing (no instance can exist yet).
extern void (*seam_model_delete)(kvModel* model);

// --- Player subsystem ----------------------------------------------------------
// An object's label for messages. Default: none.
extern const char* (*seam_object_label)(const dynamic* d);

// --- Effects ---------------------------------------------------------------
// `dynamic::contrails_on` and `dynamic::contrails_off`. Defaults: nothing.
extern void (*seam_contrails_on)(dynamic* d);
extern void (*seam_contrails_off)(dynamic* d);

// --- AI and on-foot behaviour ------------------------------------------------
// Deletes a person's first-person gear (and its own model when it is not the
// object's model). Default: nothing.
extern void (*seam_gear_delete)(kvItemMgr* gear, kvModel* object_model);

// --- Display -----------------------------------------------------------------
// Marks the radar contact table for rebuilding. Default: nothing.
extern void (*seam_radar_mark_rebuild)();

// --- Multiplayer ---------------------------------------------------------------
// `mp_id_assign`: the next free network object id. Default: 0 (none).
extern int16_t (*seam_mp_id_assign)(dynamic* d);

// --- Object groups, regions and events (world model II) -----------------------
// `group_load`'s model path: the group built from a model's node tree, or
// none when no model of that name exists (models subsystem). Default: none.
extern object_group* (*seam_group_from_model)(const char* name);
// `mission_load_craft`: creates a region's craft from the mission file.
// Default: nothing.
extern void (*seam_mission_load_craft)(region* r);
// `script_place_object`: starts the script of an object of a loaded region.
// Default: nothing.
extern void (*seam_script_place_object)(region* r, dynamic* d);
// Places the objects whose start record names the player's craft, which the
// restart puts into the world after the scenario's objects. Default: nothing.
extern void (*seam_script_place_awaiting_player)();
// The launch that follows the restart moves the player's craft from where the
// restart put it (`before`): the objects placed beside it keep their place
// relative to it. Default: nothing.
extern void (*seam_script_follow_player_launch)(const placement& before);
// `script_signal` and `script_rearm_detect` of the mission scripts. Defaults: nothing.
extern void (*seam_script_signal)(int id);
extern void (*seam_script_rearm_detect)(dynamic* d, int32_t position);
// Resupply steps of the AI subsystem: `dynamic::init_class_cargo`,
// `dynamic::reset_lost_bays`, `dynamic::restore_full_strength`. Defaults: nothing.
extern void (*seam_init_class_cargo)(dynamic* d);
extern void (*seam_reset_lost_bays)(dynamic* d);
extern void (*seam_restore_full_strength)(dynamic* d);
// `dynamic::halt` (orders). Default: nothing.
extern void (*seam_halt)(dynamic* d);
// `dynamic::damage_decal`: a wreck's damage texture. Default: nothing.
extern void (*seam_damage_decal)(dynamic* d);
// `crew_message_post` (speaker, text, voice, delay ms, colour, flags). Default: nothing.
extern void (*seam_crew_message_post)(int speaker, const char* text, const char* voice, int delay_ms, int colour,
                                      int flags);
// Crew skill of one of the player's craft from its crew and system records
// (player subsystem), and whether a transit sequence of the local player's
// craft runs (movement). Defaults: 0 and false.
extern int (*seam_player_crew_skill)(const dynamic* craft);
extern bool (*seam_transit_running)(const dynamic* craft);
// The dying step of a destroyed full dynamic (death animation and sounds)
// with the time since the last refresh (ms), run by the per-draw refresh.
// Default: nothing.
extern void (*seam_dying_step)(dynamic* d, int32_t ms);
// The player object's current game minute. Default: 0.
extern int32_t (*seam_player_game_minute)();
// `mp_pick_random_player_craft` (dedicated server). Default: none.
extern dynamic* (*seam_mp_pick_random_player_craft)();
// The connected players' craft in d's region nearest d (dedicated server);
// none when no player flies there. Default: none.
extern dynamic* (*seam_mp_nearest_player_craft)(const dynamic* d);
// `dynamic::wing_number`: the number scripts name an object by. Default: the
// script id when set, else the default script id.
extern int16_t (*seam_wing_number)(const dynamic* d);
// What the other subsystems hold of an object that leaves its region: the
// network, asteroid cells, waypoints, menus, camera, tactical operations,
// target lists, weapon selections, probes and drones. `forget` as in
// `dyn_detach_region`. Default: nothing.
extern void (*seam_forget_object)(dynamic* d, bool forget);

// --- Motion, placement and display anchors (world model II) -----------------
// Sets the moved flag of a radar contact entry (display). Default: nothing.
extern void (*seam_radar_mark_moved)(int32_t contact);
// Where a full dynamic or a shot is at a game time, by the network motion and
// shot predictors; false when no predictor answers (the stored position then
// stands). Default: false.
extern bool (*seam_predict_position)(const object_head* o, int32_t time, vec3d* out);
// `dynamic::display_position` at the current display time (network). Default:
// false (the object's position stands).
extern bool (*seam_display_position)(const dynamic* d, vec3d* out);
// Head (eye) height of a person (on-foot behaviour). Default: 0.
extern float (*seam_person_eye_height)(const dynamic* d);
// A radar contact's object, cached position and dirty mark (display); null
// pointers when the contact does not exist. Default: none.
struct radar_anchor_view {
    object_head* object = nullptr;
    vec3d* position = nullptr;
    uint8_t* dirty = nullptr;
};
extern radar_anchor_view (*seam_radar_anchor)(int32_t contact);
// Bounding box of a whole model instance in model axes (y up); false when it
// has none. Default: false.
extern bool (*seam_model_box)(kvModel* model, kvVector* min, kvVector* max);
// `object_create_instance`: a model by name with a texture override (models);
// null when it cannot be made. Default: none.
extern kvModel* (*seam_model_by_name)(const char* name, const char* texture_override);
// The multiplayer player name of the craft an object is, for the commander
// officer models' texture (network). Default: none.
extern const char* (*seam_mp_craft_player_name)(const dynamic* d);
// Hands a person's model to its first-person gear (on-foot behaviour). Default: nothing.
extern void (*seam_gear_set_model)(kvItemMgr* gear, kvModel* model);
// Finishes a freshly made model instance (models). Default: nothing.
extern void (*seam_model_finish)(kvModel* model);
// `LoadModelInstances` reduced to what a group needs: for each instance of
// the list, its model's file name and its node's placement in game axes.
// False when the list has no instance. Default: false.
struct model_instance_place {
    const char* model_name;
    ::placement at;
};
extern bool (*seam_model_instances)(const char* name, void (*each)(void* ctx, const model_instance_place& p),
                                    void* ctx);
// A model's mesh data is empty (nothing to bound). Default: true.
extern bool (*seam_model_empty)(kvModel* model);
// Vertices of a node's own mesh in node coordinates; false without a mesh.
// Default: false.
extern bool (*seam_node_vertices)(const model_node* node, void (*each)(void* ctx, const kvVector& v), void* ctx);
// Removes a shot's particle system from the particle manager (effects).
// Default: nothing.
extern void (*seam_shot_particles_remove)(projectile* shot);

// `dynamic::vanish` (destruction): the object leaves play without an
// explosion. Default: nothing.
extern void (*seam_vanish)(dynamic* d);
// `dynamic::set_posture` of a person (on-foot behaviour). Default: nothing.
extern void (*seam_set_posture)(dynamic* d, int posture);
// --- World session: spawning, placement, reset and restart ------------------
// `dynamic::fp_attach_gear` (its gear set, no item list) and
// `dynamic::select_best_weapon` of a person (on-foot behaviour). Defaults: nothing.
extern void (*seam_fp_attach_gear)(dynamic* person);
extern void (*seam_select_best_weapon)(dynamic* person);
// `dynamic::fp_attach_gear` of a person a peer's message makes, from its gear
// mask (bit b of the low word item 290 + b, of the high word 322 + b). Default: nothing.
extern void (*seam_fp_attach_gear_mask)(dynamic* person, uint32_t mask_low, uint32_t mask_high);
// `dynamic::cloak_now` (cloak). Default: nothing.
extern void (*seam_cloak_now)(dynamic* d);
// `dynamic::caste_default_order`: true when it gave the object an order
// (orders). Default: false.
extern bool (*seam_caste_default_order)(dynamic* d);
// `dynamic::set_escort` (orders). Default: nothing.
extern void (*seam_set_escort)(dynamic* d, dynamic* leader);
// The asset class of the player's carrier (player). Default: none.
extern const AssetClass* (*seam_current_asset_class)();
// `player_state::add_intruder`: 255 when none was added (player). Default: 255.
extern int (*seam_player_add_intruder)(int crew_class);
// A dedicated server sends boarders to a random reachable client craft in
// the region (multiplayer). Default: nothing.
extern void (*seam_mp_send_intruders)(region* r, uint8_t race, int count);

// What a world reset and a restart ask of the other subsystems.
// The player state's start: names and codes the restart and the launch read;
// `exists` false without a player object. The launch station name is the
// player state's own text, emptied by the first launch.
struct player_start_view {
    bool exists = false;
    const char* asset_class_name = "NONE";
    const char* model_name = "";
    const char* start_region = "";
    const char* current_region = "";
    const char* mzone_name = "";
    const char* scene_name = "";
    const char* base_name = "";
    char* launch_station = nullptr;
    int race_code = 0;
    int caste_code = 0;
    // The base record a surface launch takes rewrites the MZONE and scene
    // names; null when there is no player object to hold them.
    void (*set_launch_site)(const char* mzone, const char* scene) = nullptr;
};
extern player_start_view (*seam_player_start)();
// The player state's craft group and index follow the craft's slot. Default: nothing.
extern void (*seam_player_craft_slot)(int slot);
// `dynamic::reactor_start` and `dynamic::engine_start` of the player's craft. Default: nothing.
extern void (*seam_craft_engines_start)(player_ship* craft);
// `crew_messages_clear` (player). Default: nothing.
extern void (*seam_crew_messages_clear)();
// `visitor_free_all` (AI). Default: nothing.
extern void (*seam_visitors_free)();
// `waypoint_clear_all` and `waypoint_build_labels` (AI). Defaults: nothing.
extern void (*seam_waypoints_clear)();
extern void (*seam_waypoint_labels_build)();
// The per-session tables of other subsystems emptied by a world reset: the
// tactical map, terrain, personnel groups, the HUD's route panel, mission
// texts. Default: nothing.
extern void (*seam_session_tables_reset)();
// The view's references cleared by a world reset (strike camera region,
// followed object, world-save object, tracked missile, view mode 1, the
// cockpit item). Default: nothing.
extern void (*seam_session_views_reset)();
// The session flags of the display, scripts, surface physics and fleet
// command that a restart sets first, and the weather effect and 2D counter
// it drops. Default: nothing.
extern void (*seam_restart_session_flags)();
// External camera off and the camera's objects forgotten. Default: nothing.
extern void (*seam_camera_reset)();
// The view slot of the player's displays (display). Default: nothing.
extern void (*seam_view_slot_set)(int slot);
// The graphics device is loading (`gfx_set_loading`). Default: nothing.
extern void (*seam_gfx_set_loading)(bool loading);
// One frame of the loading screen on a graphics device (2D, HUD bar). Default: nothing.
extern void (*seam_loading_screen_draw)(float fraction, const char* title);
// The mission's world data (`mission_load_acm`, `mission_load_world`): AG
// records, debris fields, first signals. Default: nothing.
extern void (*seam_mission_load_world)();
// The scripts' time offset in game minutes. Default: 0.
extern int32_t (*seam_script_time_offset)();
// `script_fire_init`, `script_fire_start`, `script_fire_arrive`,
// `script_next_nav_order` of an object's script. Defaults: nothing.
extern void (*seam_script_fire_init)(dynamic* d);
extern void (*seam_script_fire_start)(dynamic* d);
extern void (*seam_script_fire_arrive)(dynamic* d);
extern void (*seam_script_next_nav_order)(dynamic* d);
// `world_load`: non-zero when a saved world was restored. Default: no saved
// world, the current profile's slot is taken (a missing save file does the same).
extern int32_t (*seam_world_load)();
// The end of a restart on the devices: display lists, rumble, fog, cockpit
// and model textures, background loaders, probe slots, planet textures,
// craft loadout views. Default: nothing.
extern void (*seam_restart_devices_finish)();

// The launch placement's partners: an object's label without its race and
// caste prefix (player; default none); leaving the contacts it stands on
// and the planet it is at, and the arrival point of a transit (movement);
// the docked report of a client waiting for its server (multiplayer); the
// on-foot view's mouse recentring (on foot). Defaults: nothing.
extern const char* (*seam_object_label_plain)(const dynamic* d);
extern void (*seam_detach_contact)(dynamic* d);
extern void (*seam_set_planet_record)(dynamic* d, region_entry* planet);
extern void (*seam_transit_arrival_point)(dynamic* craft, region* r, vec3d* point, vec3d* look_at);
extern void (*seam_mp_send_docked)(dynamic* station);
extern void (*seam_recentre_on_foot_mouse)();
// The terrain of a planet surface region: its site loaded at the current
// time of day; the loaded planet's size in grid cells (0: no planet); a grid
// cell by name; the ground height at a terrain point, which also becomes
// the terrain's viewer. Defaults: nothing, 0, none, 0.
extern void (*seam_terrain_load_site)(region* r);
extern int32_t (*seam_terrain_planet_cells)();
extern bool (*seam_terrain_mzone)(const char* name, int32_t* column, int32_t* row);
extern float (*seam_terrain_ground_at)(double u, double v);
// The scene of a grid cell named by its template (without regard to case):
// its terrain point and, in order, the model names of its objects (without
// extension). False when the cell or the scene is unknown. Default: false.
extern bool (*seam_terrain_scene)(const char* mzone, const char* scene, double* x, double* z,
                                  void (*each_object)(void* ctx, const char* model), void* ctx);

// A fresh launch: the integrity of the craft's "HULL/ARMOR" system record
// (player; default 100) and the fuel of its bay record in millions (default 0); the
// player on foot's start aboard (gear, compartment, disembarking; default
// nothing); movement's surface physics, VTOL and transit reset, the
// transit mode with its timer and the settling on the ground below; the
// camera's launch view (display). Defaults: nothing.
extern int32_t (*seam_craft_hull_integrity)(int slot);
extern int32_t (*seam_bay_fuel)(int slot);
extern void (*seam_player_on_foot_start)(player_ship* craft, region* r);
extern void (*seam_launch_motion_reset)();
extern void (*seam_transit_mode_set)(int mode, int32_t timer_ms);
extern void (*seam_settle_on_ground)(player_ship* craft);
extern void (*seam_launch_camera)(int view);

// What the rest of the game holds of an object taken out of play
// (`dynamic::deactivate`): sound sources, waypoints, the menu's object list,
// the dock target, the tracked missile, the camera's objects (the external
// camera leaves a watched object), weapon selection records, probe slots,
// the tactical map's history and the priority target lists. Default: nothing.
extern void (*seam_deactivate_forget)(dynamic* d);
// The same for an object that has just cloaked (`dynamic::lose_contact`):
// weapon selection records and the tactical map's history. Default: nothing.
extern void (*seam_lose_contact_forget)(dynamic* d);

// Writes the player's race and caste into the player state's craft tables
// (ten 7-byte and sixteen 1-byte records). Default: nothing.
extern void (*seam_player_state_side)(uint8_t race, uint8_t caste);

// --- Cloak and base height (models, display, menus) ---------------------------
// The model's dissolve (entropy) effect: started in a mode (2 dissolve, 3
// reappear, 4 and 5 a person beaming out and in, 6 a person burning out)
// lasting the given seconds (0: the duration the model has); its progress
// 0.0-1.0; its flag on the whole tree. Defaults: nothing, progress 0, nothing.
extern void (*seam_model_entropy_effect)(kvModel* model, int mode, float seconds);
extern float (*seam_model_entropy_progress)(kvModel* model);
extern void (*seam_model_entropy_tree)(kvModel* model, bool on);
// Height (model y) of the model's world translation. Default: 0.
extern float (*seam_model_world_height)(kvModel* model);
// `dynamic::drop_as_target`: no player craft keeps the object as its selected
// or weapon target, and it leaves the tactical map. Default: nothing.
extern void (*seam_drop_as_target)(dynamic* d);

// --- Shared by movement, combat and the behaviours --------------------------
// Hooks that movement and the libraries built on it (combat, the world
// behaviours) call alike; the programs install them.
// Terrain height under (x, y) of the region's planet and whether the loaded
// terrain answered it: a region whose planet is not the one loaded (or no
// surface region) has no ground there. Default: no planet, height 0, not
// answered.
struct terrain_height_result {
    float height = 0.0f;
    bool found = false;
    bool fine = false;  // the fine terrain grid answered
};
extern terrain_height_result (*seam_terrain_height)(const region* r, double x, double y);
// Height (world z) of the surface met by the segment top-bottom: from on's
// model when given and hit, else the terrain under top (movement's surface
// query, which also leaves its results for the caller). Default: the terrain
// under top, 0 where top is not a number.
extern float (*seam_surface_height_at)(region* r, const vec3d& top, const vec3d& bottom, dynamic* on);
// `dynamic::destroy` (combat). Default: nothing.
extern void (*seam_destroy)(dynamic* d, dynamic* killer, int flag, const char* reason);
// `dynamic::go_home`: back to the home, or to a friendly station. Default: nothing.
extern void (*seam_send_home)(dynamic* d);
// `carrier_device_437_ready`: the object's side sees cloaked objects;
// `carrier_device_441_ready`: the carrier recovers its jump drive at the class
// rate (player). Defaults: false.
extern bool (*seam_carrier_device_437_ready)(const dynamic* d);
extern bool (*seam_carrier_device_441_ready)(const dynamic* d);
// Percent strength of the carrier's turret array of a slot (player). Default: 0.
extern int (*seam_carrier_turret_strength)(int slot);
// A pilot's radio line to a craft slot; false when no pilot took it. Default: false.
extern bool (*seam_pilot_radio_message)(int craft_slot, const char* key);
// A person's gesture and the reset of its gear's motion (on-foot behaviour).
// Defaults: nothing.
extern void (*seam_fp_gesture)(dynamic* d, int code);
extern void (*seam_fp_reset_motion)(dynamic* d);
// `script_object_id` of an object of the region, and `script_fire_reached`
// of the object at a script id with a key (mission scripts). Defaults: -1, nothing.
extern int32_t (*seam_script_object_id)(region* r, dynamic* o);
extern void (*seam_script_fire_reached)(dynamic* d, int32_t id, int key);
// The object's radar contact colour, and `cockpit_shake` of the player's view
// (display). Defaults: nothing.
extern void (*seam_radar_colour)(dynamic* d);
extern void (*seam_impact_shake)(float amplitude);

// Puts every hook back to its default (tests).
// --- The region pass -------------------------------------------------------
// One object's per-frame update (movement): locally driven, or by another
// machine. Default: nothing moves.
extern void (*seam_object_update)(dynamic* d, int32_t step_ms, bool remote);
// The tactics asked for fire: gunfire of a craft, weapon use of a person.
// Default: nothing.
extern void (*seam_fire_requested)(dynamic* d);
// The holder still holds the object in its tractor lock. Default: yes.
extern bool (*seam_holds_in_tow)(dynamic* holder, dynamic* held);
// Ends a tractor lock the holder no longer keeps. Default: clears the holder.
extern void (*seam_release_tractor_lock)(dynamic* held);
// The collision pass of a region. Default: nothing.
extern void (*seam_crash_update)(region* r);
// Hyperspace transits of a region. Default: nothing.
extern void (*seam_hyperspace_update)(region* r, int32_t step_ms);
// After every region moved: the player craft's power budgets and the
// hazard warnings' cooldown (movement). Default: nothing.
extern void (*seam_player_craft_power)(int32_t step_ms);
// The tactical screen's watched region. Default: none.
extern region* (*seam_tactical_region)();
// A server marks the regions of its connected players live. Default: nothing.
extern void (*seam_mp_player_region_marks)();
// Shots in flight: aged, flown, spent ones turned to duds (combat). Default:
// nothing moves.
extern void (*seam_shots_step)(region* r, int32_t step_ms);
// The local player's gun and weapon-pod triggers and the pad's rumble, run
// for the player's craft after its update (combat). Default: nothing.
extern void (*seam_player_triggers)(dynamic* craft);
// The strike camera of an orbit-to-surface strike in that region (combat).
// Default: nothing.
extern void (*seam_strike_camera_step)(region* r, int32_t step_ms);

void seams_reset();
// Names of the hooks still at their defaults, in declaration order.
const char* const* world_seams_missing(int* count);
