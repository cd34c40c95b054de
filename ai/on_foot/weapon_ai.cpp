// A computer-run person's shot: whether its target is worth a shot, whether
// the line of fire is clear of friends, and what to do when nothing fires.
#include "ai/ai.h"
#include "ai/on_foot/item_mgr.h"
#include "ai/seams.h"
#include "world/alliance.h"
#include "world/class_db.h"
#include "world/dynamic.h"
#include "world/player_ship.h"
#include "world/random.h"
#include "world/state_codes.h"
#include "world/vec_math.h"

namespace {

constexpr uint8_t kCloakToFire = 0x04, kCloakedByChoice = 0x02;
constexpr uint8_t kTargetsPlayer = 0x08, kHiddenTarget = 0x20;
constexpr int kPlayerSlots = 67;

bool is_active(const dynamic* d) { return d && d->status == kStatusActive; }

// The line of fire is clear when its first object is the target, or a hostile
// object this person's category may engage; never through its leader.
bool line_clear(dynamic& d, dynamic* target) {
    dynamic* first = d.fp_aim_line();
    if (d.leader && first == d.leader) return false;
    // While the leader's throw_frames is set, as fp_fire_item does for a player's shot, the line
    // need not meet the target or anything else. The leader itself was already ruled out above.
    if (d.leader && d.leader->throw_frames) return true;
    if (!first) return false;
    if (first == target) return true;
    const int own = d.class_record ? d.class_record->category : 0;
    const int theirs = first->class_record ? first->class_record->category : 0;
    return d.is_hostile_to(first, false) && category_can_engage(own, theirs) != 0;
}

// Loses its attention for a target it may not, or need not, shoot at.
bool loses_attention(dynamic& d, dynamic* target, double distance) {
    if (!(target->flags & kDynFull)) return false;
    return !can_attack(&d, target, distance) || target->is_cloaked() ||
           (target->is_person() && seam_client_gear_state2(target)) || target->is_incapacitated() ||
           (target->state_bits & kHiddenTarget);
}

}  // namespace

// Works over two calls made after successful shots. The first one under cloak only sets
// kCloakedByChoice; the next one still under cloak drops the cloak, clears the bit and sets the AI
// interval to 30000.
void dynamic::decloak_to_fire() {
    if (!(auto_cloak & kCloakToFire)) return;
    const bool cloaked = cloak_state == 1 || cloak_state == 2;
    if (auto_cloak & kCloakedByChoice) {
        if (!cloaked) return;
        decloak();
        auto_cloak &= static_cast<uint8_t>(~kCloakedByChoice);
        ai_countdown = ai_interval = 30000;
    } else if (cloaked) {
        auto_cloak |= kCloakedByChoice;
    }
}

void dynamic::fp_weapon_ai() {
    if (reload != 0 || disabled || hyperspace || status != kStatusActive) return;
    // Any cloak setting without kCloakToFire holds fire altogether.
    if ((auto_cloak && !(auto_cloak & kCloakToFire)) || (weapons_hold() & 1)) return;
    dynamic* aim = target;
    if (!aim || aim == leader || aim == this || !is_active(aim)) return;
    if (!is_hostile_to(aim, ai_order == kOrderStrike && order_target == aim)) return;
    const double radii = double{radius} + aim->radius;
    double d = vec3d_length(vec3d_sub(aim->position, position)) - radii;
    // Overlapping bodies give a negative gap, and setting it to radii makes the later test refuse
    // the shot. With radii of 2 and centres 1.5 apart, d goes from -0.5 to 2 and d <= radii
    // returns.
    if (d < 0.0) d = radii;
    if (loses_attention(*this, aim, d)) {
        refer(this, order_target, nullptr);
        set_target(nullptr);
    }
    // The player is warned before the range and line tests, so the warning counts even when no
    // shot follows.
    if (aim == player_craft) {
        state_bits |= kTargetsPlayer;
        ++player_craft->gunfire_warning;
    }
    const int32_t range = class_record ? class_record->weapon_range : 0;
    // Without a class record the range is 0, so this returns for every distance.
    if (d >= 2.0 * range || d <= radii) return;
    if (craft_slot >= 0 && craft_slot < kPlayerSlots && !player_ships[craft_slot].weapons_free) return;
    const int32_t pause = (class_record ? class_record->reload_ms : 0) + 500;
    if (!line_clear(*this, aim)) {
        // A blocked line costs the full pause, and the reload test at the top then skips the line
        // search until it has run out. A reload_ms of 1000 gives 1500 here, and 1500 to 1749 after
        // a failed shot.
        reload += pause;
        return;
    }
    if (!item_mgr || item_mgr->GetItemInHand() < 0) return;
    if (fp_fire_item(false)) {
        decloak_to_fire();
        if (aim == player_craft) ++player_craft->shots_taken;
        return;
    }
    reload += pause + game::rand() % 250;
    const int slot = item_mgr->GetItemInHand();
    const int mode = item_mgr->CurrentMode();
    // An empty weapon with rounds left is reloaded; otherwise the trigger is let go and another
    // weapon chosen.
    if (item_mgr->GetAmmo(slot, mode) <= 0 && item_mgr->GetRounds(slot, mode) > 0) {
        item_mgr->Reload(slot, mode, false);
    } else {
        item_mgr->Trigger(false);
        select_best_weapon();
    }
}
