/*
 * Turns a launch request into fired objects. The request is refused in hyperspace, then split by
 * kind: guns and turrets share one burst routine, missiles and mines share the launch record
 * routine, and a probe is fired directly. Bursts and record launches need a craft that is really
 * an entry of the player's ship array, since charge, power and hardpoints are read from it. The
 * result is the last object made, or null.
 */
#include "player/session/launch_stores.h"

#include <cstring>

#include "audio/game_sound.h"
#include "player/seams.h"
#include "player/session/craft_steps.h"
#include "world/class_db.h"
#include "world/combat/weapon_fire.h"
#include "world/dynamic.h"
#include "world/fixed_point.h"
#include "world/player_ship.h"

namespace {

constexpr int kMissileGroup = 4;
constexpr int kMineGroup = 8;
constexpr int kMinesSetDown = kFireBesideBack;

player_ship* player_ship_of(dynamic* d) {
    if (d->craft_slot < 0 || d->craft_slot >= kPlayerShipCount) return nullptr;
    player_ship* s = &player_ships[d->craft_slot];
    // A slot number in range is not enough: the object must be that very array entry, so another
    // dynamic carrying the same number gives null.
    return s == d ? s : nullptr;
}

// A burst of every gun (or turret) of the class at the craft's target, each
// shot's damage scaled by the craft's damage factor; the gun's charge pays.
object_head* fire_burst(dynamic* craft, int mount_kind) {
    player_ship* ship = player_ship_of(craft);
    if (!ship || !craft->class_record) return nullptr;
    // The charge is read once before the first shot and paid once after the loop, whatever the
    // number of mounts. At zero nothing is fired.
    const int32_t charge = seam_craft_gun_ready(ship);
    if (charge == 0) return nullptr;
    const dynamic_class& c = *craft->class_record;
    const int mounts = mount_kind == kFireGun ? c.gun_count : c.turret_count;
    const int factor = seam_craft_damage_factor(ship);
    object_head* last = nullptr;
    for (int i = 0; i < mounts; ++i) {
        object_head* shot = dyn_fire_mount(craft->region, mount_kind, i, craft->target, craft, 0, nullptr, 1.0f, -1);
        if (!shot) continue;
        auto* p = static_cast<projectile*>(shot);
        // The factor counts in fifths: 5 leaves the damage as it is, and factor 7 turns 10 into
        // 14.
        p->damage = static_cast<int16_t>(mul_div(p->damage, factor, 5));
        last = shot;
    }
    seam_craft_gun_spend(ship, charge);
    return last;
}

// The missile or mine of the craft's first launch record.
object_head* launch_from_record(player_ship* ship) {
    if (!ship || !ship->launch_records) return nullptr;
    uint8_t* record = ship->launch_records;
    const int8_t mount = static_cast<int8_t>(record[0]);
    const uint8_t state = record[1];
    dynamic* target;
    // The pointer starts at byte 2 of the record, so it may be unaligned and is copied out
    // bytewise.
    std::memcpy(&target, record + 2, sizeof target);
    const int group = seam_hardpoint_slot_kind(ship, 0);
    if (mount < 0 || group == 0) return nullptr;
    if (group != kMissileGroup && group != kMineGroup) return nullptr;
    if (!seam_craft_need_power(ship, 7, 5)) {
        crew_say(8, "BCV87NTO", 500, 4);
        return nullptr;
    }
    // A missile needs a target in state 1 as well as 2, but only state 2 hands that target to the
    // shot below. A mine ignores both.
    if (group == kMissileGroup && (!target || (state != 1 && state != 2))) return nullptr;
    // Read before the reload, so the reload cannot change which class is fired.
    const int class_index = seam_hardpoint_class(ship, 0);
    seam_reload_hardpoint(ship, 0);
    if (class_index < 0) return nullptr;
    object_head* fired;
    if (group == kMissileGroup) {
        fired = dyn_fire_mount(ship->region, kFireMissile, 0, state == 2 ? target : nullptr, ship, class_index,
                               nullptr, 1.0f, -1);
    } else {
        // The mount finds the class to set down by its model file.
        const char* model = class_index < objdefs_count ? objdef_names[class_index].model_file : nullptr;
        fired = dyn_fire_mount(ship->region, kMinesSetDown, 0, nullptr, ship, class_index, model, 1.0f, -1);
    }
    if (fired) seam_loadout_view_build(ship);
    if (group == kMissileGroup) {
        if (ship->is_fighter && player_craft && seam_craft_loadout_empty(player_craft, 1, 1))
            voice_queue("MOTHER28.WAV", 1000);
        if (ship->is_carrier) {
            crew_say(8, "BCV86WTO", 500, 4);
            if (seam_craft_loadout_empty(ship, 1, 0)) crew_say(8, "BCV86VTO", 500, 0);
        }
    } else {
        crew_say(8, "BCV86ZTO", 500, 0);
        if (seam_craft_loadout_empty(ship, 0, 1)) crew_say(8, "BCV87BTO", 500, 0);
    }
    carrier_alarm_voice();
    return fired;
}

}  // namespace

object_head* launch_stores(dynamic* craft, int kind) {
    if (!craft || craft->hyperspace) return nullptr;
    switch (kind) {
    case kStoresGuns:
        return fire_burst(craft, kFireGun);
    case kStoresTurrets:
        return fire_burst(craft, kFireTurretAimed);
    case kStoresMissile:
    case kStoresMine:
        // Both kinds take the same path: the hardpoint's group decides between missile and mine,
        // not the kind asked for.
        return launch_from_record(player_ship_of(craft));
    case kStoresProbe:
        return dyn_fire_mount(craft->region, kFireEscapePod, 0, craft->target, craft, 0, nullptr, 1.0f, -1);
    default:
        return nullptr;
    }
}
