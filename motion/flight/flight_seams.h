// What the jump motion needs of the models subsystem and of the world's
// travel behaviours, installed by their owners at start-up; until then the
// defaults stand and show or change nothing.
#pragma once

class kvModel;
struct dynamic;
struct hyperspace_node;

// The model's entropy effect of a hyperspace jump at speed 100, value 100:
// mode 1 starts it (run backwards when reappearing), mode 0 switches it off
// with the silver particles. Default: nothing.
extern void (*seam_jump_entropy_effect)(kvModel* model, int mode, bool reappear);
// Sets up the entry and exit points of the craft's jump toward its next hop
// (`hyperspace_node_set_points`). Default: nothing.
extern void (*seam_jump_set_points)(hyperspace_node* node, dynamic* d);
// Shows the hyperspace tunnel for this frame round the jumping craft's model
// (its world matrix); renewed every step while the craft is in transit.
// Default: nothing.
extern void (*seam_jump_tunnel_view)(kvModel* model);

// A crew scuttling its craft rather than be towed damages the tower's
// tractor: `player_state::damage_system` of the carrier and
// `player_state::damage_sc_system` of a shuttle. Defaults: nothing.
extern void (*seam_tow_damage_carrier_system)(int system, int amount);
extern void (*seam_tow_damage_shuttle_system)(int shuttle, int system, int amount);
// The yes/no prompt of a lock taken by the local craft: speaker 0, the two
// beeps, no delay, the question colour. Default: nothing.
extern void (*seam_tow_prompt)(const char* text, int flags);
// `dynamic::in_tow_loop`: the chain of tows leads back to the object.
// Default: false.
extern bool (*seam_in_tow_loop)(dynamic* d);

// Puts every hook back to its default.
void flight_seams_reset();
// Names of the hooks still at their defaults.
const char* const* flight_seams_missing(int* count);
