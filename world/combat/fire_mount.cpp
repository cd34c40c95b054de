// The one entry for everything an object fires or launches, the muzzle
// beams drawn with the shooter, and the jink of a fighter fired at.
#include <new>

#include "platform/paths.h"
#include "shell/config/customized_config.h"
#include "shell/debug_log.h"
#include "shell/fatal_error.h"
#include "world/class_db.h"
#include "world/combat/fire_common.h"
#include "world/combat/weapon_fire.h"
#include "world/dynamic.h"
#include "world/model_tags.h"
#include "world/random.h"
#include "world/seams.h"
#include "world/vec_math.h"

namespace {

// Routes a fire request by its kind to the gun, turret, hand shot or launch code, turning a model
// name into a class index where the kind needs one. It also builds the short-lived beams that the
// firing code hangs on the shooter, and starts the evasive jink that a gun shot provokes in its
// target. Labels for the debug log are made here as well.
constexpr uint32_t kBeamFlags = 0x2000008;
constexpr int32_t kBeamLifeMs = 125;
constexpr int16_t kCategoryFighter = 22;

// Walking a pointer to the link, not to the node, lets an empty list and a filled one take the
// same path.
void append_beam(dynamic* shooter, muzzle_beam* b) {
    muzzle_beam** tail = &shooter->muzzle_beams;
    while (*tail) tail = &(*tail)->next;
    *tail = b;
}

}  // namespace

// Gives the log calls a string that is never null, as %s requires.
const char* label_of_object(const dynamic* d) {
    const char* label = d ? seam_object_label(d) : nullptr;
    return label ? label : "";
}

int16_t class_by_model_name(const char* name) {
    if (!name) return 0;
    // Starts at 1 because 0 is the answer for not found; with duplicate names the lowest index
    // wins.
    for (int i = 1; i < objdefs_count; ++i) {
        const char* file = objdef_names[i].model_file;
        if (file && platform::iequals(file, name)) return static_cast<int16_t>(i);
    }
    return 0;
}

// Null does not prove that nothing fired: a beam gun works through its mount and returns null as
// well.
object_head* dyn_fire_mount(region* r, int kind, int index, dynamic* target, dynamic* shooter, int class_arg,
                            const char* name, float beam_scale, int16_t crew_index) {
    if (!r || !shooter) return nullptr;
    switch (kind) {
    case kFireGun:
        return fire_gun(r, index, target, shooter);
    case kFireTurretManual:
    case kFireTurretAimed:
        return fire_turret(r, kind, index, target, shooter);
    case kFireMissile:
    case kFireLaunchBay:
    case kFireEscapePod:
    case kFirePodObject:
        return launch_object(r, kind, index, target, shooter, class_arg, 0, crew_index, beam_scale);
    case kFireBesideFront:
    case kFireBesideBack:
    case kFireBesideLeft:
    case kFireBesideRight: {
        const int16_t named = class_by_model_name(name);
        return named ? launch_object(r, kind, index, target, shooter, class_arg, named, crew_index, beam_scale)
                     : nullptr;
    }
    case kFireHandShot:
    case kFireHandShotQuiet:
    case kFireHandLaunch:
    case kFireHandThrow: {
        // Charged before the name is looked up, so a hand weapon with an unknown model name still
        // costs its reload time.
        shooter->reload += shooter->class_record->reload_ms;
        const int16_t named = class_by_model_name(name);
        if (!named) return nullptr;
        if (kind == kFireHandShot || kind == kFireHandShotQuiet)
            return fire_hand_shot(r, kind, index, shooter, named, beam_scale);
        return launch_object(r, kind, index, target, shooter, class_arg, named, crew_index, beam_scale);
    }
    default:
        return nullptr;
    }
}

// Adds two beams for each shot, both with the same start, direction and life. Kind 4, for example,
// gives one beam of kind 4 and one of kind 10. The points are stored as passed, and the callers
// pass them in the shooter's frame.
void dyn_add_beam_effect(dynamic* shooter, const vec3d& start, const vec3d& end, float scale, int16_t kind) {
    vec3d dir;
    vec3d_normalize(&dir, vec3d_sub(end, start));
    const float width = shooter->radius * scale;
    for (int i = 0; i < 2; ++i) {
        muzzle_beam* b = new (std::nothrow) muzzle_beam;
        if (!b) fatal_out_of_memory("Dyn_gen", __LINE__);
        b->flags = kBeamFlags;
        b->start = start;
        b->width = width;
        b->kind = kind;
        b->direction = dir;
        b->life = kBeamLifeMs;
        if (i == 1) {
            b->points[0] = dir;
            b->kind = kind + 6;
        } else {
            placement p;
            basis_from_direction(&p.axes, dir);
            // The random roll turns the two width vectors about the beam, so repeated shots do not
            // look alike. They stay at right angles to it and to each other.
            matrix3_rotate_x(&p, static_cast<uint32_t>(game::rand()) << 16);
            vec3d_rotate(&b->points[0], vec3d(0, 0, width), p.axes);
            vec3d_rotate(&b->points[1], vec3d(0, width, 0), p.axes);
        }
        append_beam(shooter, b);
    }
}

void dynamic_jink(dynamic* o) {
    // Null is accepted because fire_gun passes its target on unchecked.
    if (!o || !(o->flags & kDynFull) || o->class_record->category != kCategoryFighter) return;
    if (!g_config.FindValue("HLEnemyCombatTactics") || !g_config.GetBool("HLEnemyCombatTactics")) return;
    if (o->jink_timer != 0 || o->ai_tactic == 14 || o->ai_tactic == 15) return;  // HALT, LAND
    // Lasts 500 to 1499, with a kind from 1 to 10. A timer still running blocks a new jink, so
    // steady fire does not restart it.
    o->jink_timer = 500 + game::rand() % 1000;
    o->jink_kind = static_cast<uint8_t>(1 + game::rand() % 10);
    if (debug_log && debug_level > 1) debug_log_printf("%s performing jink\n", label_of_object(o));
}
