/*
 * Puts objects in the world and tells craft where to steer and how well they can fly. Placing runs
 * from place_look_at, which builds the axes, into set_position, which copies the point and the
 * orientation into an object's motion history, so the axes have to be set first. Steering goes
 * through dynamic::route_next_hop, which turns a destination region or a target into an object to
 * fly at and keeps the current hop in next_hop().
 */
#include "world/placement_helpers.h"

#include <cmath>

#include "world/class_db.h"
#include "world/dynamic.h"
#include "world/regions/object_group.h"
#include "world/regions/region.h"
#include "world/seams.h"
#include "world/vec_math.h"
#include "shell/game_clocks.h"

namespace {

constexpr uint32_t kClassLeavesRegion = 0x8;
constexpr uint32_t kClassCrewed = 0x80;
// The carrier (slot 0) and its fighters, shuttles and ground vehicles (1-48)
// are flown by the crew of the player's records; any other craft by its class.
constexpr int kCarrierCraftSlots = 49;
constexpr int kMaxTowChain = 64;

vec3d cross_unit(const vec3d& a, const vec3d& b) {
    vec3d c, n;
    vec3d_cross(&c, a, b);
    vec3d_normalize(&n, c);
    return n;
}

void set_column(mat3& m, int c, const vec3d& v) { matrix3_set_column(&m, c, v.x, v.y, v.z); }

dynamic* planet_body_of(const region* surface) {
    return surface->link_entry ? surface->link_entry->static_object : nullptr;
}

// The head of the region's statics list (kept in draw order): a region whose
// routing byte is set is steered through it.
dynamic* first_sorted_static(const region* r) {
    return r->group ? static_cast<dynamic*>(r->group->objects) : nullptr;
}

}  // namespace

void place_look_at(object_head* o, const vec3d& p, const vec3d& look_at) {
    vec3d f;
    vec3d_normalize(&f, vec3d_sub(look_at, p));
    const double ax = std::fabs(f.x), ay = std::fabs(f.y), az = std::fabs(f.z);
    // Picks the world axis along which f is shortest, since a cross product with a nearly parallel
    // vector would leave hardly any length to normalise. For f = (1, 0, 0) the pick is z, giving r
    // = (0, 1, 0) and s = (0, 0, 1); for f = (0, 0, 1) it is x.
    enum { kX, kY, kZ } axis;
    if (ay >= az) axis = ax >= az ? kZ : kX;
    else axis = ax > ay ? kY : kX;
    vec3d r, s;
    if (axis == kZ) {
        r = cross_unit(vec3d(0, 0, 1), f);
        s = cross_unit(f, r);
    } else {
        const vec3d a = axis == kX ? vec3d(f.y >= 0 ? 1 : -1, 0, 0) : vec3d(0, f.x >= 0 ? 1 : -1, 0);
        s = cross_unit(f, a);
        r = cross_unit(s, f);
    }
    set_column(o->placement.axes, 0, f);
    set_column(o->placement.axes, 1, r);
    set_column(o->placement.axes, 2, s);
    set_position(o, p);
}

void set_position(object_head* o, const vec3d& p) {
    o->position = p;
    o->placement.origin = p;
    // The casts below rest on these flags: either one admits the projectile fields, but only
    // kDynFull the dynamic ones.
    if (!(o->flags & (kDynFull | kDynProjectile))) return;
    auto* shot = static_cast<projectile*>(o);
    // Equal ends leave a sweep of zero length, so the jump does not count as movement through
    // whatever lies between.
    shot->old_position = p;
    shot->new_position = p;
    if (!(o->flags & kDynFull)) return;
    auto* d = static_cast<dynamic*>(o);
    quat q;
    quat_from_placement(&q, d->placement);
    const int32_t now = sim_clock;
    for (int i = 0; i < 3; ++i) {
        network_snapshot& s = d->snapshots[i];
        s.position = p;
        s.velocity = d->velocity;
        s.extra = vec3d{};
        s.orientation = q;
        s.time = now - 1000 * i;
    }
    d->snapshots[0].blend_progress = -1.0;
    d->snapshots[1].valid = 1;
}

void dyn_place_relative(const object_head* reference, object_head* o, const vec3d& a, const vec3d& b) {
    vec3d ra, rb;
    vec3d_rotate(&ra, a, reference->placement.axes);
    vec3d_rotate(&rb, b, reference->placement.axes);
    place_look_at(o, vec3d_add(ra, reference->placement.origin), vec3d_add(rb, reference->placement.origin));
    mat3_orthonormalize(&o->placement);
}

// The first column keeps its direction, the second is only bent square to it, and the third is
// rebuilt from both, its old value ignored. With columns (1, 0, 0) and (0.6, 0.8, 0) the third
// becomes (0, 0, 1) and the second (0, 1, 0). The first two must not be parallel.
void mat3_orthonormalize(placement* p) {
    vec3d c0, c1;
    vec3d_normalize(&c0, p->axes.column(0));
    vec3d_normalize(&c1, p->axes.column(1));
    const vec3d c2 = cross_unit(c0, c1);
    c1 = cross_unit(c2, c0);
    set_column(p->axes, 0, c0);
    set_column(p->axes, 1, c1);
    set_column(p->axes, 2, c2);
    p->changed = 0;
}

bool dynamic::region_flag_clear() const { return region && region->routing == 0; }

// The order of the tests decides: a running transit gives 100 even to a disabled craft, and a
// disabled craft gives 0 whoever flies it.
int dynamic::crew_skill() const {
    if (seam_transit_running(this)) return 100;
    if (disabled) return 0;
    if (craft_slot >= 0 && craft_slot < kCarrierCraftSlots) return seam_player_crew_skill(this);
    return class_record && (class_record->flags & kClassCrewed) ? system_condition[0] : 0;
}

// The craft's share of the summed radii of its tow chain, held within 25 to 100 and cut to a whole
// number. Radius 20 towing radius 10 gives 66; radius 10 towing 90 would give 10 and is raised to
// 25.
int dynamic::tow_speed_percent() const {
    if (held_by || !tow_partner) return 100;
    double sum = radius;
    // A chain that closes on itself is counted once round.
    int links = 0;
    // The test against this ends a loop that leads back here; the link limit ends one further
    // along the chain that never does.
    for (const dynamic* p = tow_partner; p && p != this && links < kMaxTowChain; p = p->tow_partner, ++links)
        sum += p->radius;
    if (sum == 0.0) return 100;
    const double percent = radius * 100.0 / sum;
    if (percent <= 25.0) return 25;
    if (percent >= 100.0) return 100;
    return static_cast<int>(percent);
}

// Returns the object to steer at: a hop or the target, this when there is nothing to head for, and
// null after each seam_halt. A destination region is tried before the target; when it yields no
// hop, or is nulspace_index, the target decides instead.
dynamic* dynamic::route_next_hop() {
    int d = destination_region;
    // A negative index means no destination; arrival and an index past the end of region_table are
    // both folded into it.
    if (region && d == region->index) d = -1;
    if (d >= region_count) d = -1;
    if (d >= 0) {
        if (crew_index >= 0) {
            seam_halt(this);
            flags |= kDynNoRoute;
            return nullptr;
        }
        if (d != nulspace_index) {
            // A hop already stored is returned as it is; the search below runs only while there is
            // none.
            if (next_hop()) return next_hop();
            ::region* dest = &region_table[d];
            dynamic* hop = nullptr;
            if (dest->surface) {
                creation_region = dest;
                if (region == dest->parent) hop = planet_body_of(dest);
                else if (dest->parent && region) hop = route_first_hop(region, dest->parent);
            } else if (region) {
                hop = route_first_hop(region, dest);
            }
            if (hop) {
                refer(this, next_hop(), hop);
                return hop;
            }
        }
    }
    if (crew_index >= 0 && next_hop()) return next_hop();

    dynamic* t = target;
    if (t && t->region && t->region_flag_clear()) {
        ::region* tr = t->region;
        if (tr != region) {
            if (crew_index >= 0) {
                seam_halt(this);
                return nullptr;
            }
            if (next_hop()) return next_hop();
            dynamic* hop = nullptr;
            if (tr->surface) {
                if (!(class_record && (class_record->flags & kClassLeavesRegion))) {
                    seam_halt(this);
                    return nullptr;
                }
                if (region == tr->parent) {
                    hop = planet_body_of(tr);
                    creation_region = tr;
                } else if (tr->parent && region) {
                    hop = route_first_hop(region, tr->parent);
                }
            } else if (region && !region->surface) {
                hop = region_flag_clear() ? route_first_hop(region, tr) : first_sorted_static(region);
            }
            if (hop) {
                refer(this, next_hop(), hop);
                return hop;
            }
        } else {
            // Craft and target share a region here, so no hop is needed and the stored one is
            // dropped.
            refer(this, next_hop(), nullptr);
            const bool full_respawning = (t->flags & kDynFull) && t->class_record && t->class_record->respawn_time;
            if (t->status == kStatusActive || t->status == kStatusGone || (crew_index >= 0 && full_respawning))
                return t;
        }
    } else if (t && t->region == region && region) {
        if (t == first_sorted_static(region)) refer(this, next_hop(), t);
        return t;
    }
    return this;
}

placement placement_at_node(const kvMatrix& c) {
    auto game = [](const kvVector& v) { return vec3d(-v.z, v.x, v.y); };
    // Model -z, x and y become the first, second and third columns, so an identity node yields
    // identity axes: -z is (0, 0, -1), which game() turns into (1, 0, 0).
    const vec3d axes[3] = {game(c.GetZAxis().Scale(-1.0f)), game(c.GetXAxis()), game(c.GetYAxis())};
    placement p;
    for (int col = 0; col < 3; ++col) {
        p.axes.m[col] = static_cast<float>(axes[col].x);
        p.axes.m[col + 3] = static_cast<float>(axes[col].y);
        p.axes.m[col + 6] = static_cast<float>(axes[col].z);
    }
    const kvVector t = c.GetTranslation();
    // A node at (10, 200, -30) lands at (30, 10, 198).
    p.origin = vec3d(-t.z, t.x, t.y * 0.99);
    return p;
}
