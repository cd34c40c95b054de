// What a contact does: velocities exchanged along the line of impact, damage
// by impact speed, knocks, shots and weapons that strike.
#include <cmath>
#include <cstdint>

#include "audio/game_sound.h"
#include "motion/collision.h"
#include "motion/seams.h"
#include "motion/surface_query.h"
#include "motion/update_steps.h"
#include "shell/debug_log.h"
#include "world/class_db.h"
#include "world/dynamic.h"
#include "world/regions/region.h"
#include "world/player_ship.h"
#include "world/random.h"
#include "world/regions/region.h"
#include "world/seams.h"
#include "world/vec_math.h"

#include "motion/craft_tactics.h"

namespace {

// Share of the closing speed a pair parts with: closing at 2000 along the line of impact, it
// leaves at 1500, before any cap by top speed.
constexpr float kRestitution = 0.75f;
constexpr double kSlowImpact = 1000.0;
constexpr uint32_t kClassFlies = 0x08;
constexpr uint32_t kTypeNoDamage = 0x1000000;
constexpr uint32_t kShotAsteroidDebris = 0x10;
constexpr uint32_t kFragment = 0x200000;
// Goes into contact_timer at a contact. While that timer is above zero, crash_ship_ship deals no
// further damage between the same two objects.
constexpr int32_t kContactMs = 1000;
// These two bits of frame_flags must keep the values they have in collision_pass.cpp: crash_update
// clears both when a pass starts and then sets the first on what may collide.
constexpr uint8_t kCollidable = 0x01;
constexpr uint8_t kPushedOut = 0x02;

bool full(const projectile* o) { return o && (o->flags & kDynFull); }
bool surface_region(const projectile* o) { return o->region && o->region->surface; }
bool exempt(const dynamic* d) { return dyn_type_code(d) & kTypeNoDamage; }

// Size stands in for mass: the square of four radii on a surface, the cube elsewhere. Just the
// ratio matters to the result, so radius 20 weighs 4 times radius 10 on a surface and 8 times in
// space.
double mass_of(float radius, bool planar) {
    const double r4 = 4.0 * radius;
    return planar ? r4 * r4 : r4 * r4 * r4;
}

// Unit x and two axes completing a right-handed frame with it.
void frame_from(const vec3d& x, vec3d* y, vec3d* z) {
    // The helper must not lie close to x, or the cross product shrinks towards zero and has no
    // usable direction. An x mostly along the first axis therefore takes the second one.
    const vec3d helper = std::fabs(x.x) < 0.9 ? vec3d(1.0, 0.0, 0.0) : vec3d(0.0, 1.0, 0.0);
    vec3d c;
    vec3d_cross(&c, x, helper);
    vec3d_normalize(y, c);
    vec3d_cross(z, x, *y);
}

void apply_velocity(projectile* o, const vec3d& v) {
    vec3d out = v;
    if (o->class_record) {
        const float top = static_cast<float>(o->class_record->top_speed);
        const float speed = vec3d_length(v);
        // Speed is capped and direction kept. The test for a speed above zero avoids dividing by
        // zero when the top speed is 0 too; without a class record there is no cap.
        if (!(speed < top) && speed > 0.0f) out = vec3d_scale(v, top / speed);
    }
    o->velocity = out;
}

void player_feedback(dynamic* craft, const char* sound) {
    sound_play(sound, nullptr, craft, 0.0f, 1.0f, 0.0f);
    seam_impact_shake(1.0f);
}

bool grenade_or_mine_class(const dynamic* o) {
    const int c = o->class_record ? o->class_record->category : 0;
    return c == 29 || c == 30 || c == 38 || c == 39 || c == 40;
}

bool fixed(const dynamic* d) { return d->structure != nullptr || d->movement_state == kMoveFixedOrbit; }

bool walking(const dynamic* d) {
    const uint8_t t = d->ai_tactic;
    return t == kTacticWalkAhead || t == kTacticWalkRevBack || t == kTacticWalkRevLeft || t == kTacticWalkRevRight;
}

void break_cloak(dynamic* d) {
    if (d->cloak_state != 0 && d->craft_slot != kSlotCarrier) d->decloak();
}

// Bigger objects suffer less from the same speed: at 1000, a radius of 1 takes 91 and a radius of
// 10 takes 10, the fraction being dropped.
int32_t impact_damage(int32_t v, float radius) {
    const double ten_r = 10.0 * radius;
    return static_cast<int32_t>((v + ten_r - 1.0) / (ten_r + 1.0));
}

// Set back out of what it ran into, along its heading.
void set_back(dynamic* d) {
    // The centre goes one radius behind the collision point. crash_update took the heading from
    // the velocity before the pairs were tested, so it still shows the way in, not the way out
    // after the bounce.
    const vec3d at = vec3d_sub(collision_point, vec3d_scale(d->heading, d->radius));
    d->position = d->placement.origin = d->old_position = at;
    d->frame_flags |= kPushedOut;
}

// Two craft that passed through each other within the step go back to where
// they met, so that the bounce carries them apart rather than into each
// other again.
void back_to_contact(dynamic* a, dynamic* b) {
    double when = 0.0;
    const vec3d line = contact_line(a, b, static_cast<double>(a->radius) + b->radius, &when);
    // The line points from b to a as they met. If a still lies on that side of b at the end of the
    // step, they did not pass through each other and stay where they are.
    if (vec3d_dot(vec3d_sub(a->new_position, b->new_position), line) >= 0.0f) return;
    for (dynamic* d : {a, b}) {
        // The time of meeting is used as a fraction of the step, so 0.25 puts a craft a quarter of
        // the way from its old to its new position.
        const vec3d at = vec3d_add(d->old_position, vec3d_scale(vec3d_sub(d->new_position, d->old_position),
                                                                 static_cast<float>(when)));
        // Unlike set_back, this moves the end of the step and leaves its start alone, so the path
        // now stops where the two met.
        d->position = d->placement.origin = d->new_position = at;
        d->frame_flags |= kPushedOut;
    }
}

void stop_and_bump(dynamic* p) {
    seam_fp_reset_motion(p);
    seam_fp_bump_reaction(p, false);
}

}  // namespace

// A region entry takes precedence over the class table. A null object, an unlisted kind or an
// index out of range gives 0, which carries no exemption bit, so such an object takes damage.
uint32_t dyn_type_code(const dynamic* d) {
    if (!d) return 0;
    // An object that stands for a region content entry is typed by the entry's kind.
    if (const region_entry* e = d->region ? d->region->entry_by_number(d->class_index) : nullptr) {
        if (e->kind >= 1 && e->kind <= 3) return 0x1082;
        if (e->kind >= 4 && e->kind <= 6) return 0x100a;
        if ((e->kind >= 7 && e->kind <= 10) || e->kind == 12) return 0x1003;
        return 0;
    }
    if (d->class_index < 0 || d->class_index >= objdefs_count || !objdef_names) return 0;
    return objdef_names[d->class_index].type_code;
}

// The tow counts only if both ends agree: the partner must name this holder in held_by. Bit 0x20
// on either one, which also keeps an object out of the collision pass, breaks it.
bool holds_in_tow(const dynamic* holder) {
    const dynamic* p = holder ? holder->tow_partner.get() : nullptr;
    return p && full(p) && p->held_by == holder && !(p->state_bits & 0x20) && !(holder->state_bits & 0x20);
}

// Splits both velocities into a part along the line from a to b and a part across it, and changes
// just the first. For equal masses with a at 2000 and b at rest, a leaves at 250 and b at 1750.
void crash_resolve_impact(const vec3d& point_a, const vec3d& point_b, const vec3d& velocity_a,
                          const vec3d& velocity_b, projectile* a, projectile* b, float radius_a, float radius_b,
                          float restitution, bool planar, bool keep_a, bool keep_b) {
    const double ma = mass_of(radius_a, planar), mb = mass_of(radius_b, planar);
    vec3d n = vec3d_sub(point_b, point_a);
    // Coincident centres still need a line of impact.
    for (int tries = 0; !(vec3d_length(n) >= 0.001f) && tries < 16; ++tries)
        n = vec3d(game::rand() / 8, game::rand() / 8, game::rand() / 8);
    vec3d x, y, z;
    vec3d_normalize(&x, n);
    // Without a finite direction the velocities stay as they were, rather than being filled with
    // invalid numbers.
    if (!vec3d_finite(x) || vec3d_length(x) == 0.0f) return;
    frame_from(x, &y, &z);
    const double ua = vec3d_dot(velocity_a, x), ub = vec3d_dot(velocity_b, x);
    const double p = ua * ma + ub * mb;
    const double separating = ub - ua;  // b lies along +n from a
    // Negative while the pair closes. Radii of 10 and 20 in a slow contact make this -60, so they
    // part at 45, unless they already part that fast. A pair parting at 1200 is compared with -900
    // and left alone.
    double vrel = separating;
    // A slow contact gets a fixed kick, always apart.
    if (std::fabs(vrel) < kSlowImpact) vrel = -2.0 * (static_cast<double>(radius_a) + radius_b);
    // A pair already parting at least as fast as the impact would send it
    // apart is left alone: the test of the same pair from its other side
    // must not turn the bounce back.
    if (separating >= -restitution * vrel) return;
    const double m = ma + mb;
    // Two zero masses would divide by zero below.
    if (!(m > 0.0)) return;
    const double vcm = p / m;
    const double k = -restitution * vrel / m;
    // Momentum is conserved: ma ua' + mb ub' = p, and ub' - ua' = -e vrel.
    const double ua2 = vcm - mb * k;
    const double ub2 = vcm + ma * k;
    // The sideways part is carried over untouched, so a glancing hit keeps its slide.
    const auto rebuild = [&](const vec3d& v, double along) {
        const double vy = vec3d_dot(v, y), vz = vec3d_dot(v, z);
        return vec3d(x.x * along + y.x * vy + z.x * vz, x.y * along + y.y * vy + z.y * vz,
                     x.z * along + y.z * vy + z.z * vz);
    };
    const vec3d va = rebuild(velocity_a, ua2), vb = rebuild(velocity_b, ub2);
    // A kept side still counts with its mass in the sums; its new velocity is just not written.
    if (!keep_a && a) apply_velocity(a, va);
    if (!keep_b && b) apply_velocity(b, vb);
}

// The shot's weight comes from its damage: 100 with radius 5 acts as a body of radius 1. For a
// weapon, call this before crash_projectile_hit, which zeroes the velocity used here.
void crash_exchange_momentum(dynamic* t, projectile* s) {
    const vec3d t_before = t->velocity, s_before = s->velocity;
    crash_resolve_impact(collision_point, t->position, s->velocity, t->velocity, s, t,
                         s->damage * s->radius * 0.002f, t->radius, kRestitution, surface_region(t), false, false);
    // At rest means landed with a squared speed under 10, about 3.2. The full test comes first
    // because landed belongs to dynamic, and s may be a plain projectile.
    const auto resting = [](const projectile* o, const vec3d& v) {
        return full(o) && static_cast<const dynamic*>(o)->landed && v.x * v.x + v.y * v.y + v.z * v.z < 10.0;
    };
    const auto landed = [](const projectile* o) { return full(o) && static_cast<const dynamic*>(o)->landed; };
    // A landed object at rest is not knocked off by something in flight. If both are landed, the
    // exchange stands.
    if (resting(t, t_before) && !landed(s)) t->velocity = t_before;
    if (resting(s, s_before) && !landed(t)) s->velocity = s_before;
    dynamic* shot = static_cast<dynamic*>(s);
    if (t->shields <= 0) {
        // The relative velocity is the one left after the exchange, not the one the shot came in
        // with.
        crash_blast_push(t, static_cast<int32_t>(s->radius), vec3d_sub(t->velocity, s->velocity));
    } else if (t == player_craft && t->last_contact != shot) {
        player_feedback(t, "hit_shield.wav");
    }
    t->last_contact = shot;
    t->contact_timer = kContactMs;
}

void crash_blast_push(dynamic* o, int32_t, const vec3d& relative_velocity) {
    // Landed objects, classes that do not fly and anything above radius 1000 keep their spin and
    // movement state.
    if (o->radius > 1000.0f || !(o->class_record && (o->class_record->flags & kClassFlies)) || o->landed) return;
    vec3d from, w, c;
    vec3d_normalize(&from, vec3d_sub(collision_point, o->position));
    vec3d_normalize(&w, relative_velocity);
    vec3d_cross(&c, from, w);
    vec3d_normalize(&o->spin_axis, c);
    // The rate the knock's own formula gives is always 0: a knock stops a spin.
    o->spin_rate = 0;
    // A knock breaks off an alignment turn and returns the object to following; other movement
    // states carry on.
    if (o->movement_state == kMoveRollAlign || o->movement_state == kMovePitchAlign ||
        o->movement_state == kMoveYawAlign)
        o->movement_state = kMoveFollow;
}

// Spreads out two objects that share a target by shifting the smaller one's place beside it. With
// equal radii both shift, in opposite directions.
void crash_lighter_moves(dynamic* a, dynamic* b) {
    const auto shift = [](dynamic* x, const dynamic* y) {
        if (x->is_person() || !x->target) return;
        vec3d d;
        // The offset is kept in the target's own axes, so the gap is turned into them first.
        // Dropping x leaves a shift across the target's first axis, by half the other's radius.
        vec3d_unrotate(&d, vec3d_sub(x->position, y->position), x->target->placement.axes);
        d.x = 0.0;
        vec3d unit;
        vec3d_normalize(&unit, d);
        x->target_offset = vec3d_add(x->target_offset, vec3d_scale(unit, y->radius * 0.5f));
    };
    if (a->radius <= b->radius) shift(a, b);
    if (b->radius <= a->radius) shift(b, a);
}

void crash_ship_ship(dynamic* a, dynamic* b, bool with_damage, bool keep_a, bool keep_b) {
    // The line runs from B to A as they met: a craft that moved farther than
    // the gap in one step already lies past the collision point.
    const vec3d line = contact_line(a, b, static_cast<double>(a->radius) + b->radius);
    // b goes in as the first body because the line runs from b to a, so the keep flags are swapped
    // to match.
    crash_resolve_impact(collision_point, vec3d_add(collision_point, line), b->velocity, a->velocity, b, a, b->radius,
                         a->radius, kRestitution, surface_region(a), keep_b, keep_a);
    break_cloak(a);
    break_cloak(b);
    if (a->ai_tactic == kTacticBreak) pick_patrol_point(a);
    if (b->ai_tactic == kTacticBreak) pick_patrol_point(b);
    int32_t v = 0;
    if (with_damage) {
        // The push applies to an unshielded craft even when the pair is spared damage below.
        if (a->shields <= 0)
            crash_blast_push(a, static_cast<int32_t>(b->radius), vec3d_sub(a->velocity, b->velocity));
        if (b->shields <= 0)
            crash_blast_push(b, static_cast<int32_t>(a->radius), vec3d_sub(b->velocity, a->velocity));
        // Measured after the bounce: a head-on closing speed of 2000 counts as 1500 if neither
        // craft was capped.
        const float speed = vec3d_length(vec3d_sub(a->velocity, b->velocity));
        // Converting a float beyond the integer range is undefined, so an invalid or huge speed
        // becomes 0 and does no damage.
        v = std::isfinite(speed) && speed < 2.0e9f ? static_cast<int32_t>(speed) : 0;
        // Partners by launch, tow, escort or a shared leader do not hurt each other, nor do two
        // still in a recent contact. This reads last_contact, so it must come before the update
        // below.
        const bool spared = a->launcher == b || b->launcher == a || a->tow_partner == b || b->tow_partner == a ||
                            a->leader == b || b->leader == a || a->defended == b || b->defended == a ||
                            (a->last_contact == b && a->contact_timer > 0) ||
                            (b->last_contact == a && b->contact_timer > 0) || (a->leader && a->leader == b->leader);
        if (v != 0 && !spared) {
            if (!exempt(a)) seam_take_hit(a, impact_damage(v, a->radius), b, "ship/ship", true, false);
            if (!exempt(b)) seam_take_hit(b, impact_damage(v, b->radius), a, "ship/ship", true, false);
        } else {
            v = 0;
        }
    }
    dynamic* felt = nullptr;
    // The player feels a new contact only, so this too must run before last_contact is
    // overwritten.
    if (b == player_craft && b->last_contact != a) felt = b;
    else if (a == player_craft && a->last_contact != b) felt = a;
    if (felt) player_feedback(felt, felt->is_player_on_foot() ? "player_fall.wav" : "hit_shield.wav");
    a->last_contact = b;
    b->last_contact = a;
    a->contact_timer = b->contact_timer = kContactMs;
    if (debug_log && v != 0)
        debug_log_printf("%s:%s and %s collided (dmg:%d)\n", a->region ? region_name(a->region) : "", update_steps::label_of(a),
                         update_steps::label_of(b), v);
}

// t may be null, as when two weapons meet: the weapon is then spent without dealing damage.
void crash_projectile_hit(dynamic* w, dynamic* t) {
    // Spent: the rest of the pass leaves it alone, so it strikes only once.
    w->frame_flags &= static_cast<uint8_t>(~kCollidable);
    w->placement.origin = w->position = collision_point;
    if (t && !exempt(t)) seam_take_hit(t, w->damage, w->launcher, "weapon", false, false);
    w->velocity = vec3d();
    w->speed = 0.0f;
    // Size grade 0 just vanishes; larger weapons, and those without a class record, are destroyed.
    if (w->class_record && w->class_record->size_grade() == 0) seam_vanish(w);
    else seam_destroy(w, nullptr, 0, "Collision");
}

// Runs last in shot_strikes, so this damage adds to the hit dealt there: a fragment of 50 does 11
// first, then 50, if its target is not exempt. Debris keeps its lifetime and names no launcher.
void crash_debris_hit(dynamic* t, projectile* s) {
    if (!(s->flags & kShotAsteroidDebris)) {
        s->lifetime = -1;
        const uint32_t class_flags = s->class_record ? s->class_record->flags : 0;
        if (((class_flags | s->flags) & kFragment) && !exempt(t))
            seam_take_hit(t, s->damage, s->launcher, "fragment", false, true);
    } else if (!exempt(t)) {
        seam_take_hit(t, s->damage, nullptr, "asteroid field debris", false, false);
    }
    s->position = s->placement.origin = collision_point;
}

void crash_contact_response(dynamic* a, dynamic* b) {
    const bool a_walks = walking(a), b_walks = walking(b);
    // Walkers take a walk step instead of bouncing, and one walker is enough to end the response
    // for both.
    if (a_walks) seam_ai_walk_step(a);
    if (b_walks) seam_ai_walk_step(b);
    if (a_walks || b_walks) return;
    const bool a_person = a->is_person(), b_person = b->is_person();
    if (!a_person && !b_person) {
        const bool a_grenade = grenade_or_mine_class(a), b_grenade = grenade_or_mine_class(b);
        if (a_grenade && b_grenade) return;
        if (a_grenade || b_grenade) {
            seam_grenade_bounce(a_grenade ? a : b);
            // The flags are crossed on purpose: the other object keeps its velocity and the
            // grenade alone bounces.
            crash_ship_ship(a, b, false, b_grenade, a_grenade);
            return;
        }
        // Anything more than five times the other's radius acts as immovable: 600 against 100
        // does, 500 does not.
        const bool a_fixed = fixed(a) || a->radius > 5.0f * b->radius;
        const bool b_fixed = fixed(b) || b->radius > 5.0f * a->radius;
        if (!a_fixed && !b_fixed) {
            crash_ship_ship(a, b, true, false, false);
            // Comes after the bounce, which works out its line of impact from where the pair was
            // during the step.
            back_to_contact(a, b);
            return;
        }
        // Hitting something immovable costs no damage; the movable one bounces and is set back.
        crash_ship_ship(a, b, false, a_fixed, b_fixed);
        if (!a_fixed) set_back(a);
        if (!b_fixed) set_back(b);
        return;
    }
    if (a_person != b_person) {
        dynamic* p = a_person ? a : b;
        dynamic* o = a_person ? b : a;
        // A person is pushed out of objects once per pass; further contacts are ignored until
        // crash_update clears the bit.
        if (p->frame_flags & kPushedOut) return;
        p->move_to(vec3d_sub(collision_point, vec3d_scale(p->heading, 2.0f * p->radius)));
        stop_and_bump(p);
        p->frame_flags |= kPushedOut;
        dynamic_collide_with(p, o);
        if (dynamic* c = p->carrier)
            for (contact_node* n = c->contacts; n; n = n->next)
                if (n->object == p) {
                    // The contact point is held in the carrier's axes and has to follow the
                    // person's move.
                    vec3d_unrotate(&n->point, vec3d_sub(p->position, c->position), c->placement.axes);
                    break;
                }
        return;
    }
    crash_ship_ship(a, b, false, false, false);
    vec3d d;
    // Taken once before either moves, so both step directly apart, each by 0.35 of its own radius:
    // two of radius 10 gain a gap of 7.
    vec3d_normalize(&d, vec3d_sub(a->position, b->position));
    a->move_to(vec3d_add(a->position, vec3d_scale(d, a->radius * 0.35f)));
    b->move_to(vec3d_sub(b->position, vec3d_scale(d, b->radius * 0.35f)));
    stop_and_bump(a);
    stop_and_bump(b);
}
