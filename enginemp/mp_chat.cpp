// Chat lines: the sender's side, the server's routing by recipient mask and
// every side's chat log.
#include <cstdio>
#include <ctime>

#include "enginemp/messages/mp_chat_messages.h"
#include "enginemp/mp_object_guard.h"
#include "enginemp/mp_transmit.h"
#include "enginemp/seams.h"

namespace {

// This side's player number: a client's own, 0 on the server.
int own_player_number() { return !mp_dedicated_server() && own_slot >= 1 && own_slot <= kClientsMax ? own_slot : 0; }

void log_line(const mpm_send_chat& m) { mp_chat_log_add(m.w.time, m.w.sender, m.w.text); }

// Server: every player in the mask, the sender's own slot included.
void route(const mpm_send_chat& m) {
    const uint32_t mask = static_cast<uint32_t>(m.w.recipients);
    for (int i = 1; i < kClientSlots; ++i) {
        client_slot& s = client_table[i];
        if (s.in_use() && (mask & mp_player_bit(s.player_number))) transmit(s, m, true, kChannelGame, 0);
    }
}

}  // namespace

mpm_send_chat::mpm_send_chat(const char* text, int32_t recipients) : mp_message_of(kMpmChat) {
    mp_text_put(w.text, text);
    w.time = static_cast<int64_t>(std::time(nullptr));
    w.recipients = recipients;
    w.sender = static_cast<uint8_t>(own_player_number());
    log_line(*this);
    if (mp_dedicated_server()) route(*this);
}

void mp_handle_chat(const mpm_send_chat& m, client_slot& from) {
    if (!mp_dedicated_server()) {
        // A client hears chat from its server only, stamped there with a
        // player number the chat log can look up.
        if (!from.server_entry || m.w.sender > kClientsMax) return;
        if (m.w.sender != own_player_number()) log_line(m);
        return;
    }
    if (!mp_quota_take(from, mp_quota::chat)) return (void)mp_refuse(m, from, "too many lines");
    // The sender is the slot the line came from, whatever the line claims.
    mpm_send_chat stamped = m;
    stamped.w.sender = static_cast<uint8_t>(from.player_number);
    log_line(stamped);
    route(stamped);
}

void mp_chat_send_line(int32_t recipients, const char* text) {
    const mpm_send_chat m(text, recipients);
    if (!mp_dedicated_server()) transmit(client_table[0], m, true, kChannelGame, 0);
}
