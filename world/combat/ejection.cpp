// Pilots and escape pods of a destroyed object, launched through the mount
// system.
#include <cstdio>

#include "world/combat/combat_common.h"
#include "world/combat/combat_seams.h"
#include "world/combat/weapon_fire.h"
#include "world/random.h"

namespace combat {

namespace {

// Turns the crew of a destroyed object into objects of their own, asking dyn_fire_mount for each
// one. A fighter without pods throws out a pilot first, and the pods are then walked in index
// order. Only a launched pod is returned, so null can still mean that a pilot left.
constexpr int16_t kCategoryFighter = 22;
constexpr int kCarrierKeptPods = 4;

dynamic* full_record(object_head* o) { return is_full(o) ? static_cast<dynamic*>(o) : nullptr; }

void eject_pilot(dynamic& o) {
    char name[32];
    std::snprintf(name, sizeof name, "ejected_pilot%d.3d", game::rand() % 3);
    dynamic* pilot = full_record(dyn_fire_mount(o.region, kFireBesideBack, 0, nullptr, &o, 0, name, 0.0f, -1));
    if (!pilot || is_flown(&o)) return;
    refer(pilot, pilot->order_target, nullptr);
    refer(pilot, pilot->target, nullptr);
    // Gives 120000 to 299940 on a surface and 60000 to 299940 elsewhere.
    pilot->lifetime = on_surface(&o) ? (game::rand() % 3000 + 2000) * 60 : (game::rand() % 4000 + 1000) * 60;
}

}  // namespace

dynamic* eject(dynamic& o) {
    if (o.class_record->category == kCategoryFighter && o.pod_count == 0) eject_pilot(o);
    dynamic* last = nullptr;
    const bool players_side = o.is_player();
    // A non-player object with a stock list launches no pods, but its pilot may already be out.
    if (!players_side && o.stock_list) return nullptr;
    for (int i = 0; i < o.pod_count; ++i) {
        if (!players_side && game::rand() % 2 != 0) continue;
        if (o.craft_slot == kSlotCarrier && i < kCarrierKeptPods) continue;
        dynamic* pod = full_record(dyn_fire_mount(o.region, kFireEscapePod, i, nullptr, &o, 0, nullptr, 0.0f, -1));
        if (!pod) continue;
        if (!is_flown(&o)) seam_flee(pod);
        last = pod;
    }
    return last;
}

}  // namespace combat
