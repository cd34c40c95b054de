// The parts of the per-frame update that live in their own files, and the
// small helpers they share. Internal to the movement code.
#pragma once
#include <cstdint>

#include "engine/gfx/math/vec3d.h"

struct dynamic;
struct player_ship;

// Diagnostic switches of the debug menu: turrets and station launchers hold fire.
extern bool diag_disable_turret_tracking;
extern bool diag_disable_missile_tracking;

namespace update_steps {

void count_down(int32_t& timer, int32_t ms);
// A non-zero activity blip grows by ms / 4 + 1; past 255 it is gone (0).
void age_activity_blip(dynamic& d, int32_t ms);
bool is_local_craft(const dynamic* d);
player_ship* player_record(const dynamic* d);
bool on_surface(const dynamic* d);
const char* label_of(const dynamic* d);
// The shield regeneration clock of the category has passed its period this step.
bool regen_due(int16_t category);
bool repair_due();

// Returns true when the update must end for this step.
bool wreck_and_revival(dynamic& d, int32_t step_ms);
void condition_and_repair(dynamic& d, int32_t step_ms);
void drivers(dynamic& d, int32_t step_ms);
void person_timers(dynamic& d, int32_t step_ms);

}  // namespace update_steps
