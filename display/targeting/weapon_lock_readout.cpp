#include "display/targeting/weapon_lock_readout.h"

#include <cstdio>

#include "display/seams.h"
#include "display/targeting/weapon_selection.h"
#include "world/class_db.h"
#include "world/player_ship.h"

namespace {

constexpr uint8_t kWeaponsArmed = 0x80;
constexpr uint32_t kClassFlightInstruments = 0x20;
constexpr int kBayLoadoutSlots = 10;
const char* const kLockKeys[] = {"HUD_ML_SCAN", "HUD_ML_TRACK", "HUD_ML_LOCK", "HUD_ML_JAM"};
constexpr int kLocked = 2;

int item_in(const player_ship& craft, int slot) {
    auto* seam = display_seams().loadout_item;
    return slot >= 0 && seam ? seam(&craft, slot) : kEmptyLoadoutSlot;
}

std::string weapon_text(const player_ship& craft, int item) {
    auto* name_of = display_seams().weapon_name;
    const char* name = name_of ? name_of(item) : "";
    if (!craft.is_vehicle) return name;
    int count = 0;
    for (int slot = 0; slot < kBayLoadoutSlots; ++slot) count += item_in(craft, slot) == item;
    char text[96];
    std::snprintf(text, sizeof text, "%s X %d", name, count);
    return text;
}

}  // namespace

weapon_lock_readout weapon_lock_readout_build() {
    weapon_lock_readout r;
    const player_ship* craft = player_craft;
    if (!craft || !craft->launch_records) return r;
    if (!(craft->mode_bits & kWeaponsArmed)) {
        r.mode = "NAV";
    } else {
        const uint8_t* record = craft->launch_records;
        const bool selected = weapon_any_selected();
        if (selected && !craft->is_fighter) {
            const int item = item_in(*craft, launch_record_mount(record));
            r.weapon = weapon_text(*craft, item);
            auto* class_of = display_seams().item_class_index;
            r.weapon_engages = class_of && weapon_can_engage(class_of(item), craft->target) != 0;
        }
        const int lock = static_cast<int8_t>(record[1]);
        if (lock >= 0 && lock < 4) {
            r.lock_key = kLockKeys[lock];
            r.lock_blinks = lock == kLocked;
        }
        auto* empty = display_seams().loadout_empty;
        r.no_weapons = !selected && (!empty || empty(craft));
        r.mode = "TAC";
    }
    if (!craft->class_record || !(craft->class_record->flags & kClassFlightInstruments)) r.mode = nullptr;
    return r;
}
