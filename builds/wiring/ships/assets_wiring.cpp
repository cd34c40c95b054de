/*
 * Connects tactics, transit and the asset code to the player's bays, drones and craft. Many seams
 * point straight at behaviour functions; the rest are small adapters that check for a player and
 * for bay numbers in range before touching g_player_state. The takeover functions work on one
 * fixed bay, whose record is handed out as raw bytes.
 */
#include "builds/wiring/ships/assets_wiring.h"

#include <cstdio>
#include <type_traits>

#include "menus/orders/orders_seams.h"
#include "motion/tactics/tactics_seams.h"
#include "motion/transit/transit_seams.h"
#include "player/bay_records.h"
#include "player/craft_ops/fleet_cc.h"
#include "player/craft_ops/takeover_bay.h"
#include "player/player_state.h"
#include "player/texts/object_labels.h"
#include "behaviours/assets/assets_seams.h"
#include "behaviours/assets/commandeer.h"
#include "behaviours/assets/drones_and_vehicles.h"
#include "behaviours/assets/player_assets.h"
#include "behaviours/travel/transporter.h"
#include "world/tables/asset_classes.h"

namespace {

// Used as an index into sc, fc and oc alike, so it must stay valid in all three arrays.
constexpr int kTakeoverBay = 15;
constexpr int kNoDrone = 99;

// Guards the array accesses below; kBayCraft itself is already out of range.
bool craft_number(int n) { return n >= 0 && n < kBayCraft; }

// The saved copies of bay records are plain bytes.
static_assert(std::is_trivially_copyable_v<fc_record> && std::is_trivially_copyable_v<sc_record> &&
              std::is_trivially_copyable_v<oc_record>);

bay_record_bytes takeover_record(int kind) {
    player_state* p = g_player_state;
    if (!p) return {};
    // The bytes point into the live player state, not at a copy, so writing through them changes
    // the record, and they last only as long as that state does. The record is taken by reference
    // so that sizeof gives the size of its own type, which differs by kind.
    auto bytes = [](auto& record) { return bay_record_bytes{reinterpret_cast<uint8_t*>(&record), sizeof record}; };
    if (kind == kTakeoverShuttle) return bytes(p->sc[kTakeoverBay]);
    if (kind == kTakeoverFighter) return bytes(p->fc[kTakeoverBay]);
    if (kind == kTakeoverVehicle) return bytes(p->oc[kTakeoverBay]);
    return {};
}

// The craft's texts of the career display; the asset class is looked up afresh.
void career_craft_texts(const char* name, const char* name3) {
    player_state* p = g_player_state;
    if (!p) return;
    std::snprintf(p->AssetModel, sizeof p->AssetModel, "%s", name);
    std::snprintf(p->AssetClass, sizeof p->AssetClass, "%s", name3);
    // The cached class belongs to the previous texts, so it is dropped once both new ones are in
    // place.
    p->asset_cache = nullptr;
    p->asset_changed = 1;
}

}  // namespace

void install_assets() {
    seam_tac_deploy_drone = dynamic_deploy_drone;
    seam_tac_deploy_vehicle = dynamic_deploy_vehicle;
    seam_tac_retrieve_drone = dynamic_retrieve_drone;
    seam_tac_retrieve_vehicle = dynamic_retrieve_vehicle;
    seam_tac_commander_aboard = dynamic_has_commander_aboard;
    seam_accepts_orders = dynamic_accepts_orders;
    seam_tac_beam_to = dynamic_beam_to;
    seam_take_over_craft = dynamic_commandeer;

    seam_shuttle_drone = [](int shuttle) {
        // Without a player, or for a shuttle number out of range, the answer is kNoDrone, the same
        // value callers must treat as an empty shuttle.
        return g_player_state && craft_number(shuttle) ? int{g_player_state->sc[shuttle].drone} : kNoDrone;
    };
    seam_drone_deployed = [](int shuttle, region* r) {
        if (g_player_state && craft_number(shuttle))
            g_player_state->deploy_drone(shuttle, static_cast<int16_t>(region_link_index_to(r)));
    };
    seam_can_load_drone = [](int drone, int shuttle) {
        // Both numbers must be in range before the player state is asked; otherwise the answer is
        // 1.
        return g_player_state && craft_number(drone) && craft_number(shuttle)
                   ? g_player_state->can_load_drone(drone, shuttle)
                   : 1;
    };
    seam_fleet_cc_state = [] { return int{fleet_cc_state}; };
    seam_takeover_bay_record = takeover_record;
    seam_takeover_bay_fresh = [](int kind, bool on_surface, const AssetClass* asset) {
        if (g_player_state) takeover_bay_fresh(*g_player_state, kind, on_surface, asset);
    };
    seam_career_craft_texts = career_craft_texts;
}
