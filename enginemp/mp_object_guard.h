// The checks every object report passes before a handler acts on it, and the
// server's relay of a report to the other clients.
//
// A client may only report on objects of its own id range; the server may
// report on anything. The slot a report acts for comes from the session it
// arrived on, never from the player number it carries (a client could name
// another player). Indexes are checked against their tables and numbers must
// be finite before use: a bad report is dropped, never trusted.
#pragma once

#include <cstdint>

#include "enginemp/mp_client_table.h"
#include "enginemp/mp_object_state.h"

class mp_message;
struct region;
struct dynamic;

// The slot a report acts for: on the server the sender's; on a client the
// entry of the player number the server relayed, else the server's entry.
client_slot& mp_acting_slot(int player_number, client_slot& from);
// True when the sender may report on the id: the server, or the id's owner.
bool mp_sender_owns(const client_slot& from, int mp_id);
// True on a client for a message from its server (server-only types).
bool mp_from_server(const client_slot& from);
// The region with the index, or null for an index outside the table.
region* mp_region_at(int index);
bool mp_class_valid(int class_index);
bool mp_race_caste_valid(int race, int caste);
// The table's object of an id, without asking anybody; null outside the table.
dynamic* mp_known_object(int mp_id);
// Drops a report with a line in the debug log; always false.
bool mp_refuse(const mp_message& m, const client_slot& from, const char* why);

// What a client may send at a limited rate.
enum class mp_quota { creates, shots, impacts, requests, chat };
// Takes one from the client's allowance; false when it is used up (the
// server's own entry and a client's server are not limited).
bool mp_quota_take(const client_slot& from, mp_quota kind);
void mp_quota_reset();

// What every object a peer asks us to make must pass: a class we know, a
// race and caste in range, finite numbers and the sender's creation allowance.
// Refuses with a debug-log line otherwise.
template <class Wire>
bool mp_new_object_allowed(const mp_message& m, const client_slot& from, const Wire& w) {
    if (!mp_class_valid(w.class_index)) return mp_refuse(m, from, "class");
    if (!mp_race_caste_valid(w.race, w.caste)) return mp_refuse(m, from, "race or caste");
    if (!mp_finite(w.position, 3) || !mp_finite(w.axis1, 3) || !mp_finite(w.axis2, 3) ||
        !mp_finite(&w.vertical_offset, 1))
        return mp_refuse(m, from, "not a number");
    if (!mp_quota_take(from, mp_quota::creates)) return mp_refuse(m, from, "too many creations");
    return true;
}

// Server: the message to every other client in use that observes the region.
void mp_relay_observers(const mp_message& m, const client_slot& from, int region_index, bool reliable);
// Server: a client's position report of an object to the other clients that
// observe its region; on a limited stream it takes its turn with the server's own.
void mp_relay_position(const mp_message& m, const client_slot& from, const dynamic& d);
// Server: the message to every client in use, the sender's included or not.
void mp_relay_all(const mp_message& m, const client_slot& from, bool reliable, bool include_sender);

