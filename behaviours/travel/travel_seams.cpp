/*
 * Supplies the defaults that the travel hooks hold until their owners install real functions, and
 * the table behind resetting them and listing those still missing.
 */
#include "behaviours/travel/travel_seams.h"

#include "shell/debug_log.h"
#include "shell/seam_table.h"

namespace {
constexpr int kSeatFree = 255;

int no_one_aboard(int, int) { return kSeatFree; }
void no_cargo_hand_over(dynamic*, dynamic*) { debug_log_printf("seam_hand_over_cargo: not built\n"); }
void no_crew_message(int, const char*, const char*, const char*, int, int, int) {}
// Zero makes carrier_pays refuse, so without a ready device the player's carrier does not jump.
int no_module_bonus() { return 0; }
void no_tow_to_station(dynamic*) { debug_log_printf("seam_tow_disabled_to_station: not built\n"); }
}  // namespace

#define TRAVEL_SEAMS(X)                                  \
    X(seam_nth_aboard, no_one_aboard)                    \
    X(seam_hand_over_cargo, no_cargo_hand_over)          \
    X(seam_crew_message_two_voices, no_crew_message)     \
    X(seam_carrier_module_bonus, no_module_bonus)        \
    X(seam_tow_disabled_to_station, no_tow_to_station)

SEAM_TABLE(TRAVEL_SEAMS, travel_seams_reset, travel_seams_missing)
