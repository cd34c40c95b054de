/*
 * Connects homing, hyperspace, tow checks and two-voice crew messages to the hooks that other code
 * calls, with adapters where the arguments differ.
 */
#include "builds/wiring/travel/travel_wiring.h"

#include "motion/seams.h"
#include "motion/transit/transit_seams.h"
#include "player/texts/crew_speech.h"
#include "behaviours/travel/docking.h"
#include "behaviours/travel/going_home.h"
#include "behaviours/travel/hyperspace.h"
#include "behaviours/travel/travel_seams.h"
#include "world/seams.h"

void install_travel() {
    seam_send_home = dynamic_go_home;
    seam_caste_default_order = dynamic_caste_default_order;
    // The hook's third argument has no use in the jump and is dropped.
    seam_enter_hyperspace = [](dynamic* d, dynamic* hop, int32_t) { dynamic_enter_hyperspace(d, hop); };
    seam_hyperspace_update = hyperspace_update;
    seam_can_deliver_tow = dynamic_can_deliver_tow;
    // An order with no object, mode 0 and no destination.
    seam_order_tow_none = [](dynamic* d) { dynamic_order_tow(d, nullptr, 0, nullptr, 0); };
    seam_crew_message_two_voices = [](int speaker, const char* text, const char* first, const char* second,
                                      int delay_ms, int colour, int flags) {
        // The pair of voices is a local array, valid only until crew_message_post returns.
        const char* voices[2] = {first, second};
        crew_message_post(speaker, text, voices, delay_ms, colour, flags);
    };
}
