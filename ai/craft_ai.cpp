// `craft_ai`: one decision of a craft, vehicle, installation or station.
#include "ai/ai.h"
#include "ai/decision_steps.h"
#include "ai/seams.h"
#include "motion/collision.h"
#include "motion/seams.h"
#include "shell/run_mode.h"
#include "world/class_db.h"
#include "world/dynamic.h"
#include "world/player_ship.h"
#include "world/regions/region.h"
#include "world/seams.h"
#include "world/vec_math.h"

using decision::active;
using decision::on_surface;

namespace {

constexpr uint32_t kClassMobile = 0x20;
constexpr double kGuardReach = 75000.0;
constexpr double kAnyReach = 1073741823.0;
constexpr float kEscortLeash = 160000.0f;

// Decides whether craft_ai goes on to guard duty and target choice; unarmed objects stop before
// both.
bool armed(const dynamic_class& k) { return k.gun_count > 0 || k.tube_count > 0 || k.weapon_kind != 0; }

// Runs before the opening step can end the decision, so it happens on each call. The slot is
// compared with kPlayerShipCount because it indexes player_ships.
void shields_and_cloak(dynamic* d) {
    if (d->is_player() && d->craft_slot < kPlayerShipCount && player_ships[d->craft_slot].shield_charge_rate == 0 &&
        !holds_in_tow(d))
        seam_set_charge_rate(d, 2, 0);
    // Cloaking needs integrity above 50, bit 0x04 of auto_cloak and a cloak_state of 0, so a cloak
    // already under way is not started again.
    if (d->integrity > 50 && (d->auto_cloak & 0x04) && d->cloak_state == 0) {
        d->auto_cloak |= 0x02;
        d->cloak();
    }
}

// Objects in a player craft slot get nothing here. Others gain 0, 1 or 5 hull points per decision
// by category, capped at the maximum: 98 of 100 with a gain of 5 becomes 100.
void repairs(dynamic* d) {
    if (d->craft_slot >= 0) return;
    if (!mp_client) seam_launch_rescue(d);
    if (d->hull == d->hull_max) return;
    const int c = d->class_record->category;
    const int gain = c == 21 || c == 23 ? 1 : c == 24 || c == 25 || c == 26 ? 5 : 0;
    d->hull = d->hull + gain > d->hull_max ? d->hull_max : d->hull + gain;
}

// False when the decision ends under the order's rule.
bool order_rules(dynamic* d, dynamic* old_target) {
    // Strike, capture and escort orders that lost their object turn into a search order and the
    // decision goes on. Orders that return false leave the object without any target choice in
    // this decision.
    switch (d->ai_order) {
        case kOrderDock:
            if (!d->dock_target) dynamic_flee(d);
            return false;
        case kOrderStrike: case kOrderCapture:
            if (!d->order_target) decision::become_sad(d);
            return true;
        case kOrderEscort:
            if (!d->leader) decision::become_sad(d);
            return true;
        case kOrderLay: case kOrderSweep: case kOrderNavigate: case kOrderStandardOrbit:
        case kOrderEnterAtmosphere:
            return false;
        case kOrderHold:
            switch (d->class_record->category) {
                case 14: case 17: case 18: case 27: case 28: case 32: case 33: return true;
                default: return false;
            }
        case kOrderLeave:
            // Tests the target held when the decision began, not the one the earlier steps may
            // have left.
            if (!old_target) dynamic_flee(d);
            return false;
        default:
            return true;
    }
}

// Guard duty of an armed object; false when the decision ends.
bool guard_duty(dynamic* d) {
    // References to inactive objects are dropped before use, so the region comparisons below see
    // only active ones.
    if (d->leader && !active(d->leader)) refer(d, d->leader, nullptr);
    dynamic* l = d->leader;
    if (l && l->region != d->region) {
        d->set_target(l);
        return false;
    }
    if (d->defended && !active(d->defended)) refer(d, d->defended, nullptr);
    dynamic* g = d->defended;
    dynamic* centre = nullptr;
    if (g) {
        // A leader takes precedence: a defended object in another region is followed only when
        // there is no leader.
        if (g->region != d->region && !l) {
            d->set_target(g);
            return false;
        }
        centre = g;
    } else if (l) {
        centre = l;
    }
    if (!centre) return true;
    // Attackers of the guarded object come first, within 75000 and then at almost any distance;
    // only then those attacking d itself.
    dynamic* h = find_nearest_hostile(d, centre, kGuardReach, 2);
    if (!h) h = find_nearest_hostile(d, centre, kAnyReach, 2);
    if (!h) h = find_nearest_hostile(d, d, kGuardReach, 4);
    // An escort more than 160000 from the object it defends drops the hostile instead of being
    // drawn further away.
    if (h && d->ai_order == kOrderEscort && g && vec3d_length(vec3d_sub(g->position, d->position)) > kEscortLeash)
        h = nullptr;
    // With a leader but nothing defended, the find is not engaged and craft_ai goes on to its
    // general target choice.
    if (h && (!l || g)) {
        decision::engage(d, h);
        return false;
    }
    return true;
}

void idle_in_space(dynamic* d) {
    if (d->is_area_order() || d->is_player() || d->target || d->order_target) return;
    // A leader that is also the home does not count as a reason to stay put.
    if ((d->leader && d->leader != d->home()) || d->dock_target) return;
    if (!d->home()) {
        if (d->mine_stock != 0) {
            seam_lay_mines(d);
            refer(d, d->order_target, nullptr);
        } else {
            dynamic_flee(d);
        }
    } else if (d->is_search_order()) {
        dynamic_break_off(d);
    }
}

}  // namespace

void craft_ai(dynamic* d) {
    // Kept before any step can change the target, since order_rules and warn_player both need the
    // earlier one.
    dynamic* const old_target = d->target;
    shields_and_cloak(d);
    if (!decision::opening(d)) return;
    repairs(d);
    if (!decision::dormant_and_walk(d)) return;
    const dynamic_class& k = *d->class_record;
    if (k.weapon_kind == 9 && d->target) return;
    if (d->next_hop() && d->target) {
        // While the target is in a different region from the next hop, the decision ends and the
        // hop stays. Once they match, the hop is dropped and the target itself is pursued.
        if (d->next_hop()->region != d->target->region) return;
        refer(d, d->next_hop(), nullptr);
    }
    if (!order_rules(d, old_target)) return;
    decision::captured_order_target(d, false);
    if (!armed(k)) {
        if (on_surface(d) && (k.flags & kClassMobile) && !d->pp_list) d->surface_path();
        return;
    }
    if (!guard_duty(d)) return;

    if (d->order_target && !active(d->order_target)) refer(d, d->order_target, nullptr);
    if (!d->target) {
        if (d->set_target(d->order_target)) d->ai_tactic = kTacticPursue;
    } else if (!active(d->target)) {
        d->set_target(nullptr);
        d->ai_order = kOrderNone;
        d->ai_tactic = kTacticWayfollow;
    }
    if (!d->order_target) {
        // Without an ordered target, the nearest hostile aiming at d wins over a nearer one that
        // is not. If neither search finds one, the current target is cleared.
        dynamic* h = find_nearest_hostile(d, d, 0.0, 2);
        if (!h) h = find_nearest_hostile(d, d, 0.0, 0);
        if (h != d->target) d->set_target(h);
        if (h) d->ai_tactic = kTacticPursue;
    }
    decision::warn_player(d, old_target);
    // Covers a target that was dropped above as inactive while the ordered one is still valid.
    if (!d->target) d->set_target(d->order_target);
    if (!on_surface(d)) {
        idle_in_space(d);
    } else if (!d->pp_list) {
        d->surface_path();
    }
}
