// Stores loaded from the inventory into the carrier's weapon, mine and probe
// slots, and the special devices. A slot is loaded only by a skilled officer
// on station: the combat officer for weapons and mines, the research
// engineer for probes.
#include <cstring>

#include "player/career/item_rules.h"
#include "player/person.h"
#include "player/player_state.h"
#include "player/texts/announcements.h"

namespace {

constexpr int kWeaponSlots = 20;
constexpr int kStoreSlots = 10;
constexpr int kFirstSubstitute = 257;
constexpr int kLastSubstitute = 414;
constexpr int kMineTypes[] = {287, 288, 289};
constexpr int kSkilledAbove = 74;

bool officer_ready(const player_state& ps, int crew_index) {
    return ps.crew_duty(crew_index) == kDutyOnStation && ps.crew_member(crew_index)->skill > kSkilledAbove;
}

bool held(const player_state& ps, int type) { return item_type_valid(type) && ps.inventory[type] > 0; }

// Takes one of the slot's item, or of the first substitute the search
// offers; the slot empties when there is none.
template <class Substitute>
void refill(player_state& ps, int16_t& slot, Substitute substitute) {
    if (slot == kEmptySlot) return;
    if (!officer_ready(ps, kCombatOfficer)) {
        slot = kEmptySlot;
        return;
    }
    int type = slot;
    if (!held(ps, type)) type = substitute(type);
    if (type < 0) {
        slot = kEmptySlot;
        return;
    }
    slot = static_cast<int16_t>(type);
    ps.add_item(type, -1);
}

}  // namespace

void player_state::reload_weapon_slot(int slot) {
    if (slot < 0 || slot >= kWeaponSlots) return;
    refill(*this, weapon_slots[slot], [this](int type) {
        // Another weapon of the same family: the first three letters of its name.
        const char* family = item_name(type);
        for (int t = kFirstSubstitute; t <= kLastSubstitute; ++t)
            if (held(*this, t) && std::strncmp(item_name(t), family, 3) == 0) return t;
        return -1;
    });
}

void player_state::reload_mine_slot(int slot) {
    if (slot < 0 || slot >= kStoreSlots) return;
    refill(*this, mine_slots[slot], [this](int) {
        for (int t : kMineTypes)
            if (held(*this, t)) return t;
        return -1;
    });
}

void player_state::load_probe(int slot) {
    if (slot < 0 || slot >= kStoreSlots) return;
    if (officer_ready(*this, kResearchEngineer) && held(*this, probe_slots[slot])) {
        probe_state[slot] = 6;
        add_item(probe_slots[slot], -1);
    } else {
        probe_state[slot] = 9;
        probe_slots[slot] = kEmptySlot;
    }
}

void player_state::probe_launched(int slot) {
    if (slot >= 0 && slot < kStoreSlots) probe_state[slot] = 10;
}

void player_state::set_device_state(int type, uint32_t value) {
    const int i = type - kFirstDeviceType;
    if (i >= 0 && i < kDeviceCount) device_state[i] = value;
}

uint32_t player_state::device_state_of(int type) {
    const int i = type - kFirstDeviceType;
    if (i < 0 || i >= kDeviceCount) return 0;
    // A value no device takes reads as none and is put right.
    if (device_state[i] > 2) device_state[i] = 0;
    return device_state[i];
}
