// Craft slots of the player's side as the bay operations and checks see them:
// the carrier 0, fighters 1-16, shuttles 17-32, ground vehicles 33-48; bay n
// of a kind is slot first + n, and bay 15 of each kind may carry a class of
// its own.
#pragma once
#include "world/player_ship.h"

inline constexpr int kFcSlot0 = 1;
inline constexpr int kScSlot0 = 17;
inline constexpr int kOcSlot0 = 33;

inline bool slot_is_fighter(int slot) { return slot >= kFcSlot0 && slot < kScSlot0; }
inline bool slot_is_shuttle(int slot) { return slot >= kScSlot0 && slot < kOcSlot0; }
inline bool slot_is_vehicle(int slot) { return slot >= kOcSlot0 && slot < kOcSlot0 + 16; }
inline bool slot_has_own_class(int slot) { return slot == 16 || slot == 32 || slot == 48; }
inline bool bay_in_range(int bay) { return bay >= 0 && bay < 16; }

// The player ship record the object is, or null.
inline const player_ship* ship_record_of(const dynamic* d) {
    const int slot = d ? d->craft_slot : -1;
    if (slot < 0 || slot >= kPlayerShipCount || &player_ships[slot] != d) return nullptr;
    return &player_ships[slot];
}
