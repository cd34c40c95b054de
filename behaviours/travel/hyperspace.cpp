/*
 * Sets a craft's speed change toward its next hop, or starts a jump when the hop is far enough.
 * dynamic_enter_hyperspace reads dist_to_goal, scratch_position and scratch_destination, so these
 * must be current before the call. A jump adds a node in state 0 to the region's list;
 * hyperspace_node_set_points works only in that state, while hyperspace_update counts time only in
 * state 3 and frees nodes in state 6. The list owns the nodes, and craft point to them through
 * their hyperspace field.
 */
#include "behaviours/travel/hyperspace.h"

#include <algorithm>
#include <new>

#include "motion/motion_state.h"
#include "motion/transit/transit_moves_seams.h"
#include "shell/debug_log.h"
#include "shell/fatal_error.h"
#include "behaviours/orders/orders_seams.h"
#include "behaviours/travel/travel_seams.h"
#include "world/class_db.h"
#include "world/dynamic.h"
#include "world/fixed_point.h"
#include "world/player_ship.h"
#include "world/regions/hyperspace_node.h"
#include "world/regions/object_placement.h"
#include "world/regions/region.h"
#include "world/seams.h"
#include "world/vec_math.h"

namespace {

constexpr int kNodeCreated = 0;
constexpr int kNodeInTransit = 3;
constexpr int kNodeArrived = 4;
constexpr int kNodeFinished = 6;
constexpr int kJumpFuelItem = 71;
constexpr int kDeviceJumpCost = 10;
constexpr int32_t kJumpRetryMs = 1000;
constexpr int kCategoryGroundUnit = 14;
constexpr uint32_t kClassSlowYawAlign = 0x08;

bool full(const dynamic* d) { return d && (d->flags & kDynFull); }
bool on_surface(const dynamic* d) { return d->region && d->region->surface; }

const char* label(const dynamic* d) {
    const char* l = seam_object_label(d);
    return l ? l : "";
}

float distance(const vec3d& a, const vec3d& b) { return vec3d_length(vec3d_sub(a, b)); }

// The point a jump toward hop heads for: the hop, or where the hop itself
// comes out of a transit already under way.
vec3d hop_point(const dynamic* hop) {
    // A node in state 0 may not have its exit point yet, so the hop's own position serves until
    // the state moves on.
    if (full(hop) && hop->hyperspace && hop->hyperspace->state > kNodeCreated) return hop->hyperspace->exit_point;
    return hop->position;
}

// The player's carrier pays for its jump in items of type 71.
bool carrier_pays(dynamic* p) {
    // With cost 10 and 9 items in stock nothing is taken and the jump is refused; a cost of 0 also
    // means no jump, not a free one.
    const int cost = seam_carrier_device_441_ready(p) ? kDeviceJumpCost : seam_carrier_module_bonus();
    if (cost == 0) return false;
    if (seam_carrier_item_count(kJumpFuelItem) < cost) return false;
    seam_carrier_add_item(kJumpFuelItem, -cost);
    return true;
}

// The first of the player's flying fighters that has p in its sights warns of the jump.
void warn_fighters(const dynamic* p) {
    for (int slot = 1; slot <= 16; ++slot) {
        const player_ship& f = player_ships[slot];
        if (f.flight_state != 1) continue;
        if (f.target != p && f.dynamic::target != p) continue;
        seam_pilot_radio_message(slot, "PILOT_TARGET_JUMPING");
        return;
    }
}

bool may_jump(const dynamic* p, const dynamic* hop, float d, int skill) {
    const dynamic_class& k = *p->class_record;
    // The cap keeps reach at 420000 or less: radii 10 and 100 give c = 250 and a reach of 332500.
    const int c = static_cast<int>(std::min(5.0f * p->radius + 2.0f * hop->radius, 2000.0f));
    const float reach = 50.0f * static_cast<float>(c) + 320000.0f;
    const bool jumping_kind = k.category >= 20 || k.category == 12;
    return !p->disabled && d > reach && !on_surface(p) && p->jump_recharge == 0 && k.transit_time != 0 &&
           skill >= 50 && jumping_kind;
}

void jump(dynamic* p, int skill, int tow_percent) {
    warn_fighters(p);
    // The floor of 25 keeps the divisor above zero and the transit at most four times
    // transit_time. Skill 80 at tow 50 gives 40, so a transit_time of 20000 lasts 50000 ms.
    const int effective = std::max(mul_div(skill, tow_percent, 100), 25);
    p->hyperspace = hyperspace_node_create(p->region, mul_div(p->class_record->transit_time, 100, effective));
    seam_pilot_radio_message(p->craft_slot, "PILOT_JUMPING");
    // hyperspace_update loads the class's recharge when it frees the node, but only if it finds
    // zero here.
    p->jump_recharge = 0;
    debug_log_printf("%s entered hyperspace\n", label(p));
}

// The speed the craft aims for: between cruise and top speed by the distance
// still to go, lower close to the ground.
float target_speed(dynamic* p, const dynamic* hop, float d, int skill, int tow_percent, float* gain) {
    const dynamic_class& k = *p->class_record;
    if (skill < 25 || p->movement_state == kMoveAvoidCollisionTurn) return 0.0f;
    float top = static_cast<float>(mul_div(k.top_speed, tow_percent * skill, 10000));
    float cruise = static_cast<float>(mul_div(k.cruise_speed, skill, 100));
    if (on_surface(p) && cruise > 500.0f) {
        const float ground = std::max(0.0f, seam_terrain_height(p->region, p->position.x, p->position.y).height);
        const float a = std::max(static_cast<float>(p->position.z) - ground, 500.0f);
        // Both speeds shrink with height: to half at 750, and to no less than a third, since a is
        // at least 500.
        if (a < 1500.0f) {
            top = top * a / 1500.0f;
            cruise = cruise * a / 1500.0f;
        }
    }
    if ((k.flags & kClassSlowYawAlign) && p->movement_state == kMoveYawAlign) *gain *= 0.2f;
    if (full(hop)) cruise = std::max(cruise, 1.2f * hop->speed);
    cruise = std::min(cruise, top);
    if (top <= 0.0f) return 0.0f;
    const float u = on_surface(p) ? 100.0f : 10.0f;
    // In space, speed_blend 5, top 200 and d 150 give f = (150 - 50) / 200 = 0.5, halfway from
    // cruise to top; on a surface the same figures give 0, plain cruise.
    const float f = std::clamp((d - k.speed_blend * u) / top, 0.0f, 1.0f);
    return cruise + (top - cruise) * f;
}

}  // namespace

void dynamic_enter_hyperspace(dynamic* p, dynamic* hop) {
    if (!p || transit_mode != 0) return;
    const dynamic_class& k = *p->class_record;
    if (k.acceleration == 0.0f) return;
    if (p->movement_state != kMoveNone && p->movement_state != kMoveFollow) return;
    if (k.category == kCategoryGroundUnit && p->craft_slot < 0) {
        p->velocity = vec3d();
        return;
    }
    const float d = p->dist_to_goal;
    const int skill = p->crew_skill();
    const int tow_percent = p->tow_speed_percent();
    if (hop && d != 0.0f) {
        if (d < 4.0f) return;
        if (may_jump(p, hop, d, skill)) {
            if (hyperspace_jump_check(p)) {
                jump(p, skill, tow_percent);
                return;
            }
            // may_jump needs a recharge of zero, so a refused check is not tried again until this
            // delay has been worked off.
            p->jump_recharge += kJumpRetryMs;
        }
        const vec3d ahead = vec3d_sub(scratch_destination, scratch_position);
        // With the hop behind, speed is left as it stands. The jump test comes earlier, so facing
        // does not hold back a jump.
        if (vec3d_dot(ahead, p->placement.axes.column(0)) < 0.0f) return;
    }
    float gain = static_cast<float>(skill) * static_cast<float>(tow_percent) * k.acceleration * 0.0001f;
    const float target = target_speed(p, hop, d, skill, tow_percent, &gain);
    if (p->speed < target && p->movement_state == kMoveFollow) p->contrails_on();
    // speed now holds the change, not the speed, so the contrail test above has to come first:
    // speed 100, target 150 and gain 0.4 leave 20.
    p->speed = (target - p->speed) * gain;
    p->frame_flags &= static_cast<uint8_t>(~kSpeedSpent);
}

vec3d hyperspace_exit_point(const dynamic* p, const dynamic* hop, const vec3d& to, const vec3d& u) {
    const int r = static_cast<int>(hop->radius);
    if (r > 190000) return vec3d_sub(to, vec3d_scale(u, static_cast<float>(r) + kJumpMargin));
    // A hop of radius 100 puts the exit 500 short, before a random offset scaled by the craft's
    // radius; two calls may therefore give different points.
    const vec3d short_of = vec3d_sub(to, vec3d_scale(u, 5.0f * static_cast<float>(std::min(r, 20000))));
    return vec3d_add(short_of, random_point_in_shell(p->radius, 2.0f * p->radius, 20));
}

bool hyperspace_jump_check(dynamic* p) {
    if (!p || on_surface(p) || p->carrier) return false;
    const dynamic* hop = p->route_next_hop();
    if (!hop || hop == p) return false;
    const vec3d from = p->position;
    const vec3d to = hop_point(hop);
    vec3d u;
    vec3d_normalize(&u, vec3d_sub(to, from));
    const vec3d exit = hyperspace_exit_point(p, hop, to, u);
    // The jump must save more than 150000. For a hop of radius 200000 the exit lies 350000 out, so
    // the craft must start beyond 500000.
    if (distance(from, to) - distance(exit, to) <= kJumpMargin) return false;
    // Paying is the last test, since a later refusal would lose the items; call this only when
    // ready to jump at once.
    if (p->craft_slot == kSlotCarrier) return carrier_pays(p);
    return true;
}

hyperspace_node* hyperspace_node_create(region* r, int32_t duration_ms) {
    hyperspace_node* node = new (std::nothrow) hyperspace_node;
    if (!node) fatal_out_of_memory("Anomaly", 111);
    node->duration = duration_ms;
    node->next = r->hyperspace_nodes;
    r->hyperspace_nodes = node;
    return node;
}

void hyperspace_node_set_points(hyperspace_node* node, dynamic* p) {
    if (!node || !p || node->state != kNodeCreated) return;
    const dynamic* hop = p->route_next_hop();
    if (!hop) return;
    const vec3d from = p->position;
    const vec3d to = hop_point(hop);
    vec3d u;
    vec3d_normalize(&u, vec3d_sub(to, from));
    node->entry_point = vec3d_add(from, vec3d_scale(u, 5.0f * p->radius));
    node->exit_point = hyperspace_exit_point(p, hop, to, u);
}

void hyperspace_update(region* r, int32_t step_ms) {
    if (!r) return;
    for (hyperspace_node* n = r->hyperspace_nodes; n; n = n->next) {
        if (n->state != kNodeInTransit) continue;
        n->progress += step_ms;
        if (n->progress >= n->duration) {
            n->progress = n->duration;
            n->state = kNodeArrived;
        }
    }
    hyperspace_node** link = &r->hyperspace_nodes;
    while (hyperspace_node* n = *link) {
        if (n->state != kNodeFinished) {
            link = &n->next;
            continue;
        }
        *link = n->next;
        // Clear the objects' pointers before the delete, or they would be left pointing at freed
        // memory.
        for (dynamic* d = r->objects; d; d = d->next_dynamic()) {
            if (d->hyperspace != n) continue;
            d->hyperspace = nullptr;
            if (d->jump_recharge == 0) d->jump_recharge = d->class_record->jump_recharge;
            if (debug_log) {
                const char* stamp = seam_transit_time_stamp();
                debug_log_printf("%s: %s leaving hyperspace\n", stamp ? stamp : "", label(d));
            }
        }
        delete n;
    }
}
