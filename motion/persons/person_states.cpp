// The water and seabed tests of every on-foot rule, whether the item in hand
// lets the body change posture, and the shared helpers of the physics.
#include "motion/controls/controls_seams.h"
#include "motion/persons/person_steps.h"
#include "motion/persons/persons_seams.h"
#include "motion/seams.h"
#include "shell/seams.h"
#include "world/dynamic.h"
#include "world/player_ship.h"
#include "world/state_codes.h"

bool dynamic::is_floating_or_sinking11() const {
    return movement_state == kMoveFloating || movement_state == kMoveSinkingStranded;
}
bool dynamic::is_sinking11() const { return movement_state == kMoveSinkingStranded; }
bool dynamic::is_on_seabed() const { return movement_state == kMoveOnSeabed; }
bool dynamic::is_beached() const { return movement_state == kMoveBeached; }

// Long weapons 18-22 are too heavy to take down to the ground.
bool dynamic::can_change_posture() const {
    const int32_t held = seam_gear_current_item(const_cast<dynamic*>(this));
    return held < 18 || held > 22;
}

bool dynamic::is_player_afloat() const { return craft_slot == kSlotOnFoot && (jetpack_mode != 0 || !landed); }

namespace person_steps {

void set_breathing(dynamic* d, bool on) {
    const int slot = d->craft_slot;
    if (slot < 0 || slot >= kPlayerShipCount || &player_ships[slot] != d) return;
    uint8_t& flags = player_ships[slot].status_flags;
    flags = on ? static_cast<uint8_t>(flags | kBreathing) : static_cast<uint8_t>(flags & ~kBreathing);
}

bool own_person_in_view(const dynamic* d, bool external_off) {
    if (!d->is_player_on_foot()) return false;
    const int view = shell_seams.view_slot ? shell_seams.view_slot() : 0;
    if (view != kOnFootView) return false;
    return !external_off || !seam_external_camera();
}

void holster(dynamic* d) { seam_equip_item(d, -1, -1); }

}  // namespace person_steps
