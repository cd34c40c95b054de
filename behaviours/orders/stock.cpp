// Where an object keeps its stock depends on what it is: a crew member in its
// crew record, the carrier in the player's inventory, the player's shuttles
// and ground vehicles in their bay record's hold, a person of the computer's
// side in its own table, anything else in its cargo list. Fighters carry none.
#include "behaviours/orders/stock.h"

#include "behaviours/orders/orders_seams.h"
#include "world/class_db.h"
#include "world/dynamic.h"
#include "world/player_ship.h"

namespace {

constexpr int kItemTypes = 462;
constexpr int kFirstFighterSlot = 1;
constexpr int kFirstShuttleSlot = 17;
constexpr int kLastVehicleSlot = 48;

enum class keeper { crew_or_hold, carrier, fighter, own_table, cargo_list };

keeper keeper_of(const dynamic* d) {
    if (d->crew_index >= 0) return keeper::crew_or_hold;
    if (d->craft_slot == kSlotCarrier) return keeper::carrier;
    if (d->craft_slot >= kFirstFighterSlot && d->craft_slot < kFirstShuttleSlot) return keeper::fighter;
    if (d->craft_slot >= kFirstShuttleSlot && d->craft_slot <= kLastVehicleSlot) return keeper::crew_or_hold;
    if (d->class_record && d->class_record->is_person()) return keeper::own_table;
    return keeper::cargo_list;
}

// The count slot of the item in the object's cargo list, or none.
int16_t* cargo_entry(const dynamic* d, int item) {
    if (!d->stock_list) return nullptr;
    for (int i = 0; i < d->cargo_lot_count; ++i)
        if (d->stock_list[2 * i] == item) return &d->stock_list[2 * i + 1];
    return nullptr;
}

// The slot that holds the object's count of the item; null when it keeps none.
int16_t* count_slot(const dynamic* d, int item) {
    switch (keeper_of(d)) {
    case keeper::crew_or_hold:
        return item >= 0 && item < kItemTypes ? seam_player_stock_slot(d, item) : nullptr;
    case keeper::own_table:
        return d->cargo_table && item >= 0 && item < kItemTypes ? &d->cargo_table[item] : nullptr;
    case keeper::cargo_list:
        return cargo_entry(d, item);
    default:
        return nullptr;
    }
}

}  // namespace

int32_t dynamic_stock_count(const dynamic* d, int item) {
    if (!d) return 0;
    if (keeper_of(d) == keeper::carrier) return seam_carrier_item_count(item);
    const int16_t* slot = count_slot(d, item);
    return slot ? *slot : 0;
}

void dynamic_stock_add(dynamic* d, int item, int16_t count) {
    if (!d || count == 0) return;
    if (keeper_of(d) == keeper::carrier) {
        seam_carrier_add_item(item, count);
        return;
    }
    int16_t* slot = count_slot(d, item);
    if (!slot) return;
    const int sum = *slot + count;
    *slot = static_cast<int16_t>(sum < 0 ? 0 : sum > INT16_MAX ? INT16_MAX : sum);
}
