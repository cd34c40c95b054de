// What combat needs of subsystems built above it (the player object and crew,
// the display, the terrain, on-foot behaviour and AI, mission scripts,
// multiplayer, models and effects, the game pad). Each hook is
// installed by its owner at start-up; until then the defaults below stand,
// and a console server runs every rule without them.
#pragma once
#include <cstdint>

#include "engine/gfx/math/placement.h"
#include "engine/gfx/math/vec3d.h"
#include "world/dynamic.h"

struct dynamic;
struct model_node;
struct projectile;
struct region;
struct player_ship;
class kvModel;
class kvItemMgr;

// --- Player object ---------------------------------------------------------
// `craft_has_gun`, `craft_has_weapon_pods`, `craft_can_fire`. Defaults: no.
extern bool (*seam_craft_has_gun)(dynamic* craft);
extern bool (*seam_craft_has_weapon_pods)(dynamic* craft);
extern bool (*seam_craft_can_fire)(dynamic* craft);
// `dynamic::launch_stores` of the given kind (1 guns, 3 turrets, 4 pods).
// Default: nothing.
extern void (*seam_launch_stores)(dynamic* craft, int kind);
// The craft's selected weapon-pod store index. Default: 0 (none).
extern int (*seam_selected_pod_store)(dynamic* craft);
// `marine_radio_message` to a craft slot. Default: nothing.
extern void (*seam_marine_radio_message)(int craft_slot, const char* key);

// --- Game pad ----------------------------------------------------------------
// Pad 0's two motor speeds (0-0xFFFF). Default: nothing.
extern void (*seam_pad_motors)(int low, int high);

// --- Weapon fire, cloak and contrails -----------------------------------------
// Start and second point of barrel g of the shooter's animated model-mount
// group (models): 1 found, 0 no animated group, -1 fewer barrels present
// (nothing fires). Default: 0.
extern int (*seam_barrel_points)(dynamic* shooter, int g, vec3d* start, vec3d* second);
// The aim matrix of the player's carrier (aim flag set) or ground vehicle;
// false when the craft does not aim by it. Default: false.
extern bool (*seam_player_aim_matrix)(dynamic* craft, mat3* aim);
// The player's tracked missile (display). Default: nothing.
extern void (*seam_track_missile)(dynamic* missile);
// A person's hand weapon (on-foot behaviour): 0 no weapon node, 1 a node
// without a GUN tag, 2 the tag's start and second point in the person's
// frame. Default: 0.
extern int (*seam_hand_weapon_points)(dynamic* person, vec3d* start, vec3d* second);
// Hand height of a person. Default: 0.
extern float (*seam_hand_height)(dynamic* person);
// `dynamic::fp_attach_gear`, `dynamic::select_best_weapon`,
// `dynamic::decloak_to_fire` (on-foot behaviour and AI). Defaults: nothing.
extern void (*seam_decloak_to_fire)(dynamic* d);
// Integrity of what serves a player craft's guns (player object). Default: 0.
extern int (*seam_craft_gun_integrity)(const dynamic* craft);
// A trail on the contrail tag i of a model node (smoke or laser, with the
// smoke's flag), and the end of such a trail (effects). Defaults: nothing.
extern void (*seam_contrail_attach)(const model_node* node, int tag, bool smoke, bool flag);
extern void (*seam_contrail_finish)(const model_node* node, int tag);
// The local player's transit sequence step (movement). Default: 0.
extern int (*seam_transit_sequence)();
// --- Hits, damage and destruction --------------------------------------------------
// Craft kinds of the player object's damage records.
enum class craft_kind { carrier, fighter, shuttle, vehicle };

// --- Player object and crew ----------------------------------------------------
// Deployed drone records: the state (3 lost), `player_state::damage_drone`, the
// record marked lost. Defaults: state 0, nothing, nothing.
extern int (*seam_drone_state)(int index);
extern void (*seam_damage_drone)(int index, int damage);
extern void (*seam_drone_lost)(int index);
// System records of the carrier (bay ignored) and of the bay craft:
// integrity of a system 0-100, `damage_*_system`, the craft's average
// integrity, whether the craft's asset class lists the system, and the bay
// record's state (3 lost). Defaults: 100, nothing, 100, every system, 0.
extern int (*seam_craft_system_integrity)(craft_kind kind, int bay, int system);
extern void (*seam_damage_craft_system)(craft_kind kind, int bay, int system, int amount);
extern int (*seam_craft_average_integrity)(craft_kind kind, int bay);
extern bool (*seam_craft_has_system)(craft_kind kind, int bay, int system);
extern int (*seam_craft_bay_state)(craft_kind kind, int bay);
// Crew records: health (-1 when there is no such member), set the health,
// `player_state::kill_crew`, and the crew-to-waypoint entry cleared.
// Defaults: -1, nothing, nothing, nothing.
extern int (*seam_crew_health)(int crew_index);
extern void (*seam_crew_set_health)(int crew_index, int health);
extern void (*seam_kill_crew)(int crew_index);
extern void (*seam_crew_waypoint_clear)(int crew_index);
// Kill credits: a crew record's kill counter (the commander's when the index
// is -1) and the player object's total kill count with its changed flag.
// The pilot slot (0-7, 253 the commander) of a fighter's pilot aboard, 255
// none. Defaults: nothing, 255.
extern void (*seam_crew_add_kill)(int crew_index);
extern void (*seam_player_add_kill)();
extern int (*seam_fc_pilot_aboard)(int bay);
// Losses of bay craft: written off (`lose_fc`, `lose_sc`, `lose_oc`), the
// fighter's crew lost, the fighter shot down. Defaults: nothing.
extern void (*seam_lose_craft)(craft_kind kind, int bay);
extern void (*seam_fc_crew_lost)(int bay);
extern void (*seam_fc_shot_down)(int bay);
// Career, asset kind (1: the player commands a capital ship), points,
// credits and award counters of the player object. Defaults: 0, 0, nothing.
extern int (*seam_player_career)();
extern int (*seam_player_asset_kind)();
extern void (*seam_add_career_points)(int32_t points);
extern void (*seam_add_credits)(int64_t credits);
extern void (*seam_add_award)(int award);

// --- Mission scripts and tactical screen -------------------------------------------
// Defaults: nothing.
extern void (*seam_script_fire_attacked)(dynamic* d);
extern void (*seam_script_fire_damage_band)(dynamic* d, int from, int to);
extern void (*seam_script_fire_disabled)(dynamic* d);
extern void (*seam_script_fire_destroyed)(dynamic* d, dynamic* killer);
extern void (*seam_script_fire_depart)(dynamic* d);
extern void (*seam_tacops_close)();

// --- AI and persons on foot ----------------------------------------------------------
// Defaults: nothing, 0, false, 0, nothing.
extern void (*seam_break_off)(dynamic* d);
extern void (*seam_flee)(dynamic* d);
extern void (*seam_pass_wing_lead)(dynamic* d);
extern void (*seam_clear_slot_waypoints)(dynamic* d);
extern int (*seam_stock_count)(dynamic* d, int item);
extern bool (*seam_needs_care)(dynamic* d);  // needs treatment, hungry or armour low
extern bool (*seam_gear_anim_locked)(kvItemMgr* gear);
extern int (*seam_gear_action_state)(kvItemMgr* gear);  // 1 crouched, 2 prone
extern bool (*seam_gear_is_dying)(kvItemMgr* gear);
extern void (*seam_gear_start_death)(kvItemMgr* gear);
// `dynamic::has_clear_shot`: the first object met from a toward b is b. Default: yes.
extern bool (*seam_has_clear_shot)(dynamic* a, dynamic* b);

// --- Display, camera and transit sequences ----------------------------------------
// Defaults: nothing; view mode 0.
extern void (*seam_screen_flash)(int kind);
extern void (*seam_player_jitter)(player_ship* craft, int amount);
extern int (*seam_view_mode)();
extern void (*seam_probe_relay_message)(region* r, const char* text);
extern void (*seam_watch_object)(dynamic* d);
// Loss cameras: 1 `transit_start_loss_camera`, 2 the second one; the death camera.
extern void (*seam_start_loss_camera)(int which);
extern void (*seam_start_death_camera)();
// A simple object's type code (bit 0x1000000: takes no damage). Default: 0.
extern uint32_t (*seam_type_code)(const dynamic* d);

// --- Multiplayer ---------------------------------------------------------------------
// Damage to an object driven by another machine goes to its owner; a
// destruction is told to the session. Defaults: nothing.
extern void (*seam_mp_send_damage)(dynamic* d, int32_t damage, dynamic* attacker, bool bypass_shields,
                                   bool body_hit);
extern void (*seam_mp_broadcast_destroy)(dynamic* d, dynamic* killer, int flag);

// --- Models and effects --------------------------------------------------------------
// The model's base matrix back to its class prototype's. Default: nothing.
extern void (*seam_model_reset_base)(dynamic* d);
// Break-up of the object's model: started with gravity and opacity (opacity
// below 0 leaves it) and held just before its end; its clock in model
// milliseconds; advanced with the debris-smoke allowance; its time set;
// stopped. The defaults keep a model-less clock on the object (the break-up
// ends at once and the status then counts up), so that destroyed objects
// still leave play on a console server.
extern void (*seam_break_up_start)(dynamic* d, float gravity, float opacity);
extern break_up_clock (*seam_break_up_clock)(dynamic* d);
extern void (*seam_break_up_advance)(dynamic* d, int32_t model_ms, bool smoke);
extern void (*seam_break_up_set_time)(dynamic* d, int32_t time);
extern void (*seam_model_reset_motion)(dynamic* d);
// The model's explosion effect from the class's explosion file, made once
// (false when the model already holds one). Default: false.
extern bool (*seam_explosion_effect)(dynamic* d, const char* file, bool surface);
extern void (*seam_explosion_flash)(float ms);
extern void (*seam_smoke_grenade_cloud)(dynamic* grenade);
// A blast fragment's particle trail (0 smoke, 1 fire) and smoke contrail.
extern void (*seam_fragment_trail)(projectile* fragment, int kind);
extern void (*seam_fragment_contrail)(projectile* fragment);
// Hit marks: the shield bubble with a strength, an armour impact, the
// player's hit flash (ms). Defaults: nothing.
extern void (*seam_shield_hit)(dynamic* d, const vec3d& point, const vec3d& direction, float strength);
extern void (*seam_armour_impact)(dynamic* d, const vec3d& point, const vec3d& direction);
extern void (*seam_hit_flash)(int32_t ms);
// Loads damage decal k (0-3, "damageL<k+1>.tga"); false when it cannot. Default: false.
extern bool (*seam_load_damage_decal)(int k);
// The diagnostic switch "Disable Shield Anims". Default: off.
extern bool (*seam_shield_anims_disabled)();

// --- Orbit-to-surface strikes ------------------------------------------------------
// The display's strike view of a locked-on strike weapon: view mode and slot,
// the camera looking at the strike point, the surface region as the region of
// interest, the blast ring's radius and the planet-wide flag of the display.
// Default: nothing.
extern void (*seam_strike_view)(region* surface, const vec3d& strike_point, float ring_radius, bool planet_wide);
// The terrain: the planet of that name (upper case) turns into its destroyed
// form; a crater of the radius is recorded in the surface region and stamped
// into the terrain when that planet is loaded. Defaults: nothing.
extern void (*seam_destroy_planet)(const char* name);
extern void (*seam_add_crater)(region* surface, const vec3d& at, float radius);

// Puts every hook back to its default (tests).
void combat_seams_reset();
// Names of the hooks still at their defaults, in declaration order.
const char* const* combat_seams_missing(int* count);
