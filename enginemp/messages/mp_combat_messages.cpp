/*
 * Builds the combat messages from live game state and keeps a bounded list of armour impacts for
 * each object id. The send constructors copy shots, impacts, hits and turret fire into packed wire
 * records, which the handlers on the other machines unpack. The impact lists belong to the id and
 * not to the object, so they outlast an object until they are cleared.
 */
#include "enginemp/messages/mp_combat_messages.h"

#include <cstdio>

#include "enginemp/messages/mp_object_messages.h"
#include "enginemp/mp_object_state.h"
#include "shell/game_clocks.h"
#include "world/dynamic.h"
#include "world/regions/region.h"

namespace {

std::vector<armour_impact_record> g_impacts[kMpIdCount];
std::vector<armour_impact_record> g_no_impacts;

}  // namespace

// An id outside the table gets one shared list, emptied on each such call, so anything a caller
// pushed there is dropped and reaches no object.
std::vector<armour_impact_record>& mp_armour_impacts(int mp_id) {
    if (mp_id <= 0 || mp_id >= kMpIdCount) {
        g_no_impacts.clear();
        return g_no_impacts;
    }
    return g_impacts[mp_id];
}

void mp_armour_impacts_append(int mp_id, const armour_impact_record& r) {
    if (mp_id <= 0 || mp_id >= kMpIdCount) return;
    std::vector<armour_impact_record>& list = g_impacts[mp_id];
    // Erasing before the push holds the list at 16 entries, oldest first. References and indexes
    // into the list do not survive an append.
    if (list.size() >= kArmourImpactsMax) list.erase(list.begin());
    list.push_back(r);
}

void mp_armour_impacts_clear(int mp_id) {
    if (mp_id > 0 && mp_id < kMpIdCount) g_impacts[mp_id].clear();
}

// The start time shares the shot's first tail word, so other writes to tail_words[0] change it
// too.
int32_t& mp_shot_start_time(projectile& shot) { return shot.tail_words[0]; }

mpm_create_laser::mpm_create_laser(const projectile& shot) : mp_message_of(kMpmCreateLaser) {
    const int32_t start = mp_shot_start_time(const_cast<projectile&>(shot));
    w.start_time = start ? start : sim_clock;
    const dynamic* launcher = shot.launcher;
    // The id is read only from a launcher flagged kDynFull; any other goes out as 0, which the
    // receiver takes as no launcher.
    w.launcher = launcher && (launcher->flags & kDynFull) ? launcher->mp_id : 0;
    w.region = shot.region ? shot.region->index : -1;
    w.class_index = shot.class_index;
    // From where its latest step began: a new shot goes out after the step
    // it was fired in, which on a slow frame carries a bolt hundreds of
    // metres; the copies elsewhere fly that stretch too and meet what the
    // shot met on it.
    mp_vec_write(w.position, shot.old_position);
    // Only columns 0 and 1 of the axes travel; the receiver hands both to mp_axes_set to orient
    // its copy.
    mp_vec_write(w.axis1, shot.placement.axes.column(0));
    mp_vec_write(w.axis2, shot.placement.axes.column(1));
    mp_vec_write_floats(w.velocity, shot.velocity);
}

const char* mpm_create_laser::describe() const { return "create_laser"; }

mpm_create_armor_anim::mpm_create_armor_anim(const dynamic& hit, const armour_impact_record& r)
    : mp_message_of(kMpmCreateArmorAnim) {
    // Widening through uint16_t keeps a sign out of the 32-bit field: an id of -1 would travel as
    // 65535.
    w.mp_id = static_cast<uint16_t>(hit.mp_id);
    mp_vec_write(w.vectors[0], r.vectors[0]);
    mp_vec_write(w.vectors[1], r.vectors[1]);
    mp_vec_write(w.position, r.position);
    // The record holds floats but the wire has doubles, hence the detour through vec3d. kind and
    // is_new are not sent; the receiving handler sets kind to 8 itself.
    mp_vec_write(w.direction, vec3d(r.direction[0], r.direction[1], r.direction[2]));
    w.values[0] = r.values[0];
    w.values[1] = r.values[1];
    w.byte = r.byte;
    w.player = mp_own_player_number();
}

const char* mpm_create_armor_anim::describe() const { return "create_armor_impact"; }

mpm_damage_object::mpm_damage_object(const dynamic& target, int32_t damage, const dynamic* attacker,
                                     bool bypass_shields, bool body_hit)
    : mp_message_of(kMpmDamageObject) {
    w.target = target.mp_id;
    w.attacker = attacker && (attacker->flags & kDynFull) ? attacker->mp_id : 0;
    w.damage = damage;
    // Both set gives 3; the handler tests the same two bits when it calls take_hit.
    w.flags = (bypass_shields ? 1 : 0) | (body_hit ? 2 : 0);
}

const char* mpm_damage_object::describe() const {
    static char text[64];
    std::snprintf(text, sizeof text, "damage_object %d,%d", w.target, w.damage);
    return text;
}

mpm_create_turret_fire::mpm_create_turret_fire(const dynamic& firing, int weapon, const dynamic& target)
    : mp_message_of(kMpmCreateTurretFire) {
    w.firing = firing.mp_id;
    w.target = target.mp_id;
    w.weapon = static_cast<uint8_t>(weapon);
    // The receiver passes this number to mp_acting_slot to choose the slot in which both ids are
    // looked up.
    w.player = mp_own_player_number();
}

const char* mpm_create_turret_fire::describe() const { return "turret_fire"; }
