#include "enginemp/session/mp_update.h"

#include <algorithm>
#include <memory>

#include "enginemp/lobby/mp_lobby_publish.h"
#include "enginemp/mp_client_table.h"
#include "enginemp/mp_refusal_log.h"
#include "enginemp/mp_remote_admin.h"
#include "enginemp/mp_session_channel.h"
#include "enginemp/mp_transmit.h"
#include "enginemp/session/mp_object_schedule.h"
#include "enginemp/session/mp_send_budget.h"
#include "enginemp/session/mp_server_session.h"
#include "enginemp/session/mp_update_sends.h"
#include "platform/clock.h"
#include "shell/debug_log.h"
#include "shell/game_clocks.h"
#include "shell/run_mode.h"
#include "shell/seams.h"

void (*mp_server_lost_notice)() = nullptr;

namespace {

client_slot* client_of_session(int session_id) {
    for (int i = 1; i < kClientSlots; ++i)
        if (client_table[i].in_use() && client_table[i].has_session(session_id)) return &client_table[i];
    return nullptr;
}

// Every waiting block of a channel goes to its sender's slot; a block from a
// peer without a slot (turned away, or gone) is dropped.
void receive_from_clients(int channel) {
    while (std::unique_ptr<SessionChannel::Message> m = mp_channel->Take(-1, channel))
        if (client_slot* slot = client_of_session(m->session)) receive(*m, *slot);
}

bool g_lost_noticed = false;

bool on_front_end_pages() { return shell_seams.front_end_mode && shell_seams.front_end_mode(); }

// Longest rest between two passes of the server's loop (one step).
constexpr int32_t kServerRestMaxMs = 100;

void traffic_ticks() {
    for (client_slot& slot : client_table) client_slot_traffic_tick(slot);
}

}  // namespace

bool mp_update_server(int /*elapsed_ms*/) {
    mp_schedule_pass_begin();
    debug_log_open();
    if (!mp_channel) mp_server_start();
    mp_advertise_refresh();
    if (mp_channel && mp_channel->Session()) {
        platform::NetSession& session = *mp_channel->Session();
        mp_channel->Poll();
        traffic_ticks();
        mp_send_budget_refill();
        for (int joiner = session.next_joiner(); joiner != -1; joiner = session.next_joiner()) new_client(joiner);
        drop_peers_not_logged_on(game_time_ms());
        remote_admin_service();
        // Notices only go out: the channel drops any a client sends.
        receive_from_clients(kChannelGame);
        mp_refusal_flush(game_time_ms());
        mp_server_sends();
        session.flush();
    }
    return true;
}

// The server's frames carry no drawing: till its next fixed step or the next
// object report that falls due it has nothing to do but answer the network,
// so it waits on it, waking at once when a block arrives. Waiting out the
// step alone would hold a due report back by up to a step, past the 349 ms
// its reports may be apart, whenever the clients are quiet.
int32_t mp_server_rest_ms() {
    int32_t until = sim_clock + mp_step_ms - sim_target + 1;
    int32_t due = 0;
    if (mp_next_report_due(&due)) until = std::min(until, std::max(due - game_time_ms(), kServerRestMinMs));
    return std::clamp(until, 0, kServerRestMaxMs);
}

void mp_server_rest() {
    const uint32_t wait_ms = static_cast<uint32_t>(mp_server_rest_ms());
    if (mp_channel && mp_channel->Session())
        mp_channel->Session()->wait(wait_ms);
    else
        platform::sleep_ms(wait_ms);
}

bool mp_update_client(int /*elapsed_ms*/) {
    if (mp_channel && mp_channel->Session()) {
        mp_channel->Poll();
        traffic_ticks();
        client_slot& server = client_table[0];
        while (std::unique_ptr<SessionChannel::Message> m = mp_channel->Take(-1, -1))
            if (server.in_use() && server.has_session(m->session)) receive(*m, server);
        mp_client_sends();
        // The front-end pages after a life send the server nothing, so no
        // failed send finds it gone there: the session's word that it left
        // ends its entry. Elsewhere the next send finds it, as it always has
        // (the countdown's boxes would hide a box shown before the flight).
        if (server.in_use() && on_front_end_pages() && mp_channel->TakeLost(server.session_id))
            mp_peer_lost(server);
        mp_channel->Session()->flush();
    }
    if (client_table[0].in_use()) {
        g_lost_noticed = false;
        return true;
    }
    if (!g_lost_noticed && mp_server_lost_notice) mp_server_lost_notice();
    g_lost_noticed = true;
    return false;
}

bool mp_update(int elapsed_ms) { return local_player ? mp_update_client(elapsed_ms) : mp_update_server(elapsed_ms); }
