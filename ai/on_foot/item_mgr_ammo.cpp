// Ammunition: the gear's reserve pools by slot and mode against the owner's
// inventory, which counts whole clips, and the counts the HUD shows.
#include <algorithm>
#include <cstdint>
#include <limits>

#include "ai/on_foot/item_mgr.h"
#include "world/tables/fp_weapons_table.h"

namespace {

// Counts from a saved record can be anything: sums saturate instead of wrapping.
int32_t saturate(int64_t v) {
    // Callers add in 64 bits and narrow here, so the sum itself cannot overflow.
    return static_cast<int32_t>(
        std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

}  // namespace

int kvItemMgr::GetAmmo(int slot, int mode) const {
    if (slot < 0 || slot >= kGearSlots || mode < 0 || mode >= kGearModes) return 0;
    // Throwables keep one count for all modes, in the reserve of mode 0.
    return is_throwable_slot(slot) ? reserve_[slot][0] : loaded_[slot][mode];
}

// Counts clips, not rounds, and leaves out the loaded clip. With a reserve of 65, clips of 30 and
// 2 in the inventory the answer is 2 + 2 = 4. It is -1 where there is nothing to count.
int kvItemMgr::GetRounds(int slot, int mode) const {
    const gear_mode* m = Mode(slot, mode);
    // Mode rejects a bad slot or mode, so the null test must stay ahead of the array access.
    if (!m || reserve_[slot][mode] == kNoAmmunition || m->value_a == 0) return -1;
    if (slot == kSlotGrenadeLauncher && (mode == 2 || mode == 3))
        return reserve_[mode == 2 ? kSlotFragGrenade : kSlotSmokeGrenade][0];
    if (slot == kSlotThrowableLauncher) return reserve_[24 + mode][0];
    if (is_throwable_slot(slot)) return reserve_[slot][0];
    const int16_t* stock = InventoryCount(m->ammo_type);
    const int64_t n = int64_t{reserve_[slot][mode]} / m->value_a + (stock ? *stock : 0);
    return n < 1 ? 0 : saturate(n);
}

void kvItemMgr::AddAmmo(int slot, int mode, int n) {
    if (slot >= 0 && slot < kGearSlots && mode >= 0 && mode < kGearModes)
        reserve_[slot][mode] = saturate(int64_t{reserve_[slot][mode]} + n);
    // Runs even when the slot or mode was out of range, and may fill other slots from the
    // inventory too.
    SyncAmmo(false, true);
}


void kvItemMgr::SyncAmmo(bool to_inventory, bool all_slots) {
    if (all_slots) {
        for (int s = 0; s < kGearSlots; ++s) SyncSlot(s, to_inventory, false);
    } else if (item_in_hand_ >= 0 && item_in_hand_ < kGearSlots) {
        SyncSlot(item_in_hand_, to_inventory, true);
    }
}

void kvItemMgr::SyncSlot(int slot, bool to_inventory, bool hand_only) {
    const gear_item* row = Row(slot);
    if (!row) return;
    // A throwable's stock moves into the reserve whichever direction is asked for, and its
    // inventory count ends at 0.
    if (is_throwable_slot(slot)) {
        if (int16_t* stock = InventoryCount(row->modes[0].ammo_type); stock && *stock > 0) {
            reserve_[slot][0] = saturate(int64_t{reserve_[slot][0]} + *stock);
            *stock = 0;
        }
        return;
    }
    const int modes = std::clamp(row->mode_count, 0, kGearModes);
    for (int mode = 0; mode < modes; ++mode) {
        int32_t& reserve = reserve_[slot][mode];
        const bool grenade_mode = (slot == kSlotGrenadeLauncher && (mode == 2 || mode == 3)) ||
                                  slot == kSlotThrowableLauncher;
        if (grenade_mode) {
            // Both sums name the grenade's own slot: 22 + 2 is slot 24 for the grenade launcher,
            // 24 + 2 is slot 26 for the other.
            const int stock_slot = slot == kSlotGrenadeLauncher ? 22 + mode : 24 + mode;
            // One grenade goes back per call. The way into the launcher is left to Reload.
            if (to_inventory && reserve > 0 && reserve_[stock_slot][0] < std::numeric_limits<int32_t>::max()) {
                --reserve;
                ++reserve_[stock_slot][0];
            }
            continue;
        }
        const gear_mode& m = row->modes[mode];
        int16_t* stock = InventoryCount(m.ammo_type);
        const int32_t clip = m.value_a;
        if (!stock || clip <= 0 || reserve == kNoAmmunition) continue;
        int64_t r = reserve;
        int64_t partial = 0;
        if (to_inventory) {
            // The inventory holds at most 32767 clips; what does not fit stays here.
            const int64_t n = std::min<int64_t>(r / clip, std::numeric_limits<int16_t>::max() - *stock);
            if (n > 0) {
                *stock = static_cast<int16_t>(*stock + n);
                r -= n * clip;
            }
        } else {
            // Only the clips of the inventory move: the reserve's own whole
            // clips stay where they are, so the inventory never goes below 0.
            int64_t n = *stock;
            const int64_t room = int64_t{m.capacity} - r;
            if (n * clip > room) {
                n = room / clip;
                // The item in hand gets one clip even when less than a clip of room is left. With
                // capacity 40, clips of 30, a reserve of 35 and clips in stock, one clip moves and
                // the reserve ends at 45; in a sync of all slots it stays at 35.
                if (room > 0 && n == 0 && hand_only) n = 1;
            }
            // The opened clip is set aside so that the limit below applies to whole clips and its
            // rounds are added on top: 35 splits into 30 and 5, then min(60, 40) + 5 makes 45.
            partial = r % clip;
            r -= partial;
            if (*stock > 0 && n > 0) {
                n = std::min<int64_t>(n, *stock);
                *stock = static_cast<int16_t>(*stock - n);
                r += n * clip;
            }
        }
        reserve = saturate(std::min<int64_t>(r, m.capacity) + partial);
    }
}
