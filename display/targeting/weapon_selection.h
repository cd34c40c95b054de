// The weapon type the player's craft has selected from the weapons in its
// loadout slots, stepped by the cycle keys or chosen by type, and whether a
// weapon class may engage a target. A selection record is a craft's launch
// record: group 0 is the pilot's choice, the carrier's groups 1-8 its
// further hardpoints.
#pragma once
#include <cstdint>

struct dynamic;

inline constexpr int kEmptyLoadoutSlot = 9999;
inline constexpr int kWeaponPodItem = 283;  // the ground vehicle's weapon pod
inline constexpr int kWeaponListSize = 42;

// The distinct item types of the cycled slots in slot order: count 0 ends it.
struct weapon_list_entry {
    int item = kEmptyLoadoutSlot;
    int count = 0;
    int first_slot = 0;
};
extern weapon_list_entry weapon_list[kWeaponListSize + 1];

// Empties a selection record (no slot, no target, scanning) and marks the
// radar contacts stale.
void weapon_select_clear(uint8_t* record);
void weapon_list_build();
// Steps group 0 through the list: none, first, ..., last, none (backward the
// other way); 0 when the craft cannot use weapon pods.
int weapon_select_cycle(bool backward);
// The first slot holding the type, auxiliary slots included; the forward
// cycle when none holds it.
void weapon_select_type(int item);
bool weapon_any_selected();
// The weapon's object definition when it may engage the target, else 0.
int weapon_can_engage(int weapon_class, const dynamic* target);
// The carrier's first group 1-8 without a target takes the target and the
// slot; the radar target is revalidated. Nothing when all are taken.
void weapon_designate(dynamic* target, int slot);
