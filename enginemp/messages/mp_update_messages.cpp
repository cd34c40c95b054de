/*
 * Fills outgoing motion, status, tow, delegation and docking messages from live game objects, and
 * gives each message a short text that names it. A constructor copies what it needs out of the
 * object into the packed record w, which holds numbers and no pointers. Other objects therefore
 * travel as identifiers, and -1 stands for a missing region, orbited body or bound-for object. The
 * describe methods that format numbers share one static buffer, so their text lasts only until the
 * next such call.
 */
#include "enginemp/messages/mp_update_messages.h"

#include <cstdio>
#include <cstring>

#include "enginemp/messages/mp_object_messages.h"
#include "enginemp/mp_object_state.h"
#include "enginemp/seams.h"
#include "shell/game_clocks.h"
#include "world/dynamic.h"
#include "world/regions/hyperspace_node.h"
#include "world/regions/region.h"
#include "world/regions/region_lists.h"

namespace {

char g_describe[96];

// The format must consume exactly one int. Longer text is cut at 95 characters and still
// terminated.
const char* describe_text(const char* format, int a) {
    std::snprintf(g_describe, sizeof g_describe, format, a);
    return g_describe;
}

int16_t region_index_of(const dynamic& d) { return d.region ? d.region->index : -1; }

// Truncates toward zero and clamps to 0..255, not to 100: 1 of 300 gives 0, 150 of 100 gives 150,
// and 300 of 100 gives 255. A negative value gives 0.
uint8_t percent_of(int32_t value, int32_t maximum) {
    if (maximum == 0) return 0;
    // Widened before the multiplication, since a value of 30,000,000 times 100 would overflow 32
    // bits.
    int64_t p = int64_t{value} * 100 / maximum;
    if (p < 0) p = 0;
    if (p > 255) p = 255;
    return static_cast<uint8_t>(p);
}

// Writes the four floats only; the reserved bytes of the pose are left as they were.
void put_pose(mpm_node_pose& out, const float v[4]) {
    out.x = v[0];
    out.y = v[1];
    out.z = v[2];
    out.w = v[3];
}

}  // namespace

mpm_reposition_orbit::mpm_reposition_orbit(const dynamic& d) : mp_message_of(kMpmRepositionOrbit) {
    w.mp_id = d.mp_id;
    w.region = region_index_of(d);
    w.orbited_script_id = d.orbit_body ? d.orbit_body->script_id : -1;
    w.orbit1 = d.step_roll;
    w.orbit2 = d.step_pitch;
    w.orbit3 = d.orbit_radius;
    w.orbit4 = d.spin_angle[0];
    mp_vec_write(w.position, d.position);
    w.player = mp_own_player_number();
}

const char* mpm_reposition_orbit::describe() const { return describe_text("reposition_orbit %d", w.mp_id); }

mpm_reposition_hyperspace::mpm_reposition_hyperspace(const dynamic& d) : mp_message_of(kMpmRepositionHyperspace) {
    w.mp_id = d.mp_id;
    // Without a hyperspace record only the identifier and the player number are filled in here.
    if (const hyperspace_node* h = d.hyperspace) {
        mp_vec_write(w.start, h->entry_point);
        mp_vec_write(w.end, h->exit_point);
        w.duration = h->duration;
        // Scaled down to fit 16 bits: 12,345 is sent as 123, and values up to 3,276,799 fit.
        if (h->state == 3) w.progress = static_cast<int16_t>(h->progress / 100);
    }
    w.player = mp_own_player_number();
}

const char* mpm_reposition_hyperspace::describe() const {
    return describe_text("reposition_hyperspace %d", w.mp_id);
}

mpm_pos_update::mpm_pos_update(const dynamic& d) : mp_message_of(kMpmPosUpdate) {
    w.mp_id = d.mp_id;
    w.region = region_index_of(d);
    w.clock = sim_clock;
    mp_vec_write(w.position, d.position);
    mp_vec_write_floats(w.velocity, d.velocity);
    // The size comes from the destination, nine floats or 36 bytes, so the source matrix must keep
    // that same layout.
    std::memcpy(w.axes, d.placement.axes.m, sizeof w.axes);
    // The cast is needed because d is const here while mp_vertical_offset takes a plain reference.
    w.vertical_offset = mp_vertical_offset(const_cast<dynamic&>(d));
    w.state_bits = mp_state_bits(d);
    w.player = mp_own_player_number();
}

// With the position, so that a log shows a craft moving.
const char* mpm_pos_update::describe() const {
    std::snprintf(g_describe, sizeof g_describe, "object_position %d at (%.0f %.0f %.0f)", w.mp_id, w.position[0],
                  w.position[1], w.position[2]);
    return g_describe;
}

mpm_status_update::mpm_status_update(const dynamic& d) : mp_message_of(kMpmStatusUpdate) {
    w.mp_id = d.mp_id;
    w.player = mp_own_player_number();
    w.status_word = d.status;
    w.state_bits = mp_state_bits(d);
    w.hull_percent = percent_of(d.hull, d.hull_max);
    w.shield_percent = percent_of(d.shields, d.shields_max);
    std::memcpy(w.status_bytes, d.system_condition, sizeof w.status_bytes);
    w.contents_mark = mp_contents_mark(d);
    const dynamic* next = d.links[1];
    // An mp_id of 0 counts as having no identifier, so such an object is reported as -1, just like
    // no object at all.
    w.bound_for = next && next->mp_id ? next->mp_id : -1;
}

const char* mpm_status_update::describe() const { return describe_text("object_status %d", w.mp_id); }

// The object identifier and the player are not compared, so both reports should be about the same
// object. Hull and shields are compared as percentages: a hull going from 995 to 991 of 1000 stays
// at 99 and does not count as a change.
bool mpm_status_update::differs(const mpm_status_update& other) const {
    const mpm_status_update_wire& o = other.w;
    return w.status_word != o.status_word || w.hull_percent != o.hull_percent ||
           w.shield_percent != o.shield_percent || std::memcmp(w.status_bytes, o.status_bytes, 4) != 0 ||
           w.bound_for != o.bound_for || w.state_bits != o.state_bits || w.contents_mark != o.contents_mark;
}

mpm_tractor::mpm_tractor(const dynamic& holder, const dynamic& towed) : mp_message_of(kMpmTractor) {
    w.holder = holder.mp_id;
    w.towed = towed.mp_id;
    w.player = mp_own_player_number();
}

const char* mpm_tractor::describe() const {
    std::snprintf(g_describe, sizeof g_describe, "tractor %d,%d", w.holder, w.towed);
    return g_describe;
}

mpm_character_state::mpm_character_state(const dynamic& person) : mp_message_of(kMpmCharacterState) {
    w.mp_id = person.mp_id;
    w.region = region_index_of(person);
    w.clock = sim_clock;
    mp_vec_write(w.position, person.position);
    std::memcpy(w.axes, person.placement.axes.m, sizeof w.axes);
    mp_vec_write_floats(w.velocity, person.velocity);
    w.vertical_offset = mp_vertical_offset(const_cast<dynamic&>(person));
    w.player = mp_own_player_number();
    // These two defaults must be set before the gear is read, because the early return below keeps
    // them. The rotation is the one a freshly built mp_person_gear holds.
    w.slot_in_hand = -1;
    put_pose(w.weapon_rotation, mp_person_gear{}.weapon_rotation);
    mp_person_gear gear;
    if (!mp_person_gear_read(person, &gear)) return;
    w.posture = gear.posture;
    w.gait = gear.gait;
    w.slot_in_hand = gear.slot_in_hand;
    // Without a weapon node the default rotation set above stays, and no weapon position is
    // written.
    if (gear.has_weapon_node) {
        put_pose(w.weapon_rotation, gear.weapon_rotation);
        put_pose(w.weapon_position, gear.weapon_position);
    }
    w.gear_low = gear.gear_low;
    w.gear_high = gear.gear_high;
}

const char* mpm_character_state::describe() const { return "character_state"; }

mpm_delegate_request::mpm_delegate_request(const dynamic& d) : mp_message_of(kMpmDelegateRequest) {
    w.region = region_index_of(d);
    // The keys are copied from the placement entry; the acknowledgement carries the same pair,
    // which ties a reply to its request.
    if (const placed_object* entry = d.group_entry) {
        w.keys[0] = entry->id[0];
        w.keys[1] = entry->id[1];
    }
    w.class_index = d.class_index;
    w.race = d.race;
    w.caste = d.caste;
    mp_vec_write(w.position, d.position);
    // Only axes 0 and 1 are sent, as doubles, where the position and character messages send all
    // nine matrix values as floats.
    mp_axis_get(d, 0, w.axis1);
    mp_axis_get(d, 1, w.axis2);
    w.vertical_offset = mp_vertical_offset(const_cast<dynamic&>(d));
    w.state_bits = mp_state_bits(d);
}

const char* mpm_delegate_request::describe() const {
    std::snprintf(g_describe, sizeof g_describe, "delegate_req %d,%d", w.keys[0], w.keys[1]);
    return g_describe;
}

mpm_delegate_acknowledge::mpm_delegate_acknowledge(int region_index, const placed_object& entry)
    : mp_message_of(kMpmDelegateAcknowledge) {
    w.region = static_cast<int16_t>(region_index);
    w.keys[0] = entry.id[0];
    w.keys[1] = entry.id[1];
    // Zero tells the receiver that the entry has no object behind it.
    w.mp_id = entry.object ? entry.object->mp_id : 0;
}

const char* mpm_delegate_acknowledge::describe() const { return "delegate_ack"; }

mpm_dock_station::mpm_dock_station(const dynamic& craft, const client_slot& slot) : mp_message_of(kMpmDockStation) {
    w.player = mp_own_player_number();
    w.craft = craft.mp_id;
    // The station comes from the client's slot, not from the craft.
    w.station = slot.docked_station;
    w.state_bits = mp_state_bits(craft);
}

const char* mpm_dock_station::describe() const { return describe_text("dock_station %d", w.station); }
