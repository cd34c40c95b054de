// The slot lists that the loadout page fills from the inventory, the
// carrier's bays, and the replacement of lost craft from the spares.
#include <algorithm>
#include <strings.h>

#include "computers/computer_frame.h"
#include "computers/craft_units.h"
#include "computers/seams.h"
#include "computers/tactical/tactical.h"
#include "player/player_state.h"
#include "world/tables/asset_classes.h"

// Keeps the item slots of the carrier's stores and craft in step with the inventory, sizes the
// carrier's bays, and turns spare items into fresh craft. The slot functions find their list
// through one lookup, so a selection without slots behaves as a list of length zero. Loading a
// slot spends one item from the inventory and unloading gives it back. The stock range has to be
// set before loaded items are counted, because the counts are indexed from its first item.
int32_t tactical_store_type = 0;
int32_t tactical_unit_offset = 0;
stock_range tactical_stock;
int32_t tactical_highlighted_item = -1;
// Entry k counts the item tactical_stock.first + k. The widest range set here, 257 to 282, needs
// 26 entries, so 30 leaves room; a wider range would need a larger array.
int32_t tactical_loaded_counts[30] = {};

namespace {

constexpr int kProbeLaunched = 10, kProbeReady = 6;

// The slot list of a store (group 0, unit the store type) or of a craft; null
// when the selection has none.
int16_t* slots_of(int group, int unit, int* count) {
    player_state* ps = g_player_state;
    *count = 0;
    if (!ps) return nullptr;
    // Handled before the craft range check below, because here the unit is a store type and not a
    // craft number.
    if (group == kGroupCarrier) {
        switch (unit) {
        case 0: *count = 20; return ps->weapon_slots;
        case 1: *count = 10; return ps->probe_slots;
        case 2: *count = 10; return ps->mine_slots;
        default: return nullptr;
        }
    }
    if (unit < 0 || unit >= kBayCraft) return nullptr;
    if (group == kGroupFc) {
        *count = 10;
        return ps->fc[unit].loadout;
    }
    if (group == kGroupOc) {
        *count = 10;
        return ps->oc[unit].loadout;
    }
    // Other groups, shuttles among them, have no slot list here; the count stays 0.
    return nullptr;
}

}  // namespace

// Store types 1 and 2 decide the range before the group is looked at, so the group matters only
// for the remaining types. A group not named here keeps the previous range. The highlight is
// dropped because its item may lie outside the new range.
void tactical_set_stock_range(int store_type) {
    tactical_highlighted_item = -1;
    stock_range& r = tactical_stock;
    // The third value is first_shown, so a new range starts scrolled to its top.
    auto set = [&](int first, int last) { r = {first, last, first}; };
    if (store_type == 1) set(196, 198);
    else if (store_type == 2) set(287, 289);
    else if (selected_group == kGroupCarrier) set(257, 282);
    else if (selected_group == kGroupFc) set(257, 277);
    else if (selected_group == kGroupOc) set(283, 283);
}

int tactical_slot_count(int group, int unit) {
    int count = 0;
    slots_of(group, unit, &count);
    return count;
}

void tactical_count_loaded(int group, int unit) {
    std::fill(std::begin(tactical_loaded_counts), std::end(tactical_loaded_counts), 0);
    int count = 0;
    const int16_t* slots = slots_of(group, unit, &count);
    for (int i = 0; slots && i < count; ++i) {
        const int k = slots[i] - tactical_stock.first;
        // Both ends of the range are inclusive. With 257 to 282 in force, a slot holding 260
        // raises entry 3, while a slot holding 283 is ignored.
        if (slots[i] != kEmptySlot && k >= 0 && k < 30 && slots[i] <= tactical_stock.last) ++tactical_loaded_counts[k];
    }
}

// An empty slot is found like any item, by its marker value, so the lowest free index is returned,
// or -1 when the list is full or absent.
int tactical_first_free_slot(int group, int unit) { return tactical_find_loaded_slot(group, unit, kEmptySlot); }

int tactical_find_loaded_slot(int group, int unit, int item) {
    int count = 0;
    const int16_t* slots = slots_of(group, unit, &count);
    for (int i = 0; slots && i < count; ++i)
        if (slots[i] == item) return i;
    return -1;
}

int tactical_free_slot_count(int group, int unit) {
    int count = 0, free = 0;
    const int16_t* slots = slots_of(group, unit, &count);
    for (int i = 0; slots && i < count; ++i) free += slots[i] == kEmptySlot;
    return free;
}

// The slot's old content is overwritten and not returned to the inventory, so pass a free slot.
// Without a player slots_of gives null, and that test comes first so that ps is not dereferenced.
void tactical_put_item(int group, int unit, int slot, int item) {
    int count = 0;
    int16_t* slots = slots_of(group, unit, &count);
    player_state* ps = g_player_state;
    if (!slots || slot < 0 || slot >= count || ps->item_count(item) < 1) return;
    ps->add_item(item, -1);
    slots[slot] = static_cast<int16_t>(item);
    if (group == kGroupCarrier && unit == 1) ps->probe_state[slot] = kProbeReady;
}

// Returns the item found even when the inventory refused it and it stayed in the slot, so the
// result alone does not prove the slot is empty.
int tactical_take_item(int group, int unit, int slot) {
    int count = 0;
    int16_t* slots = slots_of(group, unit, &count);
    player_state* ps = g_player_state;
    if (!slots || slot < 0 || slot >= count) return kEmptySlot;
    // A launched probe still occupies its slot but cannot go back to the inventory.
    if (group == kGroupCarrier && unit == 1 && ps->probe_state[slot] == kProbeLaunched) return kEmptySlot;
    const int item = slots[slot];
    if (item == kEmptySlot) return kEmptySlot;
    // What the inventory cannot store stays in the slot.
    if (ps->add_item(item, 1) == 0) slots[slot] = kEmptySlot;
    return item;
}

namespace {
// The carrier's stores take the store type as their unit.
int selection_unit() { return selected_group == kGroupCarrier ? tactical_store_type : selected_unit; }
}  // namespace

// The notice covers only a lack of free slots; when the inventory has none of the item,
// tactical_put_item returns without one.
void tactical_load_one(int item) {
    const int slot = tactical_first_free_slot(selected_group, selection_unit());
    if (slot < 0) {
        seam_tradcom_notice("TRADCOM_MSG2");
        return;
    }
    tactical_put_item(selected_group, selection_unit(), slot, item);
}

void tactical_unload_one(int item) {
    const int slot = tactical_find_loaded_slot(selected_group, selection_unit(), item);
    if (slot < 0) {
        seam_tradcom_notice("TRADCOM_MSG1");
        return;
    }
    tactical_take_item(selected_group, selection_unit(), slot);
}

// Bays 0 and 1 are cargo bays, 2 and 3 weapon bays. The total is shared equally with integer
// division, so 25 over 2 bays gives 12 each. The bay comparison also prevents a division by zero
// when the class has no such bays.
int carrier_bay_capacity(int bay) {
    player_state* ps = g_player_state;
    const AssetClass* c = ps ? ps->asset_class() : nullptr;
    if (!c || bay < 0 || bay > 3) return 0;
    if (bay < 2) return bay < c->cargo_bays ? c->cargo_capacity / c->cargo_bays : 0;
    return bay - 2 < c->weapon_bays ? c->weapon_capacity / c->weapon_bays : 0;
}

// A bay counts as available when its own system is up and no craft is assigned to it.
bool fc_bay_available() {
    player_state* ps = g_player_state;
    if (!ps) return false;
    const int fighters = std::min(ship_bay_count(kGroupFc), static_cast<int>(kBayCraft));
    for (int i = 0; i < fighters; ++i)
        if (!carrier_system_down(kSysFirstFcBay + i) && ps->fc_bay_craft[i] == kNoCrew) return true;
    return false;
}

// The spare is spent only after every check has passed. The craft's record is then reset before
// the bay or unload call, so that call works on the new craft.
void tactical_replace_selected() {
    player_state* ps = g_player_state;
    const int u = selected_unit;
    if (!ps || u < 0 || u >= kBayCraft) return;
    switch (selected_group) {
    case kGroupFc:
        if (ps->item_count(kSpareFighter) < 1 || !fc_bay_available()) return;
        ps->add_item(kSpareFighter, -1);
        fc_record_init(ps->fc[u], static_cast<int16_t>(u));
        ps->assign_fc_bay(u);
        break;
    case kGroupSc:
        if (ps->item_count(kSpareShuttle) < 1 || carrier_system_down(kSysShuttleLaunchBay)) return;
        ps->add_item(kSpareShuttle, -1);
        sc_record_init(ps->sc[u], static_cast<int16_t>(u));
        ps->unload_sc(u);
        break;
    case kGroupOc:
        if (ps->item_count(kSpareAtv) < 1 || carrier_system_down(kSysShuttleLaunchBay)) return;
        ps->add_item(kSpareAtv, -1);
        oc_record_init(ps->oc[u], static_cast<int16_t>(u));
        ps->unload_oc(u);
        break;
    default: break;
    }
}

void tactical_replace_drone_unit(int drone) {
    player_state* ps = g_player_state;
    if (!ps || drone < 0 || drone >= kBayCraft || ps->item_count(kSpareDrone) < 1) return;
    ps->add_item(kSpareDrone, -1);
    drone_record_init(ps->drones[drone]);
}

// The whole text is compared without regard to case, so "armed transport" does not match inside
// "unarmed transport". A missing class gives 2.
int tactical_carrier_strip_row() {
    player_state* ps = g_player_state;
    const AssetClass* c = ps ? ps->asset_class() : nullptr;
    if (c && strcasecmp(c->text2, "unarmed transport") == 0) return 9;
    if (c && strcasecmp(c->text2, "armed transport") == 0) return 10;
    return 2;
}
