/*
 * Keeps the weapon selection in the launch records, where byte 0 of a record is a loadout slot
 * number. Cycling builds a list of distinct item types from the slots, finds the current type in
 * it and writes the first slot of its neighbour. Selection by type searches the slots directly and
 * falls back on cycling. The engagement test compares class flags, and designation fills the
 * carrier's further groups without touching group 0.
 */
#include "display/targeting/weapon_selection.h"

#include "display/seams.h"
#include "display/targeting/radar_contacts.h"
#include "display/targeting/target_selection.h"
#include "world/class_db.h"
#include "world/dynamic.h"
#include "world/player_ship.h"
#include "world/regions/region.h"

// The extra element leaves room for the terminating entry when the list is full.
weapon_list_entry weapon_list[kWeaponListSize + 1];

namespace {

constexpr int kCarrierWeaponSlots = 20;
// Selection by type looks at 30 carrier slots but cycling at only 20, so a type held only in slots
// 20 to 29 can be selected yet is absent from the list.
constexpr int kCarrierLoadoutSlots = 30;
constexpr int kBayLoadoutSlots = 10;
constexpr uint32_t kGround = 0x400, kAir = 0x800, kSpace = 0x1000;

int slot_item(const player_ship& craft, int slot) {
    auto* seam = display_seams().loadout_item;
    return seam ? seam(&craft, slot) : kEmptyLoadoutSlot;
}

bool hardpoint_slot(const player_ship& craft, int slot) {
    auto* seam = display_seams().is_carrier_hardpoint_slot;
    return craft.is_carrier && seam && seam(slot);
}

bool special_slot(const player_ship& craft, int slot) {
    auto* seam = display_seams().is_special_weapon_slot;
    return craft.is_carrier && seam && seam(slot);
}

int list_length() {
    int n = 0;
    while (n < kWeaponListSize && weapon_list[n].count > 0) ++n;
    return n;
}

// Changes the slot alone; the record's target and state stay. Callers check launch_records first.
void select_slot(player_ship& craft, int slot) { craft.launch_records[0] = static_cast<uint8_t>(slot); }

// A ground vehicle whose slots are all spent loads pods from its own cargo.
void reload_vehicle_pods(player_ship& craft) {
    const DisplaySeams& s = display_seams();
    if (!craft.is_vehicle || !s.cargo_count || !s.cargo_add || !s.loadout_set) return;
    // One filled slot is enough to refuse the reload.
    for (int slot = 0; slot < kBayLoadoutSlots; ++slot)
        if (slot_item(craft, slot) != kEmptyLoadoutSlot) return;
    // The cargo is counted again for each slot, so three pods fill slots 0 to 2 and the loop
    // stops.
    for (int slot = 0; slot < kBayLoadoutSlots && s.cargo_count(&craft, kWeaponPodItem) > 0; ++slot) {
        s.cargo_add(&craft, kWeaponPodItem, -1);
        s.loadout_set(&craft, slot, kWeaponPodItem);
    }
}

int definition_flags(int class_index) {
    // An index outside the table yields 0, which shares no bit with any mask, so such a class can
    // neither engage nor be engaged.
    return class_index > 0 && class_index < objdefs_count && objdef_names ? objdef_names[class_index].type_code : 0;
}

}  // namespace

void weapon_select_clear(uint8_t* record) {
    // A count of -1 makes loops over the contacts run zero times until the list is rebuilt.
    radar_contact_count = -1;
    record[0] = 0xFF;
    launch_record_set_target(record, nullptr);
    launch_record_state(record) = 0;
}

void weapon_list_build() {
    // Emptied before the craft is checked, so without a craft the list reads as empty.
    weapon_list[0] = weapon_list_entry{};
    const player_ship* craft = player_craft;
    if (!craft) return;
    const int slots = craft->is_carrier ? kCarrierWeaponSlots : kBayLoadoutSlots;
    int n = 0;
    for (int slot = 0; slot < slots; ++slot) {
        const int item = slot_item(*craft, slot);
        if (item == kEmptyLoadoutSlot || hardpoint_slot(*craft, slot) || special_slot(*craft, slot)) continue;
        int k = 0;
        while (k < n && weapon_list[k].item != item) ++k;
        // Items 5, 7, 5, empty, 7 in slots 0 to 4 give item 5 with count 2 and first slot 0, then
        // item 7 with count 2 and first slot 1.
        if (k < n) {
            ++weapon_list[k].count;
            continue;
        }
        if (n == kWeaponListSize) continue;
        weapon_list[n++] = weapon_list_entry{item, 1, slot};
        weapon_list[n] = weapon_list_entry{};
    }
}

int weapon_select_cycle(bool backward) {
    player_ship* craft = player_craft;
    auto* pods = display_seams().has_weapon_pods;
    if (!craft || !craft->launch_records || !pods || !pods(craft)) return 0;
    // Has to come before the list is built, or freshly loaded pods would be missing from it.
    reload_vehicle_pods(*craft);
    weapon_list_build();
    const int n = list_length();
    const int selected = launch_record_mount(craft->launch_records);
    const int item = selected >= 0 ? slot_item(*craft, selected) : kEmptyLoadoutSlot;
    // Stays -1 when nothing is selected and also when the selected slot has since emptied or its
    // type is not cycled; both start again from an end of the list.
    int k = -1;
    if (selected >= 0)
        for (int i = 0; i < n; ++i)
            if (weapon_list[i].item == item) k = i;
    uint8_t* record = craft->launch_records;
    if (k < 0) {
        if (n == 0) {
            if (!backward) weapon_select_clear(record);
        } else {
            select_slot(*craft, weapon_list[backward ? n - 1 : 0].first_slot);
        }
        return 1;
    }
    // With three types, forward from index 2 or backward from index 0 leaves the list and clears
    // the selection.
    const int next = backward ? k - 1 : k + 1;
    if (next < 0 || next >= n)
        weapon_select_clear(record);
    else
        select_slot(*craft, weapon_list[next].first_slot);
    return 1;
}

void weapon_select_type(int item) {
    player_ship* craft = player_craft;
    if (!craft || !craft->launch_records) return;
    const int slots = craft->is_carrier ? kCarrierLoadoutSlots : kBayLoadoutSlots;
    for (int slot = 0; slot < slots; ++slot) {
        const int held = slot_item(*craft, slot);
        // Skipping empty slots before the comparison keeps kEmptyLoadoutSlot from ever matching as
        // a type.
        if (held == kEmptyLoadoutSlot || hardpoint_slot(*craft, slot)) continue;
        if (held == item) {
            select_slot(*craft, slot);
            return;
        }
    }
    weapon_select_cycle(false);
}

bool weapon_any_selected() {
    const player_ship* craft = player_craft;
    if (!craft || !craft->launch_records || !craft->weapons_armed()) return false;
    for (int i = 0; i < launch_record_count(craft->craft_slot); ++i)
        if (launch_record_mount(craft->launch_records + i * kLaunchRecordSize) >= 0) return true;
    return false;
}

int weapon_can_engage(int weapon_class, const dynamic* target) {
    if (weapon_class == 0 || !target) return 0;
    const uint32_t fw = definition_flags(weapon_class), ft = definition_flags(target->class_index);
    // Over a surface, weapon and target must share the ground or the air bit: 0x1800 engages 0x800
    // but not 0x400. Elsewhere both need the space bit and the weapon must lack the ground bit, so
    // 0x1400 is refused there.
    if (target->region && target->region->surface)
        return ((fw & ft & kGround) || (fw & ft & kAir)) ? weapon_class : 0;
    return (ft & kSpace) && (fw & kSpace) && !(fw & kGround) ? weapon_class : 0;
}

void weapon_designate(dynamic* target, int slot) {
    player_ship& carrier = player_ships[kSlotCarrier];
    if (!carrier.launch_records) return;
    for (int i = 1; i < launch_record_count(kSlotCarrier); ++i) {
        uint8_t* record = carrier.launch_records + i * kLaunchRecordSize;
        if (launch_record_target(record)) continue;
        // Clearing comes first because it wipes the target and slot written next. It also marks
        // the contacts stale, and the kCycleKeep call below rebuilds them.
        weapon_select_clear(record);
        launch_record_set_target(record, target);
        record[0] = static_cast<uint8_t>(slot);
        radar_cycle_target(kCycleKeep);
        return;
    }
}
