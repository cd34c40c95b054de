/*
 * Keeps the table of connected peers and the two-way tie between network object ids and the
 * objects they stand for on this machine. A joiner enters through new_client, which asks the ban
 * list and the client limit before it fills an entry. The entry is emptied again by remove or
 * client_slot_release, and both vanish the objects in its id range before the entry is wiped. Ids
 * come from the server entry's range on a dedicated server and from the own entry's range on a
 * client, so two machines do not pick the same number. client_table_reset marks entry 0 as the
 * server entry and gives it its range, which the id functions rely on.
 */
#include "enginemp/mp_client_table.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "enginemp/messages/mp_logon_messages.h"
#include "enginemp/mp_refusal_log.h"
#include "enginemp/mp_remote_admin.h"
#include "enginemp/mp_secure_logon.h"
#include "enginemp/mp_session_channel.h"
#include "enginemp/mp_transmit.h"
#include "enginemp/seams.h"
#include "enginemp/session/mp_server_settings.h"
#include "shell/console.h"
#include "shell/debug_log.h"
#include "shell/game_clocks.h"
#include "shell/run_mode.h"
#include "world/dynamic.h"
#include "world/regions/region.h"
#include "world/seams.h"

client_slot client_table[kClientSlots];
int32_t own_slot = -1;
int32_t clients_connected = 0;
int32_t client_limit = kClientsMax;
int32_t mp_last_id = 0;
dynamic* mp_object_table[kMpIdCount];
int32_t mp_request_time[kMpIdCount];

namespace {

constexpr uint32_t kAvatarFlag = 0x4000000u;
// Old enough that the first lookup of an unknown id asks for it at once: even at clock 0, -600000
// + 10000 is -590000, which is already past.
constexpr int32_t kFreshRangeRequestTime = -600000;
constexpr int32_t kRequestRepeatMs = 10000;
constexpr const char* kServerFullText = "Too many clients, Please try later";

// Whether the refusal of a full id range is logged already.
bool range_full_logged = false;

// The bracketed values of a reset, without its side effects.
void reset_fields(client_slot& s) {
    // The peer address, the id range, last_region, server_entry, planet_site and the running
    // totals are not touched here, so whoever takes a freed entry again has to set those it relies
    // on, as new_client does with the address.
    s.session_id = -1;
    s.player_number = -1;
    s.player_name[0] = s.ship_name[0] = s.image_file[0] = 0;
    std::memset(s.player_name, 0, sizeof s.player_name);
    std::memset(s.ship_name, 0, sizeof s.ship_name);
    std::memset(s.image_file, 0, sizeof s.image_file);
    s.current_region = s.observed_region = s.populate_region = -1;
    s.announced_class = -1;
    s.race = s.caste = 255;
    s.controlled = s.vessel = nullptr;
    s.docked_station = -1;
    s.needs_environment = 1;
    s.experience = 0;
    s.last_time_message = 0;
    s.password_tries = 0;
    s.password_challenge = 0;
    for (void*& t : s.terrain_records) t = nullptr;
    s.traffic_second = 0;
    s.messages_sent = s.messages_received = s.bytes_received = s.bytes_sent = 0;
    s.received_meter = s.sent_meter = s.received_byte_meter = s.sent_byte_meter = 0;
    s.removing = 0;
    s.sent_career = s.career = s.sent_rank = s.rank = 0;
    std::memset(s.sent_asset_class, 0, sizeof s.sent_asset_class);
    std::memset(s.asset_class, 0, sizeof s.asset_class);
    s.lobby_login_id = 0;
    s.joined_at_ms = 0;
    s.logged_on = 0;
}

bool console_and_log() { return console_device && debug_log; }

const char* label_of(const dynamic* d) {
    const char* label = seam_object_label(d);
    return label ? label : "";
}

// The range that this machine hands ids out of: the server entry's on a
// dedicated server, else the client's own.
const client_slot* assigning_slot() {
    if (mp_dedicated_server()) return &client_table[0];
    // A client has no entry of its own before the first logon reply; until then mp_id_assign
    // returns 0.
    if (own_slot < 0 || own_slot >= kClientSlots) return nullptr;
    return &client_table[own_slot];
}

// "UDP@a.b.c.d:port" into the slot's peer address; untouched unless all five numbers read.
void fill_peer_address(client_slot& slot, const std::string& text) {
    // Cleared before parsing, so text that does not match leaves ipv4 at 0, which new_client and
    // admit take as no address to look up among the bans.
    slot.peer_address = mp_peer_address{};
    unsigned a, b, c, d, port;
    if (std::sscanf(text.c_str(), "UDP@%u.%u.%u.%u:%u", &a, &b, &c, &d, &port) != 5) return;
    if (a > 255 || b > 255 || c > 255 || d > 255 || port > 65535) return;
    // Network byte order: the address's and the port's bytes as they go on the wire.
    const uint8_t ip[4] = {uint8_t(a), uint8_t(b), uint8_t(c), uint8_t(d)};
    // Port 2302 becomes the bytes 8 and 254, whatever the byte order of this machine.
    const uint8_t port_bytes[2] = {uint8_t(port >> 8), uint8_t(port)};
    std::memcpy(&slot.peer_address.ipv4, ip, 4);
    std::memcpy(&slot.peer_address.port, port_bytes, 2);
}

// A joiner that gets no slot: a text on the notice channel or the ban notice, then the door.
void turn_away(int session_id, int channel, const void* data, int length) {
    if (!mp_channel) return;
    // The notice has to go first, as there is no connection to carry it after the disconnect.
    mp_channel->Send(session_id, channel, data, length, kDeliveryReliable);
    if (debug_level > 1) debug_log_printf("Removing xps %d\n", session_id);
    if (mp_channel->Session()) mp_channel->Session()->disconnect(session_id);
}

// The player's objects are found by id range alone. The table is read afresh at each step, so an
// object that went along with an earlier one and had its id cleared is skipped.
void vanish_objects(const client_slot& slot) {
    for (int id = slot.range_start; id < slot.range_end; ++id) {
        if (id <= 0 || id >= kMpIdCount || !mp_object_table[id]) continue;
        if (debug_level > 1) debug_log_printf("vanishing mp_id %d (%s)\n", id, label_of(mp_object_table[id]));
        seam_vanish(mp_object_table[id]);
    }
}

void free_entry(client_slot& slot) {
    // The refusal log goes by entry index, and the next joiner may be given this same index.
    mp_refusal_forget(client_slot_index(slot), game_time_ms());
    slot.session_id = -1;
    slot.player_number = -1;
    slot.controlled = slot.vessel = nullptr;
    // This also takes one off clients_connected, so an entry may be freed only once; both callers
    // check in_use first.
    client_slot_reset(slot);
}

}  // namespace

// Uses the bare field reset, so building a slot, such as the temporary one in new_client, leaves
// clients_connected alone.
client_slot::client_slot() { reset_fields(*this); }

bool mp_dedicated_server() { return server_mode && !local_player; }

// Pointer distance from the start of the table: only valid for a slot that is an element of
// client_table, not for a temporary or a copy.
int client_slot_index(const client_slot& slot) { return static_cast<int>(&slot - client_table); }

void client_slot_reset(client_slot& slot) {
    // The docking target is the local player's: another player's leaving keeps it.
    const bool local = !mp_dedicated_server() && own_slot >= 1 && client_slot_index(slot) == own_slot;
    reset_fields(slot);
    if (local) mp_transit_docking_target_clear();
    // client_logon fills a client's own entry without raising the count, so without this guard
    // freeing that entry would take the count below 0.
    if (clients_connected > 0) --clients_connected;
}

void client_slot_init_range(client_slot& slot, int player_number) {
    if (slot.server_entry) {
        slot.range_start = 0;
        slot.range_end = kServerIdEnd;
    } else {
        // Player 1 gets 8448 to 8703 and player 32 gets 16384 to 16639, the last ids below
        // kMpIdCount. The ranges of different players never overlap.
        slot.range_start = kClientIdBase + kClientIdSpan * player_number;
        slot.range_end = slot.range_start + kClientIdSpan;
    }
    // A new holder of the range starts with every id askable at once, even one that was requested
    // moments ago under the former holder.
    for (int id = slot.range_start; id < slot.range_end; ++id)
        if (id >= 0 && id < kMpIdCount) mp_request_time[id] = kFreshRangeRequestTime;
}

void client_slot_set_avatar(client_slot& slot, dynamic* d) {
    // The old object is reached through the stored pointer, so it must still exist here;
    // mp_id_clear drops that pointer for an object that gives up its id.
    if (slot.controlled) slot.controlled->flags &= ~kAvatarFlag;
    seam_radar_mark_rebuild();
    slot.current_region = -1;
    slot.controlled = d;
    if (d) {
        d->flags |= kAvatarFlag;
        const int16_t index = d->region ? d->region->index : -1;
        // With no object, current_region stays at -1 while last_region still names where the
        // previous avatar was.
        slot.current_region = slot.last_region = index;
    }
}

void client_slot_set_vessel(client_slot& slot, dynamic* d) {
    // An unchanged vessel must not cost a rebuild of the radar marks.
    if (slot.vessel == d) return;
    slot.vessel = d;
    seam_radar_mark_rebuild();
}

// Turns the counters into meters that jump to a peak and then fade to a quarter per tick. With a
// meter of 200, a count of 100 gives 100, since 200 / 4 = 50 is lower, while a count of 10 gives
// 50. Further calls within the same second change nothing, so it can be called as often as wanted.
void client_slot_traffic_tick(client_slot& slot) {
    const time_t second = std::time(nullptr);
    if (second == slot.traffic_second) return;
    slot.traffic_second = second;
    auto decay = [](int32_t& counter, int32_t& meter) {
        meter /= 4;
        if (counter - meter > 0) meter = counter;
        counter = 0;
    };
    decay(slot.messages_sent, slot.sent_meter);
    decay(slot.messages_received, slot.received_meter);
    decay(slot.bytes_received, slot.received_byte_meter);
    decay(slot.bytes_sent, slot.sent_byte_meter);
}

void client_table_reset() {
    for (client_slot& s : client_table) {
        reset_fields(s);
        s.server_entry = 0;
    }
    // Must come before client_slot_init_range, which picks the server's range by this flag.
    client_table[0].server_entry = 1;
    client_table[0].player_number = 0;
    client_slot_init_range(client_table[0], 0);
    clients_connected = 0;
    mp_last_id = 0;
    range_full_logged = false;
    own_slot = -1;
    // Drops the pointers only: the objects are not vanished here, and their mp_id fields keep
    // their old values.
    std::memset(mp_object_table, 0, sizeof mp_object_table);
    std::memset(mp_request_time, 0, sizeof mp_request_time);
    // The memset above has just zeroed the request times, so the range is set up once more to make
    // the server's ids askable at once.
    client_slot_init_range(client_table[0], 0);
    mp_logon_backoff_reset();
    mp_refusal_reset();
}

// Finds a free id and enters the object under it; 0 means none was given. The id is returned but
// not written to d->mp_id, which is left to the caller. The search goes on from the last id given,
// so a freed id rests until the search comes round to it.
uint16_t mp_id_assign(dynamic* d) {
    const client_slot* slot = assigning_slot();
    if (!slot) return 0;
    const int start = slot->range_start, end = slot->range_end;
    auto take = [&](int id) {
        // An id was free, so the next time the range fills up is logged again.
        range_full_logged = false;
        mp_last_id = id;
        mp_object_table[id] = d;
        mp_request_time[id] = 0;
        if (debug_level > 1) debug_log_printf("mp_id %d assigned to %s\n", id, label_of(d));
        return static_cast<uint16_t>(id);
    };
    // On a client mp_last_id starts at 0, far below its range, so the ids before the start are
    // passed over by the test in the loop.
    for (int id = mp_last_id + 1; id < end; ++id)
        if (id > 0 && id >= start && !mp_object_table[id]) return take(id);
    // Then round from the range's start up to where the first search began.
    for (int id = start; id < end && id <= mp_last_id; ++id)
        if (id > 0 && !mp_object_table[id]) return take(id);
    // A full range leaves the object on this machine alone: no other machine
    // hears of it. Logged once until an id is free again, not per object.
    if (!range_full_logged) {
        range_full_logged = true;
        debug_log_printf("mp_id range %d-%d is full: %s and further new objects stay local\n", std::max(start, 1),
                         end - 1, label_of(d));
    }
    return 0;
}

void mp_id_clear(dynamic* d) {
    // Read as unsigned, so a stored -1 becomes 65535 and fails the bound check below where it
    // would otherwise index before the table.
    const int held = static_cast<uint16_t>(d->mp_id);
    if (held != 0) {
        if (debug_level > 1) debug_log_printf("mp_id %d (%s) cleared in MIC\n", held, label_of(d));
        if (held < kMpIdCount) {
            mp_object_table[held] = nullptr;
            mp_request_time[held] = 0;
        }
        d->mp_id = 0;
    }
    // Entries may still point at the object as avatar or vessel, and those pointers would dangle
    // once it is gone.
    for (client_slot& s : client_table) {
        if (s.controlled == d) s.controlled = nullptr;
        if (s.vessel == d) s.vessel = nullptr;
    }
    // The id the object held is already cleared, so whatever this scan finds is a second entry for
    // the same object. It walks the whole table on each call.
    for (int id = 0; id < kMpIdCount; ++id)
        if (mp_object_table[id] == d) {
            mp_object_table[id] = nullptr;
            mp_request_time[id] = 0;
            if (debug_log) debug_log_printf("%s: inconsistent mp_id %d:%d \n", label_of(d), held, id);
        }
}

// Gives the object or null, and null for a valid id means not known here yet: the owner is asked,
// and the caller can look again later.
dynamic* mp_object_by_id(client_slot& slot, int id) {
    // 0 is no identifier: nobody owns it, so nobody is asked for it.
    if (id <= 0 || id >= kMpIdCount) return nullptr;
    if (mp_object_table[id]) return mp_object_table[id];
    const int32_t now = game_time_ms();
    // Limits the asking to one request per id in ten seconds: after one at 5000 ms, the next can
    // go out from 15001 ms on.
    if (mp_request_time[id] + kRequestRepeatMs < now) {
        mp_request_time[id] = now;
        // The server asks the client in whose name the lookup was made; a client asks the server.
        mp_send_create_request(mp_dedicated_server() ? slot : client_table[0], static_cast<uint16_t>(id));
        return nullptr;
    }
    if (console_and_log()) {
        char line[160];
        std::snprintf(line, sizeof line, "%s - MPID %d,%d", slot.player_name, id, now - mp_request_time[id]);
        console_print(line);
    }
    return nullptr;
}

void new_client(int session_id) {
    debug_log_printf("Client login\n");
    mp_chat_send(0, "A Client is attempting Login");
    char line[96];
    if (console_and_log()) {
        std::snprintf(line, sizeof line, "new_client: Try adding xps%d", session_id);
        console_print(line);
    }
    if (debug_level > 1) debug_log_printf("Adding xps %d \n", session_id);

    // A temporary slot holds the address while the joiner is being judged, so a refused one leaves
    // the table and the count unchanged.
    client_slot probe;
    if (mp_channel && mp_channel->Session()) fill_peer_address(probe, mp_channel->Session()->peer_text(session_id));
    // A banned address is turned away at the door, before it holds a slot.
    if (probe.peer_address.ipv4 != 0 && mp_address_banned(probe.peer_address.ipv4)) {
        const mpm_ban_notice notice;
        // The notice goes out as raw bytes by session id, because transmit needs a slot and this
        // joiner has none.
        uint8_t block[4];
        std::memcpy(block, notice.payload(), sizeof block);
        turn_away(session_id, kChannelGame, block, sizeof block);
        return;
    }
    if (clients_connected >= client_limit) {
        // One more than the text, so that the closing zero is sent too.
        const int length = static_cast<int>(std::strlen(kServerFullText)) + 1;
        // An administration tool takes no slot: it may still say hello on a full server.
        if (mp_channel && remote_admin.HoldJoiner(session_id, game_time_ms())) {
            mp_channel->Send(session_id, kChannelNotice, kServerFullText, length, kDeliveryReliable);
            return;
        }
        turn_away(session_id, kChannelNotice, kServerFullText, length);
        return;
    }
    // Entry 0 is the server's, so the search for a free one starts at 1.
    int index = 1;
    while (index <= kClientsMax && client_table[index].in_use()) ++index;
    if (index > kClientsMax) return;
    client_slot& slot = client_table[index];
    // Counted before the challenge can fail, because remove takes one off again when it frees the
    // entry.
    ++clients_connected;
    if (console_and_log()) {
        std::snprintf(line, sizeof line, "new_client: newsessid %d", session_id);
        console_print(line);
    }
    // Setting the session id is what marks the entry as in use; remove and transmit below depend
    // on it.
    slot.session_id = session_id;
    slot.player_number = index;
    // A call of remove on a free entry leaves this flag set, and the new peer could then not be
    // removed.
    slot.removing = 0;
    // 0 tries means nothing is left to prove, and server_logon then takes the client's data
    // straight away.
    slot.password_tries = mp_server_settings.password.empty() ? 0 : kPasswordTries;
    slot.peer_address = probe.peer_address;
    if (!mp_server_settings.password.empty() && !mp_logon_new_challenge(slot)) {
        remove(slot);
        return;
    }
    // Starts the deadline that drop_peers_not_logged_on measures.
    slot.last_time_message = slot.joined_at_ms = game_time_ms();
    const mpm_logon_ok hello(0, 0, "", "", "", index, session_id, slot.password_challenge,
                             mp_server_settings.max_connection, 0);
    transmit(slot, hello, true, kChannelGame, kDeliveryReliable | kDeliverySequenced);
    slot.needs_environment = 1;
    // Tested for equality right after the count went up, so the notice appears when the last place
    // is taken.
    if (clients_connected == client_limit) {
        debug_log_printf("Server Full\n");
        seam_crew_message_post(0, "Server is Now FULL", nullptr, 250, 4, 4);
    }
}

void remove(client_slot& slot) {
    if (slot.removing) return;
    // Guards against a second removal of the same slot starting from within this one; the reset in
    // free_entry clears it again.
    slot.removing = 1;
    char line[192];
    if (console_and_log()) {
        std::snprintf(line, sizeof line, "remove: Attempt xps%d cli%d", slot.session_id, slot.player_number);
        console_print(line);
    }
    if (!slot.in_use()) return;
    if (console_and_log()) {
        std::snprintf(line, sizeof line, "remove: Remove xps%d", slot.session_id);
        console_print(line);
    }
    if (mp_dedicated_server()) {
        std::snprintf(line, sizeof line, "Disconnecting %s (%s)", slot.player_name, slot.ship_name);
        mp_chat_send(-1, line);
    }
    // From here on the order matters: the range and the session id are still needed, and
    // free_entry wipes the session id and the names.
    vanish_objects(slot);
    if (slot.session_id >= 0) {
        if (debug_level > 1) debug_log_printf("Removing xps %d \n", slot.session_id);
        if (mp_channel && mp_channel->Session()) mp_channel->Session()->disconnect(slot.session_id);
    }
    free_entry(slot);
}

void client_slot_release(client_slot& slot) {
    if (!slot.in_use()) return;
    vanish_objects(slot);
    free_entry(slot);
}

void drop_peers_not_logged_on(int32_t now_ms) {
    for (int i = 1; i < kClientSlots; ++i) {
        client_slot& slot = client_table[i];
        // A peer that joined at 20000 ms is kept at 34999 and dropped at 35000. admit sets
        // logged_on, which ends the deadline.
        if (!slot.in_use() || slot.logged_on || now_ms - slot.joined_at_ms < kLogonDeadlineMs) continue;
        debug_log_printf("xps %d did not log on within %d s: slot %d freed\n", slot.session_id,
                         kLogonDeadlineMs / 1000, i);
        // At once: a peer that no longer answers would hold its place until
        // the transport gave up on it.
        if (mp_channel && mp_channel->Session()) mp_channel->Session()->drop(slot.session_id);
        client_slot_release(slot);
    }
}
