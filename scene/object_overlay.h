// One world object drawn with its 3D model in the current view: whether it
// shows at all (hidden, cloaked, in a jump), its model at the drawing frame,
// lit or unlit, and the burn texture of a wreck.
#pragma once
#include <cstdint>

struct object_head;
struct placement;
struct region;

// The status byte of the object being drawn; the passes set it around each draw.
extern int8_t drawing_status;

// lit: drawn under the scene lights; draw_mesh and hide_rules are the
// model draw's two flags (the own-view and the hide-rule switch).
void g2d_object_overlay(region* r, object_head* object, const placement& frame, bool lit, bool draw_mesh,
                        bool hide_rules);

// The wreck burn's texture factor: 255 x timer / wreck time, in every byte.
uint32_t wreck_burn_factor(int32_t wreck_timer, int32_t wreck_time_ms);
// Whether a full object is left out by the hide rules (flag b as given).
struct dynamic;
bool hidden_by_rules(const dynamic* d, bool hide_rules);
