/*
 * Joins the cargo tally to the player's stores, the carrier's item counts and the free space in
 * craft holds. Three of the hooks pass straight on to seams the world's orders use, so both sides
 * work on the same stock.
 */
#include "builds/wiring/ships/cargo_wiring.h"

#include "ai/cargo_tally.h"
#include "ai/seams.h"
#include "motion/seams.h"
#include "motion/tactics/tactics_seams.h"
#include "player/player_state.h"
#include "behaviours/orders/orders_seams.h"
#include "behaviours/travel/travel_seams.h"

namespace {

constexpr int kFirstShuttleSlot = 17;
constexpr int kFirstVehicleSlot = 33;
constexpr int kLastVehicleSlot = 48;

// Slots 17 to 32 ask a shuttle and 33 to 48 a vehicle, so slot 20 reads shuttle 3. Fighters, other
// slots and a missing player object report no free space.
int hold_free_capacity(int craft_slot) {
    player_state* p = g_player_state;
    if (!p || craft_slot < kFirstShuttleSlot || craft_slot > kLastVehicleSlot) return 0;
    return craft_slot < kFirstVehicleSlot ? p->sc_free_capacity(craft_slot - kFirstShuttleSlot)
                                          : p->oc_free_capacity(craft_slot - kFirstVehicleSlot);
}

}  // namespace

void install_cargo() {
    // The same stores the world's orders count from.
    seam_cargo_store_slot = [](const dynamic* d, int item) { return seam_player_stock_slot(d, item); };
    seam_cargo_carrier_count = [](int item) { return seam_carrier_item_count(item); };
    seam_cargo_carrier_add = [](int item, int count) { seam_carrier_add_item(item, count); };
    seam_hold_free_capacity = hold_free_capacity;
    seam_tac_transfer_cargo = transfer_cargo;
    seam_hand_over_cargo = hand_over_cargo;
    seam_init_class_ordnance = init_class_ordnance;
}
