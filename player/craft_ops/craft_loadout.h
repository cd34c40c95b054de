// What a craft of the player's side carries on its hardpoints: the carrier's
// 20 weapon slots and 10 mine slots (loadout slots 0-29), ten slots in a
// fighter's or ground vehicle's bay record, none on a shuttle. 9999 marks an
// empty slot. A launch record names in its first byte the loadout slot it
// fires from (negative: none); the carrier has nine records, other craft one.
#pragma once
#include <cstdint>

struct player_ship;

// -1 for a slot the craft does not have.
int craft_loadout_item(const player_ship* craft, int slot);
// The same with 9999 for a missing slot.
int craft_loadout_item_or_none(const player_ship* craft, int slot);
// The loadout slot of a launch record; -1 none.
int hardpoint_loadout_slot(const player_ship* craft, int hardpoint);
int craft_hardpoint_item(const player_ship* craft, int hardpoint);
// After the hardpoint fired: the carrier's slot is reloaded from its stores,
// a fighter's or ground vehicle's slot is emptied.
void craft_reload_hardpoint(const player_ship* craft, int hardpoint);
// 4 missiles, 8 mines, 0 without a loadout slot.
int hardpoint_slot_kind(const player_ship* craft, int hardpoint);
// Weapon slot 0-19 of the carrier; 20 is the random weapon (item 438 while
// both 438 and 439 are aboard).
int carrier_weapon_item(int slot);
bool is_carrier_hardpoint_slot(int slot);
bool is_special_weapon_slot(int slot);
// True when nothing is loaded; the carrier checks its weapon slots (special
// weapons count as empty) and its mine slots as asked.
bool craft_loadout_empty(const player_ship* craft, bool check_weapons, bool check_mines);
// The weapon display list of the carrier, a fighter or a ground vehicle.
void craft_loadout_view_build(player_ship* craft);
// Slots whose entry was marked not present follow: the carrier reloads,
// other craft empty the slot.
void craft_loadout_view_apply(player_ship* craft);
