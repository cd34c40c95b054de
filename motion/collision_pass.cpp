// `crash_update`: once per world step, after every object of a region has
// moved and the shots have flown, find what touched and hand it to the
// responses.
#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "motion/collision.h"
#include "motion/collision_grid.h"
#include "motion/seams.h"
#include "motion/surface_query.h"
#include "motion/transit/transit_state.h"
#include "shell/debug_log.h"
#include "shell/game_clocks.h"
#include "world/class_db.h"
#include "world/dynamic.h"
#include "world/player_ship.h"
#include "world/record_prefetch.h"
#include "world/regions/region.h"
#include "world/regions/region_pass.h"
#include "world/regions/shot_read_ahead.h"
#include "world/vec_math.h"

int32_t crash_candidates = 0;
int32_t crash_detailed_tests = 0;
bool crash_use_grid = true;
bool crash_shots_use_grid = true;

namespace {

constexpr uint8_t kCollidable = 0x01;
constexpr uint8_t kPushedOut = 0x02;
constexpr uint8_t kStateNeverCollides = 0x20;
constexpr uint32_t kClassNeverCollides = 0x800;
constexpr uint32_t kClassWeapon = 0x4000;
constexpr uint32_t kClassNoImpactEffect = 0x400000;
constexpr uint32_t kShotIgnoresCargo = 0x200000;
constexpr uint32_t kShotAsteroidDebris = 0x10;
constexpr uint32_t kTypeNoDamage = 0x1000000;
constexpr uint32_t kTypeNoBeamDamage = 0x2000000;
constexpr uint32_t kTypeNoPersonShotDamage = 0x4000000;
constexpr double kNoBest = 1152921504606846976.0;  // 2^60
constexpr float kBeamRadius = 10.0f;
constexpr int32_t kImpactEffectGap = 50;

const dynamic_class kNoClass{};
const dynamic_class& cls(const projectile* o) { return o->class_record ? *o->class_record : kNoClass; }
int category(const projectile* o) { return cls(o).category; }
bool weapon(const projectile* o) { return cls(o).flags & kClassWeapon; }
bool full(const projectile* o) { return o->flags & kDynFull; }
bool active(const projectile* o) { return o->status == kStatusActive; }

bool grenade_or_mine_class(const projectile* o) {
    const int c = category(o);
    return c == 29 || c == 30 || c == 38 || c == 39 || c == 40;
}

bool collidable(const dynamic& d) {
    if (d.status > 0) return false;  // hidden and gone objects
    if (d.ai_tactic == kTacticBeamUp || d.ai_tactic == kTacticBeamDown) return false;
    if (d.hyperspace && !d.held_by) return false;
    if (d.state_bits & kStateNeverCollides) return false;
    if (cls(&d).flags & kClassNeverCollides) return false;
    if (d.ai_order == kOrderOtsTargetLock) return false;
    return active(&d) || !weapon(&d);
}

bool moves_pairs(const dynamic& a) {
    if (a.flags & kDynRemote) return false;
    const int c = category(&a);
    if (c == 2 || c == 3) return false;
    return a.ai_tactic != kTacticWalkPause && a.ai_tactic != kTacticWalkTurnLeft &&
           a.ai_tactic != kTacticWalkTurnRight;
}

bool tows(const dynamic* a, const dynamic* b) { return a->tow_partner == b && b->held_by == a; }

bool fixed(const dynamic* d) { return d->structure != nullptr || d->movement_state == kMoveFixedOrbit; }

// The dock approach flies the player's craft at its dock target's middle,
// as a craft sent in to dock flies into its target: at a target small enough
// for the approach to reach, it goes in through the hull rather than striking
// it (a hit on both, each second) until the sequence docks it.
bool docking_with(const dynamic* a, const dynamic* b) {
    return player_craft && a == player_craft && transit_mode == kTransitDockApproach &&
           player_craft->selected_target() == b;
}

bool skip_pair(dynamic* a, dynamic* b) {
    if (docking_with(a, b) || docking_with(b, a)) return true;
    if (weapon(a) && b == a->launcher) return true;
    if (!weapon(a) && a->target == b && a->ai_tactic == kTacticCollide) return true;
    if (weapon(b) && a == b->launcher) return true;
    if (!weapon(b) && b->target == a && b->ai_tactic == kTacticCollide) return true;
    return tows(a, b) || tows(b, a);
}

// Mover lands on base: a deck, a landing platform or the ground of a surface.
bool lands_on(dynamic* mover, dynamic* base) {
    if (!base->is_special_ready() && category(mover) != 40) return false;
    if (!(base->region && base->region->surface) && !mover->is_person()) return false;
    if (cls(mover).is_grenade() && !(category(mover) == 40 && !base->is_person())) return false;
    return mover->dyn_objects_touch(base, true);
}

int weapon_mode(dynamic* w, dynamic* t) {
    int mode = 1;
    if (t->radius > 250.0f) mode = 2;
    else if (t->radius < 50.0f) mode = 0;
    if (w->target != t || vec3d_length(w->velocity) < 50.0f) mode = 2;
    return mode;
}

// Answers whether a response ran (one that may have changed a target).
bool test_pair(dynamic* a, dynamic* b) {
    // A weapon that struck earlier in this pass is spent.
    if (!(a->frame_flags & kCollidable) || !(b->frame_flags & kCollidable)) return false;
    if (skip_pair(a, b)) return false;
    const int kind = (crash_strikes_as_weapon(a) ? 1 : 0) | (crash_strikes_as_weapon(b) ? 2 : 0);
    if (kind == 3 && category(a) != 10 && category(b) != 10) return false;
    if (fixed(a) && fixed(b)) return false;
    if (kind == 0) {
        const bool same = a->target && a->target == b->target;
        const bool boxes = !a->is_special_ready() && !b->is_special_ready();
        const bool hit = crash_pair_test(a, b, 2, same, boxes);
        if (same && pair_contact) crash_lighter_moves(a, b);
        if (!hit) return false;
        if (lands_on(b, a) || lands_on(a, b)) return false;
        crash_contact_response(a, b);
        return true;
    }
    const int mode = kind == 1 ? weapon_mode(a, b) : kind == 2 ? weapon_mode(b, a) : 1;
    if (!crash_pair_test(a, b, mode, false, false)) return false;
    if (kind == 1) {
        crash_exchange_momentum(b, a);
        crash_projectile_hit(a, b);
    } else if (kind == 2) {
        crash_exchange_momentum(a, b);
        crash_projectile_hit(b, a);
    } else if (a->launcher != b->launcher || category(a) != category(b)) {
        crash_projectile_hit(a, nullptr);
        crash_projectile_hit(b, nullptr);
    }
    return true;
}

bool swept_boxes_overlap(const projectile& o, double grow, const vec3d& lo, const vec3d& hi) {
    const auto mn = [](double a, double b) { return a < b ? a : b; };
    const auto mx = [](double a, double b) { return a > b ? a : b; };
    return !(mn(o.old_position.x, o.new_position.x) - grow > hi.x || mx(o.old_position.x, o.new_position.x) + grow < lo.x ||
             mn(o.old_position.y, o.new_position.y) - grow > hi.y || mx(o.old_position.y, o.new_position.y) + grow < lo.y ||
             mn(o.old_position.z, o.new_position.z) - grow > hi.z || mx(o.old_position.z, o.new_position.z) + grow < lo.z);
}

double distance2(const vec3d& a, const vec3d& b) {
    const vec3d d = vec3d_sub(a, b);
    return d.x * d.x + d.y * d.y + d.z * d.z;
}

struct beam_hit {
    dynamic* best = nullptr;
    vec3d point;
    kvVector normal;
};

// The first object a segment cuts, by the squared distance of its position
// from the segment's start (the later one in the list on a tie).
beam_hit first_cut(region* r, projectile& mover, const dynamic* exclude, bool boxes_of_mover) {
    vec3d lo = mover.old_position, hi = mover.new_position;
    if (lo.x > hi.x) std::swap(lo.x, hi.x);
    if (lo.y > hi.y) std::swap(lo.y, hi.y);
    if (lo.z > hi.z) std::swap(lo.z, hi.z);
    const double grow = mover.radius * 1.1;
    lo = vec3d(lo.x - grow, lo.y - grow, lo.z - grow);
    hi = vec3d(hi.x + grow, hi.y + grow, hi.z + grow);
    beam_hit out;
    double best = kNoBest;
    for (dynamic* c = r->objects; c; c = c->next_dynamic()) {
        if (c == exclude || !active(c)) continue;
        ++crash_candidates;
        if (!swept_boxes_overlap(*c, c->radius * 1.1, lo, hi)) continue;
        const double d2 = distance2(c->position, mover.old_position);
        if (!(d2 <= best)) continue;
        ++crash_detailed_tests;
        const bool boxes = boxes_of_mover && !c->is_special_ready();
        if (!crash_swept_hit(c, &mover, c->old_position, true, boxes, 0.0f)) continue;
        best = d2;
        out = {c, collision_point, collision_normal};
    }
    return out;
}

vec3d world_normal(const dynamic* d, const kvVector& n) {
    vec3d w, unit;
    vec3d_rotate(&w, engine_to_game(n), d->placement.axes);
    vec3d_normalize(&unit, w);
    return unit;
}

int32_t beam_damage(int16_t shot_class) {
    const int64_t per_second = shot_class >= 0 && shot_class < objdefs_count ? objdefs[shot_class].damage : 0;
    int64_t dmg = int64_t{step_ms} * per_second / 1000;
    if (dmg > INT32_MAX - 1) dmg = INT32_MAX - 1;
    if (dmg < INT32_MIN) dmg = INT32_MIN;
    return static_cast<int32_t>(dmg) + 1;
}

void beam_strikes(dynamic* firing, const beam_hit& h, int32_t& impact_timer, int16_t shot_class, const char* reason) {
    if (!(dyn_type_code(h.best) & (kTypeNoDamage | kTypeNoBeamDamage)))
        seam_take_hit(h.best, beam_damage(shot_class), firing, reason, false, false);
    if (impact_timer != 0) return;
    impact_timer = kImpactEffectGap;
    if (!h.best->is_person()) seam_shield_hit_effect(h.best, h.point, world_normal(h.best, h.normal));
}

void count_down(int32_t& t) {
    t -= step_ms;
    if (t < 0) t = 0;
}

// The first object a beam from start to end cuts.
beam_hit beam_cut(region* r, const vec3d& start, const vec3d& end, const dynamic* exclude, bool boxes) {
    projectile beam;
    beam.old_position = start;
    beam.new_position = end;
    beam.radius = kBeamRadius;
    return first_cut(r, beam, exclude, boxes);
}

// Answers whether a beam struck (which may have changed a target).
bool beams_of(region* r, dynamic* a) {
    bool struck = false;
    const dynamic_class& c = cls(a);
    const bool boxes = !a->is_special_ready();
    if (a->gun_slots)
        for (int k = 0; k < c.gun_count; ++k) {
            gun_mount& g = a->gun_slots[k];
            if (g.firing < 1) continue;
            count_down(g.impact_timer);
            const beam_hit h = beam_cut(r, g.beam_start, g.beam_end, a, boxes);
            if (!h.best || !full(h.best)) continue;
            g.beam_end = h.point;
            beam_strikes(a, h, g.impact_timer, g.shot_class, "beam");
            struck = true;
        }
    if (a->turret_slots)
        for (int k = 0; k < c.turret_count; ++k) {
            turret_mount& t = a->turret_slots[k];
            if (t.beam_time < 1) continue;
            count_down(t.impact_timer);
            const beam_hit h = beam_cut(r, t.beam_start, t.beam_end, nullptr, boxes);
            if (!h.best) continue;
            if (h.best == a) {  // the beam cut its own hull: the turret stands down
                t.aimed = 0;
                t.beam_time = 0;
                refer(a, t.target, nullptr);
                t.reload = c.reload_ms + 1000;
                continue;
            }
            if (!full(h.best)) continue;
            t.beam_end = h.point;
            beam_strikes(a, h, t.impact_timer, t.shot_class, "turret beam");
            struck = true;
        }
    return struck;
}

bool shot_may_hit(const projectile& s, const dynamic* c) {
    if (c == s.launcher || !active(c) || (c->flags & kDynRemote)) return false;
    if (category(c) == 4 && (s.flags & kShotIgnoresCargo)) return false;
    return !weapon(c) || category(c) == 10;
}

void shot_strikes(projectile* s, dynamic* t, const vec3d& point, const kvVector& normal) {
    const bool person_launcher = s->launcher && s->launcher->is_person();
    if (!(debug_level <= 2 && ((cls(s).flags & kClassNoImpactEffect) || person_launcher)))
        seam_shield_hit_effect(t, point, world_normal(t, normal));
    uint32_t exempt = kTypeNoDamage | kTypeNoBeamDamage;
    if (!weapon(s) && person_launcher) exempt |= kTypeNoPersonShotDamage;
    if (!(dyn_type_code(t) & exempt)) seam_take_hit(t, s->damage / 5 + 1, s->launcher, "laser", false, false);
    const uint8_t tac = t->ai_tactic;
    if (tac == kTacticWalkAhead || tac == kTacticWalkRevBack || tac == kTacticWalkRevLeft ||
        tac == kTacticWalkRevRight)
        seam_ai_walk_step(t);
    if (!weapon(t)) {
        if (!(s->flags & kShotAsteroidDebris)) crash_exchange_momentum(t, s);
    } else {
        crash_projectile_hit(t, nullptr);
    }
    seam_jink(t);
    crash_debris_hit(t, s);
}

// The first object each shot strikes. With the grid, only the objects whose
// grown boxes may meet the shot's are visited, in list order as the walk of
// the list visits them; a strike that changes the list or moves its target
// brings the grid up to date before the next shot. `listed` holds the list
// as it stood at `listed_at` list changes (the pass's first walk).
void shots(region* r, std::vector<dynamic*>& listed, uint32_t listed_at) {
    static thread_local collision_grid grid;
    bool stale = true;
    uint32_t list_seen = 0;
    shot_read_ahead hints(r);
    for (projectile* s = r->projectiles; s; s = static_cast<projectile*>(s->next)) {
        if (const projectile* ahead = hints.at(s)) prefetch_shot_hit_lines(ahead);
        if (s->damage == 0 || (cls(s).flags & kClassNeverCollides)) continue;
        const double grow = s->radius * 1.1;
        vec3d lo(std::min(s->old_position.x, s->new_position.x) - grow,
                 std::min(s->old_position.y, s->new_position.y) - grow,
                 std::min(s->old_position.z, s->new_position.z) - grow);
        vec3d hi(std::max(s->old_position.x, s->new_position.x) + grow,
                 std::max(s->old_position.y, s->new_position.y) + grow,
                 std::max(s->old_position.z, s->new_position.z) + grow);
        dynamic* best = nullptr;
        int best_index = -1;
        vec3d point;
        kvVector normal;
        double best_d2 = kNoBest;
        const auto consider = [&](dynamic* c, int index) {
            if (!shot_may_hit(*s, c)) return;
            ++crash_candidates;
            if (!swept_boxes_overlap(*c, c->radius * 1.1, lo, hi)) return;
            const double d2 = distance2(c->position, s->old_position);
            if (!(d2 <= best_d2)) return;
            ++crash_detailed_tests;
            if (!crash_swept_hit(c, s, c->old_position, true, false, 0.0f)) return;
            best = c;
            best_index = index;
            best_d2 = d2;
            point = collision_point;
            normal = collision_normal;
        };
        if (crash_shots_use_grid && stale) {
            if (r->list_changes != listed_at) {
                listed.clear();
                for (dynamic* c = r->objects; c; c = c->next_dynamic()) listed.push_back(c);
                listed_at = r->list_changes;
            }
            grid.build(listed, collision_grid::reach::shots);
            list_seen = r->list_changes;
            stale = false;
        }
        if (!crash_shots_use_grid || !grid.visit_box(lo, hi, [&](int j) { consider(listed[static_cast<size_t>(j)], j); }))
            for (dynamic* c = r->objects; c; c = c->next_dynamic()) consider(c, -1);
        if (!best || !full(best)) continue;
        shot_strikes(s, best, point, normal);
        if (r->list_changes != list_seen || best_index < 0) stale = true;
        else grid.refresh(best_index);
    }
}

}  // namespace

bool crash_strikes_as_weapon(const projectile* o) { return weapon(o) && !grenade_or_mine_class(o); }

void crash_update(region* r) {
    if (!r) return;
    if (r == loaded_regions) crash_candidates = crash_detailed_tests = 0;
    std::vector<dynamic*> objects;
    // Each one's gun mounts as this walk finds them: the pair loop asks for
    // them ahead without waiting on the record for where they lie (a hint).
    static thread_local std::vector<const gun_mount*> mounts;
    mounts.clear();
    // The whole list as this walk finds it: the shots' grid takes it while
    // the list has not changed since.
    static thread_local std::vector<dynamic*> listed;
    const uint32_t listed_at = r->list_changes;
    region_objects_in_order(r, listed);
    constexpr int kAhead = 8;  // objects whose lines a walk asks for ahead
    for (size_t k = 0; k < listed.size(); ++k) {
        if (k + 2 * kAhead < listed.size()) prefetch_collision_lines(listed[k + 2 * kAhead]);
        dynamic* d = listed[k];
        d->frame_flags &= static_cast<uint8_t>(~(kCollidable | kPushedOut));
        vec3d_normalize(&d->heading, d->velocity);
        if (!collidable(*d)) continue;
        d->frame_flags |= kCollidable;
        objects.push_back(d);
        mounts.push_back(d->gun_slots);
    }
    // The pairs are walked over the objects collidable when the pass began,
    // in list order; a landing that moves a rider in the list changes nothing.
    static thread_local collision_grid grid;
    const int n = static_cast<int>(objects.size());
    if (crash_use_grid) grid.build(objects);
    for (int i = 0; i < n; ++i) {
        dynamic* a = objects[i];
        if (i + 2 * kAhead < n) prefetch_collision_lines(objects[i + 2 * kAhead]);
        if (i + kAhead < n && mounts[static_cast<size_t>(i + kAhead)]) prefetch_line(mounts[static_cast<size_t>(i + kAhead)]);
        // The partners of an object a few ahead, as the build found them,
        // lie anywhere in the list: their lines are asked for too.
        if (crash_use_grid && i + kAhead < n) {
            const auto [first, end] = grid.built_partners(i + kAhead);
            for (const int* j = first; j != end; ++j)
                if (*j < i || *j > i + 2 * kAhead) prefetch_collision_lines(objects[static_cast<size_t>(*j)]);
        }
        if (!moves_pairs(*a)) continue;
        if (crash_use_grid) {
            grid.visit_partners(i, [&](int j) { return test_pair(a, objects[j]); });
        } else {
            for (int j = 0; j < n; ++j)
                if (j != i) test_pair(a, objects[j]);
        }
        if (beams_of(r, a) && crash_use_grid) grid.regroup();
    }
    shots(r, listed, listed_at);
}
