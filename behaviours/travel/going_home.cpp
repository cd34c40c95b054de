/*
 * Sends an object back to its home, finding a new one when the old is lost, and picks a default
 * order by caste. On a planet surface the search walks a list chosen by class category and may end
 * with the object leaving play; elsewhere a route search looks for a friendly home. A home found
 * is stored in launcher and read back through home(), after which the dock order and its links are
 * set together.
 */
#include "behaviours/travel/going_home.h"

#include <limits>
#include <span>

#include "ai/ai.h"
#include "behaviours/orders/orders.h"
#include "behaviours/travel/travel_seams.h"
#include "world/class_db.h"
#include "world/dynamic.h"
#include "world/player_ship.h"
#include "world/random.h"
#include "world/regions/region.h"
#include "world/regions/routes.h"
#include "world/seams.h"
#include "world/vec_math.h"

namespace {

constexpr uint32_t kClassFlies = 0x8;
constexpr int kNoCategory = 43;  // matches no class

// What a homeless object on a planet surface tries, in order.
enum home_code : int {
    // These codes are steps of a search, not categories: some name a kind of home to look for,
    // others end the search or the object.
    kHomeCategory11 = 0,
    kHomeCategory25 = 1,
    kHomeCarrier = 2,  // category 24, for classes that cannot fly off
    kHomeBaseOrShip = 3,
    kHomeRouteSearch = 4,
    kHomeVanish = 5,
    kHomeVanishToo = 6,
    kHomeLackOfMedkits = 7,
    kHomeCategory28 = 8,
    kHomeEnd = 9,
};

// Codes are tried from left to right, so the order is the preference. A person that finds neither
// kind of home is destroyed by the third step.
constexpr int kPersonList[] = {kHomeBaseOrShip, kHomeCategory28, kHomeLackOfMedkits, kHomeEnd};
constexpr int kSmallCraftList[] = {kHomeCategory11, kHomeCategory25, kHomeCarrier, kHomeVanish, kHomeEnd};
constexpr int kCategory20List[] = {kHomeCategory11, kHomeRouteSearch, kHomeEnd};
constexpr int kShipList[] = {kHomeRouteSearch, kHomeEnd};
constexpr int kFighterList[] = {kHomeCategory11, kHomeCategory25, kHomeCarrier, kHomeRouteSearch, kHomeEnd};
constexpr int kNoList[] = {kHomeEnd};

// The spans point at constants of static lifetime, so they stay valid after the return. An
// unlisted category gets a list that ends at once.
std::span<const int> home_search_list(int category) {
    switch (category) {
        case 5: case 7: case 8: case 9: case 34: case 35: case 36: case 37: return kPersonList;
        case 19: return kSmallCraftList;
        case 20: return kCategory20List;
        case 21: case 23: case 24: return kShipList;
        case 22: return kFighterList;
        default: return kNoList;
    }
}

bool code_takes_category(int code, int category) {
    // Route search, vanishing, destruction and the end mark are handled by search_surface_home
    // itself and never match a category here.
    switch (code) {
        case kHomeCategory11: return category == 11;
        case kHomeCategory25: return category == 25;
        case kHomeCarrier: return category == 24;
        case kHomeBaseOrShip: return category == 25 || category == 2 || category == 3;
        case kHomeCategory28: return category == 28;
        default: return false;
    }
}

// The nearest object of o's region that may take it in; of equal distances
// the first in the region's list.
dynamic* nearest_candidate(dynamic* o, int code) {
    dynamic* best = nullptr;
    float best_distance = std::numeric_limits<float>::max();
    for (dynamic* q = o->region->objects; q; q = q->next_dynamic()) {
        if (q == o || q->status != kStatusActive || !q->class_record) continue;
        if (!code_takes_category(code, q->class_record->category)) continue;
        if (q->is_incapacitated() || q->is_hostile_to(o, false)) continue;
        const float d = vec3d_length(vec3d_sub(q->position, o->position));
        // The strict comparison keeps the earlier object when two are equally far.
        if (d < best_distance) {
            best = q;
            best_distance = d;
        }
    }
    return best;
}

dynamic* route_search(dynamic* o) {
    return route_nearest_friendly(o, 26, o->class_record->target_group(), kNoCategory);
}

// Walks the search list of o's category; false when o left play.
bool search_surface_home(dynamic* o) {
    const bool flies_off = o->class_record->flags & kClassFlies;
    for (int code : home_search_list(o->class_record->category)) {
        switch (code) {
            case kHomeRouteSearch:
                // A failed route search falls through to the next code of the list.
                if (dynamic* h = route_search(o)) {
                    refer(o, o->launcher, h);
                    return true;
                }
                break;
            case kHomeVanish:
            case kHomeVanishToo:
                o->vanish();
                return false;
            case kHomeLackOfMedkits:
                o->destroy(nullptr, 0, "Lack of medkits");
                return false;
            case kHomeEnd:
                // True means only that o is still in play; it may have found no home, so the
                // caller asks home() again.
                return true;
            default:
                // This break leaves the switch, not the loop: a class that flies skips the carrier
                // step and goes on to the next code.
                if (code == kHomeCarrier && flies_off) break;
                if (dynamic* h = nearest_candidate(o, code)) {
                    refer(o, o->launcher, h);
                    return true;
                }
                break;
        }
    }
    return true;
}

bool flight_state_may_go_home(int slot) {
    // The slot indexes the table directly, so it must not be negative; the caller tests that
    // first.
    const int state = player_ships[slot].flight_state;
    return state == 1 || state == 2 || state == 5;
}

}  // namespace

void dynamic_go_home(dynamic* o) {
    if (!o || !o->class_record) return;
    // Crew never search for another home: without one in their own region they are marked and
    // halted.
    if (o->crew_index >= 0 && (!o->home() || o->home()->region != o->region)) {
        o->flags |= kDynNoRoute;
        seam_halt(o);
        return;
    }
    if (o->group_entry) return;
    const dynamic_class& k = *o->class_record;
    if (!k.can_leave_region()) return;
    if (dynamic* h = o->home(); h && h->status != kStatusActive) {
        // An inactive home is dropped so that a new one can be sought, except that a person keeps
        // a home whose class respawns.
        const bool respawns = h->class_record && h->class_record->respawn_time != 0;
        if (!(k.is_person() && respawns)) refer(o, o->launcher, nullptr);
    }
    if (o->craft_slot >= 0 && !flight_state_may_go_home(o->craft_slot)) return;
    const bool surface = o->region && o->region->surface;
    if (!o->home()) {
        // Craft with a slot are not assigned a substitute home; they halt.
        if (o->craft_slot >= 0) {
            seam_halt(o);
            return;
        }
        if (surface) {
            // On false the object has vanished or been destroyed, so nothing more may be done with
            // it.
            if (!search_surface_home(o)) return;
        } else if (dynamic* h = route_search(o)) {
            refer(o, o->launcher, h);
        }
    }
    dynamic* h = o->home();
    if (!h) return;
    const bool elsewhere = h->region != o->region;
    // A class that cannot fly off stays on the surface when its home lies in another region. Its
    // leader and orders are still untouched here, as they are changed only from the next line on.
    if (elsewhere && surface && !(k.flags & kClassFlies)) return;
    refer(o, o->leader, nullptr);
    o->ai_order = kOrderDock;
    refer(o, o->dock_target, h);
    refer(o, o->order_target, h);
    refer(o, o->target, h);  // directly: the waypoint and path lists stay
    refer(o, o->next_hop(), nullptr);
    // Leaving the planet comes first only for a home elsewhere; on the same surface, or anywhere
    // in space, the object heads straight on.
    o->ai_tactic = elsewhere && surface ? kTacticLeavePlanet : kTacticCollide;
}

// True says that the caste has a default, not that an order took hold: dynamic_go_home may return
// without changing anything.
bool dynamic_caste_default_order(dynamic* o) {
    if (!o) return false;
    switch (o->caste) {
        case 1:
            if (game::rand() & 1)
                dynamic_flee(o);
            else
                dynamic_leave_via_body(o);
            return true;
        case 2: dynamic_leave_via_body(o); return true;
        case 3: case 9: case 12: case 17: dynamic_go_home(o); return true;
        case 11: seam_tow_disabled_to_station(o); return true;
        // The index -1 names no region, and mode 4 is the cargo category, so these castes sweep
        // for cargo.
        case 13: case 15: order_sweep(o, -1, 4); return true;
        case 16: case 18: order_patrol(o, -1); return true;
        default: return false;
    }
}
