// The bay record of the last slot of a craft kind (shuttle 32, fighter 16,
// ground vehicle 48) for a craft the player on foot takes over that was
// never his: fresh, with the asset class's loadout where it has one.
#pragma once

struct player_state;
class AssetClass;

// kind: 1 shuttle, 2 fighter, 3 ground vehicle.
void takeover_bay_fresh(player_state& ps, int kind, bool on_surface, const AssetClass* asset);
