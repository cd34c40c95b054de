/*
 * Connects launches, rescues, tows and resupply to their callers, adapting arguments where a
 * hook's signature differs from the function behind it.
 */
#include "builds/wiring/travel/bays_wiring.h"

#include "ai/launch_bays.h"
#include "ai/rescue.h"
#include "ai/seams.h"
#include "menus/orders/orders_seams.h"
#include "behaviours/travel/docking.h"
#include "behaviours/travel/travel_seams.h"
#include "world/seams.h"

void install_bays() {
    seam_bays_launch = dynamic_launch_craft;
    seam_bays_response_force = dynamic_launch_response_force;
    seam_launch_rescue = dynamic_launch_rescue;
    // A menu launches one object of the chosen class, at nothing.
    seam_launch_craft = [](dynamic* from, int class_index) {
        return dynamic_launch_craft(from, nullptr, 0, class_index, 1);
    };
    // The hook carries mode and follow_up as int while the order takes 16 bits, so both must fit
    // in an int16_t to arrive unchanged.
    seam_bays_order_tow = [](dynamic* d, dynamic* other, int mode, dynamic* destination, int follow_up) {
        dynamic_order_tow(d, other, static_cast<int16_t>(mode), destination, static_cast<int16_t>(follow_up));
    };
    seam_tow_disabled_to_station = dynamic_tow_disabled_to_station;
    seam_reset_lost_bays = dynamic_reset_lost_bays;
    seam_restore_full_strength = dynamic_restore_full_strength;
}
