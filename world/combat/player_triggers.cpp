// The local player's gun and weapon-pod triggers, serviced once the player's
// craft has had its update, and the game pad's rumble that a shot starts.
#include "shell/config/customized_config.h"
#include "world/class_db.h"
#include "world/combat/combat_seams.h"
#include "world/combat/weapon_fire.h"
#include "world/player_ship.h"

uint8_t gun_fire_request = 0;
uint8_t pod_fire_request = 0;
uint8_t rumble_active = 0;
int32_t rumble_frames = 0;

namespace {

constexpr int kControllerPad = 4;
constexpr int kStoresGuns = 1;
constexpr int kStoresTurrets = 3;
constexpr int kStoresPods = 4;

bool pad_in_use() { return g_config.GetController() == kControllerPad; }

void start_rumble(int strength, int32_t passes) {
    seam_pad_motors(strength, strength);
    rumble_active = 1;
    rumble_frames = passes;
}

}  // namespace

void player_triggers(dynamic* craft) {
    player_ship* ship = static_cast<player_ship*>(craft);
    const dynamic_class& c = *craft->class_record;
    const bool ready = !craft->hyperspace && ship->weapons_selected;
    if (gun_fire_request && ready && (seam_craft_has_gun(craft) || ship->is_vehicle)) {
        if (c.gun_count > 0 && c.guns) seam_launch_stores(craft, kStoresGuns);
        else if (c.turret_count > 0 && c.turrets) seam_launch_stores(craft, kStoresTurrets);
        if (pad_in_use()) start_rumble(0x7FFF, 10);
    }
    gun_fire_request = 0;
    if (pod_fire_request && ready && seam_craft_has_weapon_pods(craft)) {
        if (pad_in_use() && seam_selected_pod_store(craft) > 0) start_rumble(0xFFFF, 20);
        seam_launch_stores(craft, kStoresPods);
    }
    pod_fire_request = 0;
    // Counted in passes over the player's region, not in milliseconds.
    if (rumble_active && --rumble_frames <= 0) {
        if (pad_in_use()) seam_pad_motors(0, 0);
        rumble_active = 0;
    }
}
