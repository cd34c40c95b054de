// Handlers of the object messages: objects appear, are named, change their
// upgrades and contents and leave on every machine.
#include <cstdio>
#include <cstring>
#include <new>

#include "enginemp/messages/mp_combat_messages.h"
#include "enginemp/messages/mp_handlers.h"
#include "enginemp/messages/mp_object_messages.h"
#include "enginemp/mp_destroy_announce.h"
#include "enginemp/mp_object_guard.h"
#include "enginemp/mp_object_state.h"
#include "enginemp/mp_player_flags.h"
#include "enginemp/mp_session_channel.h"
#include "enginemp/mp_transmit.h"
#include "enginemp/seams.h"
#include "shell/debug_log.h"
#include "shell/fatal_error.h"
#include "shell/run_mode.h"
#include "world/alliance.h"
#include "world/class_db.h"
#include "world/dynamic.h"
#include "world/regions/region.h"
#include "world/regions/region_lists.h"
#include "world/seams.h"
#include "world/session/spawning.h"

namespace {

// Gives an empty text for a null object or one without a label, so the result can go straight to a
// %s.
const char* label(const dynamic* d) {
    const char* text = d ? seam_object_label(d) : nullptr;
    return text ? text : "";
}

void send_reliable(client_slot& to, const mp_message& m) { transmit(to, m, true, kChannelGame, 0); }

// The create handler's position: the dedicated server keeps objects on their
// origin, their owners on the model's lowest point.
vec3d arrival_position(const double p[3], float vertical_offset) {
    // With z at 10 and an offset of 2, the dedicated server stores 8 and a client keeps 10.
    vec3d at(p[0], p[1], p[2]);
    if (mp_dedicated_server()) at.z -= vertical_offset;
    return at;
}

}  // namespace

// Moves the object by way of the global scratch_position, which is overwritten here, so a caller
// must not keep a value in it across this call. The placed bit is cleared before the position is
// committed.
void mp_place_object(dynamic& d, const vec3d& at) {
    d.state_bits &= static_cast<uint8_t>(~kPlayerStatePlaced);
    scratch_position = at;
    d.commit_position();
    d.set_position_direct(at);
}

// Builds the local copy of an object that another machine drives. The checks all come before the
// allocation, so a message turned down leaves no half-made object behind. After it the object is
// entered in the id table, oriented, placed and flagged as remote, and only then added to its
// region.
void mp_handle_create_object(const mpm_create_object& m, client_slot& from) {
    const mpm_create_object_wire& w = m.w;
    const int id = w.mp_id;
    if (id == 0) {
        if (debug_log)
            debug_log_printf("%s: creation of object with mp_id %d from (%s) ignored\n", mp_time_stamp(), id,
                             from.player_name);
        return;
    }
    if (id < 0 || id >= kMpIdCount) return (void)mp_refuse(m, from, "id outside the table");
    if (!mp_sender_owns(from, id)) return (void)mp_refuse(m, from, "not the owner");
    // A repeated create is dropped without a refusal, and the object already under this id stays
    // as it is.
    if (mp_object_table[id]) return;
    // Our own object coming back.
    if (!mp_dedicated_server() && own_slot >= 1 && own_slot < kClientSlots && client_table[own_slot].owns_mp_id(id))
        return;
    region* r = mp_region_at(w.region);
    if (!r) return (void)mp_refuse(m, from, "region");
    if (!mp_new_object_allowed(m, from, w)) return;

    dynamic* d = new (std::nothrow) dynamic;
    if (!d) fatal_out_of_memory("Network", __LINE__);
    d->init(r, w.class_index, nullptr, 0, 0);
    if (d->is_person()) {
        seam_fp_attach_gear_mask(d, w.gear_low, w.gear_high);
        mp_person_gear gear;
        gear.gear_low = w.gear_low;
        gear.gear_high = w.gear_high;
        mp_person_gear_apply(*d, gear);
    }
    // The object's own id and its table entry are set together, so that a lookup by id and the
    // object's mp_id agree from here on.
    d->mp_id = static_cast<int16_t>(id);
    mp_object_table[id] = d;
    mp_request_time[id] = 0;
    d->race = w.race;
    d->caste = w.caste;
    d->placement.reset();
    mp_axes_set(d->placement, w.axis1, w.axis2);
    mp_vertical_offset(*d) = w.vertical_offset;
    mp_place_object(*d, arrival_position(w.position, w.vertical_offset));
    // Marks the object as driven elsewhere: mp_handle_damage_object applies no hit to an object
    // with this flag and only relays the message.
    d->flags |= kDynRemote;
    if (debug_log && debug_level > 1)
        debug_log_printf("%s: mp_id %d assigned to (%s)\n", mp_time_stamp(), id, label(d));
    region_add_dynamic(r, d, nullptr);
    mp_announce_docking(w.state_bits, d, &from);
    from.last_region = from.current_region;
    // An object that is already a wreck when it appears has to be disabled here as well; extra
    // then carries its respawn timer.
    if (w.state_bits & kPlayerFlagWrecked) {
        d->damage_decal();
        d->set_disabled(true);
        d->respawn_timer = w.extra;
    }
}

void mp_handle_destroy_object(const mpm_destroy_object& m, client_slot& from) {
    const int id = m.w.mp_id;
    if (id <= 0 || id >= kMpIdCount) return (void)mp_refuse(m, from, "id outside the table");
    if (!mp_sender_owns(from, id)) return (void)mp_refuse(m, from, "not the owner");
    // The relay comes before the table lookup, so the other machines are told even when this side
    // has no object under the id.
    mp_relay_all(m, from, true, false);
    dynamic* d = mp_object_table[id];
    if (!d) return;
    dynamic* killer = mp_known_object(m.w.killer);
    const bool destroyed = m.w.how & 1;
    // Announced before mp_id_clear takes the id away, and only for an object still active here, so
    // one that has already ended on this side is not announced.
    if (mp_dedicated_server() && destroyed && d->status == kStatusActive) mp_announce_destruction(*d, killer);
    if (debug_log && debug_level > 1) debug_log_printf("mp_id %d (%s) cleared in MDO\n", id, label(d));
    // Forgotten first (id, table entry and the players' pointers to it): the
    // destruction below would otherwise report it back to its owner.
    mp_id_clear(d);
    // Impacts and name are stored by id, so left in place they would pass to the next object given
    // this id. The local id is used because the object has just lost its own.
    mp_armour_impacts_clear(id);
    mp_object_name_set(id, "");
    // Bit 0 of how chooses the ending: set, the object is destroyed with its killer credited;
    // clear, it just vanishes. An object no longer active gets neither.
    if (d->status == kStatusActive) {
        if (destroyed)
            d->destroy(killer, 1, nullptr);
        else
            d->vanish();
    }
}

void mp_handle_populate_region(const mpm_populate_region& m, client_slot& from) {
    // -1 is accepted and stored as it is; any other index must be one that mp_region_at knows.
    if (m.w.region != -1 && !mp_region_at(m.w.region)) return (void)mp_refuse(m, from, "region");
    from.populate_region = m.w.region;
}

void mp_handle_observe_region(const mpm_observe_region& m, client_slot& from) {
    if (m.w.region != -1 && !mp_region_at(m.w.region)) return (void)mp_refuse(m, from, "region");
    from.observed_region = m.w.region;
}

// Answers a request for an object with up to three messages. The create goes first because the
// name and upgrade handlers do nothing when their lookup finds no object. An unknown id is ignored
// before the quota is touched, so it costs the sender nothing.
void mp_handle_send_create(const mpm_send_create& m, client_slot& from) {
    dynamic* d = mp_known_object(m.w.mp_id);
    if (!d) return;
    if (!mp_quota_take(from, mp_quota::requests)) return (void)mp_refuse(m, from, "too many requests");
    send_reliable(from, mpm_create_object(*d));
    if (mp_object_name(d->mp_id)[0]) send_reliable(from, mpm_name_object(*d));
    const dynamic_class* c = d->class_record;
    // With a class hull of 100 and a hull_sent of 120 the upgrades follow; when hull and shields
    // both equal the class record, no message goes out.
    if (c && (d->hull_sent != c->hull || d->shields_sent != c->shields)) send_reliable(from, mpm_send_upgrades(*d));
}

void mp_handle_name_object(const mpm_name_object& m, client_slot& from) {
    if (!mp_sender_owns(from, m.w.mp_id)) return (void)mp_refuse(m, from, "not the owner");
    class_info* c = nullptr;
    // A negative class_id leaves the object's class alone. One that is not negative but unknown
    // refuses the whole message, name included.
    if (m.w.class_id >= 0 && !(c = class_find(m.w.class_id))) return (void)mp_refuse(m, from, "class");
    dynamic* d = mp_object_by_id(from, m.w.mp_id);
    if (!d) return;
    // One byte longer than the wire field, so a name that fills the field to its last byte still
    // gets its NUL.
    char name[sizeof m.w.name + 1];
    mp_text_get(name, sizeof name, m.w.name);
    mp_object_name_set(d->mp_id, name);
    if (c) d->class_node = c;
}

void mp_handle_init_environment(const mpm_init_environment& m, client_slot& from) {
    if (!mp_from_server(from)) return (void)mp_refuse(m, from, "only the server sends it");
    // The length is that of the local table, so race_alliance and the wire field have to keep the
    // same size.
    std::memcpy(race_alliance, m.w.alliances, sizeof race_alliance);
}

void mp_handle_req_upgrades(const mpm_req_upgrades& m, client_slot& from) {
    dynamic* d = mp_known_object(m.w.mp_id);
    if (!d) return;
    if (!mp_quota_take(from, mp_quota::requests)) return (void)mp_refuse(m, from, "too many requests");
    send_reliable(from, mpm_send_upgrades(*d));
}

void mp_handle_send_upgrades(const mpm_send_upgrades& m, client_slot& from) {
    if (!mp_sender_owns(from, m.w.mp_id)) return (void)mp_refuse(m, from, "not the owner");
    if (m.w.hull_max < 0 || m.w.shields_max < 0) return (void)mp_refuse(m, from, "negative maximum");
    dynamic* d = mp_object_by_id(from, m.w.mp_id);
    if (!d) return;
    // Recording the values as sent too lets mp_handle_send_create compare them with the class and
    // pass them on to a machine that asks later.
    d->hull_max = d->hull_sent = m.w.hull_max;
    d->shields_max = d->shields_sent = m.w.shields_max;
    mp_relay_all(m, from, true, false);
}

void mp_handle_send_intruders(const mpm_send_intruders& m, client_slot& from) {
    if (!mp_from_server(from)) return (void)mp_refuse(m, from, "only the server sends it");
    if (mp_client) intruders_receive(static_cast<uint8_t>(m.w.parameter), m.w.count);
}

// Sends the cargo in batches of at most kMpContentsPerMessage item types, leaving out those with a
// count of 0. If the limit were 30, 70 types would go out as 30, 30 and 10. An exact multiple
// leaves n at 0 and adds no empty message, and an object without cargo gets no reply at all.
void mp_handle_req_contents(const mpm_req_contents& m, client_slot& from) {
    dynamic* d = mp_known_object(m.w.mp_id);
    if (!d) return;
    if (!mp_quota_take(from, mp_quota::requests)) return (void)mp_refuse(m, from, "too many requests");
    int16_t counts[kMpContentsPerMessage], types[kMpContentsPerMessage];
    int n = 0;
    for (int item = 0; item < kMpItemTypes; ++item) {
        const int count = mp_cargo_count(*d, item);
        if (count == 0) continue;
        counts[n] = static_cast<int16_t>(count);
        types[n] = static_cast<int16_t>(item);
        if (++n == kMpContentsPerMessage) {
            send_reliable(from, mpm_send_contents(*d, counts, types, n));
            n = 0;
        }
    }
    if (n) send_reliable(from, mpm_send_contents(*d, counts, types, n));
}

void mp_handle_send_contents(const mpm_send_contents& m, client_slot& from) {
    if (!mp_sender_owns(from, m.w.mp_id)) return (void)mp_refuse(m, from, "not the owner");
    dynamic* d = mp_object_by_id(from, m.w.mp_id);
    if (!d) return;
    for (int i = 0; i < kMpContentsPerMessage; ++i) {
        const int type = m.w.item_types[i];
        // The sender lists only types it holds, so a count of 0 is an unused entry. Types the
        // message does not name keep the count they have here.
        if (m.w.counts[i] == 0 || type < 0 || type >= kMpItemTypes) continue;
        mp_cargo_set(*d, type, m.w.counts[i]);
    }
    mp_set_contents_mark(*d, m.w.mark);
}

// The receiving side answers this in mp_handle_send_create, provided it knows the id.
void mp_send_create_to(client_slot& slot, uint16_t id) {
    transmit(slot, mpm_send_create(id), true, kChannelGame, 0);
}

void mp_send_intruders_to_region(region* r, uint8_t race, int count) {
    if (!r || count <= 0) return;
    // The count travels in one byte, so it is capped: 300 goes out as 255, where a bare cast would
    // give 44.
    const mpm_send_intruders m(static_cast<uint8_t>(count > 255 ? 255 : count), race);
    // Slot 0 is passed over; the one message built above serves every slot in use whose current
    // region matches.
    for (int i = 1; i < kClientSlots; ++i) {
        client_slot& s = client_table[i];
        if (s.in_use() && s.current_region == r->index) transmit(s, m, true, kChannelGame, 0);
    }
}
