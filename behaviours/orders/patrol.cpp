// One step of the area orders. The tactics do the flying (COLLIDE toward the
// order target); this step picks the next point, and at a point lays a mine
// or waits, while a sweeper waiting looks for objects of its category.
#include "behaviours/orders/patrol.h"

#include <cmath>
#include <new>
#include <utility>

#include "shell/fatal_error.h"
#include "behaviours/orders/order_fields.h"
#include "behaviours/orders/orders.h"
#include "behaviours/orders/orders_seams.h"
#include "world/class_db.h"
#include "world/combat/weapon_fire.h"
#include "world/dynamic.h"
#include "world/random.h"
#include "world/regions/region.h"
#include "world/seams.h"

namespace {

constexpr int kCategoryCargo = 4;
constexpr int kCategoryProbe = 12;
constexpr int32_t kCloaked = 2;
constexpr int32_t kWaitAtPointMs = 30000;
constexpr int32_t kChaseMs = 15000;
constexpr float kPointMargin = 25000.0f;
constexpr int kShuffleRounds = 8;

bool patrol_point_kind(int16_t kind) {
    return kind == 4 || kind == 5 || kind == 6 || kind == 8 || kind == 9 || kind == 11;
}

int category(const dynamic* d) { return d->class_record ? d->class_record->category : -1; }

// A waiting sweeper picks the nearest free object of its category.
void sweep_search(dynamic* s) {
    if (!s->order_target) {
        const bool sees_cloaked = seam_carrier_device_437_ready(s);
        dynamic* best = nullptr;
        float best_distance = 0.0f;
        for (dynamic* o = s->region ? s->region->objects : nullptr; o; o = o->next_dynamic()) {
            if (o == s || category(o) != s->order_param || o->status != kStatusActive) continue;
            if (o->cloak_state == kCloaked && !sees_cloaked) continue;
            if (o->held_by) continue;
            const float distance = vec3d_length(vec3d_sub(o->position, s->position));
            // A later object wins only when nearer than the whole metres of the best so far.
            if (!best || distance < std::trunc(best_distance)) {
                best = o;
                best_distance = distance;
            }
        }
        if (!best) return;
        s->set_target(best);
        refer(s, s->order_target, best);
        if (s->order_param == kCategoryCargo) {
            s->ai_tactic = kTacticCollide;  // flies into the cargo to collect it
        } else {
            s->add_alliance(best, true);
            s->ai_tactic = kTacticPursue;
        }
        return;
    }
    if (is_full(s->order_target) && category(s->order_target) == s->order_param) sweep_timer(s) = kChaseMs;
}

void lay_one_mine(dynamic* s) {
    object_head* mine;
    if (s->craft_slot == kSlotCarrier) {
        mine = seam_carrier_lay_mine(s);
    } else {
        const char* model = (game::rand() & 1) ? "MINE_LEECH.3D" : "MINE_CRAB.3D";
        mine = dyn_fire_mount(s->region, kFireBesideBack, 0, nullptr, s, 0, model, 1.0f, -1);
    }
    if (!mine) return;
    auto* m = static_cast<dynamic*>(mine);
    if (m->flags & kDynFull) dynamic_halt(m);
    m->lifetime = (game::rand() % 25000 + 5000) * 60;
}

// At the point of the leg: the scripts hear of it, the object halts and lays
// its mine or waits.
bool point_reached(dynamic* s) {
    float reach = s->radius + kPointMargin;
    if (s->order_target) reach += s->order_target->radius;
    const float blend = s->class_record ? s->class_record->speed_blend : 0.0f;
    if (!(s->dist_to_goal < blend || s->dist_to_goal < 3.0f * reach)) return false;
    seam_script_fire_reached(s, seam_script_object_id(s->region, s->route_next_hop()), 0);
    s->set_target(nullptr);
    refer(s, s->order_target, nullptr);
    s->ai_tactic = kTacticHalt;
    if (s->ai_order == kOrderLay) lay_one_mine(s);
    else sweep_timer(s) = kWaitAtPointMs;
    return true;
}

bool takes_next_point(dynamic* s) {
    while (s->pr_index < s->pr_count) {
        if (s->class_record) s->shot_speed = static_cast<float>(s->class_record->cruise_speed);
        dynamic* point = s->pr_list[s->pr_index++];
        if (!point) continue;
        s->set_target(point);
        refer(s, s->order_target, point);
        s->ai_tactic = kTacticCollide;
        return true;
    }
    return false;
}

bool stays_put_at_tour_end(const dynamic* s) {
    return category(s) == kCategoryProbe || s->craft_slot == kSlotCarrier || s->has_script_id() || s->leader;
}

void choose_next_point(dynamic* s) {
    if (s->pr_count == 0) build_patrol_route(s);
    if (category(s) == kCategoryProbe && s->pr_index >= s->pr_count) s->pr_index = 0;  // probes circle for ever
    // Each zone is tried at most once a step: a list whose zones all mean the
    // current region, in a region without points, would otherwise never end.
    for (int zones_tried = 0;; ++zones_tried) {
        if (takes_next_point(s)) return;
        if (s->pz_count <= 0 || !s->pz_list) {
            s->pr_index = 0;
            if (!stays_put_at_tour_end(s)) seam_send_home(s);
            return;
        }
        if (zones_tried >= s->pz_count) return;
        s->pz_index = static_cast<int16_t>(s->pz_index + 1 >= s->pz_count ? 0 : s->pz_index + 1);
        const int zone = s->pz_list[s->pz_index];
        if (zone == region_count) {
            s->pr_index = 0;
            continue;
        }
        if (zone < 0 || zone >= region_count) continue;  // names no region: the next zone
        s->destination_region = region_table[zone].index;
        return;
    }
}

}  // namespace

void build_patrol_route(dynamic* s) {
    s->free_route_lists();
    region* r = s->region;
    int count = 0;
    for (int i = 0; r && i < r->entry_count; ++i)
        if (r->entries[i].static_object && patrol_point_kind(r->entries[i].kind)) ++count;
    s->pr_count = static_cast<int16_t>(count);
    if (count > 0) {
        s->pr_list = new (std::nothrow) dynamic*[count];
        if (!s->pr_list) fatal_out_of_memory("Dyn_gen", 6232);
        int n = 0;
        for (int i = 0; i < r->entry_count; ++i)
            if (r->entries[i].static_object && patrol_point_kind(r->entries[i].kind))
                s->pr_list[n++] = r->entries[i].static_object;
        for (int round = 0; round < kShuffleRounds; ++round) {
            const int a = game::rand() % count;
            const int b = game::rand() % count;
            if (a != b) std::swap(s->pr_list[a], s->pr_list[b]);
        }
    }
    s->pr_index = 0;
}

void dynamic_lay_mines(dynamic* s) {
    if (s->ai_order == kOrderDock) return;
    if (sweep_timer(s) > 0) {
        if (s->ai_order == kOrderSweep) sweep_search(s);
        return;
    }
    if (s->destination_region >= 0) return;
    if (s->ai_tactic == kTacticCollide) {
        point_reached(s);
        return;
    }
    choose_next_point(s);
}
