// Turrets fire on their own: each idle turret fires at its target once its
// line of fire is clear, or holds a beam on it; a turret without an
// engageable target takes the first tracked contact within its arc that no
// other turret has, and waits when there is none.
#include "ai/seams.h"
#include "audio/game_sound.h"
#include "shell/game_clocks.h"
#include "behaviours/gunnery/gunnery.h"
#include "behaviours/gunnery/gunnery_common.h"
#include "world/combat/weapon_fire.h"
#include "world/player_ship.h"
#include "world/regions/object_placement.h"
#include "world/seams.h"
#include "world/vec_math.h"

namespace {

using namespace gunnery;

constexpr int32_t kSearchWaitMs = 300;
constexpr int32_t kBlockedWaitMs = 500;
constexpr float kArcCosine = 0.5f;  // 60 degrees off the turret's axis

bool ground_unit_ignores(int category) {
    return category == 10 || category == 14 || category == 17 || category == 18 || category == 25;
}

bool beam_class(int16_t shot_class) {
    return shot_class >= 0 && shot_class < objdefs_count && (objdefs[shot_class].flags & kClassBeam);
}

bool someone_aims_at(const dynamic* o, const dynamic* c) {
    for (int i = 0; i < o->class_record->turret_count; ++i)
        if (o->turret_slots[i].target == c) return true;
    return false;
}

// Takes the first engageable contact that no turret of o aims at. When all engageable ones are
// taken it shares the first of them, and only with none at all does it wait.
void pick_target(dynamic* o, int n) {
    turret_mount& t = o->turret_slots[n];
    // The old target goes first, or this turret's own claim would make someone_aims_at count that
    // contact as taken.
    refer(o, t.target, nullptr);
    dynamic* first = nullptr;
    for (int i = 0; o->tracked && i < o->max_tracked; ++i) {
        dynamic* c = o->tracked[i];
        if (!turret_can_engage(o, c, n)) continue;
        if (!someone_aims_at(o, c)) {
            refer(o, t.target, c);
            return;
        }
        if (!first) first = c;
    }
    refer(o, t.target, first);
    if (!first) t.wait = kSearchWaitMs;
}

// Both callers have tested beam_class, so shot_class is a valid index into objdefs. While
// beam_time is not 0, turrets_step passes over the turret.
void beam_setup(dynamic* o, int n, dynamic* target) {
    const dynamic_class& c = *o->class_record;
    turret_mount& t = o->turret_slots[n];
    vec3d across, start, along;
    // A level direction across the target's first axis, scaled below to its radius, so the offset
    // reaches out to the target's side.
    vec3d_cross(&across, vec3d(0, 0, 1), target->placement.axes.column(0));
    vec3d_normalize(&across, across);
    t.beam_offset = vec3d_scale(across, target->radius);
    t.beam_time = objdefs[t.shot_class].lifetime;
    vec3d_rotate(&start, c.turrets[n].first, o->placement.axes);
    t.beam_start = vec3d_add(o->placement.origin, start);
    vec3d_normalize(&along, vec3d_sub(target->placement.origin, t.beam_start));
    // The beam runs its full range, past the target: from x 0, with a target at x 300 and a range
    // of 1000, it ends at x 1000.
    t.beam_end = vec3d_add(t.beam_start, vec3d_scale(along, static_cast<float>(c.weapon_range)));
}

// A turret with a valid shot class and hardpoint.
bool turret_usable(const dynamic* o, int n) {
    const dynamic_class& c = *o->class_record;
    return o->turret_slots && c.turrets && n >= 0 && n < c.turret_count;
}

void fire_at(dynamic* o, int n, dynamic* target) {
    const dynamic_class& c = *o->class_record;
    turret_mount& t = o->turret_slots[n];
    warn_player_engaged(o, target);
    // Contacts are engaged out to twice this range, so with a range of 1000 a target at 1500 is
    // kept but not fired on.
    if (!(distance_to(o, target) < c.weapon_range)) return;
    if (!beam_class(t.shot_class)) {
        // Only a shot needs a clear line; a beam starts without this test. The wait keeps a
        // blocked turret from searching the region's objects again every step.
        if (turret_line_target(o, n) != target) {
            t.wait = kBlockedWaitMs;
            return;
        }
        dyn_fire_mount(o->region, kFireTurretAimed, n, target, o, 0, nullptr, 1.0f, -1);
        if (gun_sound_wanted(target)) sound_npc_turret(o);
        return;
    }
    if (o->craft_slot == kSlotCarrier && seam_carrier_turret_strength(n) == 0) return;
    beam_setup(o, n, target);
    t.remote_beam = 0;
    t.announce = 1;
    const int k = c.category;
    if ((k == 24 || k == 23 || k == 21 || k == 26) && gun_sound_wanted(target)) sound_npc_turret(o);
}

}  // namespace

// Null is refused first, so turrets_step may pass an empty target. It asks again before each shot,
// so a target that cloaks or leaves the arc is given up.
bool turret_can_engage(dynamic* o, dynamic* candidate, int n) {
    if (!is_full(candidate) || !turret_usable(o, n)) return false;
    const dynamic_class& c = *o->class_record;
    if (c.category == 14 && ground_unit_ignores(candidate->class_record->category)) return false;
    if (!is_active(candidate) || (candidate->state_bits & kStateAwaitsServer)) return false;
    if (candidate->is_cloaked() || seam_client_gear_state2(candidate) || candidate->disabled) return false;
    if (candidate->class_record->is_person()) return false;
    if (candidate->ignore && !candidate->is_player()) return false;
    if (distance_to(o, candidate) >= 2 * c.weapon_range) return false;
    // Asks for the candidate's view of o, not o's view of the candidate as the missile tubes do.
    if (!candidate->is_hostile_to(o, strikes_at(o, candidate))) return false;
    vec3d base, muzzle, axis, to_candidate;
    vec3d_rotate(&base, c.turrets[n].first, o->placement.axes);
    vec3d_rotate(&muzzle, c.turrets[n].second, o->placement.axes);
    vec3d_normalize(&axis, vec3d_sub(muzzle, base));
    vec3d_normalize(&to_candidate, vec3d_sub(candidate->position, vec3d_add(o->position, base)));
    // Both vectors have length 1, so the dot product is a cosine: 45 degrees off gives 0.71 and
    // passes, 70 degrees gives 0.34 and fails.
    return vec3d_dot(axis, to_candidate) > kArcCosine;
}

void turrets_step(dynamic* o) {
    if (cloak_silences(o) || o->hyperspace || holds_fire(o) || !is_active(o) || o->disabled) return;
    if (!o->turret_slots || !o->class_record->turrets) return;
    for (int n = 0; n < o->class_record->turret_count; ++n) {
        turret_mount& t = o->turret_slots[n];
        if (t.wait != 0 || t.reload != 0 || t.beam_time != 0) continue;
        // A turret that picks a target here does not fire on it before a later step.
        if (turret_can_engage(o, t.target, n)) fire_at(o, n, t.target);
        else pick_target(o, n);
    }
}

// remote_beam keeps a repeated call from restarting a beam that was set up here; for a turret that
// fires shots the call only clears announce.
void turret_fire_remote(dynamic* o, int n, dynamic* target) {
    if (!turret_usable(o, n) || !target) return;
    turret_mount& t = o->turret_slots[n];
    if (t.remote_beam == 0 && beam_class(t.shot_class)) {
        refer(o, t.target, target);
        beam_setup(o, n, target);
        t.remote_beam = 1;
    }
    t.announce = 0;
}

void age_muzzle_effects(dynamic* o) {
    // link points at the pointer that leads to the current effect, so removing the first works
    // like removing any other. After a removal it stays put, since *link is already the next
    // effect.
    muzzle_beam** link = &o->muzzle_beams;
    while (muzzle_beam* m = *link) {
        m->life -= step_ms;
        if (m->life > 0) {
            link = &m->next;
            continue;
        }
        *link = m->next;
        delete m;
    }
}
