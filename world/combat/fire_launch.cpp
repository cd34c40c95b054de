// Full objects an object launches: missiles from tubes, craft from launch
// bays, escape units and objects from pods, objects set down beside it, and
// what a person launches or throws by hand.
#include <new>

#include "audio/game_sound.h"
#include "shell/debug_log.h"
#include "shell/fatal_error.h"
#include "world/class_db.h"
#include "world/combat/combat_seams.h"
#include "world/combat/fire_common.h"
#include "world/combat/weapon_fire.h"
#include "world/dynamic.h"
#include "world/placement_helpers.h"
#include "world/player_ship.h"
#include "world/random.h"
#include "world/regions/object_placement.h"
#include "world/regions/region_lists.h"
#include "world/seams.h"
#include "world/vec_math.h"

namespace {

// Creates a full object for a launch, places it relative to the shooter, gives it a velocity and
// adds it to the region. launch_object picks the launcher by kind; that launcher checks its own
// mount and returns null when nothing can leave. A non-null result then goes through launch_tail,
// so the common after-effects are written once. Placement has to come before velocity wherever the
// speed follows the new object's own forward axis.
constexpr float kBesideLook = 1048576.0f;

// The new object belongs to no list until region_add_dynamic takes it, so the launchers make all
// their refusal checks before calling this. An early return after it would leak the object.
dynamic* new_object(region* r, int16_t class_index, dynamic* shooter) {
    dynamic* o = new (std::nothrow) dynamic;
    if (!o) fatal_out_of_memory("Dyn_gen", __LINE__);
    o->init(r, class_index, shooter, 0, 1);
    return o;
}

vec3d forward(const dynamic* o) { return o->placement.axes.column(0); }

void launch_line(const dynamic* o, const dynamic* shooter, const dynamic* target) {
    if (!debug_log) return;
    if (target)
        debug_log_printf("%s launched from %s at %s\n", label_of_object(o), label_of_object(shooter),
                         label_of_object(target));
    else
        debug_log_printf("%s launched from %s\n", label_of_object(o), label_of_object(shooter));
}

// The steps after every launch.
void launch_tail(dynamic* o, dynamic* shooter) {
    shooter->cloak_on_fire();
    // Classes with a spin about the first axis start at a random roll, so that a salvo does not
    // turn in step. The cast comes before the shift because shifting a large signed value could
    // overflow.
    if (o->class_record->spin_rate[0]) matrix3_rotate_x(&o->placement, static_cast<uint32_t>(game::rand()) << 16);
    seam_radar_mark_rebuild();
}

// The warnings a weapon's launch sends: the player's crew, the target's
// pilot (else its marines) and the launcher's own wing.
void incoming_radio(dynamic* weapon, dynamic* target) {
    if (target && target == player_craft) {
        voice_queue("MOTHER15.WAV", 1000);
        voice_queue("MOTHER13.WAV", 4000);
    }
    // craft_slot is read only from full objects, and the marine message is tried only when the
    // pilot call returns false.
    if (target && (target->flags & kDynFull) && !seam_pilot_radio_message(target->craft_slot, "PILOT_DETECT_INCOMING"))
        seam_marine_radio_message(target->craft_slot, "MARINE_UNDER_ATTACK");
    seam_pilot_radio_message(weapon->craft_slot, "PILOT_MISSILE_LAUNCH");
}

// Member k of the class list of tag 8 (escape units); 0 when absent or out of range.
int16_t escape_unit_class(const dynamic* shooter, int k) {
    const class_variable_node* tag = shooter->class_node ? shooter->class_node->find_tag(8) : nullptr;
    if (!tag || tag->value->kind != kVarList) return 0;
    const int length = tag->value->count;
    // Running past the list is treated as having no unit: it is logged and gives 0, which
    // launch_from_pod takes as a refusal.
    if (k >= length) {
        if (debug_log)
            debug_log_printf("LAUNCH_POD from %s: bounds overflow in class list reference (%d of %d)\n",
                             label_of_object(shooter), k, length);
        return 0;
    }
    const class_variable* e = tag->value->list_element(k);
    // A list member may be the class reference itself or a structure that holds the reference as
    // element 1; anything else ends as 0.
    if (e->kind == kVarStruct) e = e->structure_element(1);
    const class_info* c = e->kind == kVarClassRef ? e->value.ref : nullptr;
    return c ? c->concrete_index : 0;
}

dynamic* launch_missile(region* r, int m, dynamic* target, dynamic* shooter, int class_arg) {
    const dynamic_class& c = *shooter->class_record;
    // The index is checked against the class's tubes, before anything is allocated.
    if (!c.tubes || m < 0 || m >= c.tube_count) return nullptr;
    dynamic* o = new_object(r, static_cast<int16_t>(class_arg), shooter);
    dyn_place_relative(shooter, o, c.tubes[m].first, c.tubes[m].second);
    // The missile keeps the shooter's motion and adds its launch speed along its own nose, which
    // dyn_place_relative has just set.
    o->velocity = vec3d_add(shooter->velocity, vec3d_scale(forward(o), static_cast<float>(o->class_record->launch_speed)));
    o->set_target(target);
    if (shooter == player_craft) {
        const uint8_t kind = o->class_record->weapon_kind;
        if (target && (kind == 3 || kind == 4 || kind == 10)) seam_track_missile(o);
        sound_play_comms(o, "missile_launch3.wav");
    }
    incoming_radio(o, target);
    region_add_dynamic(r, o, target);
    launch_line(o, shooter, target);
    return o;
}

// Launches the occupant of slot e. The class comes from the shooter's own bay list, while the
// geometry comes from its class record.
dynamic* launch_craft(region* r, int e, dynamic* target, dynamic* shooter, int16_t crew_index) {
    const dynamic_class& c = *shooter->class_record;
    if (!c.bays || c.bay_count < 1 || !shooter->bays || e < 0 || e >= shooter->bay_count) return nullptr;
    // A shooter may have more slots than its class has bay positions, so the positions are reused
    // in turn: with 2 positions, slot 5 leaves through position 1.
    const hardpoint& bay = c.bays[e % c.bay_count];
    dynamic* o = new_object(r, shooter->bays[e].class_index, shooter);
    vec3d d;
    vec3d_normalize(&d, vec3d_sub(bay.second, bay.first));
    d = vec3d_scale(d, o->radius);
    vec3d r1 = random_unit_vector(), r2 = random_unit_vector();
    // Flipping a random vector that points against the launch direction keeps the scatter in the
    // outward half, so no craft is pushed back through the bay.
    if (vec3d_dot(r1, d) < 0.0f) r1 = vec3d_negate(r1);
    if (vec3d_dot(r2, d) < 0.0f) r2 = vec3d_negate(r2);
    // With a radius of 10 the start lies 10 out from the bay plus 20 in a random outward
    // direction, and the second point 10 plus 60. The wider spread of the second point also varies
    // the heading.
    const vec3d start = vec3d_add(vec3d_add(bay.first, d), vec3d_scale(r1, 2.0f * o->radius));
    const vec3d second = vec3d_add(vec3d_add(bay.second, d), vec3d_scale(r2, 6.0f * o->radius));
    dyn_place_relative(shooter, o, start, second);
    if (o->class_record->is_person()) {
        o->crew_index = crew_index;
        seam_fp_attach_gear(o);
        seam_select_best_weapon(o);
        o->velocity = shooter->velocity;
        dyn_place_relative(shooter, o, start, second);
    } else {
        vec3d way, out;
        // start and second are in the shooter's frame, so their difference is turned by the
        // shooter's axes before it can be added to a world velocity. A person, in the branch
        // above, gets only the shooter's velocity.
        vec3d_rotate(&way, vec3d_sub(second, start), shooter->placement.axes);
        vec3d_normalize(&out, way);
        o->velocity = vec3d_add(shooter->velocity, vec3d_scale(out, static_cast<float>(o->class_record->top_speed)));
    }
    o->set_target(target);
    refer(o, o->order_target, target);
    region_add_dynamic(r, o, target);
    if (r->surface && o->position.z > 0.0) o->template_bits |= 1;
    launch_line(o, shooter, target);
    return o;
}

dynamic* launch_from_pod(region* r, int kind, int k, dynamic* target, dynamic* shooter, int class_arg) {
    const dynamic_class& c = *shooter->class_record;
    if (!c.pods || k < 0 || k >= c.pod_count) return nullptr;
    if (kind == kFireEscapePod) {
        // Escape units must also fit the shooter's own pod count, a second limit beside the
        // class's. Pod k takes both mount k and member k of the escape unit list.
        if (k >= shooter->pod_count) return nullptr;
        const int16_t unit = escape_unit_class(shooter, k);
        if (!unit) return nullptr;
        dynamic* o = new_object(r, unit, shooter);
        dyn_place_relative(shooter, o, c.pods[k].first, c.pods[k].second);
        // The shooter's speed counts here but not its direction: at speed 30 with shot_speed 20
        // the unit leaves at 50 along its own nose. The pod objects below add the shooter's
        // velocity as a vector instead.
        o->velocity = vec3d_scale(forward(o), vec3d_length(shooter->velocity) + shooter->shot_speed);
        region_add_dynamic(r, o, shooter);
        if (debug_log) debug_log_printf("%s launched escape unit\n", label_of_object(shooter));
        return o;
    }
    dynamic* o = new_object(r, static_cast<int16_t>(class_arg), shooter);
    dyn_place_relative(shooter, o, c.pods[k].first, c.pods[k].second);
    o->velocity = vec3d_add(shooter->velocity, vec3d_scale(forward(o), static_cast<float>(o->class_record->launch_speed)));
    o->set_target(target);
    region_add_dynamic(r, o, target);
    if (debug_log) debug_log_printf("%s launched from %s\n", label_of_object(o), label_of_object(shooter));
    return o;
}

dynamic* set_down_beside(region* r, int kind, dynamic* shooter, int16_t named, int16_t crew_index) {
    dynamic* o = new_object(r, named, shooter);
    // The sum of the radii puts the two bounding spheres just in contact: radii 30 and 2 give
    // centres 32 apart.
    const double reach = shooter->radius + o->radius;
    static const vec3d sides[] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}};
    // The table must keep the order front, back, left, right of the kinds, with front first,
    // because the kind's offset is the index.
    const vec3d& side = sides[kind - kFireBesideFront];
    // Both points lie on the same ray, the second far out, so the object faces straight away from
    // the shooter.
    dyn_place_relative(shooter, o, vec3d_scale(side, static_cast<float>(reach)), vec3d_scale(side, kBesideLook));
    if (o->class_record->is_person()) {
        o->crew_index = crew_index;
        seam_fp_attach_gear(o);
        if (shooter->bytes_a[0]) {  // a person stepping off such an object takes its mark
            o->template_bits &= static_cast<uint8_t>(~1);
            o->template_value = 0.0f;
            o->bytes_a[0] = shooter->bytes_a[0];
        }
    }
    o->velocity = shooter->velocity;
    region_add_dynamic(r, o, shooter);
    if (debug_log) debug_log_printf("%s created\n", label_of_object(o));
    return o;
}

dynamic* launch_by_hand(region* r, int kind, int variant, dynamic* target, dynamic* shooter, int16_t named,
                        float beam_scale) {
    const float h = seam_hand_height(shooter);
    // Default points at hand height, aimed forward and up at 45 degrees, since x and z both rise
    // by 0.7.
    vec3d start(0, 0, h), second(0.7, 0, h + 0.7);
    // A launch needs both weapon points and gives up without them; a throw carries on.
    if (seam_hand_weapon_points(shooter, &start, &second) != 2 && kind != kFireHandThrow) return nullptr;
    // Variant 0 draws no beam. Others cycle through kinds 4 to 9: 1 gives 4, 6 gives 9 and 7 gives
    // 4 again.
    if (variant) dyn_add_beam_effect(shooter, start, second, beam_scale, static_cast<int16_t>((variant - 1) % 6 + 4));
    dynamic* o = new_object(r, named, shooter);
    dyn_place_relative(shooter, o, start, second);
    o->velocity = vec3d_add(shooter->velocity, vec3d_scale(forward(o), static_cast<float>(o->class_record->launch_speed)));
    o->set_target(target);
    incoming_radio(o, target);
    region_add_dynamic(r, o, target);
    launch_line(o, shooter, target);
    return o;
}

// Index 0 stands for no class, so the usable range is 1 to objdefs_count - 1.
bool valid_class(int c) { return c > 0 && c < objdefs_count; }

}  // namespace

// class_arg is checked here for missiles and pod objects only. Bays and escape pods find their
// class on the shooter, and named_class must already be a real index, which dyn_fire_mount ensures
// by refusing 0.
object_head* launch_object(region* r, int kind, int index, dynamic* target, dynamic* shooter, int class_arg,
                           int16_t named_class, int16_t crew_index, float beam_scale) {
    dynamic* o = nullptr;
    switch (kind) {
    case kFireMissile:
        if (valid_class(class_arg)) o = launch_missile(r, index, target, shooter, class_arg);
        break;
    case kFireLaunchBay:
        o = launch_craft(r, index, target, shooter, crew_index);
        break;
    case kFireEscapePod:
    case kFirePodObject:
        if (kind == kFireEscapePod || valid_class(class_arg)) o = launch_from_pod(r, kind, index, target, shooter, class_arg);
        break;
    case kFireBesideFront:
    case kFireBesideBack:
    case kFireBesideLeft:
    case kFireBesideRight:
        o = set_down_beside(r, kind, shooter, named_class, crew_index);
        break;
    case kFireHandLaunch:
    case kFireHandThrow:
        o = launch_by_hand(r, kind, index, target, shooter, named_class, beam_scale);
        break;
    default:
        break;
    }
    // Runs once per launched object, after it is in the region; a refused launch neither touches
    // the cloak nor marks the radar.
    if (o) launch_tail(o, shooter);
    return o;
}
