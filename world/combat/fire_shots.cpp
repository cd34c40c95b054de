// Shots of guns, turrets and hand weapons: made as projectiles in the
// region's shot list, aimed, given their speed, lifetime and muzzle beams.
#include <cmath>
#include <new>

#include "audio/game_sound.h"
#include "platform/paths.h"
#include "shell/debug_log.h"
#include "shell/fatal_error.h"
#include "shell/game_clocks.h"
#include "world/class_db.h"
#include "world/combat/combat_seams.h"
#include "world/combat/fire_common.h"
#include "world/combat/weapon_fire.h"
#include "world/dynamic.h"
#include "world/fixed_point.h"
#include "world/placement_helpers.h"
#include "world/player_ship.h"
#include "world/random.h"
#include "world/regions/region_lists.h"
#include "world/seams.h"
#include "world/vec_math.h"

namespace {

// Turns a trigger pull into a projectile: check the mount, find the muzzle and aim points, make
// the shot, place it, set its velocity and link it into the region. Beam guns leave this path
// early and keep their beam in the gun mount. Muzzle beams, sound and the cloak's reaction come
// only after linking, because linking may delete the shot. Ranges come from the shooter's class,
// except for the player's hand weapons.
constexpr uint32_t kClassBeam = 0x20000;
constexpr float kGunConvergeDefault = 10000.0f;
constexpr float kManualTurretReach = 1024.0f;
constexpr float kManualTurretLook = 65536.0f;

// Rotation comes first and the shooter's position second, since the local point is measured from
// the shooter's centre.
vec3d to_world(const dynamic& shooter, const vec3d& local) {
    vec3d out;
    vec3d_rotate(&out, local, shooter.placement.axes);
    return vec3d_add(out, shooter.position);
}

// The player's carrier sets its turrets' damage and reload by its weapon power.
bool is_player_carrier(const dynamic* d) { return d == &player_ships[kSlotCarrier]; }
// Read for every turret shot but applied only when the shooter is the player's carrier.
int weapon_power() { return player_ships[kSlotCarrier].weapon_power; }

// The steps every shot shares: both heads, speed, lifetime and the list.
projectile* make_shot(region* r, int16_t shot_class, dynamic* shooter, int32_t range) {
    projectile* shot = new (std::nothrow) projectile;
    if (!shot) fatal_out_of_memory("Dyn_gen", __LINE__);
    shot->init_head(r, shot_class, shooter);
    shot->speed = static_cast<float>(objdefs[shot_class].top_speed);
    // Lifetime is the time needed to cover the range, in milliseconds: range 3000 at speed 600
    // gives 5000. fire_turret replaces this value with its own.
    shot->lifetime = mul_div(1000, range, static_cast<int32_t>(shot->speed));
    if (!(shooter->flags & kDynRemote)) shot->flags |= kShotLocal;
    return shot;
}

// Links the shot; a region that is not loaded takes no shots, and the shot
// is freed rather than lost.
projectile* link_shot(region* r, projectile* shot) {
    // After a null result the caller's pointer is dangling, so each caller must return at once.
    if (!r->group) {
        delete shot;
        return nullptr;
    }
    region_add_sorted(r, shot);
    return shot;
}

bool valid_class(int c) { return c > 0 && c < objdefs_count; }

// The cast to player_ship is valid only for the player's craft, so the caller has to test for that
// first. A craft of none of the three types makes no sound.
void gun_sound(dynamic* shooter) {
    const player_ship* craft = static_cast<const player_ship*>(shooter);
    const dynamic_class& c = *shooter->class_record;
    const char* file = nullptr;
    if (craft->is_carrier) file = c.category == 23 ? "cc_gun1.wav" : "cc_gun2.wav";
    else if (craft->is_fighter) file = c.category == 22 ? "fc_gun1.wav" : "fc_gun2.wav";
    else if (craft->is_vehicle) {
        const char* name = shooter->class_node && shooter->class_node->name ? shooter->class_node->name : "";
        const bool wildcat = c.category == 18 && (platform::iequals(name, "WILDCAT") || platform::iequals(name, "MAYHEM"));
        file = wildcat ? "ead_gun1.wav" : "ead_gun2.wav";
    }
    if (file) sound_play_comms(shooter, file);
}

}  // namespace

object_head* fire_gun(region* r, int g, dynamic* target, dynamic* shooter) {
    const dynamic_class& c = *shooter->class_record;
    if (!c.guns || g < 0 || g >= c.gun_count || !shooter->gun_slots) return nullptr;
    // The reload is charged before the shot class is checked, so a gun with no valid class still
    // costs time. Shooters other than the player wait two steps longer.
    shooter->reload += c.reload_ms;
    if (!shooter->is_player()) shooter->reload += 2 * step_ms;
    gun_mount& gun = shooter->gun_slots[g];
    const int16_t s = gun.shot_class;
    if (!valid_class(s)) return nullptr;
    vec3d start = c.guns[g].first;
    vec3d second = c.guns[g].second;

    // Both ends are stored in world coordinates: the muzzle, and a point weapon_range further
    // along the barrel.
    if (objdefs[s].flags & kClassBeam) {  // the gun mount holds the beam; no shot
        gun.beam_end = vec3d();
        gun.firing = objdefs[s].lifetime;
        gun.beam_start = to_world(*shooter, start);
        vec3d reach;
        vec3d_normalize(&reach, vec3d_sub(second, start));
        vec3d out;
        vec3d_rotate(&out, vec3d_scale(reach, static_cast<float>(c.weapon_range)), shooter->placement.axes);
        gun.beam_end = vec3d_add(out, gun.beam_start);
        return nullptr;
    }

    mat3 aim;
    // A positive result means start and second now hold the model's barrel points, which are used
    // as they are. Zero leaves the class's points, and the aim is worked out below.
    const int barrel = seam_barrel_points(shooter, g, &start, &second);
    if (barrel < 0) return nullptr;  // fewer barrels present than the gun's number
    if (barrel == 0) {
        if (seam_player_aim_matrix(shooter, &aim)) {
            vec3d turned;
            vec3d_rotate(&turned, vec3d_sub(second, start), aim);
            second = vec3d_add(start, turned);
        } else {
            // The guns converge on the line of sight at the target's distance.
            float d = kGunConvergeDefault;
            // With a target 2000 from the muzzle, second lies 2000 ahead of the gun at the eye's
            // side and height, so guns on both wings cross the line of sight there. Without a
            // target, or against the player, the default distance is used.
            if (target && target != player_craft)
                d = vec3d_length(vec3d_sub(target->position, to_world(*shooter, start)));
            second = vec3d(start.x + d, c.eye_point.y, c.eye_point.z);
        }
    }

    projectile* shot = make_shot(r, s, shooter, c.weapon_range);
    dyn_place_relative(shooter, shot, start, second);
    shot->velocity = vec3d_scale(shot->placement.axes.column(0), shot->speed);
    // The shooter's motion is added only when it is not moving backwards. A shot of speed 600 from
    // a craft flying forward at 50 leaves at 650, but from one reversing at 50 it stays at 600.
    if (vec3d_dot(shooter->velocity, shooter->placement.axes.column(0)) >= 0.0f)
        shot->velocity = vec3d_add(shot->velocity, shooter->velocity);
    if (!link_shot(r, shot)) return nullptr;

    const int32_t beam = dynamic_class::cached_tag30(s);
    const float scale = dynamic_class::cached_tag31_scale(shooter->class_index);
    // The shot's class chooses the beam and the shooter's class its size, and both must be set.
    // Beam 1 becomes kind 4.
    if (beam >= 1 && scale > 0.0f)
        dyn_add_beam_effect(shooter, start, second, 0.1f * scale, static_cast<int16_t>(beam + 3));
    // Only gun 0 plays the sound, so a craft firing several guns does not stack copies of it.
    if (shooter == player_craft && g == 0) gun_sound(shooter);
    if (debug_log && debug_level > 2) debug_log_printf("%s gunfire\n", label_of_object(shooter));
    shooter->cloak_on_fire();
    dynamic_jink(target);
    return shot;
}

object_head* fire_turret(region* r, int kind, int t, dynamic* target, dynamic* shooter) {
    const dynamic_class& c = *shooter->class_record;
    if (!c.turrets || t < 0 || t >= c.turret_count || !shooter->turret_slots) return nullptr;
    turret_mount& turret = shooter->turret_slots[t];
    const int16_t s = turret.shot_class;
    if (!valid_class(s)) return nullptr;
    const dynamic_class& shot_class = objdefs[s];
    const float speed = static_cast<float>(shot_class.top_speed);
    const vec3d mount = to_world(*shooter, c.turrets[t].first);
    const bool carrier = is_player_carrier(shooter);
    const int p = weapon_power();

    projectile* shot = nullptr;
    if (kind == kFireTurretAimed) {
        if (!target) return nullptr;
        // Only full objects and projectiles have a velocity to read; other targets count as
        // standing still.
        const vec3d target_velocity = (target->flags & (kDynFull | kDynProjectile)) ? target->velocity : vec3d();
        // Time to impact is distance / sqrt(shot speed² - target speed²), which is exact for a
        // target crossing at right angles. With speeds 300 and 180 the root is 240, so a target
        // 480 away is hit after 2 s: the shot covers 600, the target 360.
        const double e = double(speed) * speed - double(vec3d_dot(target_velocity, target_velocity));
        if (e <= 0.0) return nullptr;  // the target outruns the shot
        const double time = vec3d_length(vec3d_sub(target->position, mount)) / std::sqrt(e);
        // A shot that would expire before it arrives is not fired, and the turret's reload stays
        // unchanged.
        if (time * 1000.0 > shot_class.lifetime) return nullptr;
        const vec3d aim = vec3d_add(target->position, vec3d_scale(target_velocity, static_cast<float>(time)));
        shot = make_shot(r, s, shooter, c.weapon_range);
        place_look_at(shot, mount, aim);
        turret.reload = c.reload_ms;
        if (carrier) {
            // Power 10 gives full damage and full reload, as 12/12 and 18/18. Power 4 halves the
            // damage (6/12) while the reload falls only to 12/18, so weak turrets fire faster.
            shot->damage = static_cast<int16_t>(mul_div(shot->damage, p + 2, 12));
            turret.reload = mul_div(c.reload_ms, p + 8, 18);
            sound_play("cc_turret3.wav", nullptr, shooter, 0.0f, 1.0f, 0.0f);
        }
        shot->lifetime = mul_div(1000, c.weapon_range, static_cast<int32_t>(speed)) + 500;
        // The random extra wait keeps turrets from firing in step. The test guards the modulo
        // against a zero reload.
        if (c.reload_ms > 0) turret.wait += game::rand() % c.reload_ms;
    } else {
        vec3d direction;
        // The turret's orientation is relative to the hull, so its forward axis is turned by the
        // shooter's axes as well.
        vec3d_rotate(&direction, turret.orientation.axes.column(0), shooter->placement.axes);
        const int strength = carrier ? seam_carrier_turret_strength(t) : 100;
        // Tested before the shot is made, so there is nothing to free.
        if (strength == 0) return nullptr;
        shot = make_shot(r, s, shooter, c.weapon_range);
        // The shot appears 1024 ahead of the mount, and the look point on the same line only fixes
        // its heading.
        place_look_at(shot, vec3d_add(mount, vec3d_scale(direction, kManualTurretReach)),
                      vec3d_add(mount, vec3d_scale(direction, kManualTurretLook)));
        turret.reload = c.reload_ms;
        if (carrier) {
            // Strength is a percentage folded into the divisor: power 10 at strength 100 gives
            // 1200/1200, and strength 50 gives half the damage.
            shot->damage = static_cast<int16_t>(mul_div(shot->damage, (p + 2) * strength, 1200));
            turret.reload = mul_div(c.reload_ms, p + 8, 18);
        }
        shot->lifetime = speed > 0.0f ? static_cast<int32_t>(c.weapon_range * 1000 / speed) + 500 : 0;
    }
    // The axes are made unit length before column 0 becomes the velocity, so the shot flies at
    // exactly its class speed. Turret shots do not take on the shooter's motion.
    mat3_orthonormalize(&shot->placement);
    shot->velocity = vec3d_scale(shot->placement.axes.column(0), speed);
    if (!link_shot(r, shot)) return nullptr;
    const int32_t beam = dynamic_class::cached_tag30(s);
    const float scale = dynamic_class::cached_tag32_scale(shooter->class_index);
    if (beam >= 1 && scale > 0.0f)
        dyn_add_beam_effect(shooter, c.turrets[t].first, c.turrets[t].second, 0.1f * scale,
                            static_cast<int16_t>(beam + 3));
    if (debug_log && debug_level > 1) debug_log_printf("%s turret open fire\n", label_of_object(shooter));
    shooter->cloak_on_fire();
    return shot;
}

object_head* fire_hand_shot(region* r, int kind, int variant, dynamic* shooter, int16_t shot_class,
                            float beam_scale) {
    vec3d start, second;
    if (seam_hand_weapon_points(shooter, &start, &second) != 2) return nullptr;  // no GUN tag to fire from
    mat3 aim;
    // The aim matrix bends only the player's ordinary hand shot; the quiet kind and other shooters
    // fire along the weapon's own points.
    if (kind == kFireHandShot && shooter == player_craft && seam_player_aim_matrix(shooter, &aim)) {
        vec3d turned;
        vec3d_rotate(&turned, vec3d_sub(second, start), aim);
        second = vec3d_add(start, turned);
    }
    if (variant) dyn_add_beam_effect(shooter, start, second, beam_scale, static_cast<int16_t>((variant - 1) % 6 + 4));
    // The player's range belongs to the weapon's shot class, while others use the range in their
    // own class record.
    const int32_t range =
        shooter == player_craft ? objdefs[shot_class].weapon_range : shooter->class_record->weapon_range;
    projectile* shot = make_shot(r, shot_class, shooter, range);
    dyn_place_relative(shooter, shot, start, second);
    shot->velocity = vec3d_add(shooter->velocity, vec3d_scale(shot->placement.axes.column(0), shot->speed));
    // Someone riding a full object also passes that carrier's velocity on to the shot, on top of
    // their own.
    if (shooter->carrier && (shooter->carrier->flags & kDynFull))
        shot->velocity = vec3d_add(shot->velocity, shooter->carrier->velocity);
    if (!link_shot(r, shot)) return nullptr;
    if (debug_log && debug_level > 2) debug_log_printf("%s gunfire\n", label_of_object(shooter));
    return shot;
}
