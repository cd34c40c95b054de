// Small rules the gunnery files share: which objects may fire at all, the
// gun sound setting, and the bits of classes, states and regions they read.
#pragma once
#include <cstdint>

#include "world/class_db.h"
#include "world/dynamic.h"

namespace gunnery {

inline constexpr uint32_t kClassFlies = 0x08;  // flies (its guns aim along its nose)
inline constexpr uint32_t kClassBeam = 0x20000;
inline constexpr uint32_t kClassWeapon = 0x4000;
inline constexpr uint8_t kStateEngagesPlayer = 0x08;
inline constexpr uint8_t kStateAwaitsServer = 0x20;
inline constexpr uint8_t kModeDisrupted = 0x80;
inline constexpr uint8_t kCloakFightsFromCloak = 0x04;
inline constexpr uint8_t kCloakForTactics = 0x02;
inline constexpr int16_t kRegionNoLaunch = 0x100;
inline constexpr int16_t kRegionNoTubes = 0x200;
inline constexpr int16_t kRegionNoCarrierLaunch = 0x400;
inline constexpr int kRightAngle = 1024;  // of vec3d_angle_between
inline constexpr int32_t kLaunchReloadMs = 3000;

inline bool is_active(const dynamic* o) { return o && o->status == kStatusActive; }
inline bool is_full(const object_head* o) { return o && (o->flags & kDynFull); }

// A cloak kept for other reasons than fighting from it keeps every weapon silent.
inline bool cloak_silences(const dynamic* o) {
    return o->cloak_tactics != 0 && !(o->cloak_tactics & kCloakFightsFromCloak);
}
inline bool holds_fire(dynamic* o) { return o->weapons_hold() & 1; }

// Counts one more object engaging the player's current craft this frame.
void warn_player_engaged(dynamic* o, const dynamic* target);
// The "NpcCraftGunSounds" setting: "ALL" plays every computer-run gun,
// "AT MY CRAFT" those aimed at the player's craft, anything else none.
bool gun_sound_wanted(const dynamic* target);
// A STRIKE order at the object: its SOS call does not make it a friend.
inline bool strikes_at(const dynamic* o, const dynamic* t) { return o->ai_order == kOrderStrike && o->order_target == t; }

}  // namespace gunnery
