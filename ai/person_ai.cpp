// `fp_ai`: one decision of a person, on foot or aboard.
#include "ai/ai.h"
#include "ai/decision_steps.h"
#include "world/class_db.h"
#include "world/dynamic.h"
#include "world/regions/region.h"
#include "world/vec_math.h"

using decision::active;
using decision::on_surface;

namespace {

constexpr double kNearReach = 110.0;
constexpr double kAnyReach = 1073741823.0;
constexpr double kGuardReach = 75000.0;
constexpr double kRouteReach = 1000.0;
constexpr float kLeash = 110.0f;
constexpr float kCloseBy = 10.0f;

float distance(const dynamic* a, const dynamic* b) { return vec3d_length(vec3d_sub(a->position, b->position)); }

// True lets fp_ai go on to guard duty and the target search; false ends the decision here, leaving
// the order to run without a new target. A strike or capture whose order target is in another
// region turns into a search order and still goes on.
bool order_rules(dynamic* d, dynamic* old_target) {
    switch (d->ai_order) {
        case kOrderDock:
            if (!d->dock_target) dynamic_flee(d);
            return false;
        case kOrderEscort:
            if (!d->leader) decision::become_sad(d);
            return true;
        case kOrderStrike: case kOrderCapture:
            if (d->order_target && d->order_target->region != d->region) {
                refer(d, d->order_target, nullptr);
                d->ai_order = kOrderSad;
            }
            return true;
        case kOrderLay: case kOrderSweep: case kOrderNavigate: case kOrderStandardOrbit:
        case kOrderEnterAtmosphere:
            return false;
        case kOrderLeave:
            // This looks at the target held before the opening steps, which may have changed
            // d->target since.
            if (!old_target) dynamic_flee(d);
            return false;
        default:
            return true;
    }
}

// False when the decision ends.
bool guard_duty(dynamic* d) {
    // The search is centred on the leader, or on the defended object when that is active and in
    // the same region. With neither there is nothing to guard and the decision continues.
    dynamic* centre = nullptr;
    if (d->leader && !active(d->leader)) refer(d, d->leader, nullptr);
    if (dynamic* l = d->leader) {
        // A leader in another region ends this decision once the reference is dropped. A defended
        // object in another region is merely dropped, and the leader stays the centre.
        if (l->region != d->region) {
            refer(d, d->leader, nullptr);
            return false;
        }
        centre = l;
    }
    if (d->defended && !active(d->defended)) refer(d, d->defended, nullptr);
    if (dynamic* g = d->defended) {
        if (g->region != d->region) refer(d, d->defended, nullptr);
        else centre = g;
    }
    if (!centre) return true;
    // The search widens in steps: within 110 of the centre, then at almost unlimited range around
    // it, then within 75000 of the person itself.
    dynamic* h = find_nearest_hostile(d, centre, kNearReach, 2);
    if (!h) h = find_nearest_hostile(d, centre, kAnyReach, 2);
    if (!h) h = find_nearest_hostile(d, d, kGuardReach, 4);
    dynamic* g = d->defended;
    // An escort goes back to the one it guards when it strays or the threat is far from it.
    if (h && d->ai_order == kOrderEscort && g && (distance(h, g) > kLeash || distance(d, g) > kCloseBy)) h = g;
    // With an escort 5 from its charge, a threat 50 from the charge is engaged; a threat at 150
    // exceeds kLeash, so h has become the charge itself. A follower with a leader but nothing to
    // defend does not engage here.
    if (h && (!d->leader || g)) {
        decision::engage(d, h);
        return false;
    }
    return true;
}

// Applies to a person with no target, no order target, no dock target and no leader other than its
// home. A search for category 5 keeps waiting while order_mode is 0. Once fp_ai has set it to 1
// and the target is gone, the parameter becomes -1, and a later pass takes the first branch: break
// off or flee.
void idle_in_space(dynamic* d) {
    if (d->is_area_order() || d->target || d->order_target) return;
    if ((d->leader && d->leader != d->home()) || d->dock_target) return;
    const uint8_t o = d->ai_order;
    const bool category_search = (o == kOrderSad || o == kOrderSead || o == kOrderCap) && d->order_param != -1;
    if (!category_search) {
        // A person with a craft slot or crew index does not flee from here for want of a home.
        const bool player_side = d->craft_slot >= 0 || d->crew_index >= 0;
        if (!player_side && !d->home()) dynamic_flee(d);
        else if (d->home() && d->is_search_order()) dynamic_break_off(d);
    } else if (d->order_mode != 0) {
        // A target of the wanted category has been had: any category will do now.
        d->order_mode = 0;
        d->order_param = -1;
    }
}

}  // namespace

void fp_ai(dynamic* d) {
    // Saved first because the steps below may change the target; order_rules and warn_player need
    // the earlier one.
    dynamic* const old_target = d->target;
    if (!decision::opening(d)) return;
    if (!decision::dormant_and_walk(d)) return;
    // While a route still has a hop to go, a target only matters if a hostile is within 1000;
    // otherwise the decision ends and the journey continues.
    if (d->next_hop() && d->target) {
        dynamic* h = find_nearest_hostile(d, d, kRouteReach, 4);
        if (!h) return;
        decision::engage(d, h);
    }
    if (!order_rules(d, old_target)) return;
    decision::captured_order_target(d, true);
    if (!guard_duty(d)) return;

    if (d->order_target && !active(d->order_target)) refer(d, d->order_target, nullptr);
    if (!d->target) d->set_target(d->order_target);
    else if (!active(d->target)) d->set_target(nullptr);
    // An order target, or a leader with no defended object, rules out a free choice of target.
    // When both searches fail, h is null and the old target is cleared.
    if (!d->order_target && (!d->leader || d->defended)) {
        dynamic* h = find_nearest_hostile(d, d, 0.0, 2);
        if (!h) h = find_nearest_hostile(d, d, 0.0, 0);
        if (h != d->target) d->set_target(h);
    }
    decision::warn_player(d, old_target);
    // Needed a second time: an inactive target was cleared above, and the order target can now
    // take its place.
    if (!d->target) d->set_target(d->order_target);
    // Marks that a target of the ordered category has been had, which idle_in_space reads once the
    // person has no target left.
    if (d->target && (d->target->flags & kDynFull) && d->target->class_record &&
        d->target->class_record->category == d->order_param)
        d->order_mode = 1;
    if (!on_surface(d)) idle_in_space(d);
    else if (!d->pp_list && d->ai_tactic != kTacticHalt) d->surface_path();
}
