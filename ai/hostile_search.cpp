// Who an object may attack: the hostile search shared by both decisions, the
// attack-range rule and the filter of search orders.
#include <algorithm>
#include <cmath>

#include "ai/ai.h"
#include "ai/seams.h"
#include "motion/seams.h"
#include "world/alliance.h"
#include "world/class_db.h"
#include "world/dynamic.h"
#include "world/player_ship.h"
#include "world/regions/object_grid.h"
#include "world/regions/region.h"
#include "world/vec_math.h"

namespace {

// Start value of the best distance. Since a find must be nearer than this, it also caps a search
// that has no range.
constexpr double kNoneYet = 1073741824.0;
constexpr double kSurfaceReach = 250000.0;
constexpr double kTooClose = 500.0;
constexpr uint32_t kClassFlies = 0x08;
constexpr uint32_t kClassWeapon = 0x4000;
constexpr uint8_t kStateHidden = 0x20;

bool active(const dynamic* o) { return o->status == kStatusActive; }
bool on_surface(const dynamic* d) { return d->region && d->region->surface; }
int category(const dynamic* d) { return d->class_record ? d->class_record->category : -1; }

double distance2(const vec3d& a, const vec3d& b) {
    const double x = a.x - b.x, y = a.y - b.y, z = a.z - b.z;
    return x * x + y * y + z * z;
}

// Categories whose attacks `can_attack` puts through the flight band test instead of allowing them
// outright.
bool installation(int c) {
    switch (c) {
        case 3: case 11: case 13: case 14: case 17: case 18: case 25: case 27: case 28: case 32: case 33:
            return true;
        default:
            return false;
    }
}

// Range of an installation with a flight band against the other object.
bool in_band_range(dynamic* d, dynamic* other, double distance) {
    const dynamic_class& k = *d->class_record;
    // A ceiling of zero means the class has no band, so distance does not matter here.
    if (k.ceiling == 0.0f) return true;
    // Height of the other object above the installation's base, not above its origin. Anything
    // below the base is out of reach.
    const float h = static_cast<float>(other->position.z) - (static_cast<float>(d->position.z) - d->base_height());
    if (h < 0.0f) return false;
    float range = k.range_low;
    if (other->class_record && (other->class_record->flags & kClassFlies)) {
        if (h > k.ceiling || h < k.floor) return false;
        const float band = k.ceiling - k.floor;
        // The range runs linearly from `range_low` at the floor to `range_high` at the ceiling.
        // With floor 100, ceiling 1100, ranges 2000 and 4000 and a height of 600, it is 2000 + 500
        // * 2000 / 1000 = 3000. A band of zero height would divide by zero, so it takes
        // `range_low`. Objects that do not fly skip the band and also get `range_low`.
        range = band != 0.0f ? k.range_low + (h - k.floor) * (k.range_high - k.range_low) / band : k.range_low;
        if (range < 0.0f) range = 0.0f;
    }
    // The slot is checked before it indexes `player_ships`. A player's craft with a radar mode
    // below 2 is reached at a quarter of the range, so 3000 becomes 750.
    if (other->craft_slot >= 0 && other->craft_slot < kPlayerShipCount &&
        player_ships[other->craft_slot].radar_mode < 2)
        range *= 0.25f;
    return distance < range;
}

constexpr int kAnyCategory = -1;
// Differs from -1 because a search that admits nobody can end at once, while one that admits more
// than one category must look.
constexpr int kNoCategory = -2;

bool sead_category(int c) { return c == 10 || c == 11 || c == 13 || c == 14 || c == 18 || c == 27 || c == 28; }
bool cap_category(int c) { return c == 10 || (c >= 19 && c <= 24); }

// The one class category d's search order admits (as `order_allows_target`
// decides), kAnyCategory when it admits more, kNoCategory when none.
int order_category(const dynamic* d) {
    // Must stay in step with `order_allows_target`. If this named a category too narrowly, the
    // search would return null although a permitted target exists.
    const int param = d->order_param;
    switch (d->ai_order) {
        case kOrderSad:
            return param < 0 ? kAnyCategory : param;
        case kOrderSead:
            if (param < 0) return kAnyCategory;
            return sead_category(param) ? param : kNoCategory;
        case kOrderCap:
            // Without a category only a flying class may take any target of this order. For others
            // -1 is no cap category, so the answer is that none fits.
            if (param < 0 && d->class_record && (d->class_record->flags & kClassFlies)) return kAnyCategory;
            return cap_category(param) ? param : kNoCategory;
        default:
            return kAnyCategory;
    }
}

// Tests that do not depend on distance. An object must be active and visible to d, of a class that
// may be attacked, admitted by d's order and hostile to d.
bool candidate(dynamic* d, dynamic* r, bool sees_cloaked) {
    if (!active(r) || r->is_incapacitated() || (r->state_bits & kStateHidden)) return false;
    if (seam_client_gear_state2(r) || (r->is_cloaked() && !sees_cloaked)) return false;
    if (r->is_djp() || r->is_supply_platform()) return false;
    // Persons are targets for other persons only.
    if (r->is_person() && !d->is_person()) return false;
    const dynamic_class* k = r->class_record;
    if (!k || k->category == 2 || k->category == 3) return false;
    if (k->is_weapon_kind11() || k->is_grenade() || (k->flags & kClassWeapon) || r->held_by) return false;
    // A station skips the table of which category can engage which; the order and hostility tests
    // still apply to it.
    if (!d->is_station() && !category_can_engage(category(d), k->category)) return false;
    return order_allows_target(d, r) && d->is_hostile_to(r, false);
}

}  // namespace

bool can_target(const dynamic* d) {
    const int c = category(d);
    if (c == 2 || c == 3) return false;
    // Category 24 may target only when its class also has the flying flag; `can_attack` repeats
    // this rule on a surface.
    return !(c == 24 && !(d->class_record->flags & kClassFlies));
}

bool order_allows_target(const dynamic* d, const dynamic* r) {
    const int c = category(r);
    const int16_t param = d->order_param;
    switch (d->ai_order) {
        case kOrderSad:
            return param < 0 || c == param;
        case kOrderSead:
            if (!sead_category(c)) return false;
            return param < 0 || c == param;
        case kOrderCap:
            if (!cap_category(c)) return false;
            // The category was checked above, so a flying class without a parameter accepts the
            // whole cap set, while another class has nothing to match -1 against.
            if (param < 0 && (d->class_record->flags & kClassFlies)) return true;
            return c == param;
        case kOrderPatrol: case kOrderLay: case kOrderSweep: case kOrderSar: {
            const double reach = on_surface(d) ? 240000.0 : 1200000.0;
            // Measured from d itself, not from the centre of a search. Comparing squares saves the
            // root: 240000 on a surface is tested as 5.76e10.
            return distance2(d->position, r->position) <= reach * reach;
        }
        default:
            return true;
    }
}

bool can_attack(dynamic* d, dynamic* other, double distance) {
    // The limits below hold on a surface only; in space distance and category do not restrict an
    // attack here.
    if (!on_surface(d)) return true;
    if (distance > kSurfaceReach) return false;
    // The minimum distance applies between two craft. As soon as either side is a person, close
    // combat is allowed.
    if (!d->is_person() && !other->is_person() && distance < kTooClose) return false;
    const int c = category(d);
    // Also catches -1, the category of an object without a class record, so the lines below may
    // read `class_record` without a test.
    if (c < 2 || c > 33) return true;
    if (c == 2) return false;
    if (c == 24) return d->class_record->flags & kClassFlies;
    if (installation(c)) return in_band_range(d, other, distance);
    return true;
}

// Returns the nearest attackable hostile around centre, which need not be d, or null. A range of 0
// sets no limit of its own. Flag 2 admits only objects that target centre, flag 4 only those that
// target d, and both together require both. There are three ways through: the grid by distance,
// the grid by target, and the plain list. They must agree on the result, including which of two
// equally near objects wins.
dynamic* find_nearest_hostile(dynamic* d, dynamic* centre, double range, int flags) {
    if (!d->region || !centre) return nullptr;
    const bool sees_cloaked = seam_carrier_device_437_ready(d);
    const vec3d from = centre->position;
    const bool surface = on_surface(d);
    const bool kind9 = d->class_record && d->class_record->weapon_kind == 9;
    double best = kNoneYet;
    double best2 = kNoneYet * kNoneYet;
    dynamic* found = nullptr;
    // Whether r is a hostile d may attack at distance dist from the centre.
    const auto qualifies = [&](dynamic* r, double dist) {
        if (range != 0.0 && dist > range) return false;
        if (surface && dist > kSurfaceReach) return false;
        if (kind9 && dist > d->class_record->range_high) return false;
        return r != d && candidate(d, r, sees_cloaked) && can_attack(d, r, dist);
    };
    object_grid* grid = object_grid_for(d->region);
    if (grid) {
        // A search order for one category that no listed object has finds
        // nobody; left to the grid it would visit every object.
        const int wanted = order_category(d);
        if (wanted == kNoCategory || (wanted >= 0 && !grid->may_hold_category(wanted))) return nullptr;
    }
    // A centre with a position that is not finite goes on to the list walk, where no distance
    // compares as nearer and the result is null.
    if (grid && !(flags & 6) && vec3d_finite(from)) {
        // The list walk keeps the first of the nearest in list order: by
        // distance, then by place in the list.
        double reach = kNoneYet;
        if (range > 0.0) reach = std::min(reach, range);
        if (surface) reach = std::min(reach, kSurfaceReach);
        int found_place = 0;
        grid->search(from, reach, [&](dynamic* r, int place) {
            const double dist = std::sqrt(distance2(from, r->position));
            // The grid need not visit objects in list order, so ties are settled by place. If
            // objects at places 12 and 5 are both 800 away, the one at 5 wins even when it comes
            // second.
            const bool nearer = dist < best || (found && dist == best && place < found_place);
            if (nearer && qualifies(r, dist)) {
                best = dist;
                found = r;
                found_place = place;
            }
            // Hands back the distance that still matters: after a find at 3000 with a reach of
            // 250000, that is 3000.
            return std::min(best, reach);
        });
        return found;
    }
    if (grid && (flags & 6)) {
        // Who targets whom: only the objects that have had that target.
        dynamic* const wanted = flags & 2 ? centre : d;
        int found_place = 0;
        grid->each_targeting(wanted, [&](dynamic* r, int place) {
            // Having had the target once is not enough, so the current target is checked again.
            // With both flags set, the grid lists by centre and this line adds the test against d.
            if (((flags & 2) && r->target != centre) || ((flags & 4) && r->target != d)) return;
            const double dist = std::sqrt(distance2(from, r->position));
            const bool nearer = dist < best || (found && dist == best && place < found_place);
            if (nearer && qualifies(r, dist)) {
                best = dist;
                found = r;
                found_place = place;
            }
        });
        return found;
    }
    for (dynamic* r = d->region->objects; r; r = r->next_dynamic()) {
        if ((flags & 2) && r->target != centre) continue;
        if ((flags & 4) && r->target != d) continue;
        // The distance tests come first: an object no nearer than the best so
        // far cannot be the result, whatever the rest of the tests say.
        const double d2 = distance2(from, r->position);
        // Written as a negated less-than so that a NaN distance is rejected too.
        if (!(d2 < best2)) continue;
        const double dist = std::sqrt(d2);
        // Two different squares can round to the same root. Comparing the roots as well keeps the
        // earlier object, as the tie rule of the grid search does.
        if (!(dist < best) || !qualifies(r, dist)) continue;
        best = dist;
        best2 = d2;
        found = r;
    }
    return found;
}
