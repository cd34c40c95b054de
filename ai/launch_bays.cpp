/*
 * Launches craft and marines from a mothership's bays and gives them their first orders.
 * `dynamic_launch_response_force` counts the bay craft already on the target, redirects idle ones,
 * and calls `dynamic_launch_craft` one object at a time for what remains. Both work on the bay
 * array of the mothership, where a bay's state, its craft and that craft's order target together
 * tell who is busy. A launch moves a bay from free to out; bays marked recovering or lost become
 * free again once their minute has passed, or for lost ones through the reset.
 */
#include "ai/launch_bays.h"

#include <string>

#include "ai/ai.h"
#include "shell/debug_log.h"
#include "shell/game_clocks.h"
#include "shell/msgtree.h"
#include "world/class_db.h"
#include "world/combat/combat_common.h"
#include "world/combat/combat_seams.h"
#include "world/combat/weapon_fire.h"
#include "world/dynamic.h"
#include "world/random.h"
#include "world/regions/region.h"
#include "world/seams.h"

namespace {

constexpr int16_t kBayFree = 0;
constexpr int16_t kBayOut = 1;
constexpr int16_t kBayRecovering = 3;
constexpr int16_t kBayLost = 4;
constexpr int kLaunchSystemReady = 10;
constexpr uint32_t kClassWeapon = 0x4000;
constexpr int kMostAttackersPerTarget = 2;
constexpr uint8_t kCloaksByItself = 0x04;

constexpr int kCategorySpaceMarine = 7;
constexpr int kCategorySurfaceMarine = 8;  // or 9

// The kinds of a response force, in the order of the call's arguments and of
// the launches: persons, then craft by category.
enum force_kind { kPersons, kDrones, kCloseAir, kFighters, kCruisers, kCarriers, kTransports, kShuttles, kKinds };
// The 0 for persons is not used for a launch; the marine category is chosen from the region
// instead.
constexpr int kKindCategory[kKinds] = {0, 18, 19, 22, 23, 24, 21, 20};

const char* label(const dynamic* d) {
    const char* text = d ? seam_object_label(d) : nullptr;
    return text ? text : "";
}

// The class a bay launches; null for an index the class table does not hold.
const dynamic_class* bay_class(const launch_bay& b) {
    // Index 0 stands for no class, so such a bay is passed over.
    return b.class_index > 0 && b.class_index < objdefs_count ? &objdefs[b.class_index] : nullptr;
}

// Persons are recognised before the category is read. Callers must test for -1 before they use the
// result as an index.
int kind_of(const dynamic* craft) {
    if (craft->is_person()) return kPersons;
    const int c = craft->class_record ? craft->class_record->category : -1;
    for (int k = kDrones; k < kKinds; ++k)
        if (kKindCategory[k] == c) return k;
    return -1;
}

// Nothing sets a launch hold on an object, so only a broken launch system
// stops its launches, as in the contact reports.
bool launches_blocked(const dynamic* d, const dynamic* target) {
    if (d->system_condition[2] < kLaunchSystemReady) return true;
    // Nothing is launched against a target that is itself of a weapon class.
    return target && target->class_record && (target->class_record->flags & kClassWeapon);
}

// "<mothership> launches[ at <target>]" for a probe of the player's in the region.
void relay_launch(dynamic* d, const dynamic* target) {
    std::string text = label(d);
    text += ' ';
    text += msgtree_lookup("DYN_AI_LAUNCH");
    if (target) {
        text += ' ';
        text += msgtree_lookup("AT");
        text += ' ';
        text += label(target);
    }
    seam_probe_relay_message(d->region, text.c_str());
}

}  // namespace

// With a target the call first services the bays, then counts attackers, then looks for an idle
// craft, and launches only if none of these ends it. Without a target it goes straight to
// launching and does not bring waiting bays back. Null therefore also covers the case where an
// idle craft took the target over.
dynamic* dynamic_launch_craft(dynamic* d, dynamic* target, int category, int class_index, int count) {
    if (launches_blocked(d, target) || !d->bays) return nullptr;
    dynamic* leader = nullptr;
    if (target) {
        // Bays whose resupply time has passed come back into service first.
        int attackers = 0;
        for (int i = 0; i < d->bay_count; ++i) {
            launch_bay& b = d->bays[i];
            // The comparison is strict: a bay with ready minute 120 is free again from minute 121.
            if ((b.state == kBayRecovering || b.state == kBayLost) && b.ready_minute < game_minute_count) {
                b.state = kBayFree;
                b.ready_minute = 0;
            }
            if (b.state == kBayOut && b.craft && b.craft->order_target == target) {
                leader = b.craft;
                // With one attacker out the search goes on and that craft leads the new launch.
                // The second one ends the call. The limit is checked on entry, so a count above 1
                // can still launch more in a single call.
                if (++attackers >= kMostAttackersPerTarget) return nullptr;
            }
        }
        // An idle bay craft takes the target over before anything launches.
        for (int i = 0; i < d->bay_count; ++i) {
            launch_bay& b = d->bays[i];
            if (b.state == kBayOut && b.craft && !b.craft->order_target) {
                // Sets the order target only; the craft's order and tactic are left as they are.
                refer(b.craft, b.craft->order_target, target);
                return nullptr;
            }
        }
    }
    int launched = 0;
    for (int i = 0; i < d->bay_count && launched < count; ++i) {
        launch_bay& b = d->bays[i];
        const dynamic_class* k = bay_class(b);
        if (b.state != kBayFree || !k) continue;
        if ((class_index && b.class_index != class_index) || (category && k->category != category)) continue;
        object_head* made = dyn_fire_mount(d->region, kFireLaunchBay, i, target, d, 0, nullptr, 1.0f, -1);
        // A mount that produced no full object leaves its bay free and does not count towards
        // `launched`.
        if (!combat::is_full(made)) continue;
        dynamic* r = static_cast<dynamic*>(made);
        // The bay has to hold its craft before it is marked out, since later calls find attackers
        // and idle craft through this link.
        refer(d, b.craft, r);
        b.state = kBayOut;
        ++launched;
        if (debug_log)
            debug_log_printf(r->is_person() ? "%s marine %d launched\n" : "%s craft %d launched\n", label(d), i);
        // Without an attacker already out, the first object launched leads and the rest of the
        // same call escort it. With three launches that gives one strike and two escorts, all
        // three with the same target.
        if (leader) {
            r->ai_order = kOrderEscort;
            refer(r, r->leader, leader);
        } else {
            r->ai_order = target ? kOrderStrike : kOrderSad;
            if (target) r->add_alliance(target, true);
            leader = r;
        }
        refer(r, r->order_target, target);
        r->set_target(target);
    }
    if (launched) relay_launch(d, target);
    // May be a craft that was already out, even when this call launched nothing.
    return leader;
}

void dynamic_launch_response_force(dynamic* d, dynamic* target, int persons, int drones, int close_air, int fighters,
                                   int cruisers, int carriers, int transports, int shuttles) {
    // A nonzero `auto_cloak` without this bit suppresses the whole response.
    if (d->auto_cloak && !(d->auto_cloak & kCloaksByItself)) return;
    // The order must match `force_kind`, because the kind indexes both this array and
    // `kKindCategory`.
    int wanted[kKinds] = {persons, drones, close_air, fighters, cruisers, carriers, transports, shuttles};
    for (int i = 0; d->bays && i < d->bay_count; ++i) {
        const launch_bay& b = d->bays[i];
        if (b.state != kBayOut || !b.craft || b.craft->order_target != target) continue;
        const int k = kind_of(b.craft);
        // Craft already on the target reduce the request: with three fighters wanted and one
        // attacking, two remain. The test above zero keeps a surplus from making the number
        // negative.
        if (k >= 0 && wanted[k] > 0) --wanted[k];
    }
    for (int i = 0; d->bays && i < d->bay_count; ++i) {
        const launch_bay& b = d->bays[i];
        if (b.state != kBayOut || !b.craft || b.craft->order_target) continue;
        const int k = kind_of(b.craft);
        // Idle craft of a kind not asked for, or no longer needed, stay idle.
        if (k < 0 || wanted[k] <= 0) continue;
        order_strike(b.craft, target);
        --wanted[k];
    }
    for (int k = 0; k < kKinds; ++k) {
        for (; wanted[k] > 0; --wanted[k]) {
            int category = kKindCategory[k];
            if (k == kPersons) {
                const region* where = target ? target->region : d->region;
                // The target's region decides the kind of marine, or the mothership's own without
                // a target. On a surface the random bit picks category 8 or 9.
                category = where && where->surface ? kCategorySurfaceMarine + (game::rand() & 1) : kCategorySpaceMarine;
            }
            dynamic* r = dynamic_launch_craft(d, target, category, 0, 1);
            // Gives up on this kind only; the next kinds still get their try.
            if (!r) break;
            seam_set_escort(r, d);
            // Transports and shuttles keep just the escort set above. Carriers go on to search and
            // destroy but get no strike order.
            if (k == kTransports || k == kShuttles) continue;
            order_sad(r, -1, -1);
            if (k != kCarriers && target) order_strike(r, target);
        }
    }
}

void dynamic_reset_lost_bays(dynamic* d) {
    for (int i = 0; d->bays && i < d->bay_count; ++i) {
        launch_bay& b = d->bays[i];
        // Recovering bays are left to their timer; only lost ones skip the wait.
        if (b.state != kBayLost) continue;
        b.state = kBayFree;
        b.ready_minute = 0;
    }
}
