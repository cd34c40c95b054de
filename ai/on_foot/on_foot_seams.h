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

// Puts every hook back to its default.
void on_foot_seams_reset();
// Names of the hooks still at their defaults.
const char* const* on_foot_seams_missing(int* count);
