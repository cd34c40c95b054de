/*
 * Resets the last record of the chosen craft kind and then fills in what the asset class provides.
 * Initialisation comes first, so the later steps overwrite its values. An unknown kind changes
 * nothing.
 */
#include "player/craft_ops/takeover_bay.h"

#include "player/bay_records.h"
#include "player/player_state.h"
#include "behaviours/assets/assets_seams.h"
#include "world/tables/asset_classes.h"

namespace {

constexpr int16_t kTakeoverBay = 15;
constexpr int kLoadoutSlots = 10;
// Mission codes of a fresh fighter: on a planet surface, in space.
constexpr int16_t kSurfaceMission = 0;
constexpr int16_t kSpaceMission = 1;
// A ground vehicle whose class lacks this system carries no weapons.
constexpr int32_t kVehicleWeaponSystem = 4;

// Without a class or a loadout the slots keep what the record's initialisation put there.
void take_loadout(int16_t (&slots)[kLoadoutSlots], const AssetClass* asset) {
    if (!asset || !asset->HasLoadout()) return;
    for (int i = 0; i < kLoadoutSlots; ++i) slots[i] = asset->LoadoutItem(i);
}

}  // namespace

void takeover_bay_fresh(player_state& ps, int kind, bool on_surface, const AssetClass* asset) {
    if (kind == kTakeoverShuttle) {
        sc_record& r = ps.sc[kTakeoverBay];
        sc_record_init(r, kTakeoverBay);
        // Both carried-craft fields are set to none, so the fresh shuttle holds no drone or ATV.
        r.drone = r.atv = kNoCarriedCraft;
    } else if (kind == kTakeoverFighter) {
        fc_record& r = ps.fc[kTakeoverBay];
        fc_record_init(r, kTakeoverBay);
        fc_record_set_mission(r, on_surface ? kSurfaceMission : kSpaceMission);
        take_loadout(r.loadout, asset);
    } else if (kind == kTakeoverVehicle) {
        oc_record& r = ps.oc[kTakeoverBay];
        oc_record_init(r, kTakeoverBay);
        take_loadout(r.loadout, asset);
        // Runs after the loadout is taken, so it also empties slots the class has just filled.
        if (!asset || !asset->HasUpgrade(kVehicleWeaponSystem))
            for (int16_t& slot : r.loadout) slot = kEmptySlot;
    }
}
