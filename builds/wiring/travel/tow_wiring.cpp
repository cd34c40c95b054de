/*
 * Connects the tow step and the tractor lock to the object update, and passes tow damage on to the
 * player object. Without a player object that damage is dropped.
 */
#include "builds/wiring/travel/tow_wiring.h"

#include "motion/flight/flight_seams.h"
#include "motion/flight/tow.h"
#include "motion/seams.h"
#include "player/player_state.h"
#include "behaviours/travel/travel_seams.h"
#include "world/dynamic.h"
#include "world/seams.h"

void install_tow() {
    seam_tow_step = tow_step;
    seam_ride_with_holder = ride_with_holder;
    seam_holds_in_tow = tow_lock_holds;
    seam_release_tractor_lock = release_tractor_lock;
    seam_tow_damage_carrier_system = [](int system, int amount) {
        if (g_player_state) g_player_state->damage_system(system, amount);
    };
    seam_tow_damage_shuttle_system = [](int shuttle, int system, int amount) {
        if (g_player_state) g_player_state->damage_sc_system(shuttle, system, amount);
    };
    seam_in_tow_loop = [](dynamic* d) { return d->in_tow_loop(); };
    // The message goes out through the hook that install_travel fills, looked up when the prompt
    // is given, so the two installs may run in either order.
    seam_tow_prompt = [](const char* text, int flags) {
        seam_crew_message_two_voices(0, text, "beep01.wav", "beep02.wav", 0, 271, flags);
    };
}
