// Fields and small tests the order code shares.
#pragma once
#include <cstdint>

#include "world/dynamic.h"
#include "world/player_ship.h"

// A region entry that is a place to fly to (beside the connections 4 and 6).
inline constexpr int16_t kEntryPlace = 5;
// Bit of a player ship's `autopilot`: the autopilot flies it.
inline constexpr uint8_t kAutopilotOn = 0x01;

// What a CAPTURE order closes in on is the object it docks with.
inline held_ref& capture_target(dynamic* d) { return d->dock_target; }
// The wait of the patrol, mine-laying, sweep and rescue orders (ms), counted
// down by the object update.
inline int32_t& sweep_timer(dynamic* d) { return d->area_timer; }

inline bool is_full(const dynamic* d) { return d && (d->flags & kDynFull); }

// The player ship record the object is, or none.
inline player_ship* player_ship_of(dynamic* d) {
    const int slot = d->craft_slot;
    if (slot < 0 || slot >= kPlayerShipCount || &player_ships[slot] != d) return nullptr;
    return &player_ships[slot];
}
