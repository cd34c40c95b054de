// Handlers of the combat messages: shots, impact effects and turret fire are
// recreated here; damage is applied only to objects this side drives.
#include <new>

#include "enginemp/messages/mp_chat_messages.h"
#include "enginemp/messages/mp_combat_messages.h"
#include "enginemp/mp_client_table.h"
#include "enginemp/mp_object_guard.h"
#include "enginemp/mp_object_state.h"
#include "shell/fatal_error.h"
#include "shell/game_clocks.h"
#include "world/class_db.h"
#include "behaviours/gunnery/gunnery.h"
#include "world/dynamic.h"
#include "world/regions/region.h"
#include "world/regions/region_lists.h"

namespace {

constexpr int kGrudgeMax = 255;

int region_of(const dynamic* d) { return d && d->region ? d->region->index : -1; }

}  // namespace

void mp_handle_create_laser(const mpm_create_laser& m, client_slot& from) {
    const mpm_create_laser_wire& w = m.w;
    const int64_t elapsed = int64_t{sim_clock} - w.start_time;
    // A client takes the server's clock only when it is more than
    // kClockJumpMs off, so two machines' clocks may stand that far apart for
    // a whole session: a shot stamped ahead of this clock by no more than
    // that was fired a moment ago by a machine whose clock runs ahead, and
    // is made with its whole life. Stamped further ahead, it comes from no
    // machine in step.
    if (elapsed < -kClockJumpMs) return;
    if (w.launcher != 0 && !mp_sender_owns(from, w.launcher)) return (void)mp_refuse(m, from, "not the owner");
    region* r = mp_region_at(w.region);
    if (!r) return (void)mp_refuse(m, from, "region");
    if (!mp_class_valid(w.class_index)) return (void)mp_refuse(m, from, "class");
    if (!mp_finite(w.position, 3) || !mp_finite(w.axis1, 3) || !mp_finite(w.axis2, 3) || !mp_finite(w.velocity, 3))
        return (void)mp_refuse(m, from, "not a number");
    if (!r->group) return;  // a region that is not loaded takes no shots
    if (!mp_quota_take(from, mp_quota::shots)) return (void)mp_refuse(m, from, "too many shots");
    dynamic* launcher = w.launcher ? mp_known_object(w.launcher) : nullptr;

    projectile* shot = new (std::nothrow) projectile;
    if (!shot) fatal_out_of_memory("Network", __LINE__);
    shot->init_head(r, w.class_index, launcher);
    mp_axes_set(shot->placement, w.axis1, w.axis2);
    // A shot that has lived out its time on the way is not made at all.
    if (shot->lifetime > 0) {
        if (shot->lifetime <= elapsed) {
            delete shot;
            return;
        }
        if (elapsed > 0) shot->lifetime -= static_cast<int32_t>(elapsed);
    }
    mp_shot_start_time(*shot) = w.start_time;
    shot->velocity = mp_vec_read_floats(w.velocity);
    shot->position = mp_vec_read(w.position);
    shot->placement.origin = shot->position;
    shot->flags |= kDynRemote;
    region_add_sorted(r, shot);
    mp_relay_observers(m, from, w.region, false);
}

void mp_handle_create_armor_anim(const mpm_create_armor_anim& m, client_slot& from) {
    const mpm_create_armor_anim_wire& w = m.w;
    if (w.mp_id <= 0 || w.mp_id >= kMpIdCount) return (void)mp_refuse(m, from, "id outside the table");
    if (!mp_finite(&w.vectors[0][0], 6) || !mp_finite(w.position, 3) || !mp_finite(w.direction, 3))
        return (void)mp_refuse(m, from, "not a number");
    client_slot& acting = mp_acting_slot(w.player, from);
    dynamic* d = mp_object_by_id(acting, w.mp_id);
    if (!d) return;
    if (!mp_quota_take(from, mp_quota::impacts)) return (void)mp_refuse(m, from, "too many impacts");
    armour_impact_record r;
    r.vectors[0] = mp_vec_read(w.vectors[0]);
    r.vectors[1] = mp_vec_read(w.vectors[1]);
    r.position = mp_vec_read(w.position);
    const vec3d direction = mp_vec_read(w.direction);
    r.direction[0] = static_cast<float>(direction.x);
    r.direction[1] = static_cast<float>(direction.y);
    r.direction[2] = static_cast<float>(direction.z);
    r.values[0] = w.values[0];
    r.values[1] = w.values[1];
    r.byte = w.byte;
    r.kind = 8;
    mp_armour_impacts_append(w.mp_id, r);
    mp_relay_observers(m, from, region_of(d), false);
}

void mp_handle_damage_object(const mpm_damage_object& m, client_slot& from) {
    const mpm_damage_object_wire& w = m.w;
    dynamic* target = mp_known_object(w.target);
    if (!target) return;
    // A client tells of damage done by its own objects (or by nothing) only,
    // and cannot heal.
    if (w.attacker != 0 && !mp_sender_owns(from, w.attacker)) return (void)mp_refuse(m, from, "not the attacker's owner");
    if (w.damage < 0) return (void)mp_refuse(m, from, "negative damage");
    dynamic* attacker = mp_known_object(w.attacker);
    if (!(target->flags & kDynRemote)) {
        if (w.damage != 0 && attacker && !target->is_hostile_to(attacker, false)) {
            if (alliance_node* grudge = target->add_alliance(attacker, true)) {
                const int64_t grown = int64_t{grudge->grudge} + int64_t{w.damage} * 4;
                grudge->grudge = static_cast<uint8_t>(grown > kGrudgeMax ? kGrudgeMax : grown);
            }
        }
        target->take_hit(w.damage, attacker, "by a remote object", w.flags & 1, w.flags & 2);
    }
    mp_relay_observers(m, from, region_of(target), false);
}

void mp_handle_create_turret_fire(const mpm_create_turret_fire& m, client_slot& from) {
    const mpm_create_turret_fire_wire& w = m.w;
    if (w.firing <= 0 || w.firing >= kMpIdCount) return (void)mp_refuse(m, from, "id outside the table");
    if (!mp_sender_owns(from, w.firing)) return (void)mp_refuse(m, from, "not the owner");
    if (!mp_quota_take(from, mp_quota::shots)) return (void)mp_refuse(m, from, "too many shots");
    client_slot& acting = mp_acting_slot(w.player, from);
    dynamic* firing = mp_object_by_id(acting, w.firing);
    dynamic* target = w.target > 0 && w.target < kMpIdCount ? mp_object_by_id(acting, w.target) : nullptr;
    const int region_index = firing ? region_of(firing) : region_of(target);
    if (firing && target) {
        if (firing->region != target->region) return;
        turret_fire_remote(firing, w.weapon, target);
    }
    if (region_index >= 0) mp_relay_observers(m, from, region_index, false);
}
