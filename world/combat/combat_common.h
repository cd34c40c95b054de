// Small helpers the combat files share: labels, class records of any object
// head, and which of the player's craft an object is.
#pragma once
#include <cstdint>

#include "world/class_db.h"
#include "world/dynamic.h"
#include "world/player_ship.h"
#include "world/regions/region.h"
#include "world/seams.h"

namespace combat {

inline constexpr uint32_t kClassWeapon = 0x4000;

inline bool is_active(const object_head* o) { return o && o->status == kStatusActive; }
inline bool is_full(const object_head* o) { return o && (o->flags & kDynFull); }
inline bool is_shot(const object_head* o) { return o && (o->flags & kDynProjectile); }

// The class record of a full object, a shot or a simple object (by its index).
inline const dynamic_class* class_of(const object_head* o) {
    if (!o) return nullptr;
    if (o->flags & (kDynFull | kDynProjectile)) return static_cast<const projectile*>(o)->class_record;
    return o->class_index >= 0 && o->class_index < objdefs_count ? &objdefs[o->class_index] : nullptr;
}

inline const char* label_of(const object_head* o) {
    const char* label = o ? seam_object_label(static_cast<const dynamic*>(o)) : nullptr;
    return label ? label : "";
}

inline bool on_surface(const object_head* o) { return o->region && o->region->surface; }

// The player ship record an object is, or none.
inline player_ship* ship_of(dynamic* d) {
    const int slot = d->craft_slot;
    if (slot < 0 || slot >= kPlayerShipCount || &player_ships[slot] != d) return nullptr;
    return &player_ships[slot];
}

inline bool is_flown(const dynamic* d) { return player_craft && static_cast<const dynamic*>(player_craft) == d; }

// Launches the pilot or the escape pods of a destroyed object; the last pod
// launched, or none.
dynamic* eject(dynamic& o);

// The relay text buffer of attack and destruction reports.
extern char relay_text[512];

}  // namespace combat
