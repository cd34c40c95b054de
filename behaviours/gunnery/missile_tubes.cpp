// Missile tubes: a tube locks on over the missile class's lock time and
// launches only then; which missile fits which target comes from the bits of
// their type codes. Stations and large ships let every free tube pick a
// hostile contact of its own.
#include "motion/collision.h"
#include "behaviours/gunnery/gunnery.h"
#include "behaviours/gunnery/gunnery_common.h"
#include "behaviours/gunnery/gunnery_seams.h"
#include "world/combat/weapon_fire.h"
#include "world/player_ship.h"
#include "world/regions/object_placement.h"
#include "world/regions/region.h"
#include "world/vec_math.h"

namespace {

using namespace gunnery;

// Bits of a type code. On a surface a missile and its target must share one of the first two; in
// space only the missile's own bits count.
constexpr uint32_t kTypeSurfaceA = 0x400;
constexpr uint32_t kTypeSurfaceB = 0x800;
constexpr uint32_t kTypeSpace = 0x1000;

bool class_known(int c) { return c >= 0 && c < objdefs_count; }
uint32_t type_code_of_class(int c) { return objdef_names ? objdef_names[c].type_code : 0; }

// One of the object's missiles is already flying at the target.
bool missile_at(const dynamic* o, const dynamic* t) {
    for (const dynamic* q = o->region->objects; q; q = q->next_dynamic())
        if (q->launcher == o && q->target == t) return true;
    return false;
}

// Both callers have already found entry.count nonzero, so the decrement does not pass zero. One
// reload goes on the object, the other on this tube, which both launch loops skip until it is 0
// again.
void launch(dynamic* o, int tube, dynamic* t, missile_loadout& entry) {
    dyn_fire_mount(o->region, kFireMissile, tube, t, o, entry.class_index, nullptr, 1.0f, -1);
    o->reload = kLaunchReloadMs;
    o->tubes[tube].reload = o->class_record->tube_reload_ms;
    --entry.count;
    if (o->is_player()) seam_loadout_view_apply(o);
}

// The target lies within 90 degrees of the tube's axis.
bool tube_faces(const dynamic* o, int tube, const dynamic* t) {
    const hardpoint& h = o->class_record->tubes[tube];
    vec3d breech, muzzle, axis, to_target;
    vec3d_rotate(&breech, h.first, o->placement.axes);
    vec3d_rotate(&muzzle, h.second, o->placement.axes);
    breech = vec3d_add(breech, o->position);
    muzzle = vec3d_add(muzzle, o->position);
    vec3d_normalize(&axis, vec3d_sub(muzzle, breech));
    vec3d_normalize(&to_target, vec3d_sub(t->position, breech));
    int32_t side = 0;
    return vec3d_angle_between(&side, axis, to_target, o->placement.axes.column(2)) < kRightAngle;
}

// A tracked contact a free tube may acquire.
bool tube_may_acquire(dynamic* o, const dynamic* q) {
    if (!is_full(q)) return false;
    const dynamic_class& k = *q->class_record;
    if ((k.flags & kClassWeapon) || k.is_person()) return false;
    if (k.category == 7 || k.category == 12 || k.category == 10 || k.category == 20) return false;
    if (q->is_cloaked() || (q->state_bits & kStateAwaitsServer) || (q->cloak_tactics & kCloakFightsFromCloak))
        return false;
    return o->is_hostile_to(q, false);
}

}  // namespace

// On a surface one shared bit, A or B, is enough; in space the target's code c is ignored. A
// missile of 0xC00 on a surface fits targets of 0x400 and 0x800 alike.
bool missile_fits_target(const region* r, int d, uint32_t c) {
    if (!class_known(d)) return false;
    const uint32_t m = type_code_of_class(d);
    if (r && r->surface) return ((c & m) & kTypeSurfaceA) || ((c & m) & kTypeSurfaceB);
    return (m & kTypeSpace) && !(m & kTypeSurfaceA);
}

// Stricter than missile_fits_target on a surface, because bit A of the missile hides its bit B: a
// missile of 0xC00 gives mask 0x400, so a target of 0x800 is refused here though it fits there.
// The region tested is the target's.
bool missile_fits_object(int c, const dynamic* t) {
    if (!class_known(c)) return false;
    const uint32_t m = type_code_of_class(c);
    if (t->region && t->region->surface) {
        const uint32_t mask = (m & kTypeSurfaceA) ? kTypeSurfaceA : (m & kTypeSurfaceB) ? kTypeSurfaceB : 0;
        return (dyn_type_code(t) & mask) != 0;
    }
    return !(m & kTypeSurfaceA) && (m & kTypeSpace);
}

// The tube's own target is neither read nor set: the lock runs against whatever t the caller
// passes. With height_test, h must lie within the missile's floor and ceiling, where 0 means no
// limit.
void ai_launch_missiles(dynamic* o, dynamic* t, int32_t distance, bool height_test, float h) {
    if (cloak_silences(o) || (o->mode_bits & kModeDisrupted)) return;
    const dynamic_class& k = *o->class_record;
    if (!o->tubes || !o->ordnance) return;
    const uint32_t c = dyn_type_code(t);
    for (int i = 0; i < k.tube_count; ++i) {
        missile_tube& tube = o->tubes[i];
        if (tube.reload != 0) continue;
        for (int j = 0; j < o->n_missiles; ++j) {
            missile_loadout& entry = o->ordnance[j];
            const int d = entry.class_index;
            if (entry.count == 0 || !missile_fits_target(o->region, d, c)) continue;
            const dynamic_class& missile = objdefs[d];
            if (height_test && ((missile.floor != 0.0f && missile.floor > h) ||
                                (missile.ceiling != 0.0f && missile.ceiling < h)))
                continue;
            // Both ends of the range are excluded here, while tube_engage includes them.
            if (!(missile.range_low < distance && distance < missile.range_high)) continue;
            // 0 stands for no lock begun, so 1 starts one. With a lock time of 3000 this path
            // launches from 3001 on, tube_engage from 3000.
            if (tube.lock_time == 0) tube.lock_time = 1;
            if (tube.lock_time <= missile.lock_time_ms) continue;
            // One missile of o on its way to t ends the call for the remaining tubes too.
            if (missile_at(o, t)) return;
            launch(o, i, t, entry);
            // The other tubes lose half their lock, 2400 becoming 1200, which spaces out their
            // launches.
            for (int other = 0; other < k.tube_count; ++other)
                if (other != i) o->tubes[other].lock_time >>= 1;
            tube.lock_time = 0;
        }
    }
}

void tube_launchers_step(dynamic* o) {
    if (!o->region || (o->region->flags & (kRegionNoLaunch | kRegionNoTubes))) return;
    if (o->hyperspace || holds_fire(o) || !is_active(o) || o->disabled || !o->tubes) return;
    const dynamic_class& k = *o->class_record;
    for (int i = 0; i < k.tube_count; ++i) {
        missile_tube& tube = o->tubes[i];
        if (tube.reload != 0) continue;
        // A tube with a target works only on that one this step; if tube_engage drops it, the
        // search for another waits for a later step.
        if (tube.target) {
            tube_engage(o, i, tube.target, kTubeLockAndLaunch);
            continue;
        }
        for (int n = 0; o->tracked && n < o->max_tracked && !tube.target; ++n) {
            dynamic* q = o->tracked[n];
            if (!q || !tube_may_acquire(o, q)) continue;
            warn_player_engaged(o, q);
            tube_engage(o, i, q, kTubeAcquire);
        }
    }
}

// kTubeAcquire only takes t as the target, once some missile fits and reaches it and the tube
// faces it; the other mode builds the lock and launches. Leaving the loop after a launch, or
// because no entry suits, clears both lock and target.
void tube_engage(dynamic* o, int i, dynamic* t, int mode) {
    const dynamic_class& k = *o->class_record;
    if (!o->tubes || i < 0 || i >= k.tube_count) return;
    missile_tube& tube = o->tubes[i];
    if (t && is_active(t) && !t->disabled && k.tubes && o->ordnance) {
        const int32_t d = distance_to(o, t);
        for (int j = 0; j < o->n_missiles; ++j) {
            missile_loadout& entry = o->ordnance[j];
            const int c = entry.class_index;
            if (entry.count == 0 || !missile_fits_object(c, t)) continue;
            const dynamic_class& missile = objdefs[c];
            if (!(missile.range_low <= d && d <= missile.range_high)) continue;
            if (!tube_faces(o, i, t)) continue;
            if (mode == kTubeAcquire) {
                tube.target = t;
                tube.lock_time = 0;
                return;
            }
            if (tube.lock_time == 0) tube.lock_time = 1;
            if (player_craft && t == player_craft) ++player_craft->lock_warnings;
            // Returning here keeps target and lock for the next step. The first suitable entry
            // decides, so later ones are not tried while it is locking.
            if (tube.lock_time < missile.lock_time_ms) return;
            launch(o, i, t, entry);
            // Unlike the halving in ai_launch_missiles, the other tubes start their locks over,
            // but they keep their targets.
            for (int other = 0; other < k.tube_count; ++other)
                if (other != i) o->tubes[other].lock_time = 0;
            break;
        }
    }
    tube.lock_time = 0;
    tube.target = nullptr;
}
