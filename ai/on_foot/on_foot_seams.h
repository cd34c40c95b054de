// What the on-foot behaviour needs of parts built above it or beside it:
// stress and exertion, the commander's own kit, the jetpack flame, the view
// zoom, and objects fired from a person's hand. Each hook is installed by its
// owner at start-up.
#pragma once
#include <cstdint>

struct dynamic;

// `dynamic::fp_is_stressed`: too stressed to run. Default: no.
extern bool (*seam_fp_is_stressed)(const dynamic* d);
// `dynamic::fp_exertion` over a frame in ms. Default: nothing.
extern void (*seam_fp_exertion)(dynamic* d, int32_t ms);
// The player character (crew index 0) holds the item. Default: no.
extern bool (*seam_commander_has_item)(int item);
// The jetpack flame on the model's "jetpack" nodes: started (false when no
// node was found) and stopped. Defaults: not found, nothing.
extern bool (*seam_jetpack_flame_start)(dynamic* d);
extern void (*seam_jetpack_flame_stop)(dynamic* d);
// The view's zoom factor, 1 unzoomed. Default: 1.
extern float (*seam_view_zoom)();
// `dyn_fire_mount` of a person's hand: an object of the model file fired
// from mount kind, no target. Default: none made.
extern dynamic* (*seam_fp_fire_mount)(dynamic* person, int kind, const char* model_file);

// A person's crew record as the on-foot rules read and change it. The
// pointers stay valid while the record lives; hunger counts to 480 for a
// meal due; flags 0x80 infection, 0x100 radiation.
enum fp_crew_role { kCrewOther, kCrewOfficer, kCrewPilot, kCrewMedic, kCrewEngineer, kCrewMarine };
struct fp_crew_view {
    int16_t* kit = nullptr;  // 462 counts
    int8_t* health = nullptr;
    int8_t* stress = nullptr;
    uint16_t* hunger = nullptr;
    int16_t* flags = nullptr;
    bool real = false;  // not a vacant placeholder
    int role = kCrewOther;
    int corps = 0;  // a marine's corps code
};
// The crew record behind the person's crew index; false when it has none.
// Default: none.
extern bool (*seam_fp_crew)(const dynamic* d, fp_crew_view* out);
// The player object's situation sub-code (read with the shell's situation).
// Default: 0.
extern int (*seam_player_situation_sub)();
// `fp_gear_apply` (code, 0): the profile's gear set for the player's person.
// Default: nothing.
extern void (*seam_fp_profile_gear)(int code);

// Average integrity (0-100) of the player's craft record of the slot.
// Default: 100.
extern int (*seam_fp_slot_integrity)(int craft_slot);

// `dyn_fire_mount` of a person's shot: mount kind 15-18 with the effect
// variant, target, shot model and beam power; false when nothing was made.
// Default: none made.
extern bool (*seam_fp_fire_shot)(dynamic* person, int kind, int variant, dynamic* target, const char* model_file,
                                 float power);
// The view's zoom back to 1. Default: nothing.
extern void (*seam_view_zoom_reset)();

// Puts every hook back to its default.
void on_foot_seams_reset();
// Names of the hooks still at their defaults.
const char* const* on_foot_seams_missing(int* count);
