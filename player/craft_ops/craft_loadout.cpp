/*
 * Turns a craft and a slot number into the matching storage in the global player state, then
 * reads, reloads, empties or summarises it. Questions about a hardpoint pass first through its
 * launch record to a loadout slot, and from there through the same lookup as direct slot
 * questions. The carrier's slots lie in two arrays behind one numbering, while bay craft share a
 * single helper that finds their record. The display list lives on the craft itself: it has to be
 * built before it can be applied, and applying it changes the slots whose entries are not present.
 */
#include "player/craft_ops/craft_loadout.h"

#include <new>

#include "player/craft_ops/craft_slots.h"
#include "player/player_state.h"
#include "player/texts/object_labels.h"
#include "shell/fatal_error.h"
#include "world/class_db.h"
#include "world/player_ship.h"

namespace {

constexpr int kWeaponSlots = 20, kMineSlots = 10, kBaySlots = 10;
constexpr int kMissileGroup = 4, kMineGroup = 8;
constexpr int kRandomWeapon = 20;
constexpr int kRandomWeaponItem = 438, kRandomWeaponPart = 439;
constexpr uint32_t kSpecialWeaponBits = 0x400 | 0x1000;

// The ten loadout slots of a fighter's or ground vehicle's bay record.
int16_t* bay_loadout(const player_ship* craft) {
    player_state* p = g_player_state;
    if (!p || !craft) return nullptr;
    const int slot = craft->craft_slot;
    // The kind flag and the slot range must agree before the subtraction, which keeps the index
    // within 0-15: vehicle slot 35 gives oc[2]. Shuttles and mismatched records end in null.
    if (craft->is_fighter && slot_is_fighter(slot)) return p->fc[slot - kFcSlot0].loadout;
    if (craft->is_vehicle && slot_is_vehicle(slot)) return p->oc[slot - kOcSlot0].loadout;
    return nullptr;
}

bool empty_slot(int item) { return item == kEmptySlot; }

}  // namespace

// An empty slot comes back as kEmptySlot and a slot the craft lacks as -1, so callers can tell the
// two apart. On the carrier index 23 reads mine_slots[3], and 30 or more gives -1.
int craft_loadout_item(const player_ship* craft, int i) {
    const player_state* p = g_player_state;
    if (!p || !craft || i < 0) return -1;
    if (craft->is_carrier) {
        if (i < kWeaponSlots) return p->weapon_slots[i];
        if (i < kWeaponSlots + kMineSlots) return p->mine_slots[i - kWeaponSlots];
        return -1;
    }
    const int16_t* slots = bay_loadout(craft);
    return slots && i < kBaySlots ? slots[i] : -1;
}

int craft_loadout_item_or_none(const player_ship* craft, int i) {
    const int item = craft_loadout_item(craft, i);
    return item < 0 ? kEmptySlot : item;
}

int hardpoint_loadout_slot(const player_ship* craft, int hardpoint) {
    if (!craft || !craft->launch_records || hardpoint < 0 || hardpoint >= launch_record_count(craft->craft_slot))
        return -1;
    // The byte is read as signed, so 255 becomes -1. Other negative values pass through too, which
    // is why callers test for s < 0 and not for -1 alone.
    return static_cast<int8_t>(craft->launch_records[hardpoint * kLaunchRecordSize]);
}

// A hardpoint without a loadout slot hands on a negative index, which craft_loadout_item turns
// down, so the result is kEmptySlot with no extra test here.
int craft_hardpoint_item(const player_ship* craft, int hardpoint) {
    return craft_loadout_item_or_none(craft, hardpoint_loadout_slot(craft, hardpoint));
}

void craft_reload_hardpoint(const player_ship* craft, int hardpoint) {
    const int s = hardpoint_loadout_slot(craft, hardpoint);
    player_state* p = g_player_state;
    // A null craft yields a negative slot, so this return also protects the dereference of craft
    // below.
    if (!p || s < 0) return;
    if (craft->is_carrier) {
        if (s < kWeaponSlots) p->reload_weapon_slot(s);
        else if (s < kWeaponSlots + kMineSlots) p->reload_mine_slot(s - kWeaponSlots);
        return;
    }
    if (int16_t* slots = bay_loadout(craft); slots && s < kBaySlots) slots[s] = kEmptySlot;
}

int hardpoint_slot_kind(const player_ship* craft, int hardpoint) {
    const int s = hardpoint_loadout_slot(craft, hardpoint);
    if (s < 0) return 0;
    if (craft->is_carrier) return s < kWeaponSlots ? kMissileGroup : s < kWeaponSlots + kMineSlots ? kMineGroup : 0;
    return s < kBaySlots ? kMissileGroup : 0;
}

int carrier_weapon_item(int i) {
    const player_state* p = g_player_state;
    if (!p) return kEmptySlot;
    // Index 20 means the random weapon here, whereas craft_loadout_item treats 20 as the first
    // mine slot; the two numberings must not be mixed.
    if (i == kRandomWeapon)
        return p->item_count(kRandomWeaponItem) > 0 && p->item_count(kRandomWeaponPart) > 0 ? kRandomWeaponItem
                                                                                              : kEmptySlot;
    return p->weapon_slot_item(i);
}

bool is_carrier_hardpoint_slot(int slot) {
    const player_ship* carrier = &player_ships[kSlotCarrier];
    if (player_craft != carrier) return false;
    // Record 0 is left out of the search, so a slot named only there gives false.
    for (int h = 1; h < launch_record_count(kSlotCarrier); ++h)
        if (hardpoint_loadout_slot(carrier, h) == slot) return true;
    return false;
}

// Both bits of the mask must be set: a type code with 0x400 but not 0x1000 fails the comparison.
// The class index is range-checked first because it is used to index objdef_names.
bool is_special_weapon_slot(int i) {
    const int item = carrier_weapon_item(i);
    if (empty_slot(item) || item < 0) return false;
    const int def = craft_model_class_index(item);
    return def >= 0 && def < objdefs_count && objdef_names &&
           (objdef_names[def].type_code & kSpecialWeaponBits) == kSpecialWeaponBits;
}

// The two flags matter for the carrier only; with both false it counts as empty whatever it
// carries. Bay craft look at all ten slots regardless, and a craft without a loadout record is
// empty.
bool craft_loadout_empty(const player_ship* craft, bool check_weapons, bool check_mines) {
    const player_state* p = g_player_state;
    if (!p || !craft) return true;
    if (craft->is_carrier) {
        if (check_weapons)
            for (int i = 0; i < kWeaponSlots; ++i)
                if (!empty_slot(p->weapon_slots[i]) && !is_special_weapon_slot(i)) return false;
        if (check_mines)
            for (int i = 0; i < kMineSlots; ++i)
                if (!empty_slot(p->mine_slots[i])) return false;
        return true;
    }
    if (const int16_t* slots = bay_loadout(craft))
        for (int i = 0; i < kBaySlots; ++i)
            if (!empty_slot(slots[i])) return false;
    return true;
}

void craft_loadout_view_build(player_ship* craft) {
    if (!craft || !(craft->is_carrier || craft->is_fighter || craft->is_vehicle)) return;
    craft->weapon_view.reset();
    const int count = craft->is_carrier ? kWeaponSlots : kBaySlots;
    craft->weapon_view.reset(new (std::nothrow) player_ship::weapon_view_entry[count]);
    // The nothrow allocation returns null on failure, so running out of memory reaches the fatal
    // error here instead of throwing.
    if (!craft->weapon_view) fatal_out_of_memory("Info", __LINE__);
    craft->weapon_view_count = static_cast<int16_t>(count);
    craft->weapon_view_page = static_cast<int16_t>(craft->is_carrier ? 10 : 5);
    for (int i = 0; i < count; ++i) {
        const int item = craft_loadout_item_or_none(craft, i);
        craft->weapon_view[i] = empty_slot(item) ? player_ship::weapon_view_entry{0, 0}
                                                 : player_ship::weapon_view_entry{1, static_cast<int16_t>(
                                                                                         craft_model_class_index(item))};
    }
}

void craft_loadout_view_apply(player_ship* craft) {
    player_state* p = g_player_state;
    if (!p || !craft || !craft->weapon_view) return;
    int16_t* slots = bay_loadout(craft);
    for (int i = 0; i < craft->weapon_view_count; ++i) {
        if (craft->weapon_view[i].present) continue;
        if (craft->is_carrier) {
            // Slots that were already empty at build time are also marked not present, so the test
            // for an empty slot keeps them from being reloaded. Mines have no entries in the view
            // and stay untouched.
            if (i < kWeaponSlots && !empty_slot(p->weapon_slots[i])) p->reload_weapon_slot(i);
        } else if (slots && i < kBaySlots) {
            slots[i] = kEmptySlot;
        }
    }
}
