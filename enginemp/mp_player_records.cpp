// Player record handlers: a client mirrors every player from the server's
// records; the server stores a player's reported changes under its login
// and passes on what the other players see. The server takes a record as
// its sender's: a player number in the message never names another slot.
#include <cstdio>
#include <cstring>

#include "enginemp/messages/mp_handlers.h"
#include "enginemp/mp_session_channel.h"
#include "enginemp/mp_stats.h"
#include "enginemp/mp_transmit.h"

namespace {

// A client takes records from its server only, about slots 0-32.
client_slot* mirrored_slot(const client_slot& from, int player_number) {
    if (mp_dedicated_server() || !from.server_entry) return nullptr;
    if (player_number < 0 || player_number >= kClientSlots) return nullptr;
    return &client_table[player_number];
}

// The server's slot of the sender, when it is a client's.
client_slot* sender_slot(client_slot& from) {
    if (!mp_dedicated_server() || from.server_entry || !from.in_use()) return nullptr;
    return &from;
}

// The store itself ignores login 0 and a login whose statistics could not be read.
void store_int(const client_slot& slot, const char* name, int32_t value) {
    if (mp_stats.write_int) mp_stats.write_int(slot.lobby_login_id, name, value);
}

// Passes a record on to every other player, as its sender's.
template <class M>
void relay(M m, const client_slot& sender) {
    m.w.player_number = sender.player_number;
    for (int i = 1; i < kClientSlots; ++i)
        if (&client_table[i] != &sender && client_table[i].in_use()) transmit(client_table[i], m, true, kChannelGame, 0);
}

template <size_t N>
void copy_asset(char (&to)[N], const char (&from)[N]) {
    std::memcpy(to, from, N);
}

}  // namespace

void mp_handle_client_update(const mpm_client_update& m, client_slot& from) {
    client_slot* slot = mirrored_slot(from, m.w.player_number);
    if (!slot) return;
    slot->peer_address = m.w.address;
    if (m.w.self) return;
    client_slot_init_range(*slot, m.w.player_number);
    mp_text_get(slot->player_name, sizeof slot->player_name, m.w.player_name);
    mp_text_get(slot->ship_name, sizeof slot->ship_name, m.w.ship_name);
    slot->current_region = slot->last_region = static_cast<int16_t>(m.w.region);
    slot->player_number = m.w.player_number;
    slot->experience = m.w.experience;
    slot->race = m.w.race;
    slot->caste = m.w.caste;
    const int id = m.w.controlled_id;
    if (id != 0 && slot->owns_mp_id(id))
        if (dynamic* d = mp_object_by_id(*slot, id)) slot->controlled = d;
    slot->session_id = m.w.session_id;
    slot->career = m.w.career;
    slot->rank = m.w.rank;
    copy_asset(slot->asset_class, m.w.asset_class);
}

void mp_handle_send_client(const mpm_send_client& m, client_slot& from) {
    client_slot* asker = sender_slot(from);
    if (!asker) return;
    for (int i = 1; i < kClientSlots; ++i) {
        client_slot& s = client_table[i];
        if (!s.in_use() || s.player_number != m.w.player_number) continue;
        transmit(*asker, mpm_client_update(s, &s == asker), true, kChannelGame, 0);
        return;
    }
}

void mp_handle_client_experience(const mpm_client_experience& m, client_slot& from) {
    if (client_slot* sender = sender_slot(from)) {
        sender->experience = m.w.value;
        store_int(*sender, "Experience", m.w.value);
        relay(m, *sender);
    } else if (client_slot* slot = mirrored_slot(from, m.w.player_number)) {
        slot->experience = m.w.value;
    }
}

void mp_handle_client_region(const mpm_client_region& m, client_slot& from) {
    if (client_slot* sender = sender_slot(from)) {
        sender->last_region = static_cast<int16_t>(m.w.value);
        relay(m, *sender);
    } else if (client_slot* slot = mirrored_slot(from, m.w.player_number)) {
        slot->last_region = static_cast<int16_t>(m.w.value);
    }
}

void mp_handle_client_extra(const mpm_client_extra& m, client_slot& from) {
    client_slot* slot = sender_slot(from);
    const bool server = slot != nullptr;
    if (!slot) slot = mirrored_slot(from, m.w.player_number);
    if (!slot) return;
    slot->career = m.w.career;
    slot->rank = m.w.rank;
    copy_asset(slot->asset_class, m.w.asset_class);
    if (server) relay(m, *slot);
}

void mp_handle_client_medals(const mpm_client_medals& m, client_slot& from) {
    client_slot* sender = sender_slot(from);
    if (!sender) return;
    for (int i = 0; i < 8; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "MedalType%d", i);
        store_int(*sender, name, m.w.medals[i]);
    }
}

void mp_handle_client_asset_class(const mpm_client_asset_class& m, client_slot& from) {
    client_slot* sender = sender_slot(from);
    if (!sender || !mp_stats.write_text) return;
    char text[sizeof m.w.asset_class + 1];
    mp_text_get(text, sizeof text, m.w.asset_class);
    mp_stats.write_text(sender->lobby_login_id, "AssetClass", text);
}

void mp_handle_client_stat(const mpm_client_stat& m, client_slot& from) {
    client_slot* sender = sender_slot(from);
    const char* name = mpm_client_stat::store_name(m.w.type);
    if (sender && name) store_int(*sender, name, m.w.value);
}
