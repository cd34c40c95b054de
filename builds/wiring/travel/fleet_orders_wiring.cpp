/*
 * Connects the fleet orders to their callers and gives those orders access to the player's own
 * stores. Stock of crew, shuttles and vehicles is handed out as a pointer into the live record,
 * while the carrier's goes through count and add calls. Mines are laid by briefly changing the
 * carrier's selected mount.
 */
#include "builds/wiring/travel/fleet_orders_wiring.h"

#include "engine/model/model.h"
#include "motion/seams.h"
#include "motion/transit/transit_seams.h"
#include "player/person.h"
#include "player/player_state.h"
#include "player/session/launch_stores.h"
#include "player/texts/info_texts.h"
#include "player/texts/object_labels.h"
#include "behaviours/orders/capture.h"
#include "behaviours/orders/orders.h"
#include "behaviours/orders/orders_seams.h"
#include "behaviours/orders/patrol.h"
#include "behaviours/orders/stock.h"
#include "world/combat/combat_seams.h"
#include "world/combat/kill_scoring.h"
#include "world/player_ship.h"
#include "world/seams.h"

namespace {

constexpr int kFirstShuttleSlot = 17;
constexpr int kFirstVehicleSlot = 33;
constexpr int kLastVehicleSlot = 48;
constexpr int kMineSlots = 10;
constexpr int kFirstMineMount = 20;

// Every stock access below passes this test first, because the item number indexes the kit and
// cargo arrays.
bool item_in_range(int item) { return item >= 0 && item < kItemTypes; }

// A crew member's count in its crew record; a shuttle's or vehicle's in its bay record's hold.
int16_t* player_stock_slot(const dynamic* d, int item) {
    player_state* p = g_player_state;
    if (!p || !item_in_range(item)) return nullptr;
    // A crew index of 0 or more decides the matter before the craft slot is looked at, so a person
    // never falls through to a bay's hold.
    if (d->crew_index >= 0) {
        if (d->crew_index >= kCrewIndexCount) return nullptr;
        PERSON_CLASS* member = p->crew_member(d->crew_index);
        return member ? &member->kit[item] : nullptr;
    }
    const int slot = d->craft_slot;
    // Slots 17 to 32 map to shuttle bays 0 to 15 and 33 to 48 to vehicle bays 0 to 15: slot 20 is
    // sc[3], slot 35 is oc[2]. Other slots, the fighters' among them, give null.
    if (slot >= kFirstShuttleSlot && slot < kFirstVehicleSlot) return &p->sc[slot - kFirstShuttleSlot].cargo[item];
    if (slot >= kFirstVehicleSlot && slot <= kLastVehicleSlot) return &p->oc[slot - kFirstVehicleSlot].cargo[item];
    return nullptr;
}

int carrier_item_count(int item) {
    const player_state* p = g_player_state;
    return p && item_in_range(item) ? p->item_count(item) : 0;
}

void carrier_add_item(int item, int count) {
    if (player_state* p = g_player_state; p && item_in_range(item)) p->add_item(item, static_cast<int16_t>(count));
}

// The first loaded mine slot is selected for one launch, then the selection
// the player had comes back.
object_head* carrier_lay_mine(dynamic* carrier) {
    const player_state* p = g_player_state;
    player_ship& ship = player_ships[kSlotCarrier];
    if (!p || carrier != &ship || !ship.launch_records) return nullptr;
    for (int k = 0; k < kMineSlots; ++k) {
        if (p->mine_slot_item(k) == kEmptySlot) continue;
        uint8_t& selected_mount = ship.launch_records[0];
        const uint8_t former = selected_mount;
        // Mine slots follow the other mounts from 20 on, so the third slot, k = 2, is selected as
        // mount 22. The old selection is put back whether or not the launch yields a mine, and no
        // further slot is tried.
        selected_mount = static_cast<uint8_t>(k + kFirstMineMount);
        object_head* mine = launch_stores(carrier, kStoresMine);
        selected_mount = former;
        return mine;
    }
    return nullptr;
}

}  // namespace

void install_fleet_orders() {
    seam_halt = dynamic_halt;
    seam_set_escort = dynamic_set_escort;
    seam_stock_count = [](dynamic* d, int item) { return static_cast<int>(dynamic_stock_count(d, item)); };
    seam_lay_mines = dynamic_lay_mines;
    // The score is taken first, while the target is still as it was before the capture.
    seam_capture = [](dynamic* target, dynamic* captor) {
        score_station_capture(target);
        dynamic_capture(target, captor);
    };

    seam_player_stock_slot = player_stock_slot;
    seam_carrier_item_count = carrier_item_count;
    seam_carrier_add_item = carrier_add_item;
    seam_carrier_lay_mine = carrier_lay_mine;
    seam_nav_entry = dyn_region_entry;
    seam_caste_name = caste_name;
    seam_model_animate = [](kvModel* model, float time) { model->Animate(time); };
}
