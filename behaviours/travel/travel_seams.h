// What docking, towing, jumps and going home need of parts not built yet:
// the seats of the player's shuttles and vehicles, cargo hand-over, the
// carrier's jump payment, and the order setters of the AI and the order
// helpers. Each is installed by its owner.
#pragma once

struct dynamic;

// `player_state::nth_on_sc` / `nth_on_oc` of the craft slot's bay: the crew
// index in seat n, 255 when the seat is free. Default: 255.
extern int (*seam_nth_aboard)(int craft_slot, int n);
// All of from's cargo moves into to through the cargo tally, and both
// cargo revisions are bumped. Default: nothing moves.
extern void (*seam_hand_over_cargo)(dynamic* from, dynamic* to);
// `crew_message_post` with two voice files played one after the other.
// Default: nothing.
extern void (*seam_crew_message_two_voices)(int speaker, const char* text, const char* first_voice,
                                            const char* second_voice, int delay_ms, int colour, int flags);
// `carrier_module_bonus`: the item cost of a carrier's jump without a ready
// special device. Default: 0 (no jump).
extern int (*seam_carrier_module_bonus)();
// `dynamic::tow_disabled_to_station` (AI). Default: nothing.
extern void (*seam_tow_disabled_to_station)(dynamic* d);

// Puts every hook back to its default.
void travel_seams_reset();
// Names of the hooks still at their defaults.
const char* const* travel_seams_missing(int* count);
