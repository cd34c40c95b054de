// What the AI's decisions need of parts not built yet: contact reports,
// rescue launches and the shield charge of the player's craft, and the gear
// state of a multiplayer client's persons. Each is installed by its owner.
#pragma once

struct dynamic;

// `dynamic::report_contacts`: the object reports what it sees. Default: nothing.
extern void (*seam_report_contacts)(dynamic* d);
// `dynamic::launch_rescue` of a crippled friend. Default: nothing.
extern void (*seam_launch_rescue)(dynamic* d);
// `dynamic::set_charge_rate` (mode, value) of a player craft. Default: nothing.
extern void (*seam_set_charge_rate)(dynamic* d, int mode, int value);
// `dynamic::is_client_gear_state2`. Default: no.
extern bool (*seam_client_gear_state2)(const dynamic* d);

// Puts every hook back to its default.
void ai_seams_reset();
// Names of the hooks still at their defaults.
const char* const* ai_seams_missing(int* count);
